// TKelvaronWindow: the annotation editor's main window. A frame with the
// main menu "KelvaronMenu" and an empty client area, at the top-left corner
// of the work area. It owns the open data set and the directives reader,
// keeps the figure windows it made (top-level frames with it as parent) in
// the order they were last activated, and runs the menu's commands on the
// current edit figure window: opening a data set, reading directives,
// Illustrate, Browse, the figure and overlay commands with their two
// clipboards, the fonts, the emulated screen size and the About box.
//
// Every dialog a command shows goes through TKelvaronDialogs, so that tests
// script them; the program fills it with the real dialogs.
#pragma once

#include <wx/frame.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "annotator/core/dataset_files.h"
#include "annotator/core/directives_parser.h"
#include "annotator/core/file_chooser.h"
#include "annotator/core/image_choice.h"
#include "annotator/core/main_window_rules.h"
#include "annotator/shell/edit_figure_window_wx.h"
#include "annotator/shell/overlay_commands_wx.h"
#include "annotator/shell/small_dialogs_wx.h"

class wxUpdateUIEvent;

namespace kelvarn {

// The dialogs of the main window's commands.
struct TKelvaronDialogs {
  // The file dialogs (none: no file can be chosen).
  std::unique_ptr<TFileChooser> files;
  // Chooses a character (|items| false) or an item: its 1-based number, 0
  // for none.
  std::function<int32_t(bool items)> chooseSubject;
  // The data-set chooser over the index |indexPath|: true with the chosen
  // initialisation file and its description.
  std::function<bool(const std::string& indexPath, std::string& path, std::string& description)>
      chooseDataSet;
  // A one-line text entry; true on OK with |text| replaced.
  std::function<bool(wxWindow* parent, const std::string& caption, const std::string& prompt,
                     std::string& text, size_t maxLength)>
      inputText;
  // The image path entry with its check of each entry against |baseFolder|.
  std::function<bool(wxWindow* parent, const std::string& baseFolder, std::string& path)>
      inputImagePath;
  // The font dialog on |font| (heights in screen pixels); true on OK.
  std::function<bool(TOverlayFont& font)> chooseFont;
  // The emulated screen size; true on OK.
  std::function<bool(uint16_t& width, uint16_t& height)> emulateResolution;
  // The sound chooser: wxID_OK with |name| set, wxID_CANCEL, or
  // kIdDeleteSound.
  std::function<int(const TFileChooserRequest& request, bool hasSound, std::string& name)>
      chooseSound;
  std::function<void()> about;
  // The default-properties dialog on the program's values.
  std::function<void(uint32_t& flags, uint32_t& popupColour)> defaultProperties;
  // The property dialog of the insert commands (none: the real one).
  TPropertyDialog propertyDialog;
  // The property dialog of "Modify &Properties..." (none: the real one).
  TModifyDialog modifyDialog;
};

// What the command line gave the program.
struct TKelvaronStart {
  std::string dataSetArgument;     // the initialisation file; empty: none
  std::string directivesArgument;  // a directives file to read after it; empty: none
  std::string indexFileName;       // empty: resolved by New Data Set
  std::string settingsFileName;    // empty: the per-user profile
};

class TKelvaronWindow : public wxFrame, public TFigureWindowOwner {
 public:
  // Builds the window (hidden) with the menu, at the work area's top-left
  // corner, and applies the saved default properties of new overlays.
  explicit TKelvaronWindow(TKelvaronStart start);
  ~TKelvaronWindow() override;

  TKelvaronDialogs& Dialogs() { return dialogs_; }

  // Asked before the data set is closed or replaced (and before the window
  // closes): true to go on, false when the user cancelled. Without a hook
  // it stores the figures and goes on.
  using CanCloseHook = std::function<bool(TKelvaronWindow&)>;
  void SetCanCloseData(CanCloseHook hook) { canCloseData_ = std::move(hook); }
  bool CanCloseData();

  // Runs the saving commands of the "&File" menu (New Directives, Save All,
  // Save a Directive, Save a Directive As) by command id. Without one their
  // entries stay grey.
  using SaveCommandHook = std::function<void(int id)>;
  void SetSaveCommands(SaveCommandHook hook) { saveCommands_ = std::move(hook); }

  // Opens the command line's data set once the window is shown and the
  // loop runs, else offers the data-set chooser (New Data Set). Only the
  // first call does anything.
  void FirstFocus();

  // --- The figure windows ---

  // Every figure window made with this window as parent, the most recently
  // activated first.
  const std::vector<TFigureWindow*>& FigureWindows() const { return figureWindows_.Items(); }
  // The first edit window of the list that is not minimised; null when none.
  TEditFigureWindow* CurrentEditWindow() const;
  // Raises and focuses the current edit window; false when there is none.
  bool ActivateEditWindow();
  // Copies what every edit window shows into the data set.
  void StoreAllFigures();
  // Closes every figure window, or only the edit windows.
  void CloseFigureWindows(bool editOnly);
  // The "KELVARON" error box.
  void ReportError(const std::string& text);
  // Opens an edit window on |figures| of |kind| for subject |index|
  // (0-based; 0 for the lists without subjects).
  TEditFigureWindow* OpenFigureWindow(const TFigureList& figures, int kind, int32_t index);

  // --- Data set ---

