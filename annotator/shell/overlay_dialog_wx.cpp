/*
 * Builds the overlay property dialog from its XRC layout, puts the colour sample and the text
 * preview in their placeholders, and fills the controls in SetUp from the page the rules give for
 * the overlay's type. The change handlers write text, state, value, option, shape and colour edits
 * straight into the overlay copy and refresh the preview. Place edits are only marked and stored
 * at OK, and height edits are taken when the field loses focus. Hotspot pen and shape changes go
 * to the site at once. OK runs the required-entry and state checks and then each field's
 * TRuleValidator. The colour chooser is a replaceable function-local static.
 */
#include "annotator/shell/overlay_dialog_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/validate.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>

#include "annotator/core/kelvaron_settings.h"
#include "annotator/core/overlay_font.h"
#include "annotator/shell/dialog_colour_wx.h"
#include "annotator/shell/overlay_controls_wx.h"
#include "annotator/shell/overlay_dialog_resources_wx.h"
#include "images/overlay_draw_wx.h"
#include "platform/prompt.h"
#include "platform/utf8_string_wx.h"
#include "shell/color_control_wx.h"
#include "shell/window_utils_wx.h"

namespace kelvarn {

namespace {

// Besides marking an empty colour sample, it is also tested as bits: a pop-up colour with none of
// these bits set counts as a colour to use.
constexpr uint32_t kNoColour = kNoCustomColour;

using nivra::Utf8FromWx;
using nivra::WxFromUtf8;

// A field's check at OK by a rule of the dialog's rules (and, for texts
// that go into the data set, the characters a directives file can hold).
// Its message goes through the prompt; the field then gets the focus with
// its text selected. Hidden and disabled fields pass, as they take no
// input.
class TRuleValidator : public wxValidator {
 public:
  // When |storable| is set, the character check runs only after the rule passes, so the rule's
  // message wins.
  TRuleValidator(TFieldRule rule, bool storable) : rule_(std::move(rule)), storable_(storable) {}
  // SetValidator stores a copy made through Clone, so each field keeps its own rule and flag.
  wxObject* Clone() const override { return new TRuleValidator(*this); }
  // Nothing is moved between window and data here, because the dialog's own handlers write edits
  // into the overlay.
  bool TransferToWindow() override { return true; }
  bool TransferFromWindow() override { return true; }

  bool Validate(wxWindow*) override {
    // Any window that is not a text field passes.
    auto* field = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (field == nullptr || !field->IsEnabled() || !field->IsShown())
      return true;
    const std::string text = Utf8FromWx(field->GetValue());
    std::optional<std::string> message = CheckField(rule_, text);
    if (!message && storable_ && !StorableText(text))
      message = kBadCharacterMessage;
    if (!message)
      return true;
    nivra::AskUser(*message, "Invalid Entry", nivra::PromptButtons::kOk,
                   nivra::PromptIcon::kWarning, field);
    field->SetFocus();
    field->SelectAll();
    return false;
  }

