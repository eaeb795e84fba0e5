/*
 * Shows a data set's figures in a window: it finds and loads a figure's image, turns the figure's
 * overlays into controls and hotspot outlines, and handles navigation, notes, sounds and
 * answer-mode choosing. set_ holds the data set, figure list, current subject and figure, and the
 * shared id counter that overlays draw ids from. ShowFigure leads to ShowLoadedFigure, which
 * locates, loads and decodes the image, then checks and realizes each overlay. UpdateAvailability
 * and RealizeOverlay set the flags that OnUpdateCommand reads to enable menu items. Sounds play
 * one after another through the figure's sound overlays, and a serial number lets late end notices
 * be ignored.
 */
#include "annotator/shell/annotated_figure_window_wx.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "annotator/core/formatted_text.h"
#include "annotator/core/image_opener.h"
#include "annotator/shell/generic_text_dialog_wx.h"
#include "images/image_commands.h"
#include "images/sound_player.h"
#include "platform/prompt.h"

namespace kelvarn {

namespace {

constexpr const char* kNoNotes = "NO NOTES";

// The part of |name| after its last '\', '/' or ':' (unchanged when it ends
// in a separator or holds wildcards).
std::string LastComponent(const std::string& name) {
  if (name.find_first_of("*?") != std::string::npos)
    return name;
  const size_t at = name.find_last_of("\\/:");
  if (at == std::string::npos || at + 1 == name.size())
    return name;
  return name.substr(at + 1);
}

// A name counts as rooted when it contains ':' anywhere or starts with a slash or backslash;
// rooted names skip the image-path search.
bool IsRootedName(const std::string& name) {
  return name.find(':') != std::string::npos ||
         (!name.empty() && (name.front() == '\\' || name.front() == '/'));
}

}  // namespace

TATFigureWindow::TATFigureWindow(wxWindow* parent, const wxString& title, int x, int y,
                                 FileInfoBlock* dataSet, const TFigureList& figures, int figureKind,
                                 int32_t subject, bool answerMode, int startFigure)
    : TFigureWindow(parent, title, x, y),
      set_(dataSet, figures, figureKind, subject, startFigure),
      answerMode_(answerMode &&
                  (figureKind == kFigureCharacter || figureKind == kFigureCharacterKeywords ||
                   figureKind == kFigureTaxonKeywords)) {
  for (int id :
       {kCmDuplicateWindow, kCmNextImage, kCmPreviousImage, kCmNextSubject, kCmPreviousSubject,
        kCmFullText, kCmNotes, kCmImageNotes, kCmCancelFigure, kCmPreviewMode,
        nivra::kCmReplaySound, nivra::kCmOverlayNotes, nivra::kCmOverlayImageNotes}) {
    Bind(wxEVT_MENU, &TATFigureWindow::OnCommand, this, id);
    Bind(wxEVT_UPDATE_UI, &TATFigureWindow::OnUpdateCommand, this, id);
  }
  Bind(wxEVT_MENU, &TATFigureWindow::OnCommand, this, kCmFirstFigure, kCmLastFigure);
  Bind(wxEVT_UPDATE_UI, &TATFigureWindow::OnUpdateCommand, this, kCmFirstFigure, kCmLastFigure);
  // The overlay notes buttons, and SendNotesMnemonic, raise button events, so those ids need a
  // button binding as well as a menu binding.
  Bind(wxEVT_BUTTON, &TATFigureWindow::OnCommand, this, nivra::kCmOverlayNotes);
  Bind(wxEVT_BUTTON, &TATFigureWindow::OnCommand, this, nivra::kCmOverlayImageNotes);
  Canvas()->Bind(wxEVT_MOTION, &TATFigureWindow::OnMotion, this);
  Canvas()->Bind(wxEVT_LEFT_DCLICK, &TATFigureWindow::OnDoubleClick, this);
}

// Undoes the canvas bindings made in the constructor and stops any sound sequence.
TATFigureWindow::~TATFigureWindow() {
  Canvas()->Unbind(wxEVT_MOTION, &TATFigureWindow::OnMotion, this);
  Canvas()->Unbind(wxEVT_LEFT_DCLICK, &TATFigureWindow::OnDoubleClick, this);
  StopSounds();
}

void TATFigureWindow::SetImageOpener(TImageOpener* opener) {
  opener_ = opener;
}

void TATFigureWindow::StoreFigures() {
  set_.StoreFigures();
}

int32_t TATFigureWindow::GetButtonSize(bool vertical) const {
  return vertical ? ButtonHeight() : ButtonWidth();
}

int32_t TATFigureWindow::NextFreeState(int32_t state, bool forward) {
  return kelvarn::NextFreeState(set_.DataSet(), set_.FigureKind(), set_.Subject(), set_.Current(),
                                state, forward);
}

std::optional<std::string> TATFigureWindow::KeywordText(const TOverlay& overlay) const {
  return kelvarn::KeywordText(overlay);
}

std::optional<std::string> TATFigureWindow::HeadingText(const TOverlay& overlay) const {
  return kelvarn::HeadingText(set_.DataSet(), overlay);
}

std::optional<std::string> TATFigureWindow::ItemText(const TOverlay& overlay) {
  return kelvarn::ItemText(set_.DataSet(), set_.Subject(), overlay);
}

std::optional<std::string> TATFigureWindow::DescriptionText(const TOverlay& overlay, int32_t n) {
  return kelvarn::DescriptionText(set_.DataSet(), set_.Subject(), overlay, n);
}

// Carries the current button sizes, plus a measure callback that CheckOverlays can call to
// remeasure and get the new width and height.
TCheckContext TATFigureWindow::CheckContext() {
  TCheckContext context{&set_.DataSet(), set_.FigureKind(), set_.Subject(),
                        ButtonWidth(),   ButtonHeight(),    {}};
  context.measure = [this] {
    MeasureButtons();
    return std::pair<int32_t, int32_t>{ButtonWidth(), ButtonHeight()};
  };
  return context;
}

bool TATFigureWindow::CheckOverlay(std::vector<TOverlay>& list, bool remove) {
  TCheckContext context = CheckContext();
  return CheckOverlays(list, remove, context);
}

// --- Showing ---

void TATFigureWindow::ShowFigure() {
  // Does nothing while a load runs or the window is busy. The id counter, replay flag and shown
  // name are reset before the figure check, so a figure with no file name still leaves them
  // cleared.
  if (Loader().Loading() || IsBusy())
    return;
  set_.IdCounter() = kPlaceholderId;
  SetReplaySound(false);
  imagePathName_.clear();
  const TFigureInfo* figure = set_.Current();
  if (figure == nullptr || !figure->fileName)
    return;
  ShowLoadedFigure();
}

void TATFigureWindow::ShowLoadedFigure() {
  StopSounds();
  TFigureInfo* figure = set_.Current();
  const std::string name = *figure->fileName;
  // The figure's controls and outlines go with the previous picture.
  ClearImage();
  bool found = true;
  std::string path = name;
  // Unrooted names are searched on the image path, using the owner's base folder when it is
  // non-empty. A local file opener is used when no opener was set.
  if (!IsRootedName(name)) {
    wxBusyCursor busy;
    const std::string base = Owner() != nullptr ? Owner()->BaseFolder() : std::string();
    TLocalFileOpener local;
    TImageOpener& opener = opener_ != nullptr ? *opener_ : local;
    auto hit = set_.DataSet().FindOnImagePath(name, base.empty() ? nullptr : base.c_str(), opener);
    found = hit.has_value();
    if (hit)
      path = *hit;
  }
  SetCaption("Opening file...");
  // LoadImage is tried only for a found file; the caption still shows the last component of
  // whichever path was tried.
  const bool loaded = found && LoadImage(path.c_str());
  imagePathName_ = LastComponent(path);
  UpdateCaption();
  if (loaded) {
    figure->imageWidth = ImageWidth();
    figure->imageHeight = ImageHeight();
  } else {
    figure->imageWidth = 0;
    figure->imageHeight = 0;
    ImageLayout().imageWidth = 300;
    ImageLayout().imageHeight = 0;
  }
  MakeFrameAndShow();
  // The warning comes after the frame is shown, so the empty window is already on screen behind
  // it.
  if (!found) {
    nivra::AskUser("The specified image file name was not found on the current IMAGEPATH!", name,
                   nivra::PromptButtons::kOk, nivra::PromptIcon::kWarning);
  }
  UpdateAvailability();
  const bool decoded = loaded && DecodeImage(false);
  if (decoded) {
    // The figure is fetched again; CheckOverlay runs with removal on, then every remaining overlay
    // is realized in list order, so ids follow that order.
    figure = set_.Current();
    CheckOverlay(figure->overlays, true);
    for (TOverlay& o : figure->overlays)
      RealizeOverlay(o);
    if (Loader().ImageShown()) {
      if (ShowText())
        ShowControl(0);
      if (ShowHotspots()) {
        for (const auto& h : Hotspots())
          if (h->IsMarked())
            h->Draw(nullptr);
      }
      FocusCurrentControl();
      // Deferred with CallAfter so replay starts only after this method has returned.
      if (ReplaySound())
        CallAfter([this] { CmSound(); });
    }
    return;
  }
  // A positive cancel counter means the user stopped decoding; it is reset so the next show starts
  // clean.
  if (Loader().CancelCounter() > 0) {
    SetCaption("Decoding aborted by user");
    Loader().CancelCounter() = 0;
  } else {
    SetCaption(
        wxString::Format("%s (%s)", "Unable to display image", wxString::FromUTF8(imagePathName_)));
  }
  Canvas()->Refresh(false);
  Canvas()->SetFocus();
}

// When maximized or full screen, the frame is made in place. Otherwise the window is hidden, with
// frameHidden set, while the frame is made, then shown again.
void TATFigureWindow::MakeFrameAndShow() {
  if (IsMaximized() || ImageLayout().fullScreen) {
    CreateFrame(true, nullptr);
    return;
  }
  Hide();
  ImageLayout().frameHidden = true;
  CreateFrame(true, nullptr);
  ImageLayout().frameHidden = false;
  Show();
}

void TATFigureWindow::UpdateAvailability() {
  // hasImageNotes_ is cleared here, before ShowLoadedFigure realizes overlays; an image-notes
  // button sets it again. Without data lists for the kind, every flag stays false.
  hasNotes_ = hasImageNotes_ = hasPrevious_ = hasNext_ = false;
  const FileInfoBlock& data = set_.DataSet();
  const auto* lists = SubjectLists(data, set_.FigureKind());
  subjectCount_ = SubjectCount(data, set_.FigureKind());
  if (lists == nullptr)
    return;
  if (set_.FigureKind() == kFigureCharacter)
    hasNotes_ = set_.DataSet().GetCharacterNotes(set_.Subject()).has_value();
  // These use the with-figures filter; OnUpdateCommand relies on them only when the chooser filter
  // is that same filter.
  hasNext_ = FindSubject(*lists, subjectCount_, set_.Subject(), true, kListWithFigures) >= 0;
  hasPrevious_ = FindSubject(*lists, subjectCount_, set_.Subject(), false, kListWithFigures) >= 0;
}

void TATFigureWindow::UpdateCaption() {
  const TFigureInfo* figure = set_.Current();
  if (figure == nullptr)
    return;
  SetCaption(wxString::FromUTF8(
      FigureCaption(set_.DataSet(), set_.FigureKind(), set_.Subject(), *figure, imagePathName_)));
}

// --- Realising overlays ---

void TATFigureWindow::RealizeOverlay(TOverlay& o) {
  // Each realized overlay takes the next id from the counter shared with hotspot outlines.
  int32_t& counter = set_.IdCounter();
  o.id = ++counter;
  const bool visible = ShowText();
  const bool centred = (o.flags & kOptCentred) != 0;
  const bool lines = (o.flags & kOptHeightInLines) != 0;
  auto add = [&](const std::string& text, bool selectable, int32_t state, bool focus) {
    AddControl(o.id, text, o.box(), o.type, selectable, visible, centred, lines, state, false,
               focus);
  };
  switch (o.type) {
    case kOverlayText:
      add(o.text.value_or(""), false, 0, false);
      break;
    case kOverlayItem:
      if (auto text = ItemText(o))
        add(*text, false, 0, false);
      break;
    case kOverlayFeature:
      // Feature overlays ask for description 0, state overlays for their own state number, and
      // value and units overlays for 1.
      RealizeDescriptionOverlay(o, 0);
      break;
    case kOverlayState:
      RealizeDescriptionOverlay(o, o.stateNumber);
      break;
    case kOverlayValue:
    case kOverlayUnits:
      RealizeDescriptionOverlay(o, 1);
      break;
    case kOverlayEnter:
      add(o.text.value_or(""), answerMode_, 0, true);
      break;
    case kOverlaySound:
      // A sound overlay adds no control; it only makes replay available.
      SetReplaySound(true);
      break;
    case kOverlayHeading:
      if (auto text = HeadingText(o))
        add(*text, false, 0, false);
      break;
    case kOverlayKeyword:
      if (auto text = KeywordText(o))
        add(*text, answerMode_, 0, false);
      // Outlines are added even when the keyword has no text.
      AddHotspotOutlines(o);
      break;
    case kOverlayOk:
    case kOverlayCancel:
    case kOverlayNotes:
    case kOverlayImageNotes: {
      // The button's id is replaced by a fixed command id, so the counter gives back its
      // increment: a counter at 5 goes to 6 and back to 5, and the next overlay gets 6.
      --counter;  // the buttons take their command ids
      static constexpr struct {
        int32_t type;
        int32_t id;
        const char* label;
      } kButtons[] = {{kOverlayOk, nivra::kCmImageOk, "OK"},
                      {kOverlayCancel, nivra::kCmImageCancel, "Cancel"},
                      {kOverlayNotes, nivra::kCmOverlayNotes, "&Notes"},
                      {kOverlayImageNotes, nivra::kCmOverlayImageNotes, "&Notes"}};
      for (const auto& b : kButtons) {
        if (b.type != o.type)
          continue;
        o.id = b.id;
        // Enables the image-notes command in OnUpdateCommand.
        if (o.type == kOverlayImageNotes)
          hasImageNotes_ = true;
        add(b.label, false, 0, false);
      }
      break;
    }
    default:  // @subject names the figure; @comment and ignored ones show nothing
      break;
  }
}

// Boxes from index 1 onward each become a hotspot tied to the overlay's id, each with its own new
// link id. They are drawn at once only when hotspots are shown and the image is on screen.
void TATFigureWindow::AddHotspotOutlines(TOverlay& o) {
  const bool draw = ShowHotspots() && Loader().ImageShown();
  for (size_t k = 1; k < o.boxes.size(); ++k) {
    o.boxes[k].linkId = ++set_.IdCounter();
    AddHotspot(o.id, o.boxes[k], TOutlinePen{}, true, draw);
  }
}

void TATFigureWindow::RealizeDescriptionOverlay(TOverlay& o, int32_t n) {
  auto text = DescriptionText(o, n);
  // An overlay with no description text gets neither a control nor outlines.
  if (!text)
    return;
  if (o.type == kOverlayState || o.type == kOverlayValue)
    AddHotspotOutlines(o);
  // Only in answer mode: value overlays, and state overlays with a state number above 0, can be
  // chosen; state 1 takes the focus.
  const bool selectable =
      answerMode_ && (o.type == kOverlayValue || (o.type == kOverlayState && n > 0));
  AddControl(o.id, *text, o.box(), o.type, selectable, ShowText(), (o.flags & kOptCentred) != 0,
             (o.flags & kOptHeightInLines) != 0, n, false, o.type == kOverlayState && n == 1);
}

// --- Menus ---

wxMenu* TATFigureWindow::CreateImageMenu() {
  auto* menu = new wxMenu;
  // One check item per subject entry; OnUpdateCommand ticks the item of the current figure.
  for (const TSubjectEntry& e : SubjectMenuEntries(set_.Figures()))
    menu->AppendCheckItem(e.id, FigureText(e.text));
  return menu;
}

wxMenuBar* TATFigureWindow::BuildMenuBar() {
  wxMenuBar* bar = TFigureWindow::BuildMenuBar();
  auto* control = new wxMenu;
  control->Append(kCmNextImage, "&Next image\tCtrl+Down");
  control->Append(kCmPreviousImage, "&Previous image\tCtrl+Up");
  const int kind = set_.FigureKind();
  // Item figures get item navigation plus image notes. Character figures get character navigation,
  // full text and notes. Every other kind gets image notes only.
  if (kind == kFigureItem) {
    control->AppendSeparator();
    control->Append(kCmNextSubject, "Ne&xt item\tCtrl+PgDn");
    control->Append(kCmPreviousSubject, "Pre&vious item\tCtrl+PgUp");
  }
  if (kind != kFigureCharacter) {
    control->Append(kCmImageNotes, "Image no&tes");
  } else {
    control->Append(kCmNextSubject, "Ne&xt character\tCtrl+PgDn");
    control->Append(kCmPreviousSubject, "Pre&vious character\tCtrl+PgUp");
    control->AppendSeparator();
    control->Append(kCmFullText, "&Full text");
    control->Append(kCmNotes, "No&tes");
  }
  control->AppendSeparator();
  control->Append(kCmCancelFigure, "&Cancel");
  bar->Insert(0, control, "&Control");
  subjectMenu_ = CreateImageMenu();
  // Inserted at position 0 after Control, so Subject comes first and Control second.
  bar->Insert(0, subjectMenu_, "&Subject");
  return bar;
}

void TATFigureWindow::ReplaceSubjectMenu() {
  wxMenuBar* bar = MenuBar();
  if (bar == nullptr || bar->GetMenuCount() == 0)
    return;
  subjectMenu_ = CreateImageMenu();
  // Position 0 holds the Subject menu; Replace returns the old menu, which is then deleted.
  delete bar->Replace(0, subjectMenu_, "&Subject");
}

// --- Commands ---

void TATFigureWindow::OnCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  // Figure commands map to a zero-based figure number: kCmFirstFigure + 2 goes to figure 2.
  if (id >= kCmFirstFigure && id <= kCmLastFigure) {
    CmGoToFigure(id - kCmFirstFigure);
    return;
  }
  switch (id) {
    case kCmNextImage:
    case kCmPreviousImage:
      CmNextImage(id == kCmNextImage);
      break;
    case kCmNextSubject:
    case kCmPreviousSubject:
      CmNextSubject(id == kCmNextSubject);
      break;
    case kCmFullText:
      CmFullText();
      break;
    case kCmNotes:
    case nivra::kCmOverlayNotes:
      CmNotes();
      break;
    case kCmImageNotes:
    case nivra::kCmOverlayImageNotes:
      CmImageNotes();
      break;
    case kCmCancelFigure:
      CloseWindow(nivra::kCmImageCancel);
      break;
    case kCmPreviewMode:
      CmPreviewMode();
      break;
    case nivra::kCmReplaySound:
      CmSound();
      break;
    case kCmDuplicateWindow:
      Duplicate();
      break;
    default:
      // Unhandled ids are skipped so that other handlers can process them.
      event.Skip();
  }
}

