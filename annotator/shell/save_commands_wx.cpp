/*
 * Connects the core's directive saver to the main window. Menu ids are routed to the saver's
 * sequences, and the saver calls back into this host to store figures, choose a file, ask about an
 * existing file, close figure windows and get the data set's folder.
 */
#include "annotator/shell/save_commands_wx.h"

#include "annotator/core/command_ids.h"
#include "annotator/core/file_chooser.h"
#include "annotator/shell/figure_window_wx.h"
#include "annotator/shell/file_exists_dialog_wx.h"
#include "annotator/shell/main_window_wx.h"

namespace kelvarn {

// heights_ is declared before saver_, so it is already built when the saver receives a reference
// to it.
TSaveCommands::TSaveCommands(TKelvaronWindow& window)
    : window_(window),
      heights_(ToolkitMetrics()),
      saver_(window.DataSet(), window.Parser(), heights_, *this) {
  saver_.SetPromptOwner(&window);
}

void TSaveCommands::Run(int id) {
  if (id == kCmNewDirectives) {
    if (saver_.NewDirectives())
      window_.EnableIllustrate(true);
    return;
  }
  if (id == kCmSaveAll) {
    saver_.SaveAll();
    window_.ActivateEditWindow();
    return;
  }
  // The saver stores the open figures itself before it writes.
  if (id >= kCmSaveDirective && id < kCmSaveDirective + kDirectiveKindCount) {
    saver_.SaveDirective(id - kCmSaveDirective, false);
  } else if (id >= kCmSaveDirectiveAs && id < kCmSaveDirectiveAs + kDirectiveKindCount) {
    saver_.SaveDirectiveAs(id - kCmSaveDirectiveAs, false);
  }
  window_.ActivateEditWindow();
}

void TSaveCommands::StoreAllFigures() {
  window_.StoreAllFigures();
}

std::optional<std::string> TSaveCommands::ChooseSaveFile(const std::string& title,
                                                         const std::string& folder,
                                                         const std::string& name) {
  TFileChooser* files = window_.Dialogs().files.get();
  if (files == nullptr)
    return std::nullopt;
  TFileChooserRequest request;
  request.save = true;
  request.title = title;
  request.folder = folder;
  request.name = name;
  request.filter = kDirectivesFileFilter;
  request.mustExist = false;
  const std::optional<TFileChooserResult> chosen = files->Choose(request);
  if (!chosen)
    return std::nullopt;
  return chosen->path;
}

int TSaveCommands::AskFileExists(const TFileExistsInputs& inputs) {
  // A question set by tests answers in place of the dialog.
  if (question_)
    return question_(inputs);
  TFileExistsDialog dialog(&window_, inputs);
  return dialog.ShowModal();
}

void TSaveCommands::CloseEditFigureWindows() {
  window_.CloseFigureWindows(true);
}

std::string TSaveCommands::DataSetFolder() {
  return window_.DataSetDir();
}

TSaveCommands& InstallSaveCommands(TKelvaronWindow& window) {
  // Both hooks hold the shared pointer, so the commands live as long as either hook is kept, and
  // the returned reference stays valid for that time.
  auto commands = std::make_shared<TSaveCommands>(window);
  window.SetCanCloseData([commands](TKelvaronWindow&) { return commands->CanCloseData(); });
  window.SetSaveCommands([commands](int id) { commands->Run(id); });
  return *commands;
}

}  // namespace kelvarn
