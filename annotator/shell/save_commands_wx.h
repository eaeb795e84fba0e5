// The saving commands of the annotation editor's main window: New
// Directives, Save All, Save a Directive and Save a Directive As, and the
// question before unsaved changes could be lost. The sequences are the
// core's TDirectiveSaver; this file gives it the main window's figure
// windows, its file chooser, the file-exists question and the text heights
// of the screen, and binds it to the window's menu entries and close hook.
#pragma once

#include <functional>
#include <memory>

#include "annotator/core/save_rules.h"
#include "annotator/shell/overlay_fonts_wx.h"

namespace kelvarn {

class TKelvaronWindow;

class TSaveCommands : public TSaveHost {
 public:
  explicit TSaveCommands(TKelvaronWindow& window);

  // Runs command |id| (105, 106, 108-113, 115-120).
  void Run(int id);
  bool CanCloseData() { return saver_.CanCloseData(); }
  TDirectiveSaver& Saver() { return saver_; }

  // The file-exists question (none: TFileExistsDialog); tests answer it.
  using FileExistsQuestion = std::function<int(const TFileExistsInputs&)>;
  void SetFileExistsQuestion(FileExistsQuestion question) { question_ = std::move(question); }

  // --- TSaveHost ---
  void StoreAllFigures() override;
  std::optional<std::string> ChooseSaveFile(const std::string& title, const std::string& folder,
                                            const std::string& name) override;
  int AskFileExists(const TFileExistsInputs& inputs) override;
  void CloseEditFigureWindows() override;
  std::string DataSetFolder() override;

 private:
  TKelvaronWindow& window_;
  TScreenTextHeights heights_;
  TDirectiveSaver saver_;
  FileExistsQuestion question_;
};

// Makes the saving commands of |window| and binds them to its menu and its
// close hook; they live as long as the window. Returns them for tests.
TSaveCommands& InstallSaveCommands(TKelvaronWindow& window);

}  // namespace kelvarn
