/*
 * Wires the wx front end together. TKelvaronApp creates the prompt service, then the main window,
 * then its dialog hooks and save commands. InstallProgramDialogs fills the window's
 * TKelvaronDialogs with lambdas that each build a modal dialog on the stack, run it, and copy the
 * result back into the caller's arguments. StartOf turns command-line arguments into a
 * TKelvaronStart, with absent options becoming empty strings. An exception in the main loop is
 * shown as a message, ends the loop and makes OnRun return -1.
 */
#include "annotator/shell/kelvaron_app_wx.h"

#include <wx/fontdlg.h>
#include <wx/textctrl.h>

#include <exception>
#include <functional>

#include "annotator/core/command_line.h"
#include "annotator/core/local_path.h"
#include "annotator/shell/char_list_dialog_wx.h"
#include "annotator/shell/default_properties_dialog_wx.h"
#include "annotator/shell/dir_scan_dialog_wx.h"
#include "annotator/shell/file_chooser_wx.h"
#include "annotator/shell/ini_file_dialog_wx.h"
#include "annotator/shell/moving_controls_wx.h"
#include "annotator/shell/overlay_controls_wx.h"
#include "annotator/shell/overlay_fonts_wx.h"
#include "annotator/shell/path_validator_wx.h"
#include "annotator/shell/save_commands_wx.h"
#include "annotator/shell/small_dialogs_wx.h"
#include "images/in_buffer.h"
#include "platform/prompt_wx.h"
#include "shell/centered_input_dialog_wx.h"
#include "util/exception.h"

namespace kelvarn {

namespace {

// The text field of a one-line input dialog.
wxTextCtrl* EntryFieldOf(wxWindow* dialog) {
  // Searches depth-first through the children and returns the first wxTextCtrl found, or nullptr
  // when there is none.
  for (wxWindow* child : dialog->GetChildren()) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(child))
      return text;
    if (wxTextCtrl* inner = EntryFieldOf(child))
      return inner;
  }
  return nullptr;
}

}  // namespace

void InstallProgramDialogs(TKelvaronWindow& window) {
  TKelvaronDialogs& d = window.Dialogs();
  // Every lambda captures this window pointer; the hooks are stored in the window's own
  // TKelvaronDialogs.
  TKelvaronWindow* w = &window;
  d.files = std::make_unique<TWxFileChooser>(w);
  d.chooseDataSet = [w](const std::string& index, std::string& path, std::string& description) {
    TIniFileDlg dialog(w, index, SystemScanRoots());
    // On cancel, path and description keep their previous values.
    if (dialog.Execute() != wxID_OK)
      return false;
    path = dialog.ChosenPath();
    description = dialog.ChosenDescription();
    return true;
  };
  d.inputText = [](wxWindow* parent, const std::string& caption, const std::string& prompt,
                   std::string& text, size_t maxLength) {
    nivra::TCenteredInputDialog dialog(parent, caption, prompt, text, maxLength);
    return dialog.ShowModal() == wxID_OK;
  };
  d.inputImagePath = [](wxWindow* parent, const std::string& baseFolder, std::string& path) {
    nivra::TCenteredInputDialog dialog(parent, "Modify Imagepath",
                                       "Temporary Imagepath for this data-set:", path, 255);
    // The validator goes on the text field found among the dialog's children, so TPathValidator
    // with baseFolder applies to the typed path.
    if (wxTextCtrl* field = EntryFieldOf(&dialog))
      field->SetValidator(TPathValidator(baseFolder));
    return dialog.ShowModal() == wxID_OK;
  };
  d.chooseFont = [w](TOverlayFont& font) {
    wxFontData data;
    data.SetInitialFont(MakeFigureFont(font));
    data.EnableEffects(false);
    wxFontDialog dialog(w, data);
    if (dialog.ShowModal() != wxID_OK)
      return false;
    font = OverlayFontOf(dialog.GetFontData().GetChosenFont());
    return true;
  };
  d.chooseSubject = [w](bool items) {
    TCharListDialog dialog(w, items ? kItemList : kCharacterList, w->DataSet(),
                           items ? "Select Item" : "Select Character",
                           items ? "Item &list:" : "Character &list:");
    return dialog.Execute();
  };
  d.chooseSound = [w](const TFileChooserRequest& request, bool hasSound, std::string& name) {
    TSoundDialogData data{request.name, request.folder, hasSound};
    TSoundFileOpenDialog dialog(w, data, wxString::FromUTF8(request.title),
                                w->Dialogs().files.get());
    // Unlike the other hooks, this one returns the dialog's result code rather than a bool, and it
    // sets name only on wxID_OK.
    const int result = dialog.Execute();
    if (result == wxID_OK)
      name = data.fileName;
    return result;
  };
  d.emulateResolution = [w](uint16_t& width, uint16_t& height) {
    TEmulateResDialog dialog(w, width, height);
    return dialog.Execute() == wxID_OK;
  };
  d.about = [w] {
    TKelvaronAboutBox box(w);
    box.ShowModal();
  };
  d.defaultProperties = [w](uint32_t& flags, uint32_t& popupColour) {
    TDefaultPropertiesDialog dialog(w, &flags, &popupColour, w->SettingsFileName());
    dialog.ShowModal();
  };
}

TKelvaronStart StartOf(const std::vector<std::string>& args) {
  const TCommandLine line = ParseCommandLine(args, WorkingFolder());
  TKelvaronStart start;
  start.dataSetArgument = line.dataSet.value_or("");
  start.directivesArgument = line.directives.value_or("");
  start.indexFileName = line.indexFile.value_or("");
  start.settingsFileName = line.settingsFile.value_or("");
  return start;
}

TKelvaronApp::TKelvaronApp() = default;
TKelvaronApp::~TKelvaronApp() = default;

bool TKelvaronApp::OnInit() {
  std::vector<std::string> args;
  // Starts at 1 to skip the program name.
  for (int i = 1; i < argc; ++i)
    args.push_back(argv[i].utf8_string());
  prompt_ = std::make_unique<nivra::WxPrompt>();
  // Created before the window, so prompts raised during start-up already have it.
  promptScope_ = std::make_unique<nivra::ScopedPrompt>(*prompt_);
  InstallFigureControls();
  window_ = new TKelvaronWindow(StartOf(args));
  InstallProgramDialogs(*window_);
  InstallSaveCommands(*window_);
  SetTopWindow(window_);
  window_->Show();
  // The data set is opened once the window is on the screen.
  TKelvaronWindow* w = window_;
  // CallAfter queues FirstFocus on the event loop, so it runs only after Show and OnInit have
  // returned.
  CallAfter([w] { w->FirstFocus(); });
  return true;
}

bool TKelvaronApp::OnExceptionInMainLoop() {
  std::string text;
  try {
    // Rethrowing the current exception lets the catch clauses below pick its type; exceptions of
    // other types are not caught here.
    throw;
  } catch (const nivra::ExceptionBase& e) {
    text = e.GetMessageText();
  } catch (const std::exception& e) {
    text = e.what();
  }
  nivra::AskUser(text, "Exception", nivra::PromptButtons::kOk, nivra::PromptIcon::kError);
  // failed_ makes OnRun return -1, and returning false ends the main loop.
  failed_ = true;
  return false;
}

int TKelvaronApp::OnRun() {
  const int code = wxApp::OnRun();
  // Returns -1 after a failure, whatever code the loop returned.
  return failed_ ? -1 : code;
}

int TKelvaronApp::OnExit() {
  // The prompt scope ends here, before prompt_ itself is destroyed with the app.
  promptScope_.reset();
  return wxApp::OnExit();
}

}  // namespace kelvarn
