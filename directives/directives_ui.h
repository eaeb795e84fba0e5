// What the directives reader shows and asks while it imports: the progress
// display, the message pump with its Cancel, the questions, and the import
// log. The window layer implements these with the progress dialog, message
// boxes and a rich-text view; tools and tests use plain or scripted doubles.
#pragma once

#include <string>

namespace nivra {

// Fields of the progress display, numbered as the controls of the progress
// dialog that shows them. Never renumber.
enum TStatusField : int {
  kStatusHeading = 104,
  kStatusDirectory = 106,
  kStatusFile = 108,
  kStatusDirective = 110,
  kStatusItemLabel = 111,
  kStatusItem = 112,
  kStatusLinesTotal = 118,
  kStatusLinesFile = 119,
  kStatusErrorsTotal = 121,
  kStatusErrorsFile = 122,
};

// The two item questions of the item-descriptions import.
enum class TItemQuestion {
  kDuplicate,  // "'Duplicate' item encountered": 1 "&Retain", 2 "&Overwrite"
  kVariant,    // "'Variant' item encountered": 1 "&Normal", 2 "&Variant"
};
// Answers of AskItem; kAnswerClosed when the box was closed without one.
inline constexpr int kAnswerClosed = 0;
inline constexpr int kAnswerFirst = 1;
inline constexpr int kAnswerSecond = 2;

// Where the import log goes: rich text appended at the end of a view.
class TImportLogSink {
 public:
  virtual ~TImportLogSink() = default;
  // Appends an RTF fragment (no header); the text is already escaped.
  virtual void AppendRtf(const std::string& rtf) = 0;
};

// The progress display and questions of one import run. Every operation has
// a harmless default, so a double overrides only what it checks.
class IDirectivesUi {
 public:
  virtual ~IDirectivesUi() = default;

  // Makes the progress display appear (once per run). Returns true when it
  // was created by this call, false when it was there already or there is
  // none. `folder` is shown as the import directory.
  virtual bool OpenStatus(const std::string& /*folder*/) { return false; }
  // Whether a progress display exists.
  virtual bool HasStatus() const { return false; }
  // Sets one field of the progress display.
  virtual void SetField(int /*field*/, const std::string& /*text*/) {}
  // The "Pause on errors and messages" box.
  virtual void SetPauseOnErrors(bool /*on*/) {}
  // Set once the user pressed Cancel.
  virtual bool Aborted() const { return false; }
  // Handles one pending event; false when none was pending.
  virtual bool PumpMessage() { return false; }
  // The last error (may wait for Continue), a warning, or a SHOW text.
  virtual void ShowError(const std::string& /*message*/) {}
  virtual void ShowWarning(const std::string& /*message*/) {}
  virtual void ShowShowText(const std::string& /*text*/) {}
  // The run is over: shows "Done" or "Aborted" and waits for the user.
  virtual void Finished() {}
  // A progress text for the main window's status bar.
  virtual void StatusBarText(const std::string& /*text*/) {}

  // "Character data already present. Skip file?": true for Yes (skip).
  virtual bool AskSkipCharactersFile() { return true; }
  // One of the item questions for the item `name` (plain text). May tick
  // `applyToAll`. Returns 1, 2, or kAnswerClosed.
  virtual int AskItem(TItemQuestion /*question*/, const std::string& /*name*/,
                      bool& /*applyToAll*/) {
    return kAnswerFirst;
  }

  // Opens the import log for the data set (once per run); null when there
  // is none. The sink is not owned and lives as long as this object.
  virtual TImportLogSink* OpenImportLog() { return nullptr; }
};

}  // namespace nivra