void TATFigureWindow::OnUpdateCommand(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  if (id >= kCmFirstFigure && id <= kCmLastFigure) {
    event.Enable(true);
    event.Check(id == set_.FigureNumber() + kCmFirstFigure);
    return;
  }
  const int filter = Owner() != nullptr ? Owner()->ChooserFilter() : kListAll;
  switch (id) {
    case kCmNextImage:
      event.Enable(set_.HasNextFigure());
      break;
    case kCmPreviousImage:
      event.Enable(set_.HasPreviousFigure());
      break;
    case kCmNextSubject:
      // Under the with-figures filter the precomputed flags are used; otherwise only index bounds
      // apply. With subjectCount_ 10, subject 9 disables Next.
      event.Enable(filter == kListWithFigures ? hasNext_ : set_.Subject() < subjectCount_ - 1);
      break;
    case kCmPreviousSubject:
      event.Enable(filter == kListWithFigures ? hasPrevious_ : set_.Subject() > 0);
      break;
    case kCmNotes:
      event.Enable(hasNotes_);
      break;
    case kCmImageNotes:
      event.Enable(hasImageNotes_);
      break;
    case kCmDuplicateWindow:
      // Duplicating is allowed when the window is idle, or when the busy decoder is the video
      // decoder.
      event.Enable(!IsBusy() || Loader().DecoderType() == nivra::kDecoderVideo);
      break;
    case kCmPreviewMode:
      event.Check(!DesignMode());
      break;
    case nivra::kCmReplaySound:
      event.Enable(ReplaySound());
      event.SetText(SoundSequenceRuns() ? "Stop so&und" : "Replay so&und");
      break;
    default:
      event.Skip();
  }
}