 private:
  TFieldRule rule_;
  bool storable_;
};

// Empty until SetColourChooser sets it; while it is empty, ChooseColour falls back to the
// toolkit's dialog.
TColourChooser& Chooser() {
  static TColourChooser chooser;
  return chooser;
}

// Every shape other than the ellipse counts as a rectangle.
bool IsRectangle(const TOverlay& o) {
  return o.box().shape != kShapeEllipse;
}

}  // namespace

// AttachUnknownControl reparents |control| into a holder in place of the placeholder. The holder
// is given the control's least size so the sizer leaves room for it. No sizing is done when the
// parent is the dialog itself.
void AttachControl(wxWindow* dialog, const char* name, wxWindow* control) {
  wxXmlResource::Get()->AttachUnknownControl(name, control, dialog);
  if (wxWindow* holder = control->GetParent(); holder != dialog) {
    holder->SetMinSize(control->GetMinSize());
    holder->SetSize(control->GetMinSize());
  }
}

// The holder is hidden as well, so a hidden control leaves no empty space. This only applies when
// the parent is not the top-level dialog.
void ShowWithHolder(wxWindow* control, bool show) {
  control->Show(show);
  if (wxWindow* holder = control->GetParent(); !holder->IsTopLevel())
    holder->Show(show);
}

// --- Colours ---

wxColourData& ProgramColourData() {
  // The lambda runs on the first call only, so the user's custom colours persist between dialogs.
  // The loop reads sixteen entries of DefaultCustomColours.
  static wxColourData data = [] {
    wxColourData d;
    d.SetChooseFull(true);
    const auto& colours = DefaultCustomColours();
    for (int i = 0; i < 16; ++i) {
      wxColour c;
      c.SetRGB(colours[i]);
      d.SetCustomColour(i, c);
    }
    return d;
  }();
  return data;
}

std::optional<uint32_t> ChooseColour(wxWindow* parent, uint32_t colour) {
  if (Chooser())
    return Chooser()(parent, colour);
  wxColourData& data = ProgramColourData();
  wxColour start;
  // Masking keeps the flag bits of a box word out of the toolkit's colour.
  start.SetRGB(colour & kBoxColourMask);
  data.SetColour(start);
  wxColourDialog dialog(parent, &data);
  if (dialog.ShowModal() != wxID_OK)
    return std::nullopt;
  // Copying the data back keeps any custom colours the user changed for the next chooser.
  data = dialog.GetColourData();
  return static_cast<uint32_t>(data.GetColour().GetRGB()) & kBoxColourMask;
}

TColourChooser SetColourChooser(TColourChooser chooser) {
  // The old chooser is moved out and returned so a caller, such as a test, can restore it later.
  TColourChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

// --- TPreviewBox ---

TPreviewBox::TPreviewBox(wxWindow* parent, int32_t textHeight)
    : wxWindow(parent, wxID_ANY), textHeight_(std::max(1, textHeight)) {
  // The paint handler clears the whole box itself, which this background style requires for the
  // buffered paint context.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Three lines and the border, as the dialog's preview shows them.
  const int border = ToolkitMetrics().borderY;
  // For example, with borderY 2 and a text height of 13 the least size is 300 by 2*2+3*13+1 = 44
  // pixels.
  SetMinSize(wxSize(300, 2 * border + 3 * textHeight_ + 1));
  Bind(wxEVT_PAINT, &TPreviewBox::OnPaint, this);
  // The layout depends on the client size, so a resize lays out and repaints again. Skip lets the
  // default size handling go on.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    Relayout();
    Refresh();
    e.Skip();
  });
}

void TPreviewBox::SetText(std::string text, const wxFont& font, bool centred, bool heightInLines) {
  text_ = std::move(text);
  // An invalid font falls back to the system font so the measurer always has a font.
  font_ = font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
  centred_ = centred;
  heightInLines_ = heightInLines;
  Relayout();
  Refresh();
}

void TPreviewBox::Relayout() {
  const wxSize size = GetClientSize();
  TTextBoxParams p;
  p.layout = nullptr;  // the box is in pixels
  // The client size is clamped to at least 2 pixels, so a 0 by 0 window before its first layout is
  // laid out as 2 by 2.
  p.box = {0, 0, std::max(2, size.x), std::max(2, size.y)};
  p.centred = centred_;
  p.textHeight = textHeight_;
  p.metrics = ToolkitMetrics();
  TScreenTextMeasurer measurer(text_, textHeight_, font_);
  // layout_.window, which OnPaint frames, comes from LayoutTextBox using the placement
  // PlaceTextBox gives for the same parameters.
  layout_ = LayoutTextBox(p, measurer, PlaceTextBox(p), false);
}

void TPreviewBox::OnPaint(wxPaintEvent&) {
  // Counted on every paint so a caller can wait until the box has drawn.
  ++paints_;
  wxAutoBufferedPaintDC dc(this);
  // Cleared in the parent's colour so the area outside the frame matches the dialog.
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  const TLayoutRect& r = layout_.window;
  const wxRect box(r.left, r.top, r.width, r.height);
  nivra::TBoxLook look;
  look.border = ToolkitMetrics().borderX;
  nivra::DrawBoxFrame(dc, box, look);
  wxRect client = box;
  // The text is drawn inside the frame, inset by the border width on each side.
  client.Deflate(look.border, look.border);
  PaintBoxText(dc, client, layout_, font_, *wxBLACK, textHeight_, 0);
}

// --- TModifyOLDialog ---

