// The progress dialog of imports and exports and the item questions, and
// the window side of the directives reader's display (IDirectivesUi).
//
// The dialog is modeless: the import or export runs on this thread and
// pumps events at every progress update. While the dialog lives, every other
// window of the program is disabled, so nothing can change the data set
// under the running operation; the dialog itself stays live.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>

#include "directives/dir_writer.h"
#include "directives/directives_ui.h"
#include "directives/status_model.h"
#include "shell/pumping_work.h"

class wxButton;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;
class wxWindowDisabler;
class wxGUIEventLoop;

namespace nivra {

// Control ids of the progress dialog (as the reader numbers its fields).
inline constexpr int kStatusButton1 = 1;
inline constexpr int kStatusButton2 = 2;
inline constexpr int kStatusTitle = 101;
inline constexpr int kStatusDirectoryLabel = 105;
inline constexpr int kStatusMessageKind = 123;
inline constexpr int kStatusMessage = 124;
inline constexpr int kStatusPauseBox = 125;

class TStatusDialog : public wxDialog {
 public:
  enum class Kind { kImport, kExport };
  // Creates and shows the dialog over `parent` ("Import Status" or "Export
  // Status") and disables the program's other windows.
  TStatusDialog(wxWindow* parent, Kind kind);
  ~TStatusDialog() override;

  TStatusModel& Model() { return model_; }
  void SetField(int id, const std::string& text);
  std::string FieldText(int id) const;
  void SetPauseOnErrors(bool on);
  // One pending event handled; false when none was pending.
  bool PumpMessage();
  void ShowError(const std::string& text);
  void ShowWarning(const std::string& text);
  void ShowShowText(const std::string& text);
  // Shows "Done" or "Aborted" and waits until the user closes the dialog.
  void Finished();
  // Whether the user closed the finished dialog.
  bool Closed() const { return model_.Closed(); }
  // The texts the dialog shows now (for tests).
  std::string Button1Label() const;

 private:
  bool WaitPump();
  void Sync();
  void OnButton1(wxCommandEvent&);
  void OnButton2(wxCommandEvent&);
  void OnPauseBox(wxCommandEvent&);
  void OnClose(wxCloseEvent&);
  wxStaticText* Label(int id) const;

  TStatusModel model_;
  std::unique_ptr<wxWindowDisabler> disabler_;
  std::unique_ptr<wxGUIEventLoop> ownLoop_;
  wxButton* button1_ = nullptr;
  wxTextCtrl* message_ = nullptr;
  wxStaticText* messageKind_ = nullptr;
  wxCheckBox* pauseBox_ = nullptr;
};

// The duplicate and variant item questions ("REPLACEITEMDLG",
// "VARIANTITEMDLG"). Ticking the check box writes the caller's flag at once.
// Returns 1 or 2; closing the box counts as the first button ("&Retain" or
// "&Normal"), so a closed duplicate question keeps the existing item.
int AskItemQuestion(wxWindow* parent, TItemQuestion question, const std::string& itemName,
                    bool& applyToAll);

// What the directives reader shows and asks, on the progress dialog and
// message boxes. The log goes to the sink that `openLog` gives (null: no
// log).
class TWxDirectivesUi : public IDirectivesUi {
 public:
  TWxDirectivesUi(wxWindow* parent, TStatusDialog::Kind kind,
                  std::function<TImportLogSink*()> openLog = {});
  ~TWxDirectivesUi() override;

  bool OpenStatus(const std::string& folder) override;
  bool HasStatus() const override { return dialog_ != nullptr; }
  void SetField(int field, const std::string& text) override;
  void SetPauseOnErrors(bool on) override;
  bool Aborted() const override;
  bool PumpMessage() override;
  void ShowError(const std::string& message) override;
  void ShowWarning(const std::string& message) override;
  void ShowShowText(const std::string& text) override;
  void Finished() override;
  void StatusBarText(const std::string& text) override;
  bool AskSkipCharactersFile() override;
  int AskItem(TItemQuestion question, const std::string& name, bool& applyToAll) override;
  TImportLogSink* OpenImportLog() override;

  TStatusDialog* Dialog() const { return dialog_; }

 private:
  void CloseDialog();

  wxWindow* parent_;
  TStatusDialog::Kind kind_;
  std::function<TImportLogSink*()> openLog_;
  TStatusDialog* dialog_ = nullptr;
  bool aborted_ = false;
  bool pauseOnErrors_ = true;
  // The run pumps events from its first file to its end: a quit waits.
  TPumpingWorkScope pumping_;
};

// What the directives writer shows and asks, on the export progress dialog
// and message boxes.
class TWxExportUi : public IExportUi {
 public:
  explicit TWxExportUi(wxWindow* parent, std::function<TExportLogSink*()> openLog = {});
  ~TWxExportUi() override;

  void OpenStatus(const std::string& folder) override;
  bool HasStatus() const override { return dialog_ != nullptr; }
  void SetCurrentFile(const std::string& name) override;
  void SetCurrentDirective(const std::string& keywords) override;
  void SetCurrentItem(const std::string& label, const std::string& text) override;
  void SetCounters(int32_t linesInFile, int32_t linesTotal, int32_t errorsInFile,
                   int32_t errorsTotal) override;
  bool Aborted() const override;
  bool PumpMessage() override;
  void ShowError(const std::string& message) override;
  void Finished() override;
  void StatusBarText(const std::string& text) override;
  void LongLineWarning(const std::string& text) override;
  void ErrorBox(const std::string& text) override;
  TExportLogSink* OpenExportLog() override;

  // Clears the "Pause on errors and messages" box of the dialog to come.
  void SetPauseOnErrors(bool on) { pauseOnErrors_ = on; }
  TStatusDialog* Dialog() const { return dialog_; }

 private:
  void CloseDialog();

  wxWindow* parent_;
  std::function<TExportLogSink*()> openLog_;
  TStatusDialog* dialog_ = nullptr;
  bool aborted_ = false;
  bool pauseOnErrors_ = true;
  // The run pumps events from its first file to its end: a quit waits.
  TPumpingWorkScope pumping_;
};

}  // namespace nivra
