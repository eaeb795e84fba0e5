/*
 * The annotation editor's main window: it owns the data set, the directives reader, the list of
 * open figure windows (most recently focused first), the figure and overlay clipboards and the
 * emulated screen size, and it runs every menu command. Each command passes CommandEnabled, then
 * RunCommand's dispatch to a Cm method. A data set opens through OpenDataSet, which reads the
 * initialisation file and then the directives (LoadDirectives or the Open Directives dialog);
 * CmIllustrate opens edit windows on the figure lists, and these store their figures back before
 * data is replaced or the program closes. Dialogs come from dialogs_, so each can be replaced, and
 * FirstFocus must run once after the window is shown.
 */
#include "annotator/shell/main_window_wx.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/xrc/xmlres.h>

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "annotator/core/command_ids.h"
#include "annotator/core/command_rules.h"
#include "annotator/core/dataset_open.h"
#include "annotator/core/figure_rules.h"
#include "annotator/core/image_opener.h"
#include "annotator/core/kelvaron_settings.h"
#include "annotator/core/local_path.h"
#include "annotator/shell/char_list_dialog_wx.h"
#include "annotator/shell/main_menu_resources_wx.h"
#include "platform/prompt.h"
#include "platform/user_dirs.h"
#include "util/file_util.h"

namespace kelvarn {

namespace {

// True only for Yes; any other answer from the box counts as No.
bool AskYes(const std::string& text, const std::string& caption, void* owner) {
  return nivra::AskUser(text, caption, nivra::PromptButtons::kYesNo, nivra::PromptIcon::kQuestion,
                        owner) == nivra::PromptAnswer::kYes;
}

// The top-left corner of the primary display's work area.
wxPoint WorkAreaOrigin() {
  // The frame is created here; the constructor then moves and sizes it to the work area of the
  // display it lands on.
  return wxDisplay(0u).GetClientArea().GetTopLeft();
}

}  // namespace

// Boxes of the data set and the reader, owned by the main window.
class TKelvaronWindow::TReporter : public TErrorReporter {
 public:
  // Gives the data set and the reader their boxes, with this window as owner.
  explicit TReporter(TKelvaronWindow& window) : window_(window) {}
  void ShowError(const std::string& text) override { window_.ReportError(text); }
  // OK maps to kOk; every other answer, including a box closed without a choice, maps to kCancel.
  int AskContinue(const std::string& text) override {
    return nivra::AskUser(text, kKelvaronCaption, nivra::PromptButtons::kOkCancel,
                          nivra::PromptIcon::kWarning, &window_) == nivra::PromptAnswer::kOk
               ? kOk
               : kCancel;
  }

 private:
  TKelvaronWindow& window_;
};

// The reporter is handed to the data set and the reader first, so that anything they report while
// the window builds itself already shows a box.
TKelvaronWindow::TKelvaronWindow(TKelvaronStart start)
    : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(kDefaultMainTitle), WorkAreaOrigin(),
              wxDefaultSize),
      start_(std::move(start)),
      reporter_(std::make_unique<TReporter>(*this)) {
  dataSet_.SetReporter(reporter_.get());
  parser_.SetReporter(reporter_.get());
  LoadMainMenuResources();
  SetMenuBar(wxXmlResource::Get()->LoadMenuBar(this, "KelvaronMenu"));
  client_ = new wxWindow(this, wxID_ANY);
  // Left and right presses on the client area both go to OnClientDown.
  client_->Bind(wxEVT_LEFT_DOWN, &TKelvaronWindow::OnClientDown, this);
  client_->Bind(wxEVT_RIGHT_DOWN, &TKelvaronWindow::OnClientDown, this);

  // Before the window is shown GetFromWindow may find no display; wxNOT_FOUND then falls back to
  // display 0.
  const int display = wxDisplay::GetFromWindow(this);
  const wxDisplay screen(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display));
  const wxRect work = screen.GetClientArea();
  // The main window is only a menu bar strip: on a 1920 x 1040 work area it becomes 640 x 120 at
  // the work area's top-left corner; a smaller work area shrinks it.
  SetSize(work.x, work.y, std::min(work.width, 640), std::min(work.height, 120));
  SetScreenSize(screen.GetGeometry().width, screen.GetGeometry().height);
  // The emulated size starts equal to the real screen, so figure windows first lay out for the
  // screen itself.
  emulatedWidth_ = static_cast<uint16_t>(screenWidth_);
  emulatedHeight_ = static_cast<uint16_t>(screenHeight_);

  // The saved default properties of new overlays.
  TKelvaronValues values{defaultOverlayFlags_, popupColour_};
  TKelvaronSettings(SettingsFileName()).Read(values);
  defaultOverlayFlags_ = values.flags;
  popupColour_ = values.popupColour;

  // Illustrate stays grey until LoadDirectives finds a figure.
  EnableIllustrate(false);
  Bind(wxEVT_MENU, &TKelvaronWindow::OnMenu, this);
  Bind(wxEVT_UPDATE_UI, &TKelvaronWindow::OnUpdateMenu, this);
  Bind(wxEVT_CLOSE_WINDOW, &TKelvaronWindow::OnClose, this);
}