void TATFigureWindow::CmGoToFigure(int number) {
  // A true return from AbortDecoding drops the command; the call also stops sounds.
  if (AbortDecoding(false))
    return;
  if (set_.GoToFigure(number))
    ShowFigure();
}

void TATFigureWindow::CmNextImage(bool forward) {
  if (set_.Current() == nullptr || AbortDecoding(false) || Loader().Loading())
    return;
  if (set_.StepFigure(forward))
    ShowFigure();
}

void TATFigureWindow::CmNextSubject(bool forward) {
  const int kind = set_.FigureKind();
  if ((kind != kFigureCharacter && kind != kFigureItem) || AbortDecoding(false))
    return;
  const auto* lists = SubjectLists(set_.DataSet(), kind);
  const int filter = Owner() != nullptr ? Owner()->ChooserFilter() : kListAll;
  const int32_t next =
      FindSubject(*lists, SubjectCount(set_.DataSet(), kind), set_.Subject(), forward, filter);
  if (next < 0)
    return;
  // The current subject's figures are stored before the image is cleared and the subject changes,
  // then the menu bar is dropped before the new subject is shown.
  set_.StoreFigures();
  ClearImage();
  set_.MoveToSubject(next);
  DestroyMenuBar();
  ShowFigure();
}

void TATFigureWindow::ShowTextDialog(const std::string& text, const wxString& caption,
                                     bool convert) {
  TGenericText dialog(this, text, caption, convert);
  dialog.ShowModal();
}