  // Closes the edit windows, forgets the data set and reads |iniPath|
  // (null |description|: the default title). When both files are open, the
  // directives file named on the command line is read, else "&Open
  // Directives..." is offered. False when the file could not be read.
  bool OpenDataSet(const std::string& iniPath, const std::string* description);
  // Reads the image directives of |fileName| into the data set; its folder
  // becomes the data set's folder for the dialogs. False when it cannot be
  // opened (the data set is then as it was).
  bool LoadDirectives(const std::string& fileName);
  void CmOpenDirectives();
  void CmNewDataSet();
  void CmSetImagePath();

  // --- Figures ---

  // kind 0 character, 1 item, 2 startup, 3 character keywords, 4 taxon
  // keywords.
  void CmIllustrate(int kind);
  // The image dialog and the checks against the image path: the name to
  // store (the file's name alone when the image path finds this very file,
  // else its full path after a question), or nothing.
  std::optional<std::string> ChooseImageFile();
  void CmBrowse();
  void InsertImage(bool after);
  void CmSubstitute();
  void PasteFigure(bool after);
  void CmSubjectText();
  void CmSound();
  void CmCutFigure();
  void CmCopyFigure();
  void CmClearFigure();

  // --- Overlays ---

  void CmModifyProperties();
  void SetButtonAlignment(int alignment);
  void CmCutOverlay();
  void CmCopyOverlay();
  void CmClearOverlay();
  void CmClearAllOverlays();
  // Runs an insert or paste command of the "&Overlay" menu.
  void RunInsertCommand(int id);
  void CmDefaultProperties();

  // --- Image ---

  void SetEmulatedSize(uint16_t width, uint16_t height);
  void CmOtherResolution();
  // kind 0 default, 1 button, 2 feature.
  void SetFont(int kind);
  void CmAbout();

  // Runs the command |id| of the menu as a choice of it would; false when
  // the id is not handled here (or not enabled).
  bool RunCommand(int id);
  // Whether command |id| is enabled now (and checked, for the items with
  // a check mark).
  bool CommandEnabled(int id, bool* checked = nullptr);

  // --- State ---

  FileInfoBlock& DataSet() { return dataSet_; }
  TParse& Parser() { return parser_; }
  const std::string& DataSetDir() const { return dataSetDir_; }
  const std::string& DirectivesFileName() const { return directivesFileName_; }
  const std::optional<TFigureInfo>& ClipboardFigure() const { return clipboardFigure_; }
  const TOverlay* ClipboardOverlay() const { return clipboardOverlay_.get(); }
  uint32_t DefaultOverlayFlags() const { return defaultOverlayFlags_; }
  uint32_t PopupColour() const { return popupColour_; }
  int GetButtonAlignment() const { return buttonAlignment_; }
  uint16_t EmulatedWidth() const { return emulatedWidth_; }
  uint16_t EmulatedHeight() const { return emulatedHeight_; }
  bool IllustrateEnabled() const;
  // Enables or greys the "&Illustrate" menu.
  void EnableIllustrate(bool enable);
  const std::string& IndexFileName() const { return start_.indexFileName; }
  // The settings file: switch R's, else the per-user profile.
  std::string SettingsFileName() const;
  // The real screen size (tests put another one).
  void SetScreenSize(int32_t width, int32_t height);
  // The empty client area (clicks there activate the edit window).
  wxWindow* ClientArea() const { return client_; }

  // --- TFigureWindowOwner ---
  void ImageWindowCreated(nivra::TImageWindow& window) override;
  void ImageWindowDestroyed(nivra::TImageWindow& window) override;
  void FigureWindowFocus(TFigureWindow& window, bool gained) override;
  void FigureWindowActivated(TFigureWindow& window, bool active) override;
  void FigureWindowBusy(TFigureWindow& window, bool busy) override;
  std::string BaseFolder() const override { return dataSetFolder_; }
  TLayoutSize EmulatedScreenSize() const override;
  int ButtonAlignment() const override { return buttonAlignment_; }
  int ChooserFilter() const override;

 private:
  void OnMenu(wxCommandEvent& event);
  void OnUpdateMenu(wxUpdateUIEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnClientDown(wxMouseEvent& event);
  void UpdateBusyCursor();
  void SetDataSetFolder(const std::string& folderOfFile);
  TOverlayCommandEnv CommandEnv();
  void AddFigureWindow(TFigureWindow* window);
  // The list of figures of |kind| for the chooser-less Illustrate commands.
  TFigureList* ListOfKind(int kind);
  TEditFigureWindow* FindWindowOfKind(int kind) const;

  TKelvaronStart start_;
  TKelvaronDialogs dialogs_;
  CanCloseHook canCloseData_;
  SaveCommandHook saveCommands_;
  FileInfoBlock dataSet_;
  TParse parser_;
  TRecentList<TFigureWindow> figureWindows_;
  std::optional<TFigureInfo> clipboardFigure_;
  std::unique_ptr<TOverlay> clipboardOverlay_;
  bool firstFocus_ = true;
  bool illustrateEnabled_ = false;
  uint32_t defaultOverlayFlags_ = 12;
  uint32_t popupColour_ = 0x80000000u;
  int buttonAlignment_ = 0;
  uint16_t emulatedWidth_ = 0;
  uint16_t emulatedHeight_ = 0;
  int32_t screenWidth_ = 0;
  int32_t screenHeight_ = 0;
  std::string directivesFileName_;
  std::string dataSetDir_;        // the folder relative names start from
  std::string dataSetFolder_;     // the folder of the initialisation file
  TImageDialogPlace imagePlace_;  // where the image dialogs open, their filter
  std::string soundDialogFolder_;
  wxWindow* client_ = nullptr;
  class TReporter;
  std::unique_ptr<TReporter> reporter_;
};

}  // namespace kelvarn
