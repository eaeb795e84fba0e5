// Builds small TORVEX characters and items files (the 128-byte record
// layout read by FileInfoBlock) for tests, fuzz seeds and examples. Header
// words can be overridden to make hostile files.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "annotator/core/dataset_files.h"
#include "annotator/core/directives_parser.h"

namespace kelvarn {

struct TFixtureCharacter {
  std::string description;
  std::vector<std::string> states;
  std::optional<std::string> notes;
  int32_t type = 1;  // items file's character type code
};

struct TTorvexFixture {
  std::vector<TFixtureCharacter> characters;  // the stored (included) ones
  // When set, the characters mask: one flag per character number; the
  // number of set flags must equal the number of stored characters.
  std::optional<std::vector<bool>> mask;
  std::string charsHeading;  // empty: none
  std::vector<std::string> items;
  std::string itemsHeading;  // empty: length 0
  // Header words replaced after the layout was made.
  std::map<int, int32_t> charsHeaderOverride;
  std::map<int, int32_t> itemsHeaderOverride;
  // Word 1 of the items file (stored characters); default: characters.size().
  std::optional<int32_t> itemsCharCount;

  std::string BuildChars() const;
  std::string BuildItems() const;
  // Writes both files as `folder`/qchars and `folder`/qitems; false on failure.
  bool WriteFiles(const std::string& folder) const;
  // WriteFiles and `folder`/torvex.ini naming both files; false on failure.
  bool WriteDataSet(const std::string& folder) const;
};

// A data set opened from fixture files, its boxes collected.
struct TOpenedFixture {
  TOpenedFixture();
  // Writes |fixture| into |folder| (WriteDataSet) and opens it without
  // trying default names; false when either fails.
  bool Open(const TTorvexFixture& fixture, const std::string& folder);

  TCollectingReporter reporter;
  FileInfoBlock ds;
  TParse parser;
};

// Little-endian int32 into a byte string at `offset` (the string grows).
void PutInt32At(std::string& data, size_t offset, int32_t value);

}  // namespace kelvarn