void TATFigureWindow::CmFullText() {
  if (set_.FigureKind() != kFigureCharacter)
    return;
  // Built from converted texts: converting again would lose its indentation.
  ShowTextDialog(FullText(set_.DataSet(), set_.Subject()), "Full Text of Character", false);
}

void TATFigureWindow::CmNotes() {
  if (set_.FigureKind() != kFigureCharacter) {
    nivra::AskUser("Notes are currently implemented for characters only.", kNoNotes,
                   nivra::PromptButtons::kOk, nivra::PromptIcon::kWarning);
    return;
  }
  // Notes are looked up for the current subject; having none shows a warning instead of an empty
  // dialog.
  auto notes = set_.DataSet().GetCharacterNotes(set_.Subject());
  if (!notes) {
    nivra::AskUser("Notes not available for this character!", kNoNotes, nivra::PromptButtons::kOk,
                   nivra::PromptIcon::kWarning);
    return;
  }
  ShowTextDialog(*notes, "Character Notes");
}

void TATFigureWindow::CmImageNotes() {
  const TFigureInfo* figure = set_.Current();
  const TOverlay* notes = nullptr;
  if (figure != nullptr) {
    for (const TOverlay& o : figure->overlays) {
      if (o.type == kOverlayImageNotes) {
        notes = &o;
        break;
      }
    }
  }
  // The first image-notes overlay counts only when it has non-empty text.
  if (notes == nullptr || !notes->text || notes->text->empty()) {
    nivra::AskUser("Notes not available for this image!", kNoNotes, nivra::PromptButtons::kOk,
                   nivra::PromptIcon::kWarning);
    return;
  }
  ShowTextDialog(*notes->text, "Image Notes");
}

