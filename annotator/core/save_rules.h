// Saving the image directives: New Directives, Save All, Save a Directive,
// Save a Directive As and the question before unsaved changes could be lost.
//
// The sequences run here over small interfaces (the save dialog, the
// file-exists question, the figure windows), so that every path is tested
// without windows; the main window only forwards its menu commands. The
// writer itself is FileInfoBlock::WriteDirective, which already moves the
// other directives' places in the same file after a rewrite.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "annotator/core/dataset_files.h"
#include "annotator/core/directives_parser.h"
#include "annotator/core/overlay_font.h"

namespace kelvarn {

// The name Save As proposes for a kind when it has no place yet: "cimages",
// "timages", else "kimages".
const char* DefaultDirectiveFileName(int kind);

// The title of the save dialog: "Save *CHARACTER IMAGES Directive As".
std::string SaveDirectiveAsTitle(int kind);

// Which kinds hold something to write: characters with figures, items with
// figures, startup, character keyword and taxon keyword figures, any of the
// three fonts.
using TKindFlags = std::array<bool, kDirectiveKindCount>;
TKindFlags KindsWithContent(const FileInfoBlock& ds);
// True when one of the five figure kinds (not the fonts) holds something.
bool AnyFigureContent(const TKindFlags& kinds);

// Two names of one file: the same absolute path, or two names of the same
// existing file.
bool SameFileName(const std::string& a, const std::string& b);

// What the file-exists question needs to know of the chosen file.
struct TFileExistsInputs {
  bool directiveExists = false;  // the file already holds the directive
  bool othersInUse = false;      // it holds another directive read from it
};

// The inputs from the places that `scanned` recorded in the chosen file and
// the places that `current` (the data set's parser) knows.
TFileExistsInputs FileExistsInputs(int kind, const TParse& current, const TParse& scanned);

// The answers of the file-exists question (its button ids).
enum FileExistsAnswer : int {
  kFileExistsCancel = 2,
  kFileExistsAppend = 101,
  kFileExistsReplace = 102,
  kFileExistsOverwrite = 103,
  kFileExistsOtherFile = 104,
};

// Which parts of the file-exists question show and which can be pressed.
struct TFileExistsLayout {
  bool existsTextShown = false;    // "The directive you are writing already exists..."
  bool appendShown = true;         // "&Append" and its text
  bool replaceShown = false;       // "&Replace" and its text
  bool overwriteEnabled = true;    // "&Overwrite"
  bool overwriteTextShown = true;  // "Overwrite the existing file, ..."
  bool inUseTextShown = false;     // "The file contains other directives already in use, ..."
};
TFileExistsLayout FileExistsLayout(const TFileExistsInputs& inputs);

// What the save commands ask of the window layer.
class TSaveHost {
 public:
  virtual ~TSaveHost() = default;
  // Copies the figures of every open figure window into the data set.
  virtual void StoreAllFigures() = 0;
  // The save dialog (no overwrite question of its own): the chosen path, or
  // nullopt when the user cancelled.
  virtual std::optional<std::string> ChooseSaveFile(const std::string& title,
                                                    const std::string& folder,
                                                    const std::string& name) = 0;
  // The file-exists question; one of FileExistsAnswer.
  virtual int AskFileExists(const TFileExistsInputs& inputs) = 0;
  // Closes the edit figure windows (their figures were stored).
  virtual void CloseEditFigureWindows() = 0;
  // The folder of the data set, where dialogs start without a better place.
  virtual std::string DataSetFolder() = 0;
};

class TDirectiveSaver {
 public:
  // All borrowed; they must outlive the saver.
  TDirectiveSaver(FileInfoBlock& ds, TParse& parser, TTextHeightProvider& heights, TSaveHost& host);

  // The window that owns the questions (opaque, for the prompt).
  void SetPromptOwner(void* owner) { promptOwner_ = owner; }

  // Stores the figures and, when a kind is changed, asks "Data changed":
  // Yes answers what Save All answers, No answers true, Cancel false.
  bool CanCloseData();
  // New Directives: after CanCloseData and, when there are figures, the
  // question "New directives", forgets every figure, font and place and
  // marks changed the kinds that held something. False when the command
  // ended early (nothing changed then).
  bool NewDirectives();
  // Saves every changed kind, 0 to 5 in order; true when all were saved.
  // A kind that fails keeps its changed flag; the others are saved.
  bool SaveAll();
  // Rewrites the kind in place, or asks for a file when it has no place.
  // Returns 1 on success (the changed flag cleared), else 0.
  int SaveDirective(int kind, bool inSaveAll);
  // Asks for a file and writes the kind into it: new, appended, replacing
  // the same directive there, or overwriting the file.
  int SaveDirectiveAs(int kind, bool inSaveAll);
  // True when the Save All under way has already written `name`.
  bool WasWrittenInSaveAll(const std::string& name) const;

 private:
  int WriteInto(int kind, const std::string& chosen, bool inSaveAll, bool& again);
  int ReplaceIn(int kind, TParse& scanned, bool inSaveAll);

  FileInfoBlock& ds_;
  TParse& parser_;
  TTextHeightProvider& heights_;
  TSaveHost& host_;
  void* promptOwner_ = nullptr;
  std::array<std::optional<std::string>, kDirectiveKindCount> writtenInSaveAll_;
  // The file the last successful write went into (the kind's place may be
  // forgotten afterwards, when the directive came out empty).
  std::optional<std::string> lastTarget_;
};

}  // namespace kelvarn
