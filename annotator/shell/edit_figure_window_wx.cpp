/*
 * Extends the annotated figure window with the editing operations on a subject's figures and their
 * overlays. The figure set in set_ holds the figures and the changed mark, and every edit passes
 * through it. One overlay or hotspot at a time is selected, tracked by selectedId_ and, for a
 * hotspot, by hotspotFrame_, a temporary placing control laid over its outline. Selecting rebuilds
 * an overlay's control as a movable one and deselecting rebuilds it as a plain one. Steps that
 * change the figure list, the preview mode or the hiding of texts call DeselectOverlay first, so
 * no movable control outlives the state it stands for.
 */
#include "annotator/shell/edit_figure_window_wx.h"

#include <wx/menu.h>

#include <algorithm>

#include "annotator/shell/moving_controls_wx.h"
#include "images/image_commands.h"
#include "shell/print_layout.h"

namespace kelvarn {

namespace {

// True for the ids of the OK, Cancel and two notes commands, which selectedId_ is compared against
// to tell whether the selection is a push button that must follow a realignment.
bool IsButtonId(int32_t id) {
  return id == nivra::kCmImageOk || id == nivra::kCmImageCancel || id == nivra::kCmOverlayNotes ||
         id == nivra::kCmOverlayImageNotes;
}

// The pen of a hotspot's outline by its box's flags.
TOutlinePen HotspotPen(uint32_t flags, bool& xorMode) {
  // xorMode is always set: outlines are drawn in xor mode unless the box is a popup with its own
  // colour. Only popups get width 2. The colour takes red from the low byte of the masked flags,
  // green from the next and blue from the third, so c = 0x00FF00 gives pure green.
  TOutlinePen pen;
  xorMode = true;
  if (flags & kBoxPopup) {
    pen.width = 2;
    if (flags & kBoxOwnColour) {
      const uint32_t c = flags & kBoxColourMask;
      pen.colour = wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      xorMode = false;
    }
  }
  return pen;
}

}  // namespace

// excluded_ is worked out from the data set here, so it is valid before the first ShowFigure
// recomputes it.
TEditFigureWindow::TEditFigureWindow(wxWindow* parent, const wxString& title, int x, int y,
                                     FileInfoBlock* dataSet, const TFigureList& figures,
                                     int figureKind, int32_t subject, bool answerMode,
                                     int startFigure)
    : TATFigureWindow(parent, title, x, y, dataSet, figures, figureKind, subject, answerMode,
                      startFigure),
      excluded_(IsExcludedCharacter(*dataSet, figureKind, subject)) {
  // Registers this window as the edit site; the destructor clears it again, so the site never
  // points at a destroyed window.
  SetEditSite(this);
  // Hiding texts or hotspots ends the selection first (bound after the
  // figure window's handlers, so run before them).
  for (int id : {nivra::kCmHideText, nivra::kCmHideHotspots})
    Bind(wxEVT_MENU, &TEditFigureWindow::OnEditCommand, this, id);
  // Resizing can move aligned buttons, so OnSize must see every size change.
  Bind(wxEVT_SIZE, &TEditFigureWindow::OnSize, this);
}

TEditFigureWindow::~TEditFigureWindow() {
  SetEditSite(nullptr);
}

// Skip lets the figure window's own handler for the same command still run after the selection is
// gone.
void TEditFigureWindow::OnEditCommand(wxCommandEvent& event) {
  DeselectOverlay();
  event.Skip();
}

// Skip comes first so the normal resize handling still runs. A selected button's movable control
// is dropped, then made again after this event through CallAfter, so it is rebuilt at the button's
// new scaled place. id is captured by value because deselecting sets selectedId_ to 0.
void TEditFigureWindow::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (ImageLayout().scaled && Loader().ImageShown() && ButtonAlignment() != 0 &&
      IsButtonId(selectedId_)) {
    const int32_t id = selectedId_;
    DeselectOverlay(id);
    CallAfter([this, id] { SelectOverlay(id); });
  }
}

// Without an owner the alignment is 0, which AlignButtons treats as "leave the buttons where they
// are".
int TEditFigureWindow::ButtonAlignment() const {
  return Owner() != nullptr ? Owner()->ButtonAlignment() : 0;
}

// The mark lives in the figure set; the return value is its previous state.
bool TEditFigureWindow::SetChanged(bool changed) {
  return set_.SetChanged(changed);
}

// --- Showing ---