void TATFigureWindow::CmPreviewMode() {
  const bool design = !DesignMode();
  SetDesignMode(design);
  // Entering design mode clears chosen marks and validates the controls. Hotspot visibility is
  // then toggled to match design mode before the image is redrawn.
  if (design && set_.Current() != nullptr) {
    ApplyToControls(kApplyClearChosen | kApplyValidate);
  }
  if (ShowHotspots() != design)
    CmHideHotspots();
  ShowImage(false);
}

void TATFigureWindow::CopyFontsTo(TFigureWindow& other) const {
  for (int kind : {kFontDefault, kFontButton, kFontFeature}) {
    const auto& font = OverlayFontOf(kind);
    // A font that is absent is passed on as null, so the copy gets no font of that kind.
    other.SetOverlayFont(font ? &*font : nullptr, kind);
  }
}

TATFigureWindow* TATFigureWindow::Duplicate() {
  const wxPoint at = GetPosition();
  // The copy opens at the same position with the same data set, figures, subject, answer mode and
  // figure number. It shares the owner and opener, and the owner is told before fonts are copied
  // and the figure is shown.
  auto* copy = new TATFigureWindow(GetParent(), "Duplicate window", at.x, at.y, &set_.DataSet(),
                                   set_.Figures(), set_.FigureKind(), set_.Subject(), answerMode_,
                                   set_.FigureNumber());
  copy->SetOwner(Owner());
  copy->SetImageOpener(opener_);
  if (Owner() != nullptr)
    Owner()->ImageWindowCreated(*copy);
  CopyFontsTo(*copy);
  copy->ShowFigure();
  return copy;
}

