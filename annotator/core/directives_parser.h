// TParse: the reader of the TORVEX text files that the annotation editor
// cares about.
//
// In directives mode it reads a directives file (with *INPUT FILE includes)
// and fills the data set's figure lists and overlay fonts from the six image
// directives, recording where each directive stands so that the writer can
// replace it in place. In initialisation-file mode it only recognises the
// directives; the caller reads their arguments.
//
// Files are read as bytes: offsets count every byte as stored (a CR LF line
// end counts two) and a 0x1A byte ends a file. Relative include names are
// taken relative to the folder of the first file opened.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "annotator/core/dataset_files.h"
#include "annotator/core/error_reporter.h"
#include "annotator/core/figure_model.h"

namespace kelvarn {

// Where one image directive stands in its file.
struct TDirectiveLoc {
  std::optional<std::string> fileName;  // full path; none when not recorded
  int32_t start = 0;                    // 1-based offset of the directive's asterisk
  int32_t end = 0;                      // 0-based offset of the first byte after the directive
  int32_t level = -1;                   // include level of the file when the directive began
  int32_t errorState = 0;
  // The file as it was when the directive was read or last written. An
  // in-place rewrite refuses when the file no longer matches.
  int64_t fileSize = -1;
  int64_t fileMtimeNs = 0;
};

// Directive codes of NextDirective.
enum DirectiveCode : int {
  kDirInputFile = 1,
  kDirCharacterImages = 2,
  kDirTaxonImages = 3,
  kDirStartupImages = 4,
  kDirCharacterKeywordImages = 5,
  kDirTaxonKeywordImages = 6,
  kDirOverlayFonts = 7,
  kDirFileInput = 8,
  kDirFileCharacters = 9,
  kDirFileTaxa = 10,
  kDirSetImagePath = 11,
  kDirDefineCharacters = 12,
  kDirDefineTaxa = 13,
  kDirDefineNames = 14,
};

// The byte that ends a directives file; what follows it is not read.
inline constexpr char kEndOfFileByte = 0x1A;

// NextDirective modes.
inline constexpr int kModeDirectives = 0;
inline constexpr int kModeInitialisation = 1;

class TParse {
 public:
  static constexpr int kMaxDepth = 10;
  // Includes opened in one reading, nested or not.
  static constexpr int kMaxIncludes = 200;

  TParse();
  TParse(const TParse&) = delete;
  TParse& operator=(const TParse&) = delete;

  // Boxes go to `reporter` (borrowed; null restores the silent one).
  void SetReporter(TErrorReporter* reporter);

  // Closes every file and opens `fileName` as level 0. Returns 1, or 0 after
  // "Error opening directives file!".
  int Open(const std::string& fileName);
  void CloseAll();

  // The next word: its length, 0 for an empty quoted word, -1 at the end of
  // a file (reading then goes on in the including file) or with no file.
  int NextWord(bool allowQuoted, std::string& word);
  // The next directive: 1..14 its code; 0 not recognised or a file ended
  // (call again); -1 nothing left; -2 an incomplete name was followed by a
  // new directive (call again).
  int NextDirective(int mode);
  // Makes the next NextWord return `word` again (the word just read).
  void PushBack(const std::string& word);
  // Reads the file name after *INPUT FILE and continues in that file.
  // Returns 1, or 0 when nothing was opened (reading goes on here).
  int Include(bool allowQuoted);

  // The readers of the six image directives: each reads its body into the
  // data set and records the location. Returns 1, or 0 after an error; a
  // directive with any error loses its data, location and changed flag.
  int ReadCharacterImages(FileInfoBlock& ds);
  int ReadTaxonImages(FileInfoBlock& ds);
  int ReadStartupImages(FileInfoBlock& ds) { return ReadListImages(ds, kKindStartupImages); }
  int ReadCharacterKeywordImages(FileInfoBlock& ds) {
    return ReadListImages(ds, kKindCharacterKeywordImages);
  }
  int ReadTaxonKeywordImages(FileInfoBlock& ds) {
    return ReadListImages(ds, kKindTaxonKeywordImages);
  }
  int ReadOverlayFonts(FileInfoBlock& ds);
  // Records the location of a directive of `kind` while skipping its body.
  void SkipDirective(int kind);

  // Opens a directives file, empties the data set's figure lists and reads
  // every image directive. Returns 0 when the file cannot be opened.
  int ReadDirectivesFile(const std::string& fileName, FileInfoBlock& ds);

  void ClearLocations();
  TDirectiveLoc& Location(int kind) { return locations_[static_cast<size_t>(kind)]; }
  const TDirectiveLoc& Location(int kind) const { return locations_[static_cast<size_t>(kind)]; }

  // Shows the OK/Cancel error box for `message` with the file, line and text
  // near the error, and adds the answer to the error state.
  void ReportError(const std::string& message);
  int ErrorState() const { return errorState_; }
  int Depth() const { return static_cast<int>(levels_.size()); }
  // Line of the current (or the just ended) file.
  int32_t CurrentLine() const;

  // Removes each '|' and keeps the character behind it.
  static std::string Unescape(const std::string& text);
  // The form in which taxon names are compared: display text, blanks
  // trimmed and collapsed, no blank just inside comment brackets.
  static std::string NormaliseName(const std::string& text);

 private:
  struct Level {
    std::string path;
    std::string data;  // the file's bytes up to a 0x1A byte
    size_t pos = 0;
    int32_t line = 1;
    int serial = 0;
    int64_t size = 0;
    int64_t mtimeNs = 0;
  };

  bool PushFile(const std::string& path);
  void BeginLocation(int kind);
  void EndLocation(int kind);
  // Ends an image directive: keeps or voids its data and location.
  int FinishDirective(int kind, FileInfoBlock& ds);
  void SkipBody();
  int ReadListImages(FileInfoBlock& ds, int kind);
  // Reads one figure group into list.back(), appending further figures.
  int ReadFigureGroup(TFigureList& list, int kind, FileInfoBlock& ds);
  int ReadOverlayGroup(TFigureInfo& figure, const std::string& text);
  bool ParseCharacterList(const std::string& list, int32_t charCount, std::vector<int32_t>& out);
  std::string StoreFileName(const std::string& word, int kind, FileInfoBlock& ds);

  TErrorReporter* reporter_;
  std::vector<Level> levels_;
  std::vector<int64_t> finalPositions_;  // per file serial; -1 while open
  std::string baseFolder_;
  int includesOpened_ = 0;
  std::array<TDirectiveLoc, kDirectiveKindCount> locations_;
  std::array<int, kDirectiveKindCount> locationSerial_{};
  int32_t directiveStart_ = 0;
  bool atEnd_ = false;
  std::string endedPath_;
  int32_t endedLine_ = 0;
  int errorState_ = 0;
  std::string nearText_;
  // The last word read (or pushed back): where it started.
  int64_t lastWordStart_ = 0;
  int lastWordSerial_ = -1;
  bool pushed_ = false;
  std::string pushedWord_;
  int64_t pushedStart_ = 0;
  int pushedSerial_ = -1;
};

}  // namespace kelvarn