// Figure windows may outlive this frame, so their owner is cleared to stop their notices reaching
// a destroyed window; the reporter pointers are cleared as well.
TKelvaronWindow::~TKelvaronWindow() {
  for (TFigureWindow* w : figureWindows_.Snapshot())
    w->SetOwner(nullptr);
  dataSet_.SetReporter(nullptr);
  parser_.SetReporter(nullptr);
}

std::string TKelvaronWindow::SettingsFileName() const {
  // An empty name in the start values means the default settings path.
  return start_.settingsFileName.empty() ? DefaultSettingsPath() : start_.settingsFileName;
}

void TKelvaronWindow::SetScreenSize(int32_t width, int32_t height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

bool TKelvaronWindow::CanCloseData() {
  // Edit windows write their figures into the data set first, so the hook judges the data as shown
  // on screen; with no hook the data may always go.
  StoreAllFigures();
  return canCloseData_ ? canCloseData_(*this) : true;
}

void TKelvaronWindow::FirstFocus() {
  // Only the first call does anything; later calls return at once.
  if (!firstFocus_)
    return;
  firstFocus_ = false;
  // If the command line names a data set and it opens, nothing more is needed; otherwise the
  // directives argument is dropped, since it belonged to that data set, and the chooser is
  // offered.
  if (!start_.dataSetArgument.empty() && OpenDataSet(start_.dataSetArgument, nullptr))
    return;
  start_.directivesArgument.clear();
  CmNewDataSet();
}

// --- The figure windows ---

void TKelvaronWindow::AddFigureWindow(TFigureWindow* window) {
  figureWindows_.Add(window);
  UpdateBusyCursor();
}

void TKelvaronWindow::ImageWindowCreated(nivra::TImageWindow& window) {
  // Only figure windows parented to this frame are taken into the list.
  if (auto* figure = dynamic_cast<TFigureWindow*>(&window); figure && figure->GetParent() == this)
    AddFigureWindow(figure);
}

void TKelvaronWindow::ImageWindowDestroyed(nivra::TImageWindow& window) {
  auto* figure = dynamic_cast<TFigureWindow*>(&window);
  // Windows that CloseFigureWindows or CmBrowse already removed are not in the list, so their
  // destruction notice is ignored here.
  if (figure == nullptr || !figureWindows_.Contains(figure))
    return;
  figureWindows_.Remove(figure);
  UpdateBusyCursor();
  // While the main window itself is being deleted no edit window is brought forward.
  if (!IsBeingDeleted())
    ActivateEditWindow();
}

void TKelvaronWindow::FigureWindowFocus(TFigureWindow& window, bool gained) {
  // The window that gains focus moves to the head, which decides the busy cursor and which edit
  // window counts as current.
  if (gained && figureWindows_.Contains(&window)) {
    figureWindows_.MoveToHead(&window);
    UpdateBusyCursor();
  }
}

void TKelvaronWindow::FigureWindowActivated(TFigureWindow& window, bool active) {
  FigureWindowFocus(window, active);
}

void TKelvaronWindow::FigureWindowBusy(TFigureWindow&, bool) {
  UpdateBusyCursor();
}

void TKelvaronWindow::UpdateBusyCursor() {
  TFigureWindow* head = figureWindows_.Head();
  // Only the head window's state counts: a busy window further down the list shows no hourglass.
  const bool busy = head != nullptr && head->IsBusy();
  SetCursor(busy ? *wxHOURGLASS_CURSOR : wxNullCursor);
  if (client_ != nullptr)
    client_->SetCursor(busy ? *wxHOURGLASS_CURSOR : wxNullCursor);
}

TLayoutSize TKelvaronWindow::EmulatedScreenSize() const {
  return EmulatedLayoutSize(emulatedWidth_, emulatedHeight_, screenWidth_);
}

int TKelvaronWindow::ChooserFilter() const {
  return TCharListDialog::CharacterFilter();
}

TEditFigureWindow* TKelvaronWindow::CurrentEditWindow() const {
  // The list runs most recently focused first, so with [browse, edit] the browse window is skipped
  // and the edit window returned; minimised windows and those being deleted never count.
  for (TFigureWindow* w : figureWindows_.Items()) {
    auto* edit = dynamic_cast<TEditFigureWindow*>(w);
    if (edit != nullptr && !edit->IsIconized() && !edit->IsBeingDeleted())
      return edit;
  }
  return nullptr;
}

bool TKelvaronWindow::ActivateEditWindow() {
  TEditFigureWindow* w = CurrentEditWindow();
  // False when no edit window is usable, so a caller such as OnClientDown can let the event go on.
  if (w == nullptr)
    return false;
  figureWindows_.MoveToHead(w);
  w->Raise();
  w->FocusCurrentControl();
  return true;
}

void TKelvaronWindow::StoreAllFigures() {
  for (TFigureWindow* w : figureWindows_.Items())
    if (auto* edit = dynamic_cast<TEditFigureWindow*>(w))
      edit->StoreFigures();
}

void TKelvaronWindow::CloseFigureWindows(bool editOnly) {
  // Iterates a snapshot because the loop removes each window from the list; with editOnly browse
  // windows stay open.
  for (TFigureWindow* w : figureWindows_.Snapshot()) {
    if (editOnly && dynamic_cast<TEditFigureWindow*>(w) == nullptr)
      continue;
    // A window being closed stores its figures first; it leaves the list
    // through its destruction notice.
    if (auto* edit = dynamic_cast<TEditFigureWindow*>(w))
      edit->StoreFigures();
    // The window leaves the list and loses its owner before Destroy, so its later destruction
    // notice finds nothing to do.
    figureWindows_.Remove(w);
    w->SetOwner(nullptr);
    w->Destroy();
  }
  UpdateBusyCursor();
}

void TKelvaronWindow::ReportError(const std::string& text) {
  nivra::AskUser(text, kKelvaronCaption, nivra::PromptButtons::kOk, nivra::PromptIcon::kWarning,
                 this);
}

TEditFigureWindow* TKelvaronWindow::OpenFigureWindow(const TFigureList& figures, int kind,
                                                     int32_t index) {
  // Every figure list opens in a new edit window; the caller decides whether an existing one
  // should be reused instead.
  auto* w =
      new TEditFigureWindow(this, "Image display window", nivra::kCentreOnWorkArea,
                            nivra::kCentreOnWorkArea, &dataSet_, figures, kind, index, true, 0);
  w->SetOwner(this);
  // A dialog set in dialogs_ wins; otherwise one built on the current popup colour is used.
  w->SetModifyDialog(dialogs_.modifyDialog ? dialogs_.modifyDialog : ModifyDialogOf(popupColour_));
  AddFigureWindow(w);
  // Kinds 0 to 2 each get the data set's font, or null when that kind has none set.
  for (int k = 0; k < 3; ++k) {
    const auto& font = dataSet_.fonts[static_cast<size_t>(k)];
    w->SetOverlayFont(font ? &*font : nullptr, k);
  }
  w->ShowFigure();
  // Moved to the head after ShowFigure, so the new window becomes the current edit window.
  figureWindows_.MoveToHead(w);
  return w;
}

void TKelvaronWindow::OnClientDown(wxMouseEvent& event) {
  // A click on the empty client area brings the edit window forward and
  // is not used further.
  if (!ActivateEditWindow())
    event.Skip();
}

void TKelvaronWindow::OnClose(wxCloseEvent& event) {
  // When the close cannot be vetoed the data hook is not asked.
  if (event.CanVeto() && !CanCloseData()) {
    event.Veto();
    return;
  }
  CloseFigureWindows(false);
  Destroy();
}

// --- Data set ---

void TKelvaronWindow::EnableIllustrate(bool enable) {
  illustrateEnabled_ = enable;
  // Menu position 1 is the Illustrate menu; the flag is kept even before the menu bar exists.
  if (wxMenuBar* bar = GetMenuBar())
    bar->EnableTop(1, enable);
}

bool TKelvaronWindow::IllustrateEnabled() const {
  return illustrateEnabled_;
}

void TKelvaronWindow::SetDataSetFolder(const std::string& folderOfFile) {
  dataSetDir_ = folderOfFile;
}

bool TKelvaronWindow::OpenDataSet(const std::string& iniPath, const std::string* description) {
  // Edit windows and the directives name go before the open is tried, so a failed open leaves no
  // figures of the old data set on screen.
  CloseFigureWindows(true);
  directivesFileName_.clear();
  EnableIllustrate(false);
  const std::string full = AbsolutePath(ToSlashes(iniPath));
  SetDataSetFolder(FolderOf(full));
  // The image and sound dialogs start in the folder of the initialisation file.
  imagePlace_.folder = dataSetDir_;
  soundDialogFolder_ = dataSetDir_;
  // False means the data set did not open; FirstFocus then offers the chooser.
  if (!kelvarn::OpenDataSet(full, dataSet_, parser_, AskDefaultNamesByPrompt(this)))
    return false;
  SetTitle(wxString::FromUTF8(MainWindowTitle(description)));
  // Directives are read only when both the characters and the items are open.
  if (dataSet_.charsOpen && dataSet_.itemsOpen) {
    std::string directives;
    if (!start_.directivesArgument.empty())
      directives = AbsolutePath(ToSlashes(start_.directivesArgument));
    struct stat st {};
    // A directives argument is used only when it names an existing regular file; a missing file or
    // one that fails to load leads to the Open Directives dialog instead.
    if (!directives.empty() && ::stat(directives.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (!LoadDirectives(directives))
        CmOpenDirectives();
    } else {
      CmOpenDirectives();
    }
  }
  // Cleared so that a later data set opened from the chooser never picks up the command line's
  // directives.
  start_.directivesArgument.clear();
  return true;
}

bool TKelvaronWindow::LoadDirectives(const std::string& fileName) {
  const std::string full = AbsolutePath(ToSlashes(fileName));
  // A file that cannot be opened leaves the data set as it was (the reader
  // has said so).
  if (!parser_.Open(full))
    return false;
  // From here the name and the folder belong to the new file, and edit windows on the old figures
  // are closed before they are read.
  directivesFileName_ = full;
  SetDataSetFolder(FolderOf(full));
  CloseFigureWindows(true);
  wxBusyCursor wait;
  if (!parser_.ReadDirectivesFile(full, dataSet_))
    return false;
  dataSet_.CountFigures();
  // Illustrate is enabled as soon as any of the five figure lists holds something.
  EnableIllustrate(dataSet_.charsWithFigures > 0 || dataSet_.itemsWithFigures > 0 ||
                   !dataSet_.startupFigures.empty() || !dataSet_.charKeywordFigures.empty() ||
                   !dataSet_.taxonKeywordFigures.empty());
  return true;
}

void TKelvaronWindow::CmOpenDirectives() {
  // Loading replaces the figures, so the data hook is asked first; without a file chooser nothing
  // happens.
  if (!CanCloseData() || !dialogs_.files)
    return;
  TFileChooserRequest request;
  request.title = "Open Directives File";
  request.folder = dataSetDir_;
  request.name = ProposedDirectivesName(directivesFileName_, dataSetDir_);
  request.filter = kDirectivesFileFilter;
  if (auto chosen = dialogs_.files->Choose(request))
    LoadDirectives(chosen->path);
}

void TKelvaronWindow::CmNewDataSet() {
  if (!CanCloseData())
    return;
  // The index file is resolved once and then kept in the start values.
  if (start_.indexFileName.empty())
    start_.indexFileName = ResolveIndexPath(nivra::UserDataDir(), nivra::ProgramFolder());
  std::string path, description;
  // A cancelled chooser, or no chooser at all, just brings the edit window forward.
  if (dialogs_.chooseDataSet && dialogs_.chooseDataSet(start_.indexFileName, path, description))
    OpenDataSet(path, &description);
  else
    ActivateEditWindow();
}

void TKelvaronWindow::CmSetImagePath() {
  std::string path = dataSet_.imagePath.value_or("");
  // The path is cut to 255 characters before the dialog sees it.
  if (path.size() > 255)
    path.resize(255);
  if (dialogs_.inputImagePath && dialogs_.inputImagePath(this, dataSet_.dataSetFolder, path))
    dataSet_.SetImagePath(path);
  ActivateEditWindow();
}

// --- Figures ---

TFigureList* TKelvaronWindow::ListOfKind(int kind) {
  return dataSet_.FigureListOfKind(kind);
}

TEditFigureWindow* TKelvaronWindow::FindWindowOfKind(int kind) const {
  for (TFigureWindow* w : figureWindows_.Items())
    if (auto* edit = dynamic_cast<TEditFigureWindow*>(w); edit && edit->GetFigureKind() == kind)
      return edit;
  return nullptr;
}

void TKelvaronWindow::CmIllustrate(int kind) {
  // Characters and items are chosen by a 1-based number; 0 (a cancelled chooser) or a number
  // beyond the count opens nothing.
  if (kind == kFigureCharacter || kind == kFigureItem) {
    const bool items = kind == kFigureItem;
    const int32_t number = dialogs_.chooseSubject ? dialogs_.chooseSubject(items) : 0;
    const int32_t count = items ? dataSet_.itemCount : dataSet_.charCount;
    if (number < 1 || number > count) {
      ActivateEditWindow();
      return;
    }
    auto& lists = items ? dataSet_.itemFigures : dataSet_.charFigures;
    // Grows the lists to the current count, so that number 3 of 3 characters safely reaches
    // lists[2].
    if (lists.size() < static_cast<size_t>(count))
      lists.resize(static_cast<size_t>(count));
    TFigureList& list = lists[static_cast<size_t>(number - 1)];
    // An empty list first offers an image; cancelling still opens the window, on an empty list.
    if (list.empty()) {
      if (auto name = ChooseImageFile()) {
        TFigureInfo figure;
        figure.fileName = *name;
        list = {figure};
        // The figure kind doubles as the index of the changed flag.
        dataSet_.changed[static_cast<size_t>(kind)] = true;
        dataSet_.CountFigures();
      }
    }
    OpenFigureWindow(list, kind, number - 1);
    return;
  }
  // The other kinds have a single list each, so an open window on that kind is reused rather than
  // a second one opened.
  if (TEditFigureWindow* open = FindWindowOfKind(kind)) {
    figureWindows_.MoveToHead(open);
    ActivateEditWindow();
    return;
  }
  TFigureList* list = ListOfKind(kind);
  if (list == nullptr)
    return;
  if (list->empty()) {
    if (auto name = ChooseImageFile()) {
      TFigureInfo figure;
      figure.fileName = *name;
      *list = {figure};
      dataSet_.changed[static_cast<size_t>(kind)] = true;
    }
  }
  OpenFigureWindow(*list, kind, 0);
}

std::optional<std::string> TKelvaronWindow::ChooseImageFile() {
  // Without a file chooser no image can be picked.
  if (!dialogs_.files)
    return std::nullopt;
  TLocalFileOpener opener;
  return kelvarn::ChooseImageFile(*dialogs_.files, imagePlace_, dataSet_, dataSet_.dataSetFolder,
                                  opener, this);
}

// Opens a plain figure window to view one image file; it is not an edit window, so edit commands
// never reach it.
void TKelvaronWindow::CmBrowse() {
  if (!dialogs_.files)
    return;
  TFileChooserRequest request;
  request.title = "Open Image to Browse";
  request.folder = imagePlace_.folder;
  request.filter = kImageFileFilter;
  request.filterIndex = imagePlace_.filterIndex;
  if (auto chosen = dialogs_.files->Choose(request)) {
    imagePlace_.filterIndex = chosen->filterIndex;
    imagePlace_.folder = FolderOf(chosen->path);
    // The title is the part after the last slash; with no slash find_last_of gives npos and npos +
    // 1 wraps to 0, so the whole path is used; it is then cut to 512 characters.
    std::string title = chosen->path.substr(chosen->path.find_last_of('/') + 1);
    if (title.size() > 512)
      title.resize(512);
    const wxPoint at = GetClientAreaOrigin() + GetPosition();
    auto* w = new TFigureWindow(this, wxString::FromUTF8("Browsing: " + title), at.x, at.y);
    w->SetOwner(this);
    AddFigureWindow(w);
    // If the image loads, the two entries are taken out of its own menu bar before the frame is
    // built; if not, the window leaves the list before Destroy so its notice finds nothing.
    if (w->LoadImage(chosen->path.c_str())) {
      wxMenuBar* bar = w->BuildMenuBar();
      for (int id : {nivra::kCmHideText, nivra::kCmHideHotspots})
        if (wxMenuItem* item = bar->FindItem(id))
          item->GetMenu()->Destroy(item);
      w->CreateFrame(true, bar);
      w->DecodeImage(false);
    } else {
      figureWindows_.Remove(w);
      w->SetOwner(nullptr);
      w->Destroy();
    }
  }
  ActivateEditWindow();
}

void TKelvaronWindow::InsertImage(bool after) {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w == nullptr)
    return;
  if (auto name = ChooseImageFile()) {
    TFigureInfo figure;
    figure.fileName = *name;
    // InsertFigure takes the opposite flag, true meaning before the current figure.
    w->InsertFigure(std::move(figure), !after);
  }
}

void TKelvaronWindow::CmSubstitute() {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w == nullptr || w->GetCurrentFigure() == nullptr)
    return;
  if (auto name = ChooseImageFile()) {
    // The window may have been closed while the dialog ran.
    w = CurrentEditWindow();
    if (w == nullptr || w->GetCurrentFigure() == nullptr)
      return;
    w->GetCurrentFigure()->fileName = *name;
    w->SetChanged(true);
    w->ShowFigure();
  }
}