void TEditFigureWindow::ShowFigure() {
  // Nothing is shown while the loader is busy or when AbortDecoding(false) reports true; the
  // figure stays as it is.
  if (Loader().Loading() || AbortDecoding(false))
    return;
  // Resetting lastAlignment_ makes the next button selection call AlignButtons with keepSpacing
  // true whenever an alignment is set, since the alignment then differs from 0.
  lastAlignment_ = 0;
  // Recomputed on every show because the subject or figure kind may have changed since
  // construction.
  excluded_ = IsExcludedCharacter(set_.DataSet(), set_.FigureKind(), set_.Subject());
  const TFigureInfo* figure = set_.Current();
  // Only a figure with a file name whose subject is not excluded goes to the base class; a missing
  // figure, one without a file or an excluded one gets the empty frame.
  if (figure != nullptr && figure->fileName && !excluded_) {
    TATFigureWindow::ShowFigure();
    return;
  }
  ShowEmptyFigure();
}

void TEditFigureWindow::ShowEmptyFigure() {
  SetReplaySound(false);
  StopSounds();
  ClearImage();
  imagePathName_.clear();
  // A blank frame uses a fixed 300 pixel width and no height.
  ImageLayout().imageWidth = 300;
  ImageLayout().imageHeight = 0;
  const std::string caption =
      EmptyCaption(set_.DataSet(), set_.FigureKind(), set_.Subject(), excluded_);
  // An empty caption from EmptyCaption leaves the current caption untouched.
  if (!caption.empty())
    SetCaption(wxString::FromUTF8(caption));
  MakeFrameAndShow();
  UpdateAvailability();
  hasImageNotes_ = false;
  // Decoding runs last, after the frame exists and the availability is updated.
  DecodeImage(false);
}

void TEditFigureWindow::ClearImage() {
  // The movable control or hotspot frame goes before the base class clears the image and its
  // controls.
  if (selectedId_ != 0)
    DeselectOverlay(selectedId_);
  // Cleared separately because DeselectOverlay leaves hotspotFrame_ set when no control has the
  // selected id.
  hotspotFrame_ = nullptr;
  TATFigureWindow::ClearImage();
}

void TEditFigureWindow::BeforeDestroy() {
  // The edited figures go back into the data set before the base class tears the window down; the
  // selection is then dropped without deselect calls.
  StoreFigures();
  hotspotFrame_ = nullptr;
  selectedId_ = 0;
  TATFigureWindow::BeforeDestroy();
}

void TEditFigureWindow::GetWorkArea() {
  // The base class computes the work area first; the cap below only narrows it.
  TATFigureWindow::GetWorkArea();
  // An emulated screen limits the frame's size.
  const TLayoutSize emulated = Owner() != nullptr ? Owner()->EmulatedScreenSize() : TLayoutSize{};
  if (emulated.width > 0 && emulated.height > 0) {
    // chrome is the frame's border and title bar: with an emulated screen of 800×600 and a chrome
    // of 16×39 the frame may grow to at most 816×639.
    const wxSize chrome = GetSize() - GetClientSize();
    SetMaxSize(wxSize(emulated.width, emulated.height) + chrome);
  }
}

TATFigureWindow* TEditFigureWindow::Duplicate() {
  const wxPoint at = GetPosition();
  // The copy opens at the same position on the same data set, figure list, kind, subject, answer
  // mode and current figure number.
  auto* copy = new TEditFigureWindow(GetParent(), "Duplicate window", at.x, at.y, &set_.DataSet(),
                                     set_.Figures(), set_.FigureKind(), set_.Subject(), answerMode_,
                                     set_.FigureNumber());
  // Owner, opener, dialog, scaling and fonts are copied before ShowFigure, so the copy's first
  // show already uses them.
  copy->SetOwner(Owner());
  copy->SetImageOpener(opener_);
  copy->SetModifyDialog(dialog_);
  copy->ImageLayout().scaled = ImageLayout().scaled;
  if (Owner() != nullptr)
    Owner()->ImageWindowCreated(*copy);
  CopyFontsTo(*copy);
  copy->ShowFigure();
  return copy;
}

void TEditFigureWindow::CmPreviewMode() {
  // Preview mode leaves design mode, where SelectOverlay refuses to select, so the selection is
  // ended first.
  DeselectOverlay();
  TATFigureWindow::CmPreviewMode();
}

// --- Figures ---