TModifyOLDialog::TModifyOLDialog(wxWindow* parent, TOverlayDialogSite& site, TOverlay& overlay,
                                 const TOverlayDialogContext& context, bool adding,
                                 uint32_t popupColour)
    : site_(site),
      overlay_(overlay),
      context_(context),
      adding_(adding),
      popupColour_(popupColour) {
  // Must run before LoadDialog; calls after the first do nothing.
  LoadOverlayDialogResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "ModifyOLDialog");
  // The place fields sit inside the dimensions box: OK checks them too.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
  // page_ decides which controls are shown and what rules apply. The text height follows the font
  // kind of the overlay's type.
  page_ = OverlayPage(overlay_, context_, site_.ButtonAlignment());
  textHeight_ = site_.OverlayTextHeight(FontKindOfType(overlay_.type));

  sample_ =
      new nivra::TColorControl(this, wxID_ANY, kNoColour, nivra::TPlainColourRule::kTopByteClear);
  AttachControl(this, "ID_OL_SAMPLE", sample_);
  preview_ = new TPreviewBox(this, textHeight_);
  AttachControl(this, "ID_OL_PREVIEW", preview_);
  fieldLabel_ = XRCCTRL(*this, "ID_OL_FIELD_LABEL", wxStaticText);
  field_ = XRCCTRL(*this, "ID_OL_FIELD", wxTextCtrl);
  listButton_ = XRCCTRL(*this, "ID_OL_LIST_BUTTON", wxButton);
  textLabel_ = XRCCTRL(*this, "ID_OL_TEXT_LABEL", wxStaticText);
  text_ = XRCCTRL(*this, "ID_OL_TEXT", wxTextCtrl);
  rectangle_ = XRCCTRL(*this, "ID_OL_RECTANGLE", wxRadioButton);
  ellipse_ = XRCCTRL(*this, "ID_OL_ELLIPSE", wxRadioButton);
  centre_ = XRCCTRL(*this, "ID_OL_CENTRE", wxCheckBox);
  comments_ = XRCCTRL(*this, "ID_OL_COMMENTS", wxCheckBox);
  omit_ = XRCCTRL(*this, "ID_OL_OMIT", wxCheckBox);
  lines_ = XRCCTRL(*this, "ID_OL_LINES", wxCheckBox);
  colour_ = XRCCTRL(*this, "ID_OL_COLOUR", wxButton);
  list_ = XRCCTRL(*this, "ID_OL_KEYWORDS", wxListBox);
  x_ = XRCCTRL(*this, "ID_OL_X", wxTextCtrl);
  y_ = XRCCTRL(*this, "ID_OL_Y", wxTextCtrl);
  w_ = XRCCTRL(*this, "ID_OL_W", wxTextCtrl);
  h_ = XRCCTRL(*this, "ID_OL_H", wxTextCtrl);
  hUnit_ = XRCCTRL(*this, "ID_OL_H_UNIT", wxStaticText);
  spacing_ = XRCCTRL(*this, "ID_OL_SPACING", wxButton);
  previewLabel_ = XRCCTRL(*this, "ID_OL_PREVIEW_LABEL", wxStaticText);

  Bind(wxEVT_SHOW, &TModifyOLDialog::OnShow, this);
  Bind(wxEVT_BUTTON, &TModifyOLDialog::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TModifyOLDialog::OnCancel, this, wxID_CANCEL);
  text_->Bind(wxEVT_TEXT, &TModifyOLDialog::OnText, this);
  field_->Bind(wxEVT_TEXT, &TModifyOLDialog::OnField, this);
  // These handlers only mark the field as edited; the typed place is stored at OK.
  for (wxTextCtrl* t : {x_, y_, w_})
    t->Bind(wxEVT_TEXT, &TModifyOLDialog::OnPlace, this);
  // The height is converted when its field loses focus, not on each keystroke.
  h_->Bind(wxEVT_KILL_FOCUS, &TModifyOLDialog::OnHeightFocus, this);
  centre_->Bind(wxEVT_CHECKBOX, &TModifyOLDialog::OnCentre, this);
  comments_->Bind(wxEVT_CHECKBOX, &TModifyOLDialog::OnComments, this);
  omit_->Bind(wxEVT_CHECKBOX, &TModifyOLDialog::OnOmit, this);
  lines_->Bind(wxEVT_CHECKBOX, &TModifyOLDialog::OnLines, this);
  colour_->Bind(wxEVT_BUTTON, &TModifyOLDialog::OnColour, this);
  rectangle_->Bind(wxEVT_RADIOBUTTON, &TModifyOLDialog::OnShape, this);
  ellipse_->Bind(wxEVT_RADIOBUTTON, &TModifyOLDialog::OnShape, this);
  spacing_->Bind(wxEVT_BUTTON, &TModifyOLDialog::OnSpacing, this);
  listButton_->Bind(wxEVT_BUTTON, &TModifyOLDialog::OnList, this);
  list_->Bind(wxEVT_LISTBOX_DCLICK, &TModifyOLDialog::OnListDoubleClick, this);
  // A click toggles the name under it and leaves the others as they are
  // (the toolkit's list would select that name alone).
  list_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    const int i = list_->HitTest(e.GetPosition());
    if (i == wxNOT_FOUND) {
      // A click on no item goes to the toolkit. A click on an item is not skipped, which keeps the
      // toolkit from changing the selection itself.
      e.Skip();
      return;
    }
    if (list_->IsSelected(i))
      list_->Deselect(i);
    else
      list_->SetSelection(i);
    list_->SetFocus();
  });
  list_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) { CloseList(true); });

  // When the page closes, no controls are filled and Run returns wxID_CANCEL without showing the
  // dialog.
  if (!page_.closes)
    SetUp();
}