void TKelvaronWindow::PasteFigure(bool after) {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w != nullptr && clipboardFigure_)
    w->InsertFigure(*clipboardFigure_, !after);
  ActivateEditWindow();
}

void TKelvaronWindow::CmSubjectText() {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w != nullptr && w->GetCurrentFigure() != nullptr && dialogs_.inputText) {
    // The text starts as the subject, else the figure's file name, else empty, and is cut to 99
    // characters for a field of 100.
    std::string text = w->GetSubject().value_or(w->GetCurrentFigure()->fileName.value_or(""));
    if (text.size() > 99)
      text.resize(99);
    if (dialogs_.inputText(w, "Subject heading for image", "Subject:", text, 100))
      w->SetSubject(text);
  }
  ActivateEditWindow();
}

void TKelvaronWindow::CmSound() {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w == nullptr || w->GetCurrentFigure() == nullptr || !dialogs_.chooseSound) {
    ActivateEditWindow();
    return;
  }
  const std::optional<std::string> current = w->GetSound();
  std::string name = current.value_or("");
  // The dialog comes back until a name is accepted: if ConfirmImageName gives nothing for a chosen
  // file, it is shown again.
  for (;;) {
    TFileChooserRequest request;
    request.title = "Select sound file";
    request.folder = soundDialogFolder_;
    request.name = name;
    request.filter = kSoundFileFilter;
    const int result = dialogs_.chooseSound(request, current.has_value(), name);
    // The delete answer clears the sound whatever name the dialog holds.
    if (result == kIdDeleteSound) {
      w->SetSound(std::nullopt);
      break;
    }
    // Cancel, or OK with an empty name, keeps the current sound.
    if (result != wxID_OK || name.empty())
      break;
    const std::string chosen = AbsolutePath(name);
    // The next sound dialog opens where this file was chosen.
    soundDialogFolder_ = FolderOf(chosen);
    // A sound keeps its name as it is, also when the image path finds it.
    TLocalFileOpener opener;
    if (auto stored = ConfirmImageName(
            CheckImageName(chosen, dataSet_, dataSet_.dataSetFolder, opener), this)) {
      w->SetSound(*stored);
      break;
    }
  }
  ActivateEditWindow();
}