// --- Sounds ---

void TATFigureWindow::StopSounds() {
  // An index of -1 means nothing is playing; bumping the serial makes pending SoundEnded calls
  // stale.
  soundIndex_ = -1;
  ++soundSerial_;
  sound_.reset();
}

void TATFigureWindow::CmSound() {
  sound_.reset();
  // Acts as a toggle: a running sequence is stopped, otherwise playback starts from the first
  // overlay, provided a figure's image is shown.
  if (soundIndex_ >= 0) {
    StopSounds();
    return;
  }
  if (set_.Current() == nullptr || !Loader().ImageShown())
    return;
  PlaySoundFrom(0);
}

// Rooted names are used as they are. Others are found on the image path, or else backslashes
// become slashes under the data set folder: "snd\\call.wav" with folder "/data" gives
// "/data/snd/call.wav".
std::string TATFigureWindow::SoundPath(const std::string& name) {
  if (IsRootedName(name))
    return name;
  // Looked up as an image file: on the image path, then in the data set's
  // folder.
  const std::string base = Owner() != nullptr ? Owner()->BaseFolder() : std::string();
  TLocalFileOpener local;
  TImageOpener& opener = opener_ != nullptr ? *opener_ : local;
  if (auto hit =
          set_.DataSet().FindOnImagePath(name, base.empty() ? nullptr : base.c_str(), opener)) {
    return *hit;
  }
  std::string local_name = name;
  for (char& c : local_name)
    if (c == '\\')
      c = '/';
  const std::string& folder = set_.DataSet().dataSetFolder;
  return folder.empty() ? local_name : folder + "/" + local_name;
}

