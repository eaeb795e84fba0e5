/*
 * Provides the editor's insert and paste commands for overlays, plus the property dialog as the
 * edit window runs it. An insert gathers the window's selection, figure kind, data set tables and
 * button measures into TInsertInputs. NewOverlay from the insert rules then decides whether and
 * how to build the overlay. The dialog may run on the new overlay, after which it goes to the
 * window's InsertOverlay, and the push buttons are realigned after a button insert. The
 * feature-with-all-states command chains many such inserts, then adds OK, Cancel and Notes while a
 * guard holds the button alignment. A paste either turns a clipboard push button into an insert
 * command or inserts a copy as it stands.
 */
#include "annotator/shell/overlay_commands_wx.h"

#include <memory>

#include "annotator/core/dataset_files.h"

namespace kelvarn {

namespace {

// Commands whose new overlay is a push button; only after one of these is accepted does InsertWith
// realign the window's buttons.
bool IsButtonCommand(TInsertCommand c) {
  return c == TInsertCommand::kOk || c == TInsertCommand::kCancel || c == TInsertCommand::kNotes ||
         c == TInsertCommand::kImageNotes;
}

// The overlay the selection names: a hotspot's owner, or the selected one.
const TOverlay* CurrentOverlay(TEditFigureWindow& w) {
  // An id of 0 means nothing is selected, so there is no current overlay.
  const int32_t id = w.SelectedId();
  if (id == 0)
    return nullptr;
  if (const TLineDraw* outline = w.FindHotspot(id))
    return w.FindOverlay(outline->Id());
  return w.FindOverlay(id);
}

TButtonMeasures ButtonMeasuresOf(TEditFigureWindow& w) {
  // A zero from GetButtonSize(true) means the buttons were never measured, so MeasureButtons runs
  // once before both sizes are read.
  if (w.GetButtonSize(true) == 0)
    w.MeasureButtons();
  const nivra::TImageLayout& l = w.ImageLayout();
  return MeasureButtons(w.GetButtonSize(false), w.GetButtonSize(true), l.imageWidth, l.imageHeight);
}

// Snapshots the window and the environment for NewOverlay. The nextFreeState callback holds the
// window by reference, so the inputs must not outlive the window.
TInsertInputs InputsOf(TOverlayCommandEnv& env, TEditFigureWindow& w, TFigureInfo& figure) {
  TInsertInputs in;
  FileInfoBlock& data = w.FigureSet().DataSet();
  in.figureKind = w.GetFigureKind();
  in.hasSelection = w.SelectedId() != 0;
  in.current = CurrentOverlay(w);
  in.enter = FindOverlayByType(figure.overlays, kOverlayEnter, true);
  // Only figure kind 0 asks the data set for the current character's state count; every other kind
  // gets 0.
  in.stateCount = in.figureKind == 0 ? data.GetStateCount(w.GetCurrentIndex()) : 0;
  in.charKeywords = &data.charKeywordSets;
  in.taxonKeywords = &data.taxonKeywordSets;
  in.defaultFlags = env.defaultOverlayFlags;
  in.popupColour = env.popupColour;
  in.nextFreeState = [&w](int32_t s, bool forward) { return w.NextFreeState(s, forward); };
  // Without an alignment pointer the inputs see alignment 0.
  in.alignment = env.buttonAlignment != nullptr ? *env.buttonAlignment : 0;
  in.measures = ButtonMeasuresOf(w);
  in.buttons = FindButtons(figure.overlays, in.figureKind);
  return in;
}

// A scripted dialog in the environment takes precedence over the real one. Both run with adding
// set, since only new overlays come through here.
bool RunDialog(TOverlayCommandEnv& env, TEditFigureWindow& w, TOverlay& overlay,
               const TOverlayDialogContext& context) {
  if (env.dialog)
    return env.dialog(w, overlay, context, true);
  return RunPropertyDialog(w, overlay, context, true, env.popupColour);
}

void Activate(const TOverlayCommandEnv& env) {
  if (env.activate)
    env.activate();
}

// The common course of an insert command; the OK button goes to |okPlace|
// unless aligned, the image-notes button takes |notesText|.
void InsertWith(TOverlayCommandEnv& env, TInsertCommand command, bool before, TPlace okPlace,
                const std::optional<std::string>& notesText) {
  TEditFigureWindow* w = env.window;
  if (w == nullptr)
    return;
  if (TFigureInfo* figure = w->GetCurrentFigure()) {
    TInsertInputs in = InputsOf(env, *w, *figure);
    in.okPlace = okPlace;
    in.notesText = notesText;
    // An empty result from NewOverlay inserts nothing, but Activate below still runs.
    if (std::optional<TNewOverlay> made = NewOverlay(command, before, in)) {
      // The window takes the overlay or leaves it here, where it goes once.
      auto overlay = std::make_unique<TOverlay>(std::move(made->overlay));
      // The order of the && matters. The dialog runs only when NewOverlay asked for it, a
      // cancelled dialog skips the insert, and buttons are realigned only when the window accepted
      // a push button.
      if ((!made->dialog || RunDialog(env, *w, *overlay, made->context)) &&
          w->InsertOverlay(overlay, before, false) && IsButtonCommand(command))
        w->AlignButtons(true);
    }
  }
  // Runs whether or not anything was inserted, and also when no figure is current.
  Activate(env);
}

// Puts the program's alignment back on every way out.
class TAlignmentGuard {
 public:
  // With a null pointer it saves 0 and restores nothing.
  explicit TAlignmentGuard(int* alignment)
      : alignment_(alignment), saved_(alignment != nullptr ? *alignment : 0) {}
  ~TAlignmentGuard() {
    if (alignment_ != nullptr)
      *alignment_ = saved_;
  }
  // A copy would write the saved value back twice, from two destructors.
  TAlignmentGuard(const TAlignmentGuard&) = delete;
  TAlignmentGuard& operator=(const TAlignmentGuard&) = delete;