void TKelvaronWindow::CmCutFigure() {
  if (TEditFigureWindow* w = CurrentEditWindow()) {
    // The clipboard changes only when the window returns a figure; an empty cut keeps the old one.
    if (auto figure = w->CutFigure())
      clipboardFigure_ = std::move(figure);
  }
  ActivateEditWindow();
}

void TKelvaronWindow::CmCopyFigure() {
  if (TEditFigureWindow* w = CurrentEditWindow()) {
    if (auto figure = w->CopyFigure())
      clipboardFigure_ = std::move(figure);
  }
  ActivateEditWindow();
}

void TKelvaronWindow::CmClearFigure() {
  if (TEditFigureWindow* w = CurrentEditWindow()) {
    const TFigureInfo* figure = w->GetCurrentFigure();
    // A figure without overlays goes without asking; one with overlays only after Yes.
    if (figure != nullptr &&
        (figure->overlays.empty() ||
         AskYes("Are you SURE you want to permanently remove this image and its overlays?",
                "Clear All Overlays", this)))
      w->CutFigure();
  }
  ActivateEditWindow();
}

// --- Overlays ---

void TKelvaronWindow::CmModifyProperties() {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w != nullptr && w->SelectedId() != 0)
    w->ModifyOverlay();
  ActivateEditWindow();
}