TModifyOLDialog::~TModifyOLDialog() = default;

// OnShow disables the site window on first show, and Run enables it again whatever the outcome.
// Every result other than wxID_OK, such as closing the window, is reported as wxID_CANCEL.
int TModifyOLDialog::Run() {
  if (page_.closes)
    return wxID_CANCEL;
  wxWindow* figure = site_.SiteWindow();
  nivra::CentreWindow(this, figure);
  const int result = ShowModal();
  if (figure != nullptr)
    figure->Enable();
  return result == wxID_OK ? wxID_OK : wxID_CANCEL;
}

// Values are filled with ChangeValue, which sends no text event, so OnText, OnField and OnPlace do
// not run and all edited flags stay false until the user types.
void TModifyOLDialog::SetUp() {
  const TOverlayPage& p = page_;
  const uint32_t flags = overlay_.flags;
  SetTitle(WxFromUtf8(OverlayDialogCaption(overlay_, adding_, context_.value)));
  textLabel_->SetLabel(WxFromUtf8(p.textLabel));
  fieldLabel_->SetLabel(WxFromUtf8(p.fieldLabel));
  commentsAllowed_ = p.comments;

  // The overlay's own text, or for a hotspot its shape.
  const bool fieldOn = p.field || p.list;
  // The field row shows for both field and keyword-list pages, but the list button only for a list
  // page.
  fieldLabel_->Show(fieldOn);
  field_->Show(fieldOn);
  listButton_->Show(p.list);
  textLabel_->Enable(p.text);
  text_->Enable(p.text);
  if (p.text && overlay_.text)
    text_->ChangeValue(FigureText(*overlay_.text));
  textLabel_->Show(!p.hotspot);
  text_->Show(!p.hotspot);
  // The sizer that holds the shape radio buttons is shown only for a hotspot.
  GetSizer()->Show(rectangle_->GetContainingSizer(), p.hotspot, true);
  if (p.hotspot) {
    ellipse_->SetValue(overlay_.box().shape == kShapeEllipse);
    rectangle_->SetValue(overlay_.box().shape != kShapeEllipse);
  }

  // The opening state number is kept so OK can tell a changed number from the one the overlay
  // already had.
  if (overlay_.type == kOverlayState) {
    stateAtOpen_ = overlay_.stateNumber;
    field_->ChangeValue(std::to_string(overlay_.stateNumber));
  } else if (fieldOn && overlay_.valueText) {
    field_->ChangeValue(FigureText(*overlay_.valueText));
  }
  if (p.list && context_.keywords != nullptr) {
    // keywordNames_ holds the normalised names in list order, so list index i is keywordNames_[i],
    // which ShowList and CloseList rely on.
    for (const std::string& name : context_.keywords->Names()) {
      keywordNames_.push_back(NormaliseKeywordName(name));
      list_->Append(FigureText(keywordNames_.back()));
    }
  }
  list_->Hide();
  list_->Disable();

  // Options: for a hotspot the pop-up mark and its colour instead.
  if (p.hotspot) {
    // On a hotspot the centre box stands for the pop-up mark and the comments box for the custom
    // colour. The same handlers branch on page_.hotspot.
    centre_->SetLabel("&Pop up");
    comments_->SetLabel("&Use custom color");
    const uint32_t box = overlay_.box().flags;
    const bool own = (box & kBoxOwnColour) != 0;
    comments_->SetValue(own);
    // The sample shows the box colour only while the own-colour bit is set.
    sample_->SetColor(own ? box & kBoxColourMask : kNoColour);
    colour_->Enable(own);
    centre_->SetValue((box & kBoxPopup) != 0);
    ShowColourControls((box & kBoxPopup) != 0);
    omit_->Hide();
    lines_->Hide();
  } else {
    ShowColourControls(false);
    centre_->SetValue((flags & kOptCentred) != 0);
    comments_->SetValue((flags & kOptKeepComments) != 0);
  }
  centre_->Enable(p.centre);
  comments_->Enable(p.comments);
  omit_->Enable(p.omit);
  // Omit is never checked for a hotspot. When it is checked, the comments box is disabled as
  // OnOmit does.
  omit_->SetValue(!p.hotspot && (flags & kOptNoDataText) != 0);
  if (omit_->GetValue())
    comments_->Disable();

  // Place and size.
  x_->ChangeValue(ShownCoordinate(overlay_, true, context_.value));
  y_->ChangeValue(ShownCoordinate(overlay_, false, context_.value));
  XRCCTRL(*this, "ID_OL_W_LABEL", wxStaticText)->Enable(p.width);
  w_->Enable(p.width);
  w_->ChangeValue(std::to_string(overlay_.box().w));
  lines_->Enable(p.lines);
  // A negative stored height turns on the height-in-lines mode when the page offers lines.
  if (p.lines && overlay_.box().h < 0)
    overlay_.flags |= kOptHeightInLines;
  ShowHeightMode();
  XRCCTRL(*this, "ID_OL_H_LABEL", wxStaticText)->Enable(p.height);
  h_->Enable(p.height);
  const bool inLines = p.lines && (overlay_.flags & kOptHeightInLines) != 0;
  h_->ChangeValue(std::to_string(ShownHeight(
      overlay_.box().h, inLines, {textHeight_, site_.ImageHeight(), ToolkitMetrics().borderY})));
  spacing_->Show(p.spacing);

  // Checks at OK.
  const bool storableField = overlay_.type == kOverlayValue || overlay_.type == kOverlayKeyword;
  field_->SetValidator(TRuleValidator(p.fieldRule, storableField));
  text_->SetValidator(TRuleValidator({}, true));
  x_->SetValidator(TRuleValidator(p.xyRule, false));
  y_->SetValidator(TRuleValidator(p.xyRule, false));
  w_->SetValidator(TRuleValidator(TFieldRule::Range(0, 1000), false));

  // The preview of the display text.
  previewLabel_->Show(p.preview);
  ShowWithHolder(preview_, p.preview);
  UpdatePreview();

  // Focus goes first to the field when adding an overlay that has one, else to the display text on
  // a non-hotspot text page, else to x.
  if (adding_ && fieldOn)
    firstControl_ = field_;
  else if (p.text && !p.hotspot)
    firstControl_ = text_;
  else
    firstControl_ = x_;

  PaintDialogBlue(this, {text_, field_, x_, y_, w_, h_, list_, preview_, sample_});
  // The dialog is sized to the controls that are now shown.
  GetSizer()->SetSizeHints(this);
  Layout();
}