bool TEditFigureWindow::InsertFigure(TFigureInfo figure, bool before) {
  // Deselects before the figure set changes, then rebuilds the subject menu and shows the inserted
  // figure; this always returns true.
  DeselectOverlay();
  set_.InsertFigure(std::move(figure), before);
  ReplaceSubjectMenu();
  ShowFigure();
  return true;
}

std::optional<TFigureInfo> TEditFigureWindow::CopyFigure() const {
  const TFigureInfo* figure = set_.Current();
  if (figure == nullptr)
    return std::nullopt;
  // A copy of the current figure, so later edits to the window do not reach it.
  return *figure;
}

std::optional<TFigureInfo> TEditFigureWindow::CutFigure() {
  if (set_.Current() == nullptr)
    return std::nullopt;
  // With a figure shown, the selection ends, the figure is taken out and whichever figure the set
  // now calls current is shown.
  DeselectOverlay();
  auto cut = set_.CutFigure();
  ReplaceSubjectMenu();
  ShowFigure();
  return cut;
}

std::optional<std::string> TEditFigureWindow::GetSubject() const {
  return set_.GetText(kOverlaySubject);
}

void TEditFigureWindow::SetSubject(const std::optional<std::string>& text) {
  // The caption and subject menu change only when SetText reports that the text changed.
  if (!set_.SetText(kOverlaySubject, text))
    return;
  UpdateCaption();
  ReplaceSubjectMenu();
}

std::optional<std::string> TEditFigureWindow::GetSound() const {
  return set_.GetText(kOverlaySound);
}

void TEditFigureWindow::SetSound(const std::optional<std::string>& text) {
  // The sound stops even when the text is unchanged; replay is turned on only for a non-empty new
  // sound.
  StopSounds();
  if (set_.SetText(kOverlaySound, text))
    SetReplaySound(text && !text->empty());
}

// --- Selection ---

TFigureControl* TEditFigureWindow::SelectOverlay(int32_t id) {
  // Outside design mode, or for id 0, nothing is selected and selectedId_ keeps its value.
  if (!DesignMode() || id == 0)
    return nullptr;
  // Selecting the current selection again returns its control without rebuilding it.
  if (id == selectedId_) {
    TTextBoxNode* node = FindControl(id);
    return node != nullptr ? node->Control() : nullptr;
  }
  // Only one item is selected at a time, so the old one is deselected before the new one is looked
  // up.
  if (selectedId_ != 0)
    DeselectOverlay(selectedId_);
  TFigureControl* result = nullptr;
  if (TTextBoxNode* node = FindControl(id)) {
    // A button is realigned first so its movable control is built at the aligned place;
    // keepSpacing is true when the alignment changed since the last layout.
    if (IsButtonId(id))
      AlignButtons(ButtonAlignment() != lastAlignment_);
    node = FindControl(id);
    node->selected = true;
    // CreateControl runs after selected is set, so the control is rebuilt as the movable one.
    if (node->CreateControl(true)) {
      RaiseControl(id);
      FocusControl(id);
      result = node->Control();
    }
  } else if (TLineDraw* outline = FindHotspot(id)) {
    SetCurrentHotspot(outline);
    if (outline->Shape() == kShapeRectangle)
      outline->Erase();  // the frame stands in its place
    const int32_t owner = outline->Id();
    // The frame is a new placing control with the hotspot's link id and box, and hotspotFrame_
    // marks it as temporary for DeselectOverlay and DeleteOverlay.
    if (AddControl(id, "", outline->Box(), kOverlayPlacing, false, true, false, false, 0, false,
                   false)) {
      hotspotFrame_ = FindControl(id);
      hotspotFrame_->selected = true;
      TTextBoxNode* ownerNode = FindControl(owner);
      // Focus goes to the owning overlay's control when it exists and is visible, otherwise to the
      // frame.
      if (ownerNode != nullptr && ownerNode->Control() != nullptr && ownerNode->info.visible)
        FocusControl(owner);
      else
        FocusControl(id);
      result = hotspotFrame_->Control();
    }
  }
  // selectedId_ is set only on success, so a failed selection leaves nothing selected, since the
  // old selection was already ended.
  if (result != nullptr)
    selectedId_ = id;
  return result;
}