void TKelvaronWindow::SetButtonAlignment(int alignment) {
  // 0 keeps buttons where they are, 1 aligns them vertically and 2 horizontally, as RunCommand's
  // three cases pass them.
  buttonAlignment_ = alignment;
  if (TEditFigureWindow* w = CurrentEditWindow())
    w->AlignButtons(true);
  ActivateEditWindow();
}

void TKelvaronWindow::CmCutOverlay() {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w != nullptr && w->SelectedId() != 0) {
    if (auto overlay = w->DeleteOverlay(nullptr))
      clipboardOverlay_ = std::move(overlay);
  }
  ActivateEditWindow();
}

void TKelvaronWindow::CmCopyOverlay() {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w != nullptr && w->SelectedId() != 0) {
    if (auto overlay = w->CopyOverlay())
      clipboardOverlay_ = std::move(overlay);
  }
  ActivateEditWindow();
}

void TKelvaronWindow::CmClearOverlay() {
  TEditFigureWindow* w = CurrentEditWindow();
  if (w != nullptr && w->SelectedId() != 0)
    w->DeleteOverlay(nullptr);
  ActivateEditWindow();
}

void TKelvaronWindow::CmClearAllOverlays() {
  TEditFigureWindow* w = CurrentEditWindow();
  // The question is asked only when the figure has an editable overlay, so an empty figure never
  // shows the box.
  if (w != nullptr && w->NextEditableOverlay(nullptr) != nullptr &&
      AskYes("Continuing with this command will discard all overlays for the current figure. "
             "\r\n\r\nAre you SURE you want to continue?",
             "Clear All Overlays", this)) {
    // Every editable overlay goes, also those the window shows no control
    // for; the loop ends when one cannot be removed.
    while (const TOverlay* next = w->NextEditableOverlay(nullptr)) {
      if (!w->DeleteOverlay(next))
        break;
    }
  }
  ActivateEditWindow();
}