void TModifyOLDialog::ShowColourControls(bool show) {
  // The comments box is hidden with the colour controls only on a hotspot, where it is the
  // custom-colour box.
  comments_->Show(show || !page_.hotspot);
  ShowWithHolder(sample_, show);
  colour_->Show(show);
  // Before the first show, SetUp sizes the dialog itself after all controls are set.
  if (IsShown())
    GetSizer()->SetSizeHints(this);
}

void TModifyOLDialog::ShowHeightMode() {
  const bool inLines = (overlay_.flags & kOptHeightInLines) != 0;
  lines_->SetValue(page_.lines && inLines);
  if (page_.lines) {
    // The height validator and unit change with the mode. Pages without a lines option keep a
    // fixed 0 to 1000 range.
    h_->SetValidator(TRuleValidator(HeightRule(inLines), false));
    hUnit_->SetLabel(inLines ? "lines" : "image units");
  } else {
    h_->SetValidator(TRuleValidator(TFieldRule::Range(0, 1000), false));
  }
  hUnit_->Show(page_.lines);
}

void TModifyOLDialog::UpdatePreview() {
  if (!page_.preview)
    return;
  std::optional<std::string> s;
  switch (overlay_.type) {
    case kOverlayItem:
      s = site_.ItemText(overlay_);
      break;
    case kOverlayFeature:
      s = site_.DescriptionText(overlay_, 0);
      break;
    case kOverlayState: {
      const int32_t n = overlay_.stateNumber;
      // A state number outside 1 to context_.value is passed as -1. For example, with a value of
      // 4, state 7 asks for description -1.
      s = site_.DescriptionText(overlay_, n < 1 || n > context_.value ? -1 : n);
      break;
    }
    case kOverlayValue:
    case kOverlayUnits:
      s = site_.DescriptionText(overlay_, 1);
      break;
    case kOverlayHeading:
      s = site_.HeadingText(overlay_);
      break;
    case kOverlayKeyword:
      s = site_.KeywordText(overlay_);
      break;
    default:
      s = overlay_.text;
      break;
  }
  // No display text shows as an empty preview.
  preview_->SetText(s ? *s : std::string(), site_.OverlayFont(FontKindOfType(overlay_.type)),
                    (overlay_.flags & kOptCentred) != 0, (overlay_.flags & kOptHeightInLines) != 0);
}