bool TEditFigureWindow::DeselectOverlay(int32_t id) {
  // Returns false, and changes nothing, when no control has the id.
  TTextBoxNode* node = FindControl(id);
  if (node == nullptr)
    return false;
  node->selected = false;
  // A hotspot frame is removed altogether; its outline is reset and redrawn only while hotspots
  // are shown.
  if (node == hotspotFrame_) {
    hotspotFrame_ = nullptr;
    RemoveControl(id);
    if (TLineDraw* outline = FindHotspot(id)) {
      outline->Reset(false);
      if (ShowHotspots())
        outline->Draw(nullptr);
    }
  } else {
    // Any other control is rebuilt with selected false, which turns it back into a plain control.
    node->CreateControl(true);
  }
  // selectedId_ is cleared only when this id was the selection, so deselecting another id keeps
  // it.
  if (selectedId_ == id)
    selectedId_ = 0;
  return true;
}

void TEditFigureWindow::DeselectOverlay() {
  // When no control has the selected id any more, selectedId_ is still cleared so the selection
  // does not refer to a control that is gone.
  if (selectedId_ != 0 && !DeselectOverlay(selectedId_))
    selectedId_ = 0;
}

TSelection TEditFigureWindow::Selection() {
  TSelection selection;
  // For a hotspot the link id goes into hotspotLinkId and overlayId becomes its owner's id, or 0
  // without an owner; otherwise overlayId is the selected id, 0 when nothing is selected.
  if (hotspotFrame_ != nullptr && selectedId_ != 0) {
    selection.hotspotLinkId = selectedId_;
    const TOverlay* owner = set_.FindHotspotOwner(selectedId_);
    selection.overlayId = owner != nullptr ? owner->id : 0;
  } else {
    selection.overlayId = selectedId_;
  }
  return selection;
}

void TEditFigureWindow::OverlayMouseDown(wxMouseEvent& event) {
  // Only a left press in design mode is handled here; every other press goes straight to the base
  // class.
  if (!DesignMode() || event.GetButton() != wxMOUSE_BTN_LEFT) {
    TATFigureWindow::OverlayMouseDown(event);
    return;
  }
  // Mouse positions are in visible coordinates; adding the scroll offset gives content
  // coordinates, the ones the control rectangles and hotspot tests use.
  const wxPoint content = event.GetPosition() + Canvas()->ScrollPosition();
  bool onControl = false;
  for (const auto& n : Controls()) {
    TFigureControl* c = n->Control();
    if (c != nullptr && c->IsShown() && c->Rect().Contains(content))
      onControl = true;
  }
  // Only a press off every shown control, with no control holding the mouse, may pick or drop a
  // hotspot.
  if (!onControl && MouseHolder() == 0) {
    TLineDraw* outline = HotspotAt(content.x, content.y, true);
    SetCurrentHotspot(outline);
    if (outline != nullptr && outline->Drawn()) {
      // The hotspot's frame is made under the pointer and takes the press
      // over: a hold drags it.
      const int32_t link = outline->LinkId();
      Dispatch([&] { return SelectOverlay(link); });
      // After the frame is selected the press goes to TFigureWindow's handler rather than
      // TATFigureWindow's.
      TFigureWindow::OverlayMouseDown(event);
      return;
    }
    // A press on empty space, or on an outline that is not drawn, ends the selection.
    DeselectOverlay();
  }
  TATFigureWindow::OverlayMouseDown(event);
}

// --- Overlays ---

