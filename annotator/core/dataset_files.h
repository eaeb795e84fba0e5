// FileInfoBlock: the annotation editor's view of an open TORVEX data set.
//
// It reads (never writes) the data set's characters and items files, made of
// 128-byte records written by the TORVEX program, and holds everything kept
// per data set: the figure lists of the image directives, the keyword-set
// names, the three overlay fonts, the image path and the heading. The
// binary files are not trusted: every record number, length, count and
// offset is checked against the file before it is used.
//
// The image-directives writer (directives_writer.cpp) is part of this class.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "annotator/core/error_reporter.h"
#include "annotator/core/figure_model.h"
#include "annotator/core/image_opener.h"
#include "annotator/core/overlay_font.h"
#include "platform/file.h"

namespace kelvarn {

class TParse;

// Image directive kinds; they index the locations, the changed flags and
// the writer, and equal the figure kinds.
enum DirectiveKind : int {
  kKindCharacterImages = 0,
  kKindTaxonImages = 1,
  kKindStartupImages = 2,
  kKindCharacterKeywordImages = 3,
  kKindTaxonKeywordImages = 4,
  kKindOverlayFonts = 5,
};
inline constexpr int kDirectiveKindCount = 6;

// The directive line of a kind ("*CHARACTER IMAGES", ...).
const char* DirectiveName(int kind);

// One entry of a chooser list: a 1-based number and its text.
struct NumberedText {
  int32_t number = 0;
  std::string text;
};

// Filters of the chooser lists.
enum ListFilter : int { kListAll = 0, kListWithFigures = 1, kListWithoutFigures = 2 };

// An open binary file of the data set and the path to reopen it by.
class TRecordFile {
 public:
  TRecordFile() = default;
  TRecordFile(const TRecordFile&) = delete;
  TRecordFile& operator=(const TRecordFile&) = delete;
  ~TRecordFile() { Close(); }

  bool Open(const std::string& path);  // keeps the path for Reopen
  bool Reopen();
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  uint64_t Size() const { return size_; }

  // Reads exactly `length` bytes at `offset`; false when any of them lies
  // outside the file or the read fails.
  bool ReadAt(uint64_t offset, uint64_t length, std::string& out);
  bool ReadInt32(uint64_t offset, int32_t& value);

 private:
  std::string path_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

class FileInfoBlock {
 public:
  FileInfoBlock();
  FileInfoBlock(const FileInfoBlock&) = delete;
  FileInfoBlock& operator=(const FileInfoBlock&) = delete;
  ~FileInfoBlock();

  // Message boxes go to `reporter` (borrowed; null restores the silent one).
  void SetReporter(TErrorReporter* reporter);
  TErrorReporter& Reporter() const { return *reporter_; }
  // Shows `text` in an error box.
  void ReportError(const std::string& text) const { reporter_->ShowError(text); }

  // Reads and checks the characters file. Returns 1 when it was accepted;
  // otherwise 0 after "Error opening chars file!", "Error reading chars
  // file!" or "Chars and items files inconsistent!". A failure leaves the
  // items file and the figure lists as they were.
  int OpenCharsFile(const std::string& path);
  // The same for the items file ("... items file!").
  int OpenItemsFile(const std::string& path);
  int ReopenCharsFile();
  int ReopenItemsFile();
  int CloseCharsFile();
  int CloseItemsFile();

  // Empties every figure list and the fonts, clears the changed flags, and
  // makes empty per-character and per-item tables for the open files.
  void ResetFigures();
  // Forgets the data set: files, figures, map, heading, image path, keyword
  // sets (back to the built-in ones).
  void Close();
  void ResetKeywordLists();