void TModifyOLDialog::OnShow(wxShowEvent& event) {
  event.Skip();
  // Only the first show focuses the first control and disables the site window.
  if (!event.IsShown() || !firstShow_)
    return;
  firstShow_ = false;
  FocusField(firstControl_);
  if (wxWindow* figure = site_.SiteWindow())
    figure->Disable();
}

void TModifyOLDialog::FocusField(wxWindow* field) {
  if (field == nullptr)
    return;
  field->SetFocus();
  if (auto* t = dynamic_cast<wxTextCtrl*>(field))
    t->SelectAll();
}

bool TModifyOLDialog::ShowError(const TOverlayDialogError& error) {
  nivra::AskUser(
      error.text, error.caption, nivra::PromptButtons::kOk,
      error.caption == "Overlay Error" ? nivra::PromptIcon::kWarning : nivra::PromptIcon::kNone,
      this);
  FocusField(error.field == TOverlayField::kField ? static_cast<wxWindow*>(field_) : text_);
  return false;
}

void TModifyOLDialog::OnOk(wxCommandEvent&) {
  // While the keyword list is open, OK takes the selected names and closes the list instead of the
  // dialog.
  if (listShown_) {
    CloseList(true);
    return;
  }
  const bool fieldEmpty = field_->GetValue().empty();
  if (auto e = CheckRequiredEntry(overlay_, fieldEmpty, text_->GetValue().empty())) {
    ShowError(*e);
    return;
  }
  // Only fields the user edited give their text, so untouched coordinates are passed as none.
  auto typed = [](bool edited, wxTextCtrl* t) {
    return edited ? std::optional<std::string>(Utf8FromWx(t->GetValue())) : std::nullopt;
  };
  StoreTypedPlace(overlay_, typed(xEdited_, x_), typed(yEdited_, y_), typed(wEdited_, w_));
  // CheckField returns no message for a valid field, so the state-in-use check runs only on a
  // well-formed number.
  if (overlay_.type == kOverlayState &&
      !CheckField(page_.fieldRule, Utf8FromWx(field_->GetValue()))) {
    const int32_t n = overlay_.stateNumber;
    if (auto e = CheckStateInUse(n, stateAtOpen_, site_.NextFreeState(n - 1, true))) {
      ShowError(*e);
      return;
    }
  }
  // The per-field validators run last, after the place has already been stored in the overlay.
  if (!Validate())
    return;
  EndModal(wxID_OK);
}