TOverlayCommandEnv TKelvaronWindow::CommandEnv() {
  // Overlay commands get the current state: the alignment by address so a command can change it,
  // and the clipboard as a plain pointer into clipboardOverlay_.
  TOverlayCommandEnv env;
  env.window = CurrentEditWindow();
  env.defaultOverlayFlags = defaultOverlayFlags_;
  env.popupColour = popupColour_;
  env.buttonAlignment = &buttonAlignment_;
  env.clipboard = clipboardOverlay_.get();
  env.dialog = dialogs_.propertyDialog;
  env.activate = [this] { ActivateEditWindow(); };
  return env;
}

void TKelvaronWindow::RunInsertCommand(int id) {
  TOverlayCommandEnv env = CommandEnv();
  RunOverlayCommand(env, id);
}

void TKelvaronWindow::CmDefaultProperties() {
  if (dialogs_.defaultProperties)
    dialogs_.defaultProperties(defaultOverlayFlags_, popupColour_);
  ActivateEditWindow();
}

// --- Image ---

void TKelvaronWindow::SetEmulatedSize(uint16_t width, uint16_t height) {
  emulatedWidth_ = width;
  emulatedHeight_ = height;
  // Each window is checked against the list again before it is used, and minimised windows are
  // skipped.
  for (TFigureWindow* w : figureWindows_.Snapshot()) {
    if (figureWindows_.Contains(w) && !w->IsIconized()) {
      w->GetWorkArea();
      w->ShowImage(true);
    }
  }
  ActivateEditWindow();
}