  std::optional<std::string> GetHeading() const { return heading; }
  // Item `item` (0-based) as stored, or converted (line breaks kept) and
  // with comments removed by `commentMode`; nullopt when it cannot be read.
  std::optional<std::string> GetItemName(int32_t item, int commentMode, bool convert);
  // The raw notes of a character (0-based), or nullopt.
  std::optional<std::string> GetCharacterNotes(int32_t character);
  // Text k of a character (0 description, 1..n states), converted with line
  // breaks kept; comments removed by `commentMode`, and unless it is 1 the
  // remaining brackets become parentheses. nullopt when it cannot be read.
  std::optional<std::string> GetStateText(int32_t character, int32_t k, int commentMode);
  // 0 for an excluded character or when it cannot be read.
  int32_t GetStateCount(int32_t character);
  int32_t GetCharacterType(int32_t character);
  // The chooser lists. The character list is nullopt after "Error reading
  // character data!!!". Each closes its file afterwards.
  std::optional<std::vector<NumberedText>> GetCharacterList(int filter);
  std::vector<NumberedText> GetItemList(int filter);

  void SetImagePath(const std::string& path) { imagePath = path; }
  // The first candidate "entry/name" of the image path that `opener` can
  // open, or nullopt. Relative local entries are taken relative to
  // `baseFolder` (the data set's folder when null); local names use '/' and
  // are found without regard to case. Empty entries are skipped.
  std::optional<std::string> FindOnImagePath(const std::string& name, const char* baseFolder,
                                             TImageOpener& opener) const;

  // The file system the writer replaces files through (borrowed; null
  // restores the process's own).
  void SetFileSystem(nivra::FileSystem* fs) { fs_ = fs ? fs : &nivra::FileSystem::Default(); }

  // The figure list of kinds 2 to 4, else null.
  TFigureList* FigureListOfKind(int kind);
  // Recounts charsWithFigures and itemsWithFigures from the lists.
  void CountFigures();

  // ---- Writer (directives_writer.cpp) ----

  // Writes the directive of `kind`: with no file name in place of the
  // kind's location recorded by `parser`; with a file name and `append` at
  // the end of that file; else as the whole of that file. The previous file
  // is kept as ".BAK" unless `noBackup`. Returns 1, or 0 after "Error opening
  // or writing output file!" (the file is then untouched). On success the
  // parser's location of the kind describes the new text, and the other
  // locations in the same file are moved with it.
  int WriteDirective(int kind, TParse& parser, const char* fileName, bool append, bool noBackup,
                     TTextHeightProvider& heights);
  // The text of one directive kind as WriteDirective puts it into a file
  // (empty when the kind has nothing to write). Heights in lines are
  // converted in the model as they are written.
  std::string RenderKind(int kind, TTextHeightProvider& heights);

  // ---- Data ----
  std::array<int32_t, 16> charsHeader{};
  std::array<int32_t, 25> itemsHeader{};
  std::vector<TFigureList> charFigures;
  std::vector<TFigureList> itemFigures;
  TFigureList startupFigures;
  TFigureList charKeywordFigures;
  TFigureList taxonKeywordFigures;
  KeywordList charKeywordSets;
  KeywordList taxonKeywordSets;
  std::vector<int32_t> charMap;
  std::array<std::optional<TOverlayFont>, 3> fonts;
  int32_t charCount = 0;
  int32_t itemCount = 0;
  int32_t charsWithFigures = 0;
  int32_t itemsWithFigures = 0;
  std::array<bool, kDirectiveKindCount> changed{};
  bool charsOpen = false;
  bool itemsOpen = false;
  std::optional<std::string> heading;
  std::optional<std::string> imagePath;
  std::string dataSetFolder;  // where relative names of the data set start
  uint16_t lineWidth = 80;

 private:
  int32_t StoredIndex(int32_t character) const;
  bool ReadTableEntry(TRecordFile& file, int32_t record, int32_t index, int32_t& value);
  bool ReadRecordText(TRecordFile& file, int32_t record, std::string& out);
  bool EnsureChars();
  bool EnsureItems();
  bool CheckItemsTables();

  TRecordFile charsFile_;
  TRecordFile itemsFile_;
  TErrorReporter* reporter_;
  nivra::FileSystem* fs_ = &nivra::FileSystem::Default();
};

}  // namespace kelvarn