void TATFigureWindow::PlaySoundFrom(size_t index) {
  const TFigureInfo* figure = set_.Current();
  soundIndex_ = -1;
  if (figure == nullptr)
    return;
  // Plays the first sound overlay from index on that has text and starts; overlays that fail to
  // play are passed over. If none plays, soundIndex_ stays -1.
  for (size_t i = index; i < figure->overlays.size(); ++i) {
    const TOverlay& o = figure->overlays[i];
    if (o.type != kOverlaySound || !o.text)
      continue;
    sound_ = std::make_unique<nivra::TMCISound>(SoundPath(*o.text).c_str());
    const uint64_t serial = ++soundSerial_;
    // The end notice carries the serial it started with and is moved to the event loop through
    // CallAfter.
    if (sound_->Play([this, serial](const nivra::TMediaEnd&) {
          CallAfter([this, serial] { SoundEnded(serial); });
        })) {
      soundIndex_ = static_cast<long>(i);
      return;
    }
    sound_.reset();  // a sound that cannot play is skipped
  }
}

void TATFigureWindow::SoundEnded(uint64_t serial) {
  // Ignores notices from an earlier sequence or after a stop; otherwise it continues with the
  // overlay after the one that ended.
  if (serial != soundSerial_ || soundIndex_ < 0)
    return;
  sound_.reset();
  PlaySoundFrom(static_cast<size_t>(soundIndex_) + 1);
}

bool TATFigureWindow::AbortDecoding(bool forwardClose) {
  StopSounds();
  return TFigureWindow::AbortDecoding(forwardClose);
}

// --- Keys and the mouse ---