bool TEditFigureWindow::InsertOverlay(std::unique_ptr<TOverlay>& overlay, bool before,
                                      bool keepAnchor) {
  // Refused without an overlay or a current figure, leaving the caller's pointer untouched.
  if (!overlay || set_.Current() == nullptr)
    return false;
  SetCurrentHotspot(nullptr);
  const TSelection selection = Selection();
  TCheckContext context = CheckContext();
  // The inserter decides where the overlay goes, from the selection and the check context; its
  // kind tells which window updates are needed.
  const TInsertResult r =
      kelvarn::InsertOverlay(set_, overlay, before, keepAnchor, selection, context);
  switch (r.kind) {
    case TInsertResult::kRefused:
      return false;
    case TInsertResult::kSubject:
      UpdateCaption();
      ReplaceSubjectMenu();
      return true;
    case TInsertResult::kSound:
      SetReplaySound(true);
      return true;
    case TInsertResult::kHotspot: {
      const TOverlay* owner = set_.FindOverlay(r.overlayId);
      // The new box is found in its owner's boxes by link id; the default iterator is only
      // compared when an owner was found.
      const auto box = owner != nullptr
                           ? std::find_if(owner->boxes.begin(), owner->boxes.end(),
                                          [&](const TBox& b) { return b.linkId == r.linkId; })
                           : std::vector<TBox>::const_iterator{};
      if (owner == nullptr || box == owner->boxes.end())
        return true;
      DeselectOverlay();
      bool xorMode = true;
      const TOutlinePen pen = HotspotPen(box->flags, xorMode);
      TLineDraw* beside = r.beside != 0 ? FindHotspot(r.beside) : nullptr;
      // The new outline is added next to r.beside's outline when there is one, and drawn only
      // while hotspots are shown and the image is on screen.
      AddHotspot(r.overlayId, *box, pen, xorMode, ShowHotspots() && Loader().ImageShown(), beside,
                 r.before);
      SelectOverlay(r.linkId);
      if (r.firstHotspot)
        RedrawHotspotOverlays();
      return true;
    }
    case TInsertResult::kOverlay: {
      DeselectOverlay();
      // r.index is the slot the inserter put the overlay in within the current figure's overlays.
      TOverlay& added = set_.Current()->overlays[static_cast<size_t>(r.index)];
      RealizeOverlay(added);
      SelectOverlay(added.id);
      return true;
    }
  }
  // Reached only for a kind the switch does not list.
  return false;
}

std::unique_ptr<TOverlay> TEditFigureWindow::CopyOverlay() {
  if (selectedId_ == 0)
    return nullptr;
  if (hotspotFrame_ != nullptr) {
    const TOverlay* owner = set_.FindHotspotOwner(selectedId_);
    if (owner == nullptr)
      return nullptr;
    // The scan skips index 0 of boxes, as every loop over boxes here does, and copies only a box
    // that carries the selected link id and kBoxHotspot.
    for (size_t k = 1; k < owner->boxes.size(); ++k) {
      const TBox& b = owner->boxes[k];
      if (b.linkId != selectedId_ || !(b.flags & kBoxHotspot))
        continue;
      // The copy is a placing overlay with the hotspot's geometry, shape and flags.
      auto copy = std::make_unique<TOverlay>(kOverlayPlacing, b.x, b.y, b.w, b.h, 0, 0);
      copy->box().shape = b.shape;
      copy->box().flags = b.flags;
      return copy;
    }
    return nullptr;
  }
  const TOverlay* selected = FindOverlay(selectedId_);
  // Any other selection is copied through CopySingleOverlay; a stale selected id gives null.
  return selected != nullptr ? std::make_unique<TOverlay>(CopySingleOverlay(*selected)) : nullptr;
}

std::unique_ptr<TOverlay> TEditFigureWindow::DeleteOverlay(const TOverlay* overlay) {
  TFigureInfo* figure = set_.Current();
  if (figure == nullptr)
    return nullptr;
  std::unique_ptr<TOverlay> result;
  // A null overlay with a hotspot frame selected deletes that hotspot's box, not an overlay.
  if (overlay == nullptr && hotspotFrame_ != nullptr && selectedId_ != 0) {
    const int32_t link = selectedId_;
    hotspotFrame_ = nullptr;
    // The selection is cleared before the frame's control is removed, so nothing later refers to
    // it.
    selectedId_ = 0;
    RemoveControl(link);
    int32_t ownerId = 0;
    // ownerId receives the id of the overlay the box was taken from, whose control is then
    // repainted.
    result = RemoveHotspotBox(*figure, link, ownerId);
    if (TLineDraw* outline = FindHotspot(link)) {
      SetCurrentHotspot(nullptr);
      RemoveHotspot(outline);
    }
    RedrawControlOf(ownerId);
    // When no marked hotspots remain, the state, value and keyword overlays are repainted.
    if (!HasMarkedHotspots())
      RedrawHotspotOverlays();
  } else {
    if (overlay == nullptr) {
      overlay = FindOverlay(selectedId_);
      // A selected id with no overlay behind it only loses its stray control.
      if (overlay == nullptr) {
        if (selectedId_ != 0)
          RemoveControl(selectedId_);
        selectedId_ = 0;
        return nullptr;
      }
    }
    const int32_t id = overlay->id;
    if (id != 0) {
      if (id == selectedId_)
        selectedId_ = 0;
      RemoveControl(id);
      // The outlines are collected first and removed afterwards, so removing never runs inside the
      // walk over Hotspots().
      std::vector<TLineDraw*> outlines;
      for (const auto& h : Hotspots())
        if (h->Id() == id)
          outlines.push_back(h.get());
      // The current hotspot is dropped before its outline is removed.
      if (std::find(outlines.begin(), outlines.end(), CurrentHotspot()) != outlines.end())
        SetCurrentHotspot(nullptr);
      for (TLineDraw* h : outlines)
        RemoveHotspot(h);
    }
    if (overlay->type == kOverlayImageNotes)
      hasImageNotes_ = false;
    // Also an overlay without a control (a figure whose picture is missing):
    // it leaves the figure, or deleting every overlay would never end.
    result = kelvarn::RemoveOverlay(*figure, overlay);
  }
  // The changed mark is set only when something was actually removed.
  if (result)
    SetChanged(true);
  return result;
}