void TKelvaronWindow::CmOtherResolution() {
  // The dialog starts from the current emulated size; Cancel keeps it.
  uint16_t width = emulatedWidth_, height = emulatedHeight_;
  if (dialogs_.emulateResolution && dialogs_.emulateResolution(width, height))
    SetEmulatedSize(width, height);
  else
    ActivateEditWindow();
}

void TKelvaronWindow::SetFont(int kind) {
  auto& fonts = dataSet_.fonts;
  std::optional<TOverlayFont> start = fonts[static_cast<size_t>(kind)];
  // A kind without its own font starts from the default font, except the button font, which starts
  // from an empty TOverlayFont.
  if (!start && kind != kFontButton)
    start = fonts[kFontDefault];
  TOverlayFont font = start.value_or(TOverlayFont{});
  const int dpi = wxGetDisplayPPI().y;
  // The stored height is turned into screen units at the display's vertical resolution for the
  // dialog, and turned back before it is stored.
  font.height = FontHeightToScreen(font.height, dpi);
  if (dialogs_.chooseFont && dialogs_.chooseFont(font)) {
    font.height = FontHeightFromScreen(font.height, dpi);
    fonts[static_cast<size_t>(kind)] = font;
    // Every open figure window, browse windows included, takes the new font for that kind.
    for (TFigureWindow* w : figureWindows_.Items())
      w->SetOverlayFont(&*fonts[static_cast<size_t>(kind)], kind);
    dataSet_.changed[kKindOverlayFonts] = true;
  }
  ActivateEditWindow();
}

void TKelvaronWindow::CmAbout() {
  if (dialogs_.about)
    dialogs_.about();
  ActivateEditWindow();
}

// --- Menu ---

namespace {

// New Directives, Save All and the entries of the two saving popups.
bool IsSaveCommand(int id) {
  // One id plus a range: Save All up to the last Save As entry of the directive kinds.
  return id == kCmNewDirectives ||
         (id >= kCmSaveAll && id < kCmSaveDirectiveAs + kDirectiveKindCount);
}

}  // namespace

bool TKelvaronWindow::CommandEnabled(int id, bool* checked) {
  // Cleared first so a disabled command never leaves a stale check mark.
  if (checked != nullptr)
    *checked = false;
  // The commands that write directives stay grey until saving binds them.
  if (!saveCommands_ && IsSaveCommand(id))
    return false;
  // The snapshot is built again on every call from the data set, the current edit window, the
  // clipboards and the sizes; CommandState alone decides.
  TCommandSnapshot snapshot;
  DescribeDataSet(snapshot, dataSet_, parser_);
  if (TEditFigureWindow* w = CurrentEditWindow()) {
    const int32_t selected = w->SelectedId();
    const TOverlay* current = nullptr;
    if (selected != 0) {
      const TLineDraw* outline = w->FindHotspot(selected);
      // A selected id that is a hotspot's outline is traced to the overlay the outline belongs to.
      current = w->FindOverlay(outline != nullptr ? outline->Id() : selected);
    }
    snapshot.editWindow = DescribeEditWindow(dataSet_, w->GetFigureKind(), w->GetCurrentIndex(),
                                             w->GetCurrentFigure(), w->Excluded(), selected != 0,
                                             current, w->HasNotes());
  }
  snapshot.figureOnClipboard = clipboardFigure_.has_value();
  if (clipboardOverlay_)
    snapshot.clipboardOverlayType = clipboardOverlay_->type;
  snapshot.screenWidth = screenWidth_;
  snapshot.emulated = {emulatedWidth_, emulatedHeight_};
  snapshot.buttonAlignment = buttonAlignment_;
  const TCommandState state = CommandState(id, snapshot);
  if (checked != nullptr)
    *checked = state.checked;
  return state.enabled;
}