void TModifyOLDialog::OnCancel(wxCommandEvent&) {
  // Cancel with the list open closes the list without taking its selection.
  if (listShown_) {
    CloseList(false);
    return;
  }
  EndModal(wxID_CANCEL);
}

void TModifyOLDialog::OnText(wxCommandEvent&) {
  // Every keystroke is stored as data-set bytes and previewed.
  overlay_.text = DataSetBytes(text_->GetValue());
  UpdatePreview();
}

void TModifyOLDialog::OnField(wxCommandEvent&) {
  const wxString value = field_->GetValue();
  if (overlay_.type == kOverlayState)
    overlay_.stateNumber = LeadingNumber(Utf8FromWx(value));
  else
    overlay_.valueText = DataSetBytes(value);
  UpdatePreview();
}

void TModifyOLDialog::OnPlace(wxCommandEvent& event) {
  if (event.GetEventObject() == x_)
    xEdited_ = true;
  else if (event.GetEventObject() == y_)
    yEdited_ = true;
  else
    wEdited_ = true;
}

void TModifyOLDialog::OnHeightFocus(wxFocusEvent& event) {
  event.Skip();
  TakeH(false);
}

// TakeHeight converts the typed height with the text height, image height and border. The field is
// rewritten only when the result asks for it, showing the absolute value because a negative height
// marks lines.
void TModifyOLDialog::TakeH(bool modeChanged) {
  hEdited_ = true;
  const bool inLines = (overlay_.flags & kOptHeightInLines) != 0;
  const THeightTaken t =
      TakeHeight(Utf8FromWx(h_->GetValue()), modeChanged, inLines, overlay_.box().h,
                 {textHeight_, site_.ImageHeight(), ToolkitMetrics().borderY});
  overlay_.box().h = t.height;
  if (t.show)
    h_->ChangeValue(std::to_string(std::abs(t.height)));
}

void TModifyOLDialog::SetOutlinePen(const TOutlinePen& pen, bool xorMode) {
  // The redraw flag is passed only for ellipses.
  site_.SetHotspotPen(overlay_.id, pen, xorMode, !IsRectangle(overlay_));
}

void TModifyOLDialog::OnCentre(wxCommandEvent&) {
  if (!page_.hotspot) {
    if (centre_->GetValue())
      overlay_.flags |= kOptCentred;
    else
      overlay_.flags &= ~kOptCentred;
    UpdatePreview();
    return;
  }
  uint32_t& box = overlay_.box().flags;
  if (centre_->GetValue()) {
    box |= kBoxPopup;
    ShowColourControls(true);
    // A pop-up colour with none of the kNoColour bits set replaces the box's colour bits and
    // checks the custom-colour box. OnComments then sets the pen to match.
    if ((popupColour_ & kNoColour) == 0) {
      box = (box & ~kBoxColourMask) | (popupColour_ & kBoxColourMask);
      comments_->SetValue(true);
    } else {
      comments_->SetValue(false);
    }
    wxCommandEvent e;
    OnComments(e);
  } else {
    box &= ~kBoxPopup;
    ShowColourControls(false);
    // Without the pop-up mark, the outline returns to a black pen of width 1, drawn normally.
    SetOutlinePen(TOutlinePen{*wxBLACK, 1}, false);
  }
}

void TModifyOLDialog::OnComments(wxCommandEvent&) {
  if (!page_.hotspot) {
    if (comments_->GetValue())
      overlay_.flags |= kOptKeepComments;
    else
      overlay_.flags &= ~kOptKeepComments;
    UpdatePreview();
    return;
  }
  uint32_t& box = overlay_.box().flags;
  // With its own colour the outline is drawn in that colour at width 2. Without it the outline is
  // black at width 2 in xor mode.
  if (comments_->GetValue()) {
    sample_->SetColor(box & kBoxColourMask);
    box |= kBoxOwnColour;
    colour_->Enable();
    wxColour c;
    c.SetRGB(box & kBoxColourMask);
    SetOutlinePen(TOutlinePen{c, 2}, false);
  } else {
    sample_->SetColor(kNoColour);
    box &= ~kBoxOwnColour;
    colour_->Disable();
    SetOutlinePen(TOutlinePen{*wxBLACK, 2}, true);
  }
}