void TEditFigureWindow::RedrawControlOf(int32_t overlayId) {
  // Id 0, an id without a control, or a control not yet made is skipped.
  if (TTextBoxNode* node = overlayId != 0 ? FindControl(overlayId) : nullptr) {
    if (node->Control() != nullptr)
      node->Control()->Invalidate();
  }
}

void TEditFigureWindow::RedrawHotspotOverlays() {
  const TFigureInfo* figure = set_.Current();
  if (figure == nullptr)
    return;
  for (const TOverlay& o : figure->overlays) {
    // Only the state, value and keyword overlays are repainted; their controls are the ones a
    // hotspot change redraws.
    if (o.type == kOverlayState || o.type == kOverlayValue || o.type == kOverlayKeyword)
      RedrawControlOf(o.id);
  }
}

TOverlay* TEditFigureWindow::NextEditableOverlay(const TOverlay* after) {
  TFigureInfo* figure = set_.Current();
  return figure != nullptr ? kelvarn::NextEditableOverlay(*figure, after) : nullptr;
}

void TEditFigureWindow::AlignButtons(bool keepSpacing) {
  const int alignment = ButtonAlignment();
  TFigureInfo* figure = set_.Current();
  // Without an alignment, a current figure or overlays, nothing moves and lastAlignment_ keeps its
  // value.
  if (alignment == 0 || figure == nullptr || figure->overlays.empty())
    return;
  // A height of 0 means the buttons were not measured yet.
  if (ButtonHeight() == 0)
    MeasureButtons();
  // Button sizes become thousandths of the image: an 80 pixel wide button on a 400 pixel wide
  // image gives wU = 200.
  const int32_t wU = nivra::MulDiv(ButtonWidth(), 1000, ImageWidth());
  const int32_t hU = nivra::MulDiv(ButtonHeight(), 1000, ImageHeight());
  const auto moved =
      kelvarn::AlignButtons(*figure, set_.FigureKind(), alignment, wU, hU, keepSpacing);
  // Each moved overlay's new position is copied into its control's box before the control is
  // repositioned.
  for (int32_t id : moved) {
    TTextBoxNode* node = FindControl(id);
    const TOverlay* o = FindOverlay(id);
    if (node == nullptr || o == nullptr)
      continue;
    node->info.box.x = o->box().x;
    node->info.box.y = o->box().y;
    node->Reposition();
  }
  lastAlignment_ = alignment;
  // A selected button's movable control is rebuilt so it follows its moved button.
  if (IsButtonId(selectedId_)) {
    if (TTextBoxNode* node = FindControl(selectedId_))
      node->CreateControl(true);
  }
}

void TEditFigureWindow::ModifyOverlay() {
  // Runs the dialog the main window supplied through SetModifyDialog.
  ModifyOverlay(dialog_);
}

