/*
 * Runs the modeless overlay property dialog of an image window. The constructor builds the layout
 * from resources and attaches the custom controls; Open then configures them for the overlay's
 * kind, fills them from the dialog's own copy of the overlay and shows it. Check-box, shape and
 * colour handlers write straight into the copy's first location, and the loading_ flag keeps them
 * quiet while the code itself fills controls. Apply checks the state number, then Validate reads
 * the fields and stores the copy through the document. Close tells the window, hides the dialog
 * and destroys it, and closing_ keeps that from happening twice.
 */
#include "images/overlay_dialog_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/listbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

#include "document/nivra_document.h"
#include "document/view_notify.h"
#include "images/movable_controls_wx.h"
#include "images/resources_wx.h"
#include "platform/prompt.h"
#include "platform/utf8_string_wx.h"
#include "shell/color_control_wx.h"
#include "shell/format_bar_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"

namespace nivra {

namespace {

// Caption of the warnings shown when a field fails validation or a store fails.
constexpr const char* kOverlayError = "Overlay Error";

// The sixteen custom colours of the colour chooser, kept for the run.
wxColourData& CustomColours() {
  // Function-local static built on the first call and shared by every dialog in the run, so custom
  // colours picked in one chooser are offered in the next.
  static wxColourData data;
  return data;
}

// Shows or hides |w|; a control made by the code also its container in the
// dialog's layout.
void ShowIf(wxWindow* w, bool show) {
  if (w == nullptr)
    return;
  w->Show(show);
  wxWindow* parent = w->GetParent();
  // The container is hidden with the control only when the control is its sole child, and never
  // when it is a top-level window, so the dialog itself is never hidden this way.
  if (parent != nullptr && !parent->IsTopLevel() && parent->GetChildren().GetCount() == 1)
    parent->Show(show);
}

// A validator that rejects any typed character not in |chars|.
wxTextValidator CharFilter(const wxString& chars) {
  wxTextValidator v(wxFILTER_INCLUDE_CHAR_LIST);
  v.SetCharIncludes(chars);
  return v;
}

// Makes dialogs for the opener hook. When Open fails, the dialog has already closed and destroyed
// itself, so nullptr is returned and the pointer is not used again.
class TOverlayDialogOpener : public TOverlayEditorOpener {
 public:
  TOverlayEditor* OpenOverlayEditor(TNivraImageWindow& window, const TImageOverlay& overlay,
                                    bool isNew, const TImageOverlay* parent,
                                    uint32_t locationId) override {
    auto* dialog = new TModifyOverlayDialog(window, overlay, isNew, parent, locationId);
    if (!dialog->Open())
      return nullptr;
    return dialog;
  }
};

}  // namespace

void InstallOverlayDialog() {
  // Static, so the pointer handed to SetOverlayEditorOpener stays valid for the whole run.
  static TOverlayDialogOpener opener;
  SetOverlayEditorOpener(&opener);
}

TModifyOverlayDialog::TModifyOverlayDialog(TNivraImageWindow& window, const TImageOverlay& overlay,
                                           bool isNew, const TImageOverlay* parent,
                                           uint32_t insertAfter)
    : window_(window), overlay_(overlay), insertAfter_(insertAfter), isNew_(isNew) {
  // The copy's window member is cleared; Reload does the same to an overlay it reads again.
  overlay_.window = nullptr;
  // Place() always returns locations.front(), so the copy needs at least one location even for an
  // overlay with none.
  if (overlay_.locations.empty())
    overlay_.locations.emplace_back();
  // Only the parent's first location id is kept; ParentOverlay looks the parent up again through
  // the window on each use.
  if (parent != nullptr && !parent->locations.empty())
    parentId_ = parent->locations.front().id;
  LoadImageResources();
  // Loads the dialog layout into this object. The custom controls below are then attached at the
  // resource placeholders named in each call.
  wxXmlResource::Get()->LoadDialog(this, &window, "ModifyOverlayDialog");
  text_ = new TNivraRichEdit(this, wxID_ANY);
  text_->SetMinSize(wxSize(300, 80));
  wxXmlResource::Get()->AttachUnknownControl("IDC_OVL_TEXT", text_, this);
  // The format bar reaches the rich edit through this lambda, so it always acts on text_.
  bar_ = new TFormatBar(this, wxID_ANY, [this]() -> TRichEdit20* { return text_; });
  bar_->Realize();
  wxXmlResource::Get()->AttachUnknownControl("IDC_OVL_FORMAT_BAR", bar_, this);
  const wxString shapes[] = {"&Rectangle", "&Ellipse"};
  // Selection 0 is the rectangle and 1 the ellipse; LoadValues and OnShape rely on this order.
  shape_ = new wxRadioBox(this, wxID_ANY, "Hotspot Shape", wxDefaultPosition, wxDefaultSize, 2,
                          shapes, 2);
  wxXmlResource::Get()->AttachUnknownControl("IDC_OVL_SHAPE", shape_, this);
  swatch_ = new TColorControl(this, wxID_ANY, 0, TPlainColourRule::kOwnColourBit);
  wxXmlResource::Get()->AttachUnknownControl("IDC_OVL_SWATCH", swatch_, this);
  textLabel_ = XRCCTRL(*this, "IDC_OVL_TEXT_LABEL", wxStaticText);
  fieldLabel_ = XRCCTRL(*this, "IDC_OVL_FIELD_LABEL", wxStaticText);
  field_ = XRCCTRL(*this, "IDC_OVL_FIELD", wxTextCtrl);
  listButton_ = XRCCTRL(*this, "IDC_OVL_LIST_BUTTON", wxButton);
  list_ = XRCCTRL(*this, "IDC_OVL_KEYWORDS", wxListBox);
  centre_ = XRCCTRL(*this, "IDC_OVL_CENTRE", wxCheckBox);
  comments_ = XRCCTRL(*this, "IDC_OVL_COMMENTS", wxCheckBox);
  omit_ = XRCCTRL(*this, "IDC_OVL_OMIT", wxCheckBox);
  integral_ = XRCCTRL(*this, "IDC_OVL_INTEGRAL", wxCheckBox);
  colour_ = XRCCTRL(*this, "IDC_OVL_COLOUR", wxButton);
  x_ = XRCCTRL(*this, "IDC_OVL_X", wxTextCtrl);
  y_ = XRCCTRL(*this, "IDC_OVL_Y", wxTextCtrl);
  w_ = XRCCTRL(*this, "IDC_OVL_W", wxTextCtrl);
  h_ = XRCCTRL(*this, "IDC_OVL_H", wxTextCtrl);
  hUnits_ = XRCCTRL(*this, "IDC_OVL_H_UNITS", wxStaticText);
  spacing_ = XRCCTRL(*this, "IDC_OVL_SPACING", wxButton);

  // The Cancel, close and Dismiss paths all go through Close(true), and OK goes through
  // Close(false).
  Bind(wxEVT_BUTTON, &TModifyOverlayDialog::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TModifyOverlayDialog::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_BUTTON, &TModifyOverlayDialog::OnApply, this, wxID_APPLY);
  Bind(wxEVT_CLOSE_WINDOW, &TModifyOverlayDialog::OnClose, this);
  // The four check boxes share one handler, which tells them apart by the event's source object.
  for (wxCheckBox* c : {centre_, comments_, omit_, integral_})
    c->Bind(wxEVT_CHECKBOX, &TModifyOverlayDialog::OnOption, this);
  shape_->Bind(wxEVT_RADIOBOX, &TModifyOverlayDialog::OnShape, this);
  colour_->Bind(wxEVT_BUTTON, &TModifyOverlayDialog::OnColour, this);
  spacing_->Bind(wxEVT_BUTTON, &TModifyOverlayDialog::OnSpacing, this);
  listButton_->Bind(wxEVT_BUTTON, &TModifyOverlayDialog::OnList, this);
  list_->Bind(wxEVT_LISTBOX_DCLICK, &TModifyOverlayDialog::OnListDoubleClick, this);
  // Leaving the height field converts its text with UpdateHeight.
  h_->Bind(wxEVT_KILL_FOCUS, &TModifyOverlayDialog::OnHeightFocus, this);
  for (wxTextCtrl* t : {x_, y_, w_, h_, field_})
    t->Bind(wxEVT_TEXT, &TModifyOverlayDialog::OnTextChanged, this);
}

// Close sets closing_ after it has told the window, so the window is told here only when the
// dialog is destroyed without Close.
TModifyOverlayDialog::~TModifyOverlayDialog() {
  // A dialog that closed has told its window already; the window may be
  // going away itself by now.
  if (!closing_)
    window_.OverlayEditorClosed(this);
}

// A button block edit reports kButtonBlockId in place of a location id; otherwise the id is that
// of the first location, or 0 when there is none.
uint32_t TModifyOverlayDialog::EditedLocationId() const {
  if (overlay_.kind == kOverlayButtonBlock)
    return kButtonBlockId;
  return overlay_.locations.empty() ? 0 : overlay_.locations.front().id;
}

TImageOverlay* TModifyOverlayDialog::ParentOverlay() const {
  // parentId_ 0 means the overlay has no parent, so no lookup is made.
  return parentId_ != 0 ? window_.OverlayWithId(parentId_) : nullptr;
}

// The order matters: Configure sets visibility and validators before LoadValues fills the fields,
// and the size hints and layout come after both, so the dialog fits only the controls that are
// shown.
bool TModifyOverlayDialog::Open() {
  const TImageOverlay* parent = ParentOverlay();
  config_ = ConfigureOverlayDialog(overlay_.kind,
                                   parent != nullptr && parent->HasLocationId(kImageNotesButtonId));
  // On this path Close(true) destroys the dialog, so the caller must drop the pointer when false
  // is returned.
  if (config_.closes ||
      (overlay_.kind == kOverlayButtonBlock && window_.GetButtonAlignment() == kAlignUnaligned)) {
    Close(true);
    return false;
  }
  Configure();
  SetTitle();
  LoadValues();
  GetSizer()->SetSizeHints(this);
  Layout();
  SetupResizing();
  CentreOnParent();
  Show();
  // The first field to type into.
  if (isNew_ && field_->IsShown())
    field_->SetFocus();
  else if (text_->IsEnabled() && text_->IsShown())
    text_->SetFocus();
  else if (x_->IsEnabled())
    x_->SetFocus();
  return true;
}

void TModifyOverlayDialog::Configure() {
  const TOverlayDialogConfig& c = config_;
  textLabel_->SetLabel(WxFromUtf8(c.textLabel));
  fieldLabel_->SetLabel(WxFromUtf8(c.fieldLabel));
  ShowIf(fieldLabel_, c.fieldShown);
  ShowIf(field_, c.fieldShown);
  ShowIf(listButton_, c.keywordField);
  // A value accepts signs, digits, dot and slash, a state number only digits, and units
  // coordinates may also contain '~'. Height alone accepts a minus sign.
  if (c.valueFilter)
    field_->SetValidator(CharFilter("-+0123456789./"));
  else if (overlay_.kind == kOverlayState)
    field_->SetValidator(CharFilter("0123456789"));
  if (c.unitsFilter) {
    x_->SetValidator(CharFilter("0123456789~"));
    y_->SetValidator(CharFilter("0123456789~"));
  } else {
    x_->SetValidator(CharFilter("0123456789"));
    y_->SetValidator(CharFilter("0123456789"));
  }
  w_->SetValidator(CharFilter("0123456789"));
  h_->SetValidator(CharFilter("-0123456789"));
  text_->Enable(c.textEnabled);
  bar_->Enable(c.textEnabled);
  ShowIf(text_, !c.hotspot);
  ShowIf(bar_, !c.hotspot);
  centre_->Enable(c.centreEnabled);
  comments_->Enable(c.commentsEnabled);
  omit_->Enable(c.omitEnabled);
  integral_->Enable(c.integralEnabled);
  w_->Enable(c.widthEnabled);
  h_->Enable(c.heightEnabled);
  ShowIf(spacing_, c.spacingShown);
  // For hotspots the centre and comments check boxes are reused as the pop-up and custom colour
  // switches, and the text controls make way for the shape box.
  if (c.hotspot) {
    centre_->SetLabel("&Pop up");
    comments_->SetLabel("&Use custom color");
    ShowIf(omit_, false);
    ShowIf(integral_, false);
    ShowIf(textLabel_, false);
    ShowIf(text_, false);
    ShowIf(bar_, false);
    ShowIf(shape_, true);
  } else {
    ShowIf(shape_, false);
  }
  // Keyword text goes into the field here, whereas states and values are filled by LoadValues.
  if (overlay_.kind == kOverlayKeyword)
    field_->ChangeValue(WxFromUtf8(overlay_.keywordText));
}

void TModifyOverlayDialog::SetTitle() {
  const TImageOverlay* parent = ParentOverlay();
  // -1 stands for no parent. The state number and value range text are filled only for a parent of
  // that kind, and the current title stays when OverlayDialogTitle returns nothing.
  int32_t parentKind = -1;
  uint32_t stateNumber = 0;
  std::string valueText;
  if (parent != nullptr) {
    parentKind = parent->kind;
    if (parent->kind == kOverlayState && window_.Document() != nullptr)
      stateNumber = window_.Document()->GetStateNumber(window_.SubjectId(), parent->state);
    if (parent->kind == kOverlayValue)
      valueText = parent->FormatValueRange();
  }
  if (std::optional<std::string> title =
          OverlayDialogTitle(overlay_.kind, isNew_, parentKind, stateNumber, valueText))
    wxDialog::SetTitle(WxFromUtf8(*title));
}

TLineUnits TModifyOverlayDialog::LineUnits() const {
  TLineUnits u;
  // Feature overlays ask for text height with argument 2 and all other kinds with 0. The
  // const_cast is needed because this method is const and the window call is not.
  u.lineHeight = const_cast<TNivraImageWindow&>(window_).GetOverlayTextHeight(
      overlay_.kind == kOverlayFeature ? 2 : 0);
  u.imageHeight = window_.ImageHeight();
  return u;
}

void TModifyOverlayDialog::ShowHeightRange() {
  const bool lines = !config_.hotspot && (Place().options & kOptIntegralHeight) != 0;
  hUnits_->SetLabel(lines ? "lines" : "image units");
  // The units label is shown only while the height field is enabled.
  ShowIf(hUnits_, h_->IsEnabled());
}

void TModifyOverlayDialog::LoadValues() {
  // loading_ makes OnOption, OnShape and UpdateHeight ignore the changes made while the controls
  // are filled.
  loading_ = true;
  TOverlayLoc& p = Place();
  if (!config_.hotspot)
    text_->TextToRtf(overlay_.text, false);
  if (config_.hotspot) {
    shape_->SetSelection(p.shape == kShapeEllipse ? 1 : 0);
    const bool popup = (p.options & kHotspotPopup) != 0;
    const bool own = (p.options & kHotspotOwnColour) != 0;
    centre_->SetValue(popup);
    comments_->SetValue(own);
    colour_->Enable(own);
    swatch_->SetColor(p.options);
    ShowIf(comments_, popup);
    ShowIf(swatch_, popup);
    ShowIf(colour_, popup);
  } else {
    centre_->SetValue((p.options & kOptCentre) != 0);
    comments_->SetValue((p.options & kOptKeepComments) != 0);
    // Keep comments can be changed only while Omit text is off, in line with OnOption.
    comments_->Enable(config_.commentsEnabled && (p.options & kOptOmitText) == 0);
    omit_->SetValue((p.options & kOptOmitText) != 0);
    integral_->SetValue((p.options & kOptIntegralHeight) != 0);
    ShowIf(swatch_, false);
  }
  TNivraDocument* doc = window_.Document();
  if (overlay_.kind == kOverlayState && doc != nullptr) {
    // oldState_ remembers the state number at load time; CheckStateNumber skips the in-use check
    // when the typed number equals it. A value of 0 or less leaves the field empty.
    oldState_ = static_cast<int32_t>(doc->GetStateNumber(window_.SubjectId(), overlay_.state));
    field_->ChangeValue(oldState_ > 0 ? wxString::Format("%d", oldState_) : wxString());
  } else if (overlay_.kind == kOverlayValue) {
    field_->ChangeValue(WxFromUtf8(overlay_.FormatValueRange()));
  }
  const bool units = overlay_.kind == kOverlayUnits;
  x_->ChangeValue(WxFromUtf8(ShowCoordinate(p.x, units)));
  y_->ChangeValue(WxFromUtf8(ShowCoordinate(p.y, units)));
  if (overlay_.kind == kOverlayButtonBlock) {
    const int32_t a = window_.GetButtonAlignment();
    if (a == kAlignUnaligned) {
      loading_ = false;
      // Deferred to the event loop, so the dialog is not closed and destroyed while LoadValues is
      // still running.
      CallAfter([this] { Close(true); });
      return;
    }
    // A horizontal block edits only its width and a vertical block only its height.
    w_->Enable(a == kAlignHorizontal);
    h_->Enable(a == kAlignVertical);
  }
  if (w_->IsEnabled())
    w_->ChangeValue(wxString::Format("%d", p.width));
  if (h_->IsEnabled()) {
    // A negative stored height is taken as a height in lines: the integral flag is set, and the
    // field shows LinesFromHeight of it rather than image units.
    if (p.height < 0)
      p.options |= kOptIntegralHeight;
    const bool lines = !config_.hotspot && (p.options & kOptIntegralHeight) != 0;
    integral_->SetValue(lines && !config_.hotspot);
    h_->ChangeValue(wxString::Format(
        "%d", lines ? LinesFromHeight(p.height, LineUnits()) : static_cast<int>(p.height)));
  }
  ShowHeightRange();
  loading_ = false;
}

void TModifyOverlayDialog::Reload() {
  // Reads again only what the kind edits: a block's extent, a hotspot's single location, or the
  // whole overlay when it is already stored. A new overlay keeps what was typed, and the controls
  // are refilled in every case.
  TVOImageDesc* image = window_.Image();
  if (image == nullptr)
    return;
  if (overlay_.kind == kOverlayButtonBlock) {
    if (TButtonBlock* block = window_.ButtonBlock())
      overlay_.locations.front() = block->GetBlockLocation();
  } else if (overlay_.kind == kOverlayHotspot) {
    TOverlayLoc fresh;
    if (image->GetLocation(Place().id, fresh))
      overlay_.locations.front() = fresh;
  } else if (!isNew_) {
    TImageOverlay fresh;
    if (image->ReadOverlay(Place().id, fresh)) {
      fresh.window = nullptr;
      overlay_ = fresh;
    }
  }
  LoadValues();
}

void TModifyOverlayDialog::OnTextChanged(wxCommandEvent& event) {
  // Skip lets the text control go on with its default handling.
  event.Skip();
}

void TModifyOverlayDialog::OnOption(wxCommandEvent& event) {
  if (loading_)
    return;
  TOverlayLoc& p = Place();
  // Sets or clears one option bit; for example options 0b0101 with bit 0b0100 turned off gives
  // 0b0001.
  const auto set = [&p](uint32_t bit, bool on) {
    p.options = on ? (p.options | bit) : (p.options & ~bit);
  };
  wxObject* from = event.GetEventObject();
  if (config_.hotspot) {
    if (from == centre_) {
      set(kHotspotPopup, centre_->GetValue());
      ShowIf(comments_, centre_->GetValue());
      ShowIf(swatch_, centre_->GetValue());
      ShowIf(colour_, centre_->GetValue());
      // The pop-up switch shows or hides controls, so the layout has to be redone.
      Layout();
    } else if (from == comments_) {
      set(kHotspotOwnColour, comments_->GetValue());
      colour_->Enable(comments_->GetValue());
      swatch_->SetColor(p.options);
    }
    return;
  }
  if (from == centre_) {
    set(kOptCentre, centre_->GetValue());
  } else if (from == comments_) {
    set(kOptKeepComments, comments_->GetValue());
  } else if (from == omit_) {
    set(kOptOmitText, omit_->GetValue());
    comments_->Enable(config_.commentsEnabled && !omit_->GetValue());
  } else if (from == integral_) {
    set(kOptIntegralHeight, integral_->GetValue());
    // Changing units relabels the height and forces the typed height to be converted again.
    ShowHeightRange();
    UpdateHeight(true);
  }
}

void TModifyOverlayDialog::UpdateHeight(bool force) {
  if (loading_ || !h_->IsEnabled())
    return;
  TOverlayLoc& p = Place();
  // The rules function works from the typed text, the units flag and the stored height, and
  // |force| is passed on from the unit toggle. Nothing is written when it reports no change.
  const THeightUpdate u =
      nivra::UpdateHeight(Utf8FromWx(h_->GetValue()), force, (p.options & kOptIntegralHeight) != 0,
                          config_.hotspot, p.height, LineUnits());
  if (!u.changed)
    return;
  p.height = u.height;
  loading_ = true;
  // The field shows the magnitude, so a stored height of -4 appears as 4.
  h_->ChangeValue(wxString::Format("%d", u.height < 0 ? -u.height : u.height));
  loading_ = false;
}

void TModifyOverlayDialog::OnHeightFocus(wxFocusEvent& event) {
  event.Skip();
  UpdateHeight(false);
}

void TModifyOverlayDialog::OnShape(wxCommandEvent&) {
  if (config_.hotspot && !loading_)
    Place().shape = shape_->GetSelection() == 1 ? kShapeEllipse : kShapeRectangle;
}

void TModifyOverlayDialog::OnColour(wxCommandEvent&) {
  TOverlayLoc& p = Place();
  wxColourData& data = CustomColours();
  const uint32_t c = p.options & kHotspotColourMask;
  // Unpacks the colour bits with red in the low byte, green in the next and blue in the third: c =
  // 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
  data.SetColour(wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  wxColourDialog chooser(this, &data);
  // A cancelled chooser leaves the options and the saved custom colours as they were.
  if (chooser.ShowModal() != wxID_OK)
    return;
  data = chooser.GetColourData();
  const wxColour chosen = data.GetColour();
  // Packs the chosen colour back in the same byte order and also sets kHotspotOwnColour.
  p.options = (p.options & ~kHotspotColourMask) |
              (static_cast<uint32_t>(chosen.Red()) | (static_cast<uint32_t>(chosen.Green()) << 8) |
               (static_cast<uint32_t>(chosen.Blue()) << 16)) |
              kHotspotOwnColour;
  swatch_->SetColor(p.options);
}

void TModifyOverlayDialog::OnSpacing(wxCommandEvent&) {
  TButtonBlock* block = window_.ButtonBlock();
  if (block == nullptr)
    return;
  // The block writes its default spacing into the place, and the width and height fields are then
  // refreshed from it.
  block->DefaultSpacing(Place());
  loading_ = true;
  w_->ChangeValue(wxString::Format("%d", Place().width));
  h_->ChangeValue(wxString::Format("%d", Place().height));
  loading_ = false;
}

void TModifyOverlayDialog::ShowList(bool show) {
  listShown_ = show;
  // The keyword list takes the place of the option check boxes, so they are hidden while it is
  // open.
  for (wxWindow* w : {static_cast<wxWindow*>(centre_), static_cast<wxWindow*>(comments_),
                      static_cast<wxWindow*>(omit_), static_cast<wxWindow*>(integral_)})
    ShowIf(w, !show);
  if (show) {
    // The keywords of this image's keyword overlays, and which of them the
    // typed ones name.
    std::vector<std::string> texts;
    for (const auto& o : window_.Overlays()) {
      if (o->kind == kOverlayKeyword)
        texts.push_back(o->keywordText);
    }
    // The typed text is added as well, so its keywords are among the entries; MatchKeywords then
    // selects every entry the typed text names.
    texts.push_back(Utf8FromWx(field_->GetValue()));
    const std::vector<std::string> entries = KeywordListEntries(texts);
    list_->Clear();
    for (const std::string& e : entries)
      list_->Append(WxFromUtf8(e));
    for (size_t i : MatchKeywords(entries, Utf8FromWx(field_->GetValue())))
      list_->SetSelection(static_cast<int>(i));
  }
  list_->Enable(show);
  ShowIf(list_, show);
  Layout();
  if (show)
    list_->SetFocus();
  else
    field_->SetFocus();
}

void TModifyOverlayDialog::OnList(wxCommandEvent&) {
  ShowList(!listShown_);
}

void TModifyOverlayDialog::OnListDoubleClick(wxCommandEvent&) {
  ShowList(false);
}

bool TModifyOverlayDialog::Failed(const std::string& text, const std::string& caption,
                                  wxWindow* focus) {
  // Warns, then focuses the field at fault and selects its text. It always returns false, so
  // callers can write return Failed(...).
  AskUser(text, caption, PromptButtons::kOk, PromptIcon::kWarning, this);
  if (focus != nullptr) {
    focus->SetFocus();
    if (auto* t = dynamic_cast<wxTextCtrl*>(focus))
      t->SelectAll();
  }
  return false;
}

bool TModifyOverlayDialog::CheckStateNumber() {
  if (overlay_.kind != kOverlayState)
    return true;
  TNivraDocument* doc = window_.Document();
  const std::string typed = Utf8FromWx(field_->GetValue());
  const std::optional<int16_t> n = ReadCoordinate(typed, false);
  // Accepts only 1 to the subject's state count. With four states a typed 5 fails, while an empty
  // field passes and leaves the state unchanged.
  if (doc == nullptr || !n || *n < 1 ||
      static_cast<uint32_t>(*n) > doc->GetStateCount(window_.SubjectId()))
    return typed.empty() ? true
                         : Failed("The state number must lie between 1 and the number of states.",
                                  "Invalid Entry", field_);
  // A changed number is checked with StateNumberAccepted against the first unused state at or
  // after it before the change is allowed.
  if (*n != oldState_ && !StateNumberAccepted(*n, oldState_, window_.FirstUnusedState(*n - 1)))
    return Failed(kStateInUseText, kStateInUseCaption, field_);
  const int32_t id = doc->GetStateId(window_.SubjectId(), static_cast<uint32_t>(*n));
  // No message is shown when the number maps to no state id.
  if (id == -1)
    return false;
  overlay_.state = id;
  return true;
}

void TModifyOverlayDialog::ReadTexts() {
  if (config_.textEnabled && !config_.hotspot)
    overlay_.text = EscapeAngleBrackets(text_->RtfToText());
  if (overlay_.kind == kOverlayValue) {
    const TValueRange r = ReadValueText(Utf8FromWx(field_->GetValue()));
    overlay_.lowValue = r.low;
    overlay_.lowDecimals = r.lowDecimals;
    overlay_.highValue = r.high;
    overlay_.highDecimals = r.highDecimals;
  } else if (overlay_.kind == kOverlayKeyword) {
    overlay_.keywordText = Utf8FromWx(field_->GetValue());
  }
}

// Required fields come first, then the pending height conversion, then X, Y and W. Only after all
// three parse are they written into the place, followed by the texts, and the copy is then stored
// in the way its kind needs.
bool TModifyOverlayDialog::Validate() {
  const TImageOverlay* parent = ParentOverlay();
  const bool parentNotes = parent != nullptr && parent->HasLocationId(kImageNotesButtonId);
  const bool textEmpty = config_.textEnabled && text_->GetUtf8Text().empty();
  if (std::optional<TDialogError> e =
          CheckRequired(overlay_.kind, field_->GetValue().empty(), textEmpty, parentNotes))
    return Failed(e->text, kOverlayError,
                  e->field == TDialogField::kField ? static_cast<wxWindow*>(field_) : text_);
  UpdateHeight(false);
  const bool units = overlay_.kind == kOverlayUnits;
  TOverlayLoc& p = Place();
  const std::optional<int16_t> x = ReadCoordinate(Utf8FromWx(x_->GetValue()), units);
  const std::optional<int16_t> y = ReadCoordinate(Utf8FromWx(y_->GetValue()), units);
  if (!x)
    return Failed("X must be a number from 0 to 1000.", kOverlayError, x_);
  if (!y)
    return Failed("Y must be a number from 0 to 1000.", kOverlayError, y_);
  // When the width field is disabled, the current width is kept.
  std::optional<int16_t> w = p.width;
  if (w_->IsEnabled()) {
    w = ReadCoordinate(Utf8FromWx(w_->GetValue()), false);
    if (!w)
      return Failed("W must be a number from 0 to 1000.", kOverlayError, w_);
  }
  p.x = *x;
  p.y = *y;
  p.width = *w;
  ReadTexts();

  TNivraDocument* doc = window_.Document();
  TVOImageDesc* image = window_.Image();
  if (doc == nullptr || image == nullptr)
    return Failed("The overlay could not be stored.", kOverlayError, nullptr);
  if (overlay_.kind == kOverlayButtonBlock) {
    // Once the block has been applied, a later cancel no longer deletes the parent button, because
    // Close deletes it only while isNew_ is set.
    isNew_ = false;
    if (TImageOverlay* notes = ParentOverlay();
        notes != nullptr && parentNotes && notes->text != overlay_.text) {
      TImageOverlay changed(*notes);
      changed.window = nullptr;
      changed.text = overlay_.text;
      // The dialog's text belongs to the parent notes overlay, which is rewritten only when the
      // text differs. The dialog is passed as the notification's sender, the same pointer that
      // Sender() returns.
      doc->WriteOverlay(image, kImageNotesButtonId, changed, true, TViewNotifyArg{-1, this});
    }
    TButtonBlock* block = window_.ButtonBlock();
    // With no block selected, the block for the parent's button control is selected first.
    if (block == nullptr) {
      if (TImageOverlay* anchor = ParentOverlay()) {
        if (auto* button = dynamic_cast<TMovingButton*>(anchor->locations.front().control.get()))
          window_.SelectBlockFor(*button);
      }
      block = window_.ButtonBlock();
    }
    if (block == nullptr || !block->ApplyLocation(p))
      return Failed("The button block could not be placed.", kOverlayError, nullptr);
    return true;
  }
  if (isNew_) {
    uint32_t after = insertAfter_;
    // When insertAfter_ is 0, a hotspot goes after its owner's last location and any other overlay
    // after the window's last overlay.
    if (after == 0) {
      const TImageOverlay* owner = ParentOverlay();
      after = overlay_.kind == kOverlayHotspot && owner != nullptr ? owner->locations.back().id
                                                                   : window_.LastOverlayId(true);
    }
    TImageOverlay added(overlay_);
    if (overlay_.kind == kOverlayHotspot && ParentOverlay() == nullptr)
      return Failed("The overlay could not be stored.", kOverlayError, nullptr);
    const uint32_t id = doc->AddOverlay(image, added, after);
    // An id of 0 from AddOverlay means the add failed. On success the place takes the new id, so
    // later Applies update the overlay rather than add it again.
    if (id == 0)
      return Failed("The overlay could not be stored.", kOverlayError, nullptr);
    p.id = id;
    isNew_ = false;
    SetTitle();
    return true;
  }
  bool stored;
  // A hotspot stores only its location, while other kinds rewrite the whole overlay.
  if (config_.hotspot)
    stored = doc->UpdateOverlayLocation(image, p.id, p, kOverlayHotspot);
  else
    stored = doc->WriteOverlay(image, p.id, overlay_, true, TViewNotifyArg{-1, this});
  if (!stored)
    return Failed("The overlay could not be stored.", kOverlayError, nullptr);
  return true;
}

bool TModifyOverlayDialog::Apply() {
  // Short-circuits, so Validate stores nothing when the state number fails.
  return CheckStateNumber() && Validate();
}

void TModifyOverlayDialog::OnOk(wxCommandEvent&) {
  // While the keyword list is open, OK and Cancel only close the list.
  if (listShown_) {
    ShowList(false);
    return;
  }
  if (Apply())
    Close(false);
}

void TModifyOverlayDialog::OnApply(wxCommandEvent&) {
  Apply();
}

void TModifyOverlayDialog::OnCancel(wxCommandEvent&) {
  if (listShown_) {
    ShowList(false);
    return;
  }
  Close(true);
}

void TModifyOverlayDialog::OnClose(wxCloseEvent&) {
  Close(true);
}

void TModifyOverlayDialog::Close(bool cancelled) {
  // Makes repeated calls harmless, such as a close event arriving while the dialog is being
  // closed.
  if (closing_)
    return;
  closing_ = true;
  // A new Image notes block given up: the button that made it goes too.
  if (cancelled && isNew_ && overlay_.kind == kOverlayButtonBlock && parentId_ != 0) {
    if (TVOImageDesc* image = window_.Image(); image != nullptr && window_.Document() != nullptr)
      window_.Document()->DeleteOverlay(
          image, parentId_,
          ParentOverlay() != nullptr ? ParentOverlay()->kind : kOverlayImageNotes);
  }
  window_.OverlayEditorClosed(this);
  MarkClosing();
  Hide();
  Destroy();
}

void TModifyOverlayDialog::Dismiss() {
  // A close asked for by the window counts as a cancel.
  Close(true);
}

}  // namespace nivra
