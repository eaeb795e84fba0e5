// A profile file of sections and key=value lines, read and written the way
// the suite's other programs read them: section and key names compare
// without regard to ASCII case, values are taken as they stand (no escape
// characters), blanks around names and values are trimmed, lines starting
// with ';' or '#' are comments and are kept when the file is written back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nivra {

class TIniFile {
 public:
  TIniFile() = default;

  // Reads the file at `path`. A missing file gives an empty profile and true;
  // a file that exists but cannot be read gives false (the profile is empty).
  // Lines without '=' outside comments are ignored; a line before the first
  // section header belongs to the unnamed section "".
  bool Load(const std::string& path);

  // Parses profile text (what Load reads from the file).
  void Parse(std::string_view text);

  // The profile as text: sections in their order, each "[name]" then its
  // lines; an empty unnamed section is not written.
  std::string ToText() const;

  // Writes the profile to `path` atomically (temporary file and rename).
  // Returns false and leaves the old file when anything fails.
  bool Save(const std::string& path, std::string* error = nullptr) const;

  // The value of `key` in `section`, or `fallback` when there is none.
  std::string Get(std::string_view section, std::string_view key,
                  std::string_view fallback = {}) const;
  // The value read as a decimal integer; `fallback` when missing or not a number.
  int GetInt(std::string_view section, std::string_view key, int fallback) const;
  bool Has(std::string_view section, std::string_view key) const;

  // Sets `key` in `section`, adding the section and key at the end when missing.
  // A value holding a line break is cut at it (the format has one line per key).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  void SetInt(std::string_view section, std::string_view key, int value);
  // Removes a key; removing a missing key does nothing.
  void Remove(std::string_view section, std::string_view key);
  void RemoveSection(std::string_view section);

 private:
  struct Line {
    std::string key;    // empty for a comment or blank line
    std::string value;  // the value, or the whole comment line
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
};

}  // namespace nivra