void TKelvaronWindow::OnUpdateMenu(wxUpdateUIEvent& event) {
  // Only the menu's items: windows (the menu bar itself among them) ask too.
  wxMenuBar* bar = GetMenuBar();
  // Update events from windows, the menu bar among them, are passed on unchanged.
  const bool fromMenu = wxDynamicCast(event.GetEventObject(), wxMenu) != nullptr;
  wxMenuItem* item = bar != nullptr && fromMenu ? bar->FindItem(event.GetId()) : nullptr;
  // Popups without a command id of their own ("&Emulate resolution",
  // "Choose &font", "Pushbutton ali&gnment") stay enabled.
  const int id = event.GetId();
  const bool popupWithId = id == kCmSaveDirectivePopup || id == kCmSaveDirectiveAsPopup ||
                           id == kCmInsertAbovePopup || id == kCmInsertBelowPopup;
  // Submenus are left alone unless their id is one of the four popups that are commands
  // themselves.
  if (item == nullptr || (item->IsSubMenu() && !popupWithId)) {
    event.Skip();
    return;
  }
  bool checked = false;
  event.Enable(CommandEnabled(event.GetId(), &checked));
  if (item->IsCheckable())
    event.Check(checked);
}

bool TKelvaronWindow::RunCommand(int id) {
  // Every command is checked first, so a grey command returns false here and OnMenu passes its
  // event on.
  if (!CommandEnabled(id))
    return false;
  // The five emulation ids select a fixed size each: kCmEmulateFirst + 2 takes kEmulatedSizes[2].
  if (id >= kCmEmulateFirst && id < kCmEmulateFirst + 5) {
    const TScreenSize& size = kEmulatedSizes[static_cast<size_t>(id - kCmEmulateFirst)];
    SetEmulatedSize(static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height));
    return true;
  }
  // Once saving is installed its commands go there, except the two popup ids, which open submenus
  // only.
  if (saveCommands_ && IsSaveCommand(id) && id != kCmSaveDirectivePopup &&
      id != kCmSaveDirectiveAsPopup) {
    saveCommands_(id);
    return true;
  }
  switch (id) {
    case kCmOpenDirectives:
      CmOpenDirectives();
      return true;
    case kCmNewDataSet:
      CmNewDataSet();
      return true;
    case kCmSetImagePath:
      CmSetImagePath();
      return true;
    case kCmExit:
      Close();
      return true;
    case kCmIllustrateCharacter:
    case kCmIllustrateItem:
    case kCmIllustrateStartup:
    case kCmIllustrateCharacterKeywords:
    case kCmIllustrateTaxonKeywords:
      // Relies on the five Illustrate ids following the figure kinds in order, so the first id
      // gives kind 0.
      CmIllustrate(id - kCmIllustrateCharacter);
      return true;
    case kCmBrowse:
      CmBrowse();
      return true;
    case kCmInsertImageAfter:
    case kCmInsertImageBefore:
      InsertImage(id == kCmInsertImageAfter);
      return true;
    case kCmSubstitute:
      CmSubstitute();
      return true;
    case kCmSubjectText:
      CmSubjectText();
      return true;
    case kCmSound:
      CmSound();
      return true;
    case kCmCutFigure:
      CmCutFigure();
      return true;
    case kCmCopyFigure:
      CmCopyFigure();
      return true;
    case kCmPasteFigureAfter:
    case kCmPasteFigureBefore:
      PasteFigure(id == kCmPasteFigureAfter);
      return true;
    case kCmClearFigure:
      CmClearFigure();
      return true;
    case kCmOtherResolution:
      CmOtherResolution();
      return true;
    case kCmDefaultFont:
      SetFont(kFontDefault);
      return true;
    case kCmButtonFont:
      SetFont(kFontButton);
      return true;
    case kCmFeatureFont:
      SetFont(kFontFeature);
      return true;
    case kCmAbout:
      CmAbout();
      return true;
    case kCmModifyProperties:
      CmModifyProperties();
      return true;
    case kCmDefaultProperties:
      CmDefaultProperties();
      return true;
    case kCmAlignVertically:
      SetButtonAlignment(1);
      return true;
    case kCmAlignHorizontally:
      SetButtonAlignment(2);
      return true;
    case kCmDontAlign:
      SetButtonAlignment(0);
      return true;
    case kCmCutOverlay:
      CmCutOverlay();
      return true;
    case kCmCopyOverlay:
      CmCopyOverlay();
      return true;
    case kCmClearOverlay:
      CmClearOverlay();
      return true;
    case kCmClearAllOverlays:
      CmClearAllOverlays();
      return true;
    default:
      break;
  }
  // Insert commands and the two overlay pastes share the overlay command runner with the current
  // environment.
  if (InsertCommandOf(id) || id == kCmPasteAbove || id == kCmPasteBelow) {
    RunInsertCommand(id);
    return true;
  }
  return false;
}

void TKelvaronWindow::OnMenu(wxCommandEvent& event) {
  // Ids no command claims go on to other handlers.
  if (!RunCommand(event.GetId()))
    event.Skip();
}

}  // namespace kelvarn