bool TATFigureWindow::SendNotesMnemonic(const wxKeyEvent& event) {
  // The key must be ASCII and match the mnemonic regardless of case, with Ctrl and Alt not held.
  // The button id depends on the figure kind, and the button event is sent only when that control
  // exists.
  const char mnemonic = NotesMnemonic();
  if (mnemonic == 0 || event.ControlDown() || event.AltDown())
    return false;
  const int key = event.GetKeyCode();
  if (key <= 0 || key > 0x7F ||
      std::toupper(key) != std::toupper(static_cast<unsigned char>(mnemonic))) {
    return false;
  }
  const int id =
      set_.FigureKind() != kFigureCharacter ? nivra::kCmOverlayImageNotes : nivra::kCmOverlayNotes;
  if (FindControl(id) == nullptr)
    return false;
  wxCommandEvent command(wxEVT_BUTTON, id);
  command.SetEventObject(this);
  ProcessWindowEvent(command);
  return true;
}

void TATFigureWindow::EvKeyDown(wxKeyEvent& event) {
  if (SendNotesMnemonic(event))
    return;
  const bool ctrl = event.ControlDown();
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    // Enter closes with OK, and Escape with Cancel, unless AbortDecoding reports that it stopped
    // decoding.
    case WXK_NUMPAD_ENTER:
      if (!AbortDecoding(true))
        CloseWindow(nivra::kCmImageOk);
      return;
    case WXK_ESCAPE:
      // Escape while busy or in full screen goes to the base handler instead.
      if (IsBusy() || ImageLayout().fullScreen)
        break;  // the image window stops the work or leaves full screen
      if (!AbortDecoding(true))
        CloseWindow(nivra::kCmImageCancel);
      return;
    // With Ctrl held, Page Up/Down move between subjects and Up/Down between images; without Ctrl
    // the key goes to the base handler.
    case WXK_PAGEUP:
      if (ctrl) {
        CmNextSubject(false);
        return;
      }
      break;
    case WXK_PAGEDOWN:
      if (ctrl) {
        CmNextSubject(true);
        return;
      }
      break;
    case WXK_UP:
      if (ctrl) {
        CmNextImage(false);
        return;
      }
      break;
    case WXK_DOWN:
      if (ctrl) {
        CmNextImage(true);
        return;
      }
      break;
    default:
      break;
  }
  TFigureWindow::EvKeyDown(event);
}

TTextBoxNode* TATFigureWindow::SelectHotspotAt(int32_t x, int32_t y) {
  // The hotspot under the point becomes current, or none when nothing is hit; the result is the
  // control whose id matches the hotspot's id.
  TLineDraw* hit = HotspotAt(x, y, true);
  SetCurrentHotspot(hit);
  return hit != nullptr ? FindControl(hit->Id()) : nullptr;
}

bool TATFigureWindow::ToggleChosenAt(wxPoint client) {
  if (!answerMode_)
    return false;
  // Client coordinates are shifted by the scroll position to canvas coordinates.
  const wxPoint at = client + Canvas()->ScrollPosition();
  TTextBoxNode* node = SelectHotspotAt(at.x, at.y);
  if (node == nullptr || !node->info.selectable || !node->info.visible)
    return false;
  // Flips the chosen mark and repaints the control so the change shows.
  node->info.chosen = !node->info.chosen;
  if (node->Control() != nullptr)
    node->Control()->Invalidate();
  return true;
}

void TATFigureWindow::OverlayMouseDown(wxMouseEvent& event) {
  // The left button toggles a choice first; the base handler runs for every button.
  if (event.GetButton() == wxMOUSE_BTN_LEFT)
    ToggleChosenAt(event.GetPosition());
  TFigureWindow::OverlayMouseDown(event);
}

void TATFigureWindow::OnDoubleClick(wxMouseEvent& event) {
  ToggleChosenAt(event.GetPosition());
  event.Skip();
}

void TATFigureWindow::OnMotion(wxMouseEvent& event) {
  // Skipped first so other handlers get every motion event, even when this one returns early.
  event.Skip();
  if (IsBusy() || !answerMode_ || RightDragging() || MouseHolder() != 0)
    return;
  const wxPoint at = event.GetPosition() + Canvas()->ScrollPosition();
  TTextBoxNode* node = SelectHotspotAt(at.x, at.y);
  if (node != nullptr && node->info.selectable && node->info.visible) {
    // Focus moves only while the window is active; the wand cursor marks selectable, visible
    // controls, and other spots get the default cursor.
    if (IsActive())
      FocusControl(node->info.id);
    Canvas()->SetCursor(nivra::WandCursor());
  } else {
    Canvas()->SetCursor(wxNullCursor);
  }
}

}  // namespace kelvarn