// Always returns 1, whether or not anything was edited. A selection that cannot be copied, an
// empty dialog or no current figure ends it at once.
int TEditFigureWindow::ModifyOverlay(const TModifyDialog& dialog) {
  TFigureInfo* figure = set_.Current();
  std::unique_ptr<TOverlay> copy = CopyOverlay();
  if (!copy || !dialog || figure == nullptr)
    return 1;
  TTextBoxNode* node = FindControl(selectedId_);

  // A hotspot: its owner's box.
  if (hotspotFrame_ != nullptr) {
    const int32_t link = selectedId_;
    TOverlay* owner = set_.FindHotspotOwner(link);
    if (owner == nullptr)
      return 1;
    TModifyExtra extra;
    // The dialog edits the hotspot's own box but receives its owner's type, state number and value
    // text with it.
    extra.value = owner->type;
    copy->id = link;
    copy->stateNumber = owner->stateNumber;
    copy->valueText = owner->valueText;
    if (!dialog(*this, *copy, extra))
      return 1;
    // The owner is looked up again after the dialog, since the dialog gets the window and its
    // figure may have changed meanwhile.
    owner = set_.FindHotspotOwner(link);
    if (owner == nullptr)
      return 1;
    for (size_t k = 1; k < owner->boxes.size(); ++k) {
      TBox& b = owner->boxes[k];
      if (b.linkId != link)
        continue;
      b.x = copy->box().x;
      b.y = copy->box().y;
      b.w = copy->box().w;
      b.h = copy->box().h;
      b.shape = copy->box().shape;
      // Flags are copied only when they differ, so the pen is recomputed only then.
      const bool flagsChanged = b.flags != copy->box().flags;
      if (flagsChanged)
        b.flags = copy->box().flags;
      // The frame is dropped before the outline is reshaped, and the hotspot is selected again
      // afterwards, so the new frame stands at the edited box.
      DeselectOverlay(link);
      if (TLineDraw* outline = FindHotspot(link)) {
        const TOutlineCorners c = CornersOfBox(b);
        outline->SetShape(b.shape, false);
        outline->SetCorners(c.left, c.top, c.right, c.bottom, outline->Drawn());
        if (flagsChanged) {
          bool xorMode = true;
          const TOutlinePen pen = HotspotPen(b.flags, xorMode);
          outline->SetPen(pen, xorMode, outline->Drawn());
        }
      }
      SetChanged(true);
      SelectOverlay(link);
      break;
    }
    return 1;
  }

  // Aligned push buttons edited as their block.
  auto* button = node != nullptr ? dynamic_cast<TMovingButton*>(node->Control()) : nullptr;
  const int alignment = ButtonAlignment();
  // With an alignment set, a button in a block is edited as the whole block through a temporary
  // overlay of the block type that is never stored.
  if (button != nullptr && button->Block() != nullptr && alignment != 0) {
    TButtonBlock& block = *button->Block();
    const TBox blockBox = block.Box();
    TOverlay blockOverlay(kOverlayButtonBlock, blockBox.x, blockBox.y, blockBox.w, blockBox.h, 0,
                          0);
    if (copy->type == kOverlayImageNotes) {
      blockOverlay.id = nivra::kCmOverlayImageNotes;
      blockOverlay.text = copy->text;
    }
    const int32_t wU = nivra::MulDiv(ButtonWidth(), 1000, ImageWidth());
    const int32_t hU = nivra::MulDiv(ButtonHeight(), 1000, ImageHeight());
    const int32_t count = block.Count();
    // extra.value is the block's length in thousandths, capped at 1000: with unit = 200, scale = 2
    // and 3 buttons it is 100 + 2 × (100 + 200) = 700.
    const double scale = GetScale(alignment == 1);
    const int32_t unit = alignment == 2 ? wU : hU;
    TModifyExtra extra;
    extra.value = std::min<int32_t>(
        static_cast<int32_t>(unit / scale + 0.5) + (count - 1) * ((unit + 1) / 2 + unit), 1000);
    if (!dialog(*this, blockOverlay, extra))
      return 1;
    const auto& layout = ImageLayout();
    const wxPoint scroll = Canvas()->ScrollPosition();
    // The block's window round the new box, its frame outside.
    const int bx = Metrics().frameX;
    const int by = Metrics().frameY;
    const TBox& b = blockOverlay.box();
    wxRect rect;
    // Units become window pixels through the layout's scale and offset, rounded and clamped at 0,
    // then shifted by the scroll and the frame: b.x = 100, unitsX = 0.5, xOffset = 10, no scroll
    // and a frame of 2 give 58.
    rect.x =
        std::max(static_cast<int>(b.x * layout.unitsX + layout.xOffset + 0.5), 0) - scroll.x - bx;
    rect.y =
        std::max(static_cast<int>(b.y * layout.unitsY + layout.yOffset + 0.5), 0) - scroll.y - by;
    // Each side is at least 3 pixels, plus the frame on both sides.
    rect.width = std::max(static_cast<int>(b.w * layout.unitsX + 0.5), 3) + 2 * bx;
    rect.height = std::max(static_cast<int>(b.h * layout.unitsY + 0.5), 3) + 2 * by;
    block.SetRect(rect);
    block.SpaceAlong(rect, alignment);
    // Notes text edited on the block goes back to the image notes overlay.
    if (blockOverlay.id == nivra::kCmOverlayImageNotes) {
      if (TOverlay* notes = FindOverlay(nivra::kCmOverlayImageNotes))
        notes->text = blockOverlay.text;
    }
    SetChanged(true);
    return 1;
  }

  // Any other overlay: the copy takes its place when the figure still
  // passes the checks.
  TOverlay* old = FindOverlay(selectedId_);
  if (old == nullptr)
    return 1;
  // The dialog's extra value comes from the data set and the overlay as it was before the edit.
  const TModifyExtra extra =
      ModifyExtra(set_.DataSet(), set_.FigureKind(), set_.Subject(), *figure, *old);
  if (!dialog(*this, *copy, extra))
    return 1;
  // Looked up again after the dialog; the slot's index is then worked out from the pointer into
  // overlays.
  old = FindOverlay(selectedId_);
  if (old == nullptr)
    return 1;
  const size_t index = static_cast<size_t>(old - figure->overlays.data());
  const TOverlay saved = *old;
  // The edited copy takes the old id and replaces the overlay in place; if the figure then fails
  // CheckOverlay, the saved overlay is put back and nothing else changes.
  copy->id = saved.id;
  figure->overlays[index] = *copy;
  if (!CheckOverlay(figure->overlays, false)) {
    figure->overlays[index] = saved;
    return 1;
  }
  TOverlay& edited = figure->overlays[index];
  // Each hotspot box of the edited overlay gets its outline reshaped to the new shape and corners.
  for (size_t k = 1; k < edited.boxes.size(); ++k) {
    if (TLineDraw* outline = FindHotspot(edited.boxes[k].linkId)) {
      const TOutlineCorners c = CornersOfBox(edited.boxes[k]);
      outline->SetShape(edited.boxes[k].shape, false);
      outline->SetCorners(c.left, c.top, c.right, c.bottom, outline->Drawn());
    }
  }
  std::optional<std::string> text;
  // The control's label depends on the type: derived item, description, heading or keyword texts,
  // fixed button captions, or the overlay's own text.
  switch (edited.type) {
    case kOverlayItem:
      text = ItemText(edited);
      break;
    case kOverlayFeature:
      text = DescriptionText(edited, 0);
      break;
    case kOverlayState:
      text = DescriptionText(edited, edited.stateNumber);
      break;
    case kOverlayValue:
    case kOverlayUnits:
      text = DescriptionText(edited, 1);
      break;
    case kOverlayHeading:
      text = HeadingText(edited);
      break;
    case kOverlayKeyword:
      text = KeywordText(edited);
      break;
    case kOverlayOk:
      text = "OK";
      break;
    case kOverlayCancel:
      text = "Cancel";
      break;
    case kOverlayNotes:
    case kOverlayImageNotes:
      text = "&Notes";
      break;
    default:
      text = edited.text;
      break;
  }
  // With an alignment set and at least two push buttons, the other buttons move by the same offset
  // as the edited one and are then lined up again without keeping their spacing.
  if (IsPushButtonType(edited.type) && alignment != 0) {
    // The other buttons follow the edited one, then line up again.
    const int32_t dx = edited.box().x - saved.box().x;
    const int32_t dy = edited.box().y - saved.box().y;
    int buttons = 0;
    for (const TOverlay& o : figure->overlays)
      buttons += IsPushButtonType(o.type) ? 1 : 0;
    if (buttons >= 2) {
      for (TOverlay& o : figure->overlays) {
        if (!IsPushButtonType(o.type) || &o == &edited)
          continue;
        o.box().x += dx;
        o.box().y += dy;
        if (TTextBoxNode* other = FindControl(o.id)) {
          other->info.box.x = o.box().x;
          other->info.box.y = o.box().y;
          other->Reposition();
        }
      }
      AlignButtons(false);
    }
  }
  // The control takes the new text, box and the centred and height-in-lines flags, and is raised
  // above the rest.
  if (TTextBoxNode* edit = FindControl(edited.id)) {
    const std::string shown = text.value_or("");
    edit->Update((edited.flags & kOptCentred) != 0, (edited.flags & kOptHeightInLines) != 0, &shown,
                 &edited.box());
    RaiseControl(edited.id);
  }
  SetChanged(true);
  return 1;
}

}  // namespace kelvarn