void TModifyOLDialog::OnOmit(wxCommandEvent&) {
  if (omit_->GetValue()) {
    overlay_.flags |= kOptNoDataText;
    comments_->Disable();
  } else {
    overlay_.flags &= ~kOptNoDataText;
    // Unchecking re-enables comments only if the page allows them.
    comments_->Enable(commentsAllowed_);
  }
  UpdatePreview();
}

void TModifyOLDialog::OnLines(wxCommandEvent&) {
  if (lines_->GetValue())
    overlay_.flags |= kOptHeightInLines;
  else
    overlay_.flags &= ~kOptHeightInLines;
  ShowHeightMode();
  // TakeH(true) converts the current height to the unit just chosen.
  TakeH(true);
  GetSizer()->SetSizeHints(this);
}

void TModifyOLDialog::OnColour(wxCommandEvent&) {
  uint32_t& box = overlay_.box().flags;
  const std::optional<uint32_t> chosen = ChooseColour(this, box & kBoxColourMask);
  // Cancel leaves the colour and the pen unchanged.
  if (!chosen)
    return;
  // The chosen colour replaces the colour bits and sets the own-colour bit.
  box = (box & ~kBoxColourMask) | (*chosen & kBoxColourMask) | kBoxOwnColour;
  sample_->SetColor(*chosen & kBoxColourMask);
  wxColour c;
  c.SetRGB(*chosen & kBoxColourMask);
  SetOutlinePen(TOutlinePen{c, 2}, false);
}

void TModifyOLDialog::OnShape(wxCommandEvent&) {
  const int32_t shape = ellipse_->GetValue() ? kShapeEllipse : kShapeRectangle;
  overlay_.box().shape = shape;
  // Redraws only when the new shape is an ellipse.
  site_.SetHotspotShape(overlay_.id, shape, shape == kShapeEllipse);
}

void TModifyOLDialog::OnSpacing(wxCommandEvent&) {
  const int alignment = site_.ButtonAlignment();
  if (alignment == 2) {
    // SetValue sends a text event, so OnPlace marks the width as edited.
    w_->SetValue(std::to_string(context_.value));
  } else if (alignment == 1) {
    // The height field has no text handler, so ChangeValue is followed by TakeH to store the
    // value.
    h_->ChangeValue(std::to_string(context_.value));
    TakeH(false);
  }
}

void TModifyOLDialog::OnList(wxCommandEvent&) {
  if (listShown_)
    CloseList(true);
  else
    ShowList();
}

void TModifyOLDialog::OnListDoubleClick(wxCommandEvent&) {
  CloseList(true);
}

void TModifyOLDialog::ShowList() {
  // The option boxes are hidden to make room for the list.
  for (wxCheckBox* c : {centre_, comments_, omit_, lines_})
    c->Hide();
  list_->Enable();
  list_->DeselectAll();
  // The names already in the field are preselected.
  for (size_t i : SelectKeywordNames(keywordNames_, Utf8FromWx(field_->GetValue())))
    list_->SetSelection(static_cast<int>(i));
  list_->Show();
  listShown_ = true;
  GetSizer()->SetSizeHints(this);
  list_->SetFocus();
}

void TModifyOLDialog::CloseList(bool take) {
  if (take) {
    wxArrayInt selected;
    list_->GetSelections(selected);
    std::vector<std::string> names;
    for (int i : selected)
      names.push_back(keywordNames_[static_cast<size_t>(i)]);
    const std::string joined = JoinKeywordNames(names);
    // An empty selection leaves the field and value as they were, so closing with nothing selected
    // never clears them.
    if (!joined.empty()) {
      overlay_.valueText = joined;
      field_->ChangeValue(FigureText(joined));
      UpdatePreview();
    }
  }
  field_->SetFocus();
  list_->Hide();
  list_->Disable();
  for (wxCheckBox* c : {centre_, comments_, omit_, lines_})
    c->Show();
  listShown_ = false;
  GetSizer()->SetSizeHints(this);
}

}  // namespace kelvarn
