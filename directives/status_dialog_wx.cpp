/*
 * Builds the modeless progress dialog that imports and exports run under, the modal duplicate and
 * variant item questions, and the two display objects that the directives reader and writer drive.
 * TStatusDialog keeps its state in a TStatusModel, which is handed WaitPump as its wait step and
 * the system bell as its alarm. After each model call, Sync copies the model's button,
 * message-kind and message texts onto the controls. TWxDirectivesUi and TWxExportUi own at most
 * one dialog at a time and forward calls only while it lives. They delete it once the user has
 * closed it or the run finishes, keeping whether it was aborted.
 */
#include "directives/status_dialog_wx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/prompt.h"
#include "platform/utf8_string_wx.h"
#include "shell/vop_doc_ui_wx.h"

namespace nivra {

namespace {

// How long one wait step blocks for an event before looking at the state
// again.
constexpr int kWaitStepMs = 50;

}  // namespace

TStatusDialog::TStatusDialog(wxWindow* parent, Kind kind)
    : wxDialog(parent, wxID_ANY, kind == Kind::kImport ? "Import Status" : "Export Status",
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU),
      model_([this] { return WaitPump(); }, [] { wxBell(); }) {
  // Both kinds share this window name; only the title and the texts differ.
  SetName("IMPORTSTATUSDIALOG");
  const bool import = kind == Kind::kImport;
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(new wxStaticText(this, kStatusTitle,
                            import ? "Importing NIVRA data set" : "Exporting NIVRA data set",
                            wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
           0, wxEXPAND | wxALL, 6);

  auto* box = new wxStaticBoxSizer(wxVERTICAL, this);
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 2));
  grid->AddGrowableCol(1);
  // Each row pairs a fixed caption with an empty value text that SetField later fills by id. The
  // value texts keep a fixed 320-pixel width and ellipsize long paths in the middle instead of
  // resizing. The item row's caption also starts empty, and the writer sets it through
  // kStatusItemLabel.
  const struct {
    int labelId;
    const char* label;
    int valueId;
  } rows[] = {
      {103, "Heading:", kStatusHeading},
      {kStatusDirectoryLabel, import ? "Import directory:" : "Export directory:", kStatusDirectory},
      {107, "Current file:", kStatusFile},
      {109, "Current directive:", kStatusDirective},
      {kStatusItemLabel, "", kStatusItem}};
  for (const auto& r : rows) {
    grid->Add(new wxStaticText(box->GetStaticBox(), r.labelId, r.label));
    grid->Add(new wxStaticText(box->GetStaticBox(), r.valueId, "", wxDefaultPosition,
                               wxSize(320, -1), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE),
              1, wxEXPAND);
  }
  box->Add(grid, 1, wxEXPAND | wxALL, 4);
  top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

  // Three columns: row caption, run total and current-file count. The counters stay empty until
  // the writer sets them.
  auto* stats = new wxFlexGridSizer(3, wxSize(12, 2));
  stats->AddGrowableCol(1);
  stats->AddGrowableCol(2);
  stats->Add(new wxStaticText(this, 114, "Statistics"));
  stats->Add(new wxStaticText(this, 115, "Total"), 0, wxALIGN_RIGHT);
  stats->Add(new wxStaticText(this, 116, "Current file"), 0, wxALIGN_RIGHT);
  stats->Add(new wxStaticText(this, 117, "Lines:"));
  stats->Add(new wxStaticText(this, kStatusLinesTotal, ""), 0, wxALIGN_RIGHT);
  stats->Add(new wxStaticText(this, kStatusLinesFile, ""), 0, wxALIGN_RIGHT);
  stats->Add(new wxStaticText(this, 120, "Errors:"));
  stats->Add(new wxStaticText(this, kStatusErrorsTotal, ""), 0, wxALIGN_RIGHT);
  stats->Add(new wxStaticText(this, kStatusErrorsFile, ""), 0, wxALIGN_RIGHT);
  top->Add(stats, 0, wxEXPAND | wxALL, 6);