 private:
  int* alignment_;
  int saved_;
};

}  // namespace

// --- TFigureDialogSite ---

int32_t TFigureDialogSite::OverlayTextHeight(int fontKind) const {
  return window_.GetOverlayTextHeight(fontKind);
}

wxFont TFigureDialogSite::OverlayFont(int fontKind) const {
  return window_.GetOverlayFont(fontKind);
}

int32_t TFigureDialogSite::ImageHeight() const {
  return window_.ImageLayout().imageHeight;
}

int TFigureDialogSite::ButtonAlignment() const {
  // A window with no owner reports alignment 0.
  return window_.Owner() != nullptr ? window_.Owner()->ButtonAlignment() : 0;
}

std::optional<std::string> TFigureDialogSite::ItemText(const TOverlay& overlay) {
  return window_.ItemText(overlay);
}

std::optional<std::string> TFigureDialogSite::DescriptionText(const TOverlay& overlay, int32_t n) {
  return window_.DescriptionText(overlay, n);
}

std::optional<std::string> TFigureDialogSite::HeadingText(const TOverlay& overlay) {
  return window_.HeadingText(overlay);
}

std::optional<std::string> TFigureDialogSite::KeywordText(const TOverlay& overlay) {
  return window_.KeywordText(overlay);
}

int32_t TFigureDialogSite::NextFreeState(int32_t state, bool forward) {
  return window_.NextFreeState(state, forward);
}

void TFigureDialogSite::SetHotspotPen(int32_t linkId, const TOutlinePen& pen, bool xorMode,
                                      bool redraw) {
  // A link id that names no hotspot leaves everything unchanged.
  if (TLineDraw* outline = window_.FindHotspot(linkId))
    outline->SetPen(pen, xorMode, redraw);
}

void TFigureDialogSite::SetHotspotShape(int32_t linkId, int32_t shape, bool redraw) {
  if (TLineDraw* outline = window_.FindHotspot(linkId))
    outline->SetShape(shape, redraw);
}

// --- The dialog ---

bool RunPropertyDialog(TEditFigureWindow& window, TOverlay& overlay,
                       const TOverlayDialogContext& context, bool adding, uint32_t popupColour) {
  // A hotspot's outline follows the dialog; Cancel puts it back.
  const int32_t link = overlay.type == kOverlayPlacing ? overlay.id : 0;
  // Holds the outline's pen, XOR mode and shape, and only for a placing overlay whose hotspot
  // outline exists when the dialog opens.
  std::optional<std::tuple<TOutlinePen, bool, int32_t>> saved;
  if (const TLineDraw* outline = link != 0 ? window.FindHotspot(link) : nullptr)
    saved.emplace(outline->Pen(), outline->XorMode(), outline->Shape());
  TFigureDialogSite site(window);
  // The dialog is parented to the window's parent, or to the window itself when it has none.
  wxWindow* parent = window.GetParent() != nullptr ? window.GetParent() : &window;
  TModifyOLDialog dialog(parent, site, overlay, context, adding, popupColour);
  const bool accepted = dialog.Run() == wxID_OK;
  if (!accepted && saved) {
    if (TLineDraw* outline = window.FindHotspot(link)) {
      // The shape is set without a redraw. The pen's redraw flag then follows whether the outline
      // is drawn, so the restore repaints at most once.
      outline->SetShape(std::get<2>(*saved), false);
      outline->SetPen(std::get<0>(*saved), std::get<1>(*saved), outline->Drawn());
    }
  }
  return accepted;
}

TModifyDialog ModifyDialogOf(const uint32_t& popupColour) {
  // The colour is captured by reference, so the caller's value must outlive the returned dialog.
  // Adding is false because this dialog edits an existing overlay.
  return [&popupColour](TEditFigureWindow& window, TOverlay& copy, const TModifyExtra& extra) {
    return RunPropertyDialog(window, copy, {extra.value, extra.keywords}, false, popupColour);
  };
}

// --- Commands ---

void InsertOverlayCommand(TOverlayCommandEnv& env, TInsertCommand command, bool before) {
  // The feature-with-all-states command has its own course. Any other command inserts with the
  // default OK place (400,400) and no notes text.
  if (command == TInsertCommand::kFeatureAllStates)
    InsertFeatureAllStates(env, before);
  else
    InsertWith(env, command, before, TPlace{400, 400}, std::nullopt);
}

void InsertFeatureAllStates(TOverlayCommandEnv& env, bool before) {
  TEditFigureWindow* w = env.window;
  // Only figure kind 0 gets this command. Other kinds, and a window with no current figure, return
  // without activating.
  if (w == nullptr || w->GetFigureKind() != 0 || w->GetCurrentFigure() == nullptr)
    return;
  FileInfoBlock& data = w->FigureSet().DataSet();
  const int32_t character = w->GetCurrentIndex();
  // Id of the first overlay the window accepted; it is selected at the end.
  int32_t first = 0;
  // The window takes the overlay or it goes here; an accepted overlay is
  // the selected one.
  auto insert = [&](TOverlay overlay, bool flag) {
    auto o = std::make_unique<TOverlay>(std::move(overlay));
    if (!w->InsertOverlay(o, flag, false))
      return false;
    if (first == 0)
      first = w->SelectedId();
    return true;
  };
  // Reads the current figure again on each call, so it sees overlays inserted by earlier steps.
  auto has = [&](int32_t type) {
    TFigureInfo* f = w->GetCurrentFigure();
    return f != nullptr && FindOverlayByType(f->overlays, type, true) != nullptr;
  };
  const uint32_t flags = env.defaultOverlayFlags;

  // The feature goes at (150,300). When it is accepted, the states start at (175,350); otherwise
  // they start at the feature's place. In the test that follows, each NextStatePlace moves 25
  // right and 50 down.
  TPlace p{150, 300};
  if (!has(kOverlayFeature) &&
      insert(TOverlay(kOverlayFeature, p.x, p.y, 500, 0, flags, 0), before))
    p = {175, 350};

  const int32_t type = data.GetCharacterType(character);
  const int32_t states = data.GetStateCount(character);
  // Character types 3 and 4, of either sign, take the enter-and-units course instead of the
  // states.
  if (std::abs(type) == 3 || std::abs(type) == 4) {
    if (!has(kOverlayEnter))
      insert(TOverlay(kOverlayEnter, 400, 600, 100, 0, flags, 0), false);
    TFigureInfo* f = w->GetCurrentFigure();
    const TOverlay* enter =
        f != nullptr ? FindOverlayByType(f->overlays, kOverlayEnter, true) : nullptr;
    if (enter != nullptr && states > 0 && !has(kOverlayUnits)) {
      // Units sits at the enter box's right edge and on its row. For example, an enter inserted at
      // x 400 with width 100 puts units at (500,600).
      TOverlay units(kOverlayUnits, enter->box().x + enter->box().w, enter->box().y, 100, 0, flags,
                     0);
      units.boxes.push_back(TBox{kUnset, kUnset, 0, 0});
      insert(std::move(units), false);
    }
  } else {
    // Bounded by the state count: a window that accepts a state without
    // marking it used never loops.
    for (int32_t n = 0, s = w->NextFreeState(0, true); s > 0 && n < states;
         ++n, s = w->NextFreeState(0, true)) {
      TOverlay state(kOverlayState, p.x, p.y, 500, 0, flags, 0);
      state.stateNumber = s;
      // A refused state ends the loop, and no hotspot is made for it.
      if (!insert(std::move(state), false))
        break;
      // The hotspot starts at the state's place with size 200 by 200. The test finds it as the
      // state's second box.
      TOverlay hotspot(kOverlayPlacing, p.x, p.y, 200, 200, 0, 0);
      hotspot.box().flags = NewHotspotBoxFlags(env.popupColour);
      insert(std::move(hotspot), false);
      p = NextStatePlace(p);
    }
  }

  {
    // The guard restores the alignment when the block ends, after every button insert inside it
    // has used the forced value.
    TAlignmentGuard guard(env.buttonAlignment);
    if (env.buttonAlignment != nullptr && *env.buttonAlignment == 0)
      *env.buttonAlignment = 1;
    // Alignment 1 is assumed when the program gives no alignment pointer.
    const int alignment = env.buttonAlignment != nullptr ? *env.buttonAlignment : 1;
    auto track = [&](TInsertCommand c, TPlace place) {
      // InsertWith reports nothing back, so a change in the selected id is taken as the sign that
      // a button went in.
      const int32_t before = w->SelectedId();
      InsertWith(env, c, false, place, std::nullopt);
      if (first == 0 && w->SelectedId() != before)
        first = w->SelectedId();
    };
    if (!has(kOverlayOk)) {
      TPlace place{400, 400};
      // OK gets a centred place only when no Cancel or Notes exists yet. Otherwise it takes the
      // default place and the alignment arranges it.
      if (!has(kOverlayCancel) && !has(kOverlayNotes))
        place = CentredOkPlace(alignment, w->HasNotes(), ButtonMeasuresOf(*w));
      track(TInsertCommand::kOk, place);
    }
    if (!has(kOverlayCancel))
      track(TInsertCommand::kCancel, {400, 400});
    if (w->HasNotes() && !has(kOverlayNotes))
      track(TInsertCommand::kNotes, {400, 400});
  }

  // This leaves the feature selected when it went in, or else the first overlay accepted.
  if (first != 0)
    w->SelectOverlay(first);
  Activate(env);
}

void PasteOverlay(TOverlayCommandEnv& env, bool before) {
  TEditFigureWindow* w = env.window;
  if (w == nullptr || env.clipboard == nullptr)
    return;
  TFigureInfo* figure = w->GetCurrentFigure();
  if (figure == nullptr)
    return;
  const int alignment = env.buttonAlignment != nullptr ? *env.buttonAlignment : 0;
  // PasteAsButton decides from the alignment and the existing buttons whether the clipboard
  // overlay goes in as a button command. If so, its text becomes the notes text.
  if (std::optional<TInsertCommand> c = PasteAsButton(
          *env.clipboard, alignment, FindButtons(figure->overlays, w->GetFigureKind()))) {
    InsertWith(env, *c, before, TPlace{400, 400}, env.clipboard->text);
    return;
  }
  // The copy goes in as it stands; the main window stays the active one.
  auto copy = std::make_unique<TOverlay>(CopySingleOverlay(*env.clipboard));
  // The result is ignored, and a plain paste never calls Activate.
  w->InsertOverlay(copy, before, false);
}

bool RunOverlayCommand(TOverlayCommandEnv& env, int id) {
  if (id == kCmPasteAbove || id == kCmPasteBelow) {
    // The before flag is true only for kCmPasteBelow.
    PasteOverlay(env, id == kCmPasteBelow);
    return true;
  }
  const std::optional<TInsertCommandId> c = InsertCommandOf(id);
  // False lets the caller route an id the insert rules do not know elsewhere.
  if (!c)
    return false;
  InsertOverlayCommand(env, c->command, c->before);
  return true;
}

}  // namespace kelvarn