  // Starts with the error caption; Sync replaces it with whatever kind the model reports.
  messageKind_ = new wxStaticText(this, kStatusMessageKind, "Error message:", wxDefaultPosition,
                                  wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
  top->Add(messageKind_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  message_ = new wxTextCtrl(this, kStatusMessage, "", wxDefaultPosition, wxSize(-1, 60),
                            wxTE_MULTILINE | wxTE_READONLY);
  top->Add(message_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  pauseBox_ = new wxCheckBox(this, kStatusPauseBox, "&Pause on errors and messages");
  // Checked by default; both owners overwrite it right after construction with their remembered
  // setting.
  pauseBox_->SetValue(true);
  top->Add(pauseBox_, 0, wxALL, 6);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  // The model owns this label (Pause, Continue, Done or Aborted, as the tests show) and Sync
  // rewrites it. It is the default button, so Enter presses it.
  button1_ = new wxButton(this, kStatusButton1, "Pause");
  button1_->SetDefault();
  buttons->Add(button1_, 0, wxALL, 4);
  buttons->Add(new wxButton(this, kStatusButton2, "Cancel"), 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTRE | wxBOTTOM, 4);
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, &TStatusDialog::OnButton1, this, kStatusButton1);
  Bind(wxEVT_BUTTON, &TStatusDialog::OnButton2, this, kStatusButton2);
  Bind(wxEVT_CHECKBOX, &TStatusDialog::OnPauseBox, this, kStatusPauseBox);
  // Closing through the caption goes to OnClose, which vetoes every vetoable close.
  Bind(wxEVT_CLOSE_WINDOW, &TStatusDialog::OnClose, this);

  // With no active event loop, PumpMessage and WaitPump activate this private loop so that events
  // can still be dispatched.
  if (wxEventLoopBase::GetActive() == nullptr)
    ownLoop_ = std::make_unique<wxGUIEventLoop>();
  CentreOnParent();
  Show();
  // The disabler keeps every other top-level window disabled until this object is destroyed.
  // Update paints the dialog now, because the run keeps this thread busy.
  disabler_ = std::make_unique<wxWindowDisabler>(this);
  Update();
}

TStatusDialog::~TStatusDialog() = default;

// Null when no window has this id or it is not a static text, so SetField and FieldText ignore ids
// of other control types.
wxStaticText* TStatusDialog::Label(int id) const {
  return dynamic_cast<wxStaticText*>(FindWindow(id));
}

// Records the text in the model first, then repaints the matching label at once. The run may not
// return to the event loop before its next update.
void TStatusDialog::SetField(int id, const std::string& text) {
  model_.SetField(id, text);
  if (wxStaticText* t = Label(id)) {
    t->SetLabel(WxFromUtf8(text));
    t->Update();
  }
}

// Reads back from the control, not the model; an unknown id gives an empty string.
std::string TStatusDialog::FieldText(int id) const {
  wxStaticText* t = Label(id);
  return t != nullptr ? std::string(t->GetLabel().utf8_str()) : std::string();
}

// Keeps the check box and the model in step when set from code; OnPauseBox covers the user's tick.
void TStatusDialog::SetPauseOnErrors(bool on) {
  pauseBox_->SetValue(on);
  model_.SetPauseOnErrors(on);
}

// Queued application events come first: if any are pending, all are processed and the call reports
// work. Otherwise it dispatches at most one native event and returns false when there is none, so
// the caller can sleep instead of spinning. If no loop is active, the private loop is activated
// only for this call, and the activator undoes that when it goes out of scope.
bool TStatusDialog::PumpMessage() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::unique_ptr<wxEventLoopActivator> activate;
  if (loop == nullptr && ownLoop_) {
    activate = std::make_unique<wxEventLoopActivator>(ownLoop_.get());
    loop = ownLoop_.get();
  }
  if (loop == nullptr)
    return false;
  if (wxTheApp != nullptr && wxTheApp->HasPendingEvents()) {
    wxTheApp->ProcessPendingEvents();
    return true;
  }
  if (!loop->Pending())
    return false;
  // A quit request taken here stays for the main loop: the loop's own
  // exit flag is not touched by dispatching.
  loop->Dispatch();
  return true;
}

// One wait step for the model. It pushes the model's texts to the controls, blocks up to
// kWaitStepMs for an event, then pushes again so a click handled in this step shows at once.
// Returns false only when no loop can be found.
bool TStatusDialog::WaitPump() {
  Sync();
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::unique_ptr<wxEventLoopActivator> activate;
  if (loop == nullptr && ownLoop_) {
    activate = std::make_unique<wxEventLoopActivator>(ownLoop_.get());
    loop = ownLoop_.get();
  }
  if (loop == nullptr)
    return false;
  if (wxTheApp != nullptr)
    wxTheApp->ProcessPendingEvents();
  loop->DispatchTimeout(kWaitStepMs);
  if (wxTheApp != nullptr)
    wxTheApp->ProcessPendingEvents();
  Sync();
  return true;
}

// Each control is written only when its text differs, so the repeated wait steps do not relabel
// unchanged controls. ChangeValue sets the message without sending a text-change event.
void TStatusDialog::Sync() {
  const wxString b = WxFromUtf8(model_.Button1Text());
  if (button1_->GetLabel() != b)
    button1_->SetLabel(b);
  const wxString kind = WxFromUtf8(model_.MessageKind());
  if (messageKind_->GetLabel() != kind)
    messageKind_->SetLabel(kind);
  const wxString msg = WxFromUtf8(model_.Message());
  if (message_->GetValue() != msg)
    message_->ChangeValue(msg);
}

// With pausing on, the model waits here through WaitPump until the user continues or cancels; Sync
// then shows the resulting state.
void TStatusDialog::ShowError(const std::string& text) {
  model_.ShowError(text);
  Sync();
}

void TStatusDialog::ShowWarning(const std::string& text) {
  model_.ShowWarning(text);
  Sync();
}

void TStatusDialog::ShowShowText(const std::string& text) {
  model_.ShowShowText(text);
  Sync();
}

// The model waits until Button1, showing Done or Aborted, is clicked. The dialog is only hidden
// here; its owner deletes it.
void TStatusDialog::Finished() {
  model_.Finished();
  Sync();
  if (model_.Closed())
    Hide();
}

std::string TStatusDialog::Button1Label() const {
  return std::string(button1_->GetLabel().utf8_str());
}

// What Button1 does depends on the model's state: pause, continue, or close once finished.
void TStatusDialog::OnButton1(wxCommandEvent&) {
  model_.CmPause();
  Sync();
  if (model_.Closed())
    Hide();
}

// Cancel during a pause makes the model show Aborted and wait for Button1. After that click Closed
// is true and the dialog hides.
void TStatusDialog::OnButton2(wxCommandEvent&) {
  model_.CmCancel();
  Sync();
  if (model_.Closed())
    Hide();
}

// Copies the user's tick into the model; SetPauseOnErrors handles changes made from code.
void TStatusDialog::OnPauseBox(wxCommandEvent&) {
  model_.SetPauseOnErrors(pauseBox_->GetValue());
}

// While the run is going, the close is vetoed and handled exactly like Cancel. Once finished, the
// first close acts as the Done or Aborted click and hides the window. A vetoable close is always
// vetoed, so the window is not destroyed here and its owner deletes it.
void TStatusDialog::OnClose(wxCloseEvent& e) {
  // The window's close box is Cancel while running and closes once finished.
  if (e.CanVeto() && model_.GetState() != TStatusModel::kFinished) {
    e.Veto();
    wxCommandEvent click;
    OnButton2(click);
    return;
  }
  if (model_.GetState() == TStatusModel::kFinished && !model_.Closed()) {
    model_.CmPause();
    Hide();
  }
  if (e.CanVeto())
    e.Veto();
}

// ---- Item questions ---------------------------------------------------------

namespace {

// Control ids of the item question; the tests find the name field and check box by these numbers.
constexpr int kItemName = 101;
constexpr int kApplyToAll = 102;

struct ItemQuestionTexts {
  const char* name;
  const char* caption;
  const char* intro;
  const char* first;
  const char* firstNote;
  const char* second;
  const char* secondNote;
  const char* applyToAll;
};

// Both text sets are built once, on first use. Any value other than kDuplicate gets the variant
// texts.
const ItemQuestionTexts& TextsOf(TItemQuestion q) {
  static const ItemQuestionTexts kDuplicate{
      "REPLACEITEMDLG",
      "'Duplicate' item encountered",
      "An item which is being imported has the same name as an item already in your database. "
      "You may choose either to use the newly imported description to replace the current "
      "description, or to ignore the imported description and leave the current description "
      "unchanged.\nYou may also indicate whether to apply this choice to all subsequent "
      "'duplicate' items in this file.",
      "&Retain",
      "Do NOT replace the description of this item",
      "&Overwrite",
      "Replace the description of this item",
      "Apply this choice to &ALL `duplicate' items encountered in this file."};
  static const ItemQuestionTexts kVariant{
      "VARIANTITEMDLG",
      "'Variant' item encountered",
      "This item has been marked as a `variant' item - a deprecated feature. It will be "
      "imported with all attributes derived from the `main' item fully expanded into it. "
      "Following expansion, it is possible to either treat this item as a `normal' item; or to "
      "continue to flag this item as a `variant', allowing this item to be used with the Brisan "
      "*OMIT REDUNDANT VARIANT ATTRIBUTES directive when generating natural language "
      "descriptions.",
      "&Normal",
      "Do NOT treat this item as a variant",
      "&Variant",
      "Continue to treat this item as a `variant'",
      "Apply this choice to &ALL `variant' items encountered in this file."};
  return q == TItemQuestion::kDuplicate ? kDuplicate : kVariant;
}

}  // namespace

// Builds a fresh modal dialog on each call. The check box starts from the caller's flag and writes
// it back on every toggle, so the flag holds the box's last state even if the dialog is closed.
// Escape and closing end with kAnswerFirst, and any result other than kAnswerSecond is also mapped
// to kAnswerFirst.
int AskItemQuestion(wxWindow* parent, TItemQuestion question, const std::string& itemName,
                    bool& applyToAll) {
  const ItemQuestionTexts& t = TextsOf(question);
  wxDialog dlg(parent, wxID_ANY, t.caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE);
  dlg.SetName(t.name);
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* intro = new wxStaticText(&dlg, wxID_ANY, t.intro);
  // Wraps the long intro at 440 pixels so it sets a bounded dialog width instead of one very wide
  // line.
  intro->Wrap(440);
  top->Add(intro, 0, wxALL, 8);
  top->Add(new wxTextCtrl(&dlg, kItemName, WxFromUtf8(itemName), wxDefaultPosition, wxDefaultSize,
                          wxTE_READONLY),
           0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(new wxStaticText(&dlg, wxID_ANY,
                            "Please select the way in which you want this item to be treated:"),
           0, wxALL, 8);
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
  auto* first = new wxButton(&dlg, kAnswerFirst, t.first);
  first->SetDefault();
  grid->Add(first);
  grid->Add(new wxStaticText(&dlg, wxID_ANY, t.firstNote), 0, wxALIGN_CENTRE_VERTICAL);
  grid->Add(new wxButton(&dlg, kAnswerSecond, t.second));
  grid->Add(new wxStaticText(&dlg, wxID_ANY, t.secondNote), 0, wxALIGN_CENTRE_VERTICAL);
  top->Add(grid, 0, wxLEFT | wxRIGHT, 8);
  auto* box = new wxCheckBox(&dlg, kApplyToAll, t.applyToAll);
  box->SetValue(applyToAll);
  top->Add(box, 0, wxALL, 8);
  dlg.SetSizerAndFit(top);
  dlg.CentreOnParent();
  // These lambdas capture locals by reference; that holds because ShowModal returns before the
  // locals go out of scope.
  box->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { applyToAll = box->GetValue(); });
  dlg.Bind(
      wxEVT_BUTTON, [&](wxCommandEvent& e) { dlg.EndModal(e.GetId()); }, kAnswerFirst);
  dlg.Bind(
      wxEVT_BUTTON, [&](wxCommandEvent& e) { dlg.EndModal(e.GetId()); }, kAnswerSecond);
  dlg.SetEscapeId(kAnswerFirst);
  const int r = dlg.ShowModal();
  return r == kAnswerSecond ? kAnswerSecond : kAnswerFirst;
}

// ---- The reader's display ---------------------------------------------------

TWxDirectivesUi::TWxDirectivesUi(wxWindow* parent, TStatusDialog::Kind kind,
                                 std::function<TImportLogSink*()> openLog)
    : parent_(parent), kind_(kind), openLog_(std::move(openLog)) {}

// CloseDialog runs first, so the abort state is latched and the other windows are back before the
// status bar is cleared.
TWxDirectivesUi::~TWxDirectivesUi() {
  CloseDialog();
  // The progress texts ("Adding character: ...") end with the run.
  SetMainStatusText(std::string());
}

// Latches the dialog's abort state before deleting it, since afterwards Aborted reads only
// aborted_. The pointer is cleared before Hide and delete, so HasStatus and the forwarding methods
// no longer reach the dialog.
void TWxDirectivesUi::CloseDialog() {
  if (dialog_ == nullptr)
    return;
  aborted_ = aborted_ || dialog_->Model().Aborted();
  TStatusDialog* d = dialog_;
  dialog_ = nullptr;
  d->Hide();
  delete d;  // gives the other windows back at once
}

// One dialog per run: a second call returns false and leaves the first in place. The remembered
// pause choice is applied before the folder is shown.
bool TWxDirectivesUi::OpenStatus(const std::string& folder) {
  if (dialog_ != nullptr)
    return false;
  dialog_ = new TStatusDialog(parent_, kind_);
  dialog_->SetPauseOnErrors(pauseOnErrors_);
  dialog_->SetField(kStatusDirectory, folder);
  return true;
}

void TWxDirectivesUi::SetField(int field, const std::string& text) {
  if (dialog_ != nullptr)
    dialog_->SetField(field, text);
}

// Remembered, so a dialog opened later starts with the same setting.
void TWxDirectivesUi::SetPauseOnErrors(bool on) {
  pauseOnErrors_ = on;
  if (dialog_ != nullptr)
    dialog_->SetPauseOnErrors(on);
}

// Stays true once the run was aborted, whether the dialog is still open or already deleted.
bool TWxDirectivesUi::Aborted() const {
  return aborted_ || (dialog_ != nullptr && dialog_->Model().Aborted());
}

bool TWxDirectivesUi::PumpMessage() {
  if (dialog_ == nullptr)
    return false;
  const bool pumped = dialog_->PumpMessage();
  // Cancel leaves the dialog finished and closed by the user's click on
  // "Aborted": the run then goes on without it.
  if (dialog_->Closed())
    CloseDialog();
  return pumped;
}

// An error can wait for the user, who may cancel and then close the dialog during that wait; in
// that case the dialog is dropped here at once.
void TWxDirectivesUi::ShowError(const std::string& message) {
  if (dialog_ == nullptr)
    return;
  dialog_->ShowError(message);
  if (dialog_->Closed())
    CloseDialog();
}

void TWxDirectivesUi::ShowWarning(const std::string& message) {
  if (dialog_ != nullptr)
    dialog_->ShowWarning(message);
}

void TWxDirectivesUi::ShowShowText(const std::string& text) {
  if (dialog_ != nullptr)
    dialog_->ShowShowText(text);
}

// If the dialog is already gone, for example after Cancel and close, only a beep marks the end.
// Otherwise Finished waits for the user's last click and the dialog is then deleted.
void TWxDirectivesUi::Finished() {
  if (dialog_ == nullptr) {
    wxBell();
    return;
  }
  dialog_->Finished();
  CloseDialog();
}

void TWxDirectivesUi::StatusBarText(const std::string& text) {
  SetMainStatusText(text);
}

// Yes means skip the file. The question is parented to the live dialog, because every other window
// is disabled while it exists.
bool TWxDirectivesUi::AskSkipCharactersFile() {
  return AskUser(
             "You have requested that a characters file be imported, even though characters "
             "have already been defined for this dataset. This action can be hazardous, and "
             "may corrupt your data if the imported characters and states do not correspond "
             "exactly with those already present.\n\nWould you prefer NOT to import this "
             "file?",
             "Character data already present. Skip file?", PromptButtons::kYesNo,
             PromptIcon::kQuestion,
             dialog_ != nullptr ? static_cast<wxWindow*>(dialog_) : parent_) == PromptAnswer::kYes;
}

int TWxDirectivesUi::AskItem(TItemQuestion question, const std::string& name, bool& applyToAll) {
  wxWindow* parent = dialog_ != nullptr ? static_cast<wxWindow*>(dialog_) : parent_;
  return AskItemQuestion(parent, question, name, applyToAll);
}

// Null when no opener was given, meaning no log.
TImportLogSink* TWxDirectivesUi::OpenImportLog() {
  return openLog_ ? openLog_() : nullptr;
}

// ---- The writer's display ---------------------------------------------------

TWxExportUi::TWxExportUi(wxWindow* parent, std::function<TExportLogSink*()> openLog)
    : parent_(parent), openLog_(std::move(openLog)) {}

TWxExportUi::~TWxExportUi() {
  CloseDialog();
  SetMainStatusText(std::string());
}

void TWxExportUi::CloseDialog() {
  if (dialog_ == nullptr)
    return;
  aborted_ = aborted_ || dialog_->Model().Aborted();
  TStatusDialog* d = dialog_;
  dialog_ = nullptr;
  d->Hide();
  delete d;
}

// Unlike the reader's display, a second call reuses the open dialog and only updates its
// directory.
void TWxExportUi::OpenStatus(const std::string& folder) {
  if (dialog_ == nullptr) {
    dialog_ = new TStatusDialog(parent_, TStatusDialog::Kind::kExport);
    dialog_->SetPauseOnErrors(pauseOnErrors_);
  }
  dialog_->SetField(kStatusDirectory, folder);
}

void TWxExportUi::SetCurrentFile(const std::string& name) {
  if (dialog_ != nullptr)
    dialog_->SetField(kStatusFile, name);
}

void TWxExportUi::SetCurrentDirective(const std::string& keywords) {
  if (dialog_ != nullptr)
    dialog_->SetField(kStatusDirective, keywords);
}

// Sets both halves of the item row, whose caption stays empty until this is called.
void TWxExportUi::SetCurrentItem(const std::string& label, const std::string& text) {
  if (dialog_ == nullptr)
    return;
  dialog_->SetField(kStatusItemLabel, label);
  dialog_->SetField(kStatusItem, text);
}

// Counters appear as plain decimal text, so 1250 lines shows as "1250". Each SetField repaints its
// label at once.
void TWxExportUi::SetCounters(int32_t linesInFile, int32_t linesTotal, int32_t errorsInFile,
                              int32_t errorsTotal) {
  if (dialog_ == nullptr)
    return;
  dialog_->SetField(kStatusLinesFile, std::to_string(linesInFile));
  dialog_->SetField(kStatusLinesTotal, std::to_string(linesTotal));
  dialog_->SetField(kStatusErrorsFile, std::to_string(errorsInFile));
  dialog_->SetField(kStatusErrorsTotal, std::to_string(errorsTotal));
}

bool TWxExportUi::Aborted() const {
  return aborted_ || (dialog_ != nullptr && dialog_->Model().Aborted());
}

// Same rule as the reader's display: once the user closes the dialog it is deleted, and later
// calls do nothing.
bool TWxExportUi::PumpMessage() {
  if (dialog_ == nullptr)
    return false;
  const bool pumped = dialog_->PumpMessage();
  if (dialog_->Closed())
    CloseDialog();
  return pumped;
}

void TWxExportUi::ShowError(const std::string& message) {
  if (dialog_ == nullptr)
    return;
  dialog_->ShowError(message);
  if (dialog_->Closed())
    CloseDialog();
}

// Without a dialog only a beep marks the end; otherwise the final click is awaited before
// deletion.
void TWxExportUi::Finished() {
  if (dialog_ == nullptr) {
    wxBell();
    return;
  }
  dialog_->Finished();
  CloseDialog();
}

void TWxExportUi::StatusBarText(const std::string& text) {
  SetMainStatusText(text);
}

// Offers only OK, and the answer is ignored.
void TWxExportUi::LongLineWarning(const std::string& text) {
  AskUser(text, "WARNING", PromptButtons::kOk, PromptIcon::kWarning);
}

void TWxExportUi::ErrorBox(const std::string& text) {
  AskUser(text, "Export error", PromptButtons::kOk, PromptIcon::kError);
}

TExportLogSink* TWxExportUi::OpenExportLog() {
  return openLog_ ? openLog_() : nullptr;
}

}  // namespace nivra
