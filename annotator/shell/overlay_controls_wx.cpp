/*
 * Implements the controls a figure window draws for overlays: a wrapped, scrollable text box, a
 * native text field for entered values and a painted push button, with the factory table that maps
 * control kinds to them. Each control reads and writes its TOverlayControlInfo (text, box, chosen
 * and focus flags) and asks its TFigureWindow for layout, metrics, fonts and design mode. A text
 * box lays out through LayoutTextBox with a screen measurer made on demand and dropped whenever
 * the box is placed or laid out again. In design mode a press requests selection; in preview the
 * box toggles chosen, the field takes typing and a button sends a command on release.
 */
#include "annotator/shell/overlay_controls_wx.h"

#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "annotator/core/overlay_font.h"
#include "images/layout_rect_wx.h"
#include "images/overlay_controls_wx.h"
#include "images/overlay_draw_wx.h"
#include "util/cp1252.h"

namespace kelvarn {

using nivra::LayoutRectFromWx;
using nivra::ToWxRect;
namespace {

// The font of an overlay type on |window|; the system's font when the data
// set gives none (as the text heights are measured).
wxFont ControlFont(const TFigureWindow& window, int32_t type) {
  const wxFont font = window.GetOverlayFont(FontKindOfType(type));
  // A font that is not OK falls back to the system font, so drawing always gets a usable font.
  return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
}

}  // namespace

// Converts each character to its code page 1252 byte. A character with no code in that page
// becomes '?', so the result always has one byte per character.
std::string DataSetBytes(const wxString& text) {
  std::string out;
  for (wxUniChar c : text) {
    const int b = nivra::UnicodeToCp1252(static_cast<char32_t>(c.GetValue()));
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

void PaintBoxText(wxDC& dc, const wxRect& client, const TTextBoxLayout& layout, const wxFont& font,
                  const wxColour& ink, int32_t textHeight, int scroll) {
  // An empty or inverted client area draws nothing.
  if (client.width <= 0 || client.height <= 0)
    return;
  wxDCClipper clip(dc, client);
  dc.SetFont(font);
  dc.SetTextForeground(ink);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // The height is at least 1, so the lines always move down the box.
  const int th = std::max(1, textHeight);
  // The first line starts at the layout's text offset inside the client area, moved up by the
  // scroll.
  int y = client.y + layout.text.top - scroll;
  for (std::string_view line : SplitLines(layout.wrapped)) {
    // Only lines that overlap the client area are drawn. For example, with client y 10, height 40
    // and line height 16, a line at y -5 is drawn (11 > 10) and a line at y 50 is skipped (50 < 50
    // fails).
    if (y + th > client.y && y < client.GetBottom() + 1)
      dc.DrawText(FigureText(line), client.x + layout.text.left, y);
    y += th;
  }
}

// --- Measuring ---

TScreenTextMeasurer::TScreenTextMeasurer(std::string text, int32_t textHeight, const wxFont& font)
    : TPlainTextMeasurer(std::move(text), textHeight), font_(font) {}

int32_t TScreenTextMeasurer::TextWidth(std::string_view part) {
  // An empty part measures 0 without making a screen DC. Every other call makes one with the box's
  // font.
  if (part.empty())
    return 0;
  wxScreenDC dc;
  dc.SetFont(font_);
  return dc.GetTextExtent(FigureText(part)).x;
}

void DrawSizingFrame(wxDC& dc, const wxRect& outer, int thickness) {
  if (thickness <= 0)
    return;
  // The four bands of the frame are filled in the border colour, then a dark outline is drawn over
  // the outer rectangle.
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER);
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(face));
  dc.DrawRectangle(outer.x, outer.y, outer.width, thickness);
  dc.DrawRectangle(outer.x, outer.GetBottom() + 1 - thickness, outer.width, thickness);
  dc.DrawRectangle(outer.x, outer.y, thickness, outer.height);
  dc.DrawRectangle(outer.GetRight() + 1 - thickness, outer.y, thickness, outer.height);
  dc.SetPen(wxPen(dark));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(outer);
}

// --- TTextBox ---

TTextBox::TTextBox(TFigureWindow& window, TOverlayControlInfo& info, const TFigureControlArgs& args,
                   bool movable)
    : TFigureControl(window, info),
      selectable_(args.selectable),
      centred_(args.centred),
      heightInLines_(args.heightInLines),
      movable_(movable) {}

TTextBox::~TTextBox() = default;

bool TTextBox::Create() {
  // The text height is read before the base Create so the first layout already uses it.
  info_.textHeight = window_.GetOverlayTextHeight(FontKindOfType(info_.type));
  return TFigureControl::Create();
}

TTextBoxParams TTextBox::Params() const {
  TTextBoxParams p;
  p.layout = &window_.ImageLayout();
  p.designMode = window_.DesignMode();
  p.box = info_.box;
  p.heightInLines = heightInLines_;
  p.centred = centred_;
  p.movable = movable_;
  p.textHeight = info_.textHeight;
  p.metrics = window_.Metrics();
  return p;
}

wxFont TTextBox::Font() const {
  return ControlFont(window_, info_.type);
}

void TTextBox::RunLayout(const TLayoutRect& window) {
  // The measurer is built from the text and font at this moment. The previous layout's scroll bar
  // choice is passed back to LayoutTextBox.
  if (!measurer_)
    measurer_ = std::make_unique<TScreenTextMeasurer>(info_.text, info_.textHeight, Font());
  layout_ = LayoutTextBox(Params(), *measurer_, window, layout_.scrollBar);
  // The scroll is clamped to the new range, so text that got shorter never leaves the view past
  // its end.
  scroll_ = std::clamp(scroll_, 0, layout_.scrollRange);
  TFigureControl::SetRect(ToWxRect(layout_.window));
  Invalidate();
}

int32_t TTextBox::WidestWord() {
  // Shares the measurer with RunLayout, so whichever runs first builds it.
  if (!measurer_)
    measurer_ = std::make_unique<TScreenTextMeasurer>(info_.text, info_.textHeight, Font());
  return measurer_->MaxWordWidth();
}

void TTextBox::SetRect(const wxRect&) {
  // A new place: the words are measured again.
  measurer_.reset();
  // The rectangle passed in is not used; PlaceTextBox derives the place from the overlay's box and
  // the window's layout.
  RunLayout(PlaceTextBox(Params()));
}

void TTextBox::Layout(wxSize) {
  measurer_.reset();
  // Lays out again within the current rect_ with freshly measured words.
  RunLayout(LayoutRectFromWx(rect_));
}

wxRect TTextBox::ClientRect() const {
  // Each side is deflated by the frame size, and the scroll bar's width comes off the right when
  // the layout has a bar.
  const TLayoutSize nc = TextBoxFrame(Params());
  wxRect r = rect_;
  r.Deflate(nc.width, nc.height);
  if (layout_.scrollBar)
    r.width -= window_.Metrics().vScrollWidth;
  return r;
}

void TTextBox::Paint(wxDC& dc, wxPoint scroll, bool focused) {
  wxRect box = rect_;
  box.Offset(-scroll);
  wxRect client = ClientRect();
  client.Offset(-scroll);
  if (movable_) {
    // The sizing frame outside the box's own border.
    const int thickness = window_.Metrics().frameX - window_.Metrics().borderX;
    DrawSizingFrame(dc, box, thickness);
    box.Deflate(thickness, thickness);
  }
  nivra::TBoxLook look;
  look.selected = info_.chosen;
  look.dottedBorder = selectable_ && focused;
  look.border = window_.Metrics().borderX;
  nivra::DrawBoxFrame(dc, box, look);

  if (layout_.scrollBar) {
    const wxRect track(client.GetRight() + 1, client.y, window_.Metrics().vScrollWidth,
                       client.height);
    // The thumb shows the visible height against the visible height plus the scroll range.
    nivra::DrawBoxScrollBar(dc, track, scroll_, client.height, client.height + layout_.scrollRange);
  }

  // Grey for a state, value or keyword box of its own while others carry
  // marked hotspots: it has none to click.
  bool grey = false;
  if (!info_.chosen && window_.HasMarkedHotspots() &&
      (info_.type == kOverlayState || info_.type == kOverlayValue ||
       info_.type == kOverlayKeyword)) {
    grey = std::none_of(window_.Hotspots().begin(), window_.Hotspots().end(),
                        [&](const auto& h) { return h->Id() == info_.id; });
  }
  // Chosen text is white on the selected face; otherwise it is grey when there is no hotspot to
  // click, and black in every other case.
  const wxColour ink = info_.chosen ? *wxWHITE : grey ? wxColour(128, 128, 128) : *wxBLACK;
  PaintBoxText(dc, client, layout_, Font(), ink, info_.textHeight, scroll_);
  if (focused)
    nivra::DrawCaret(dc, client.GetTopLeft() + wxPoint(1, 1));
}

void TTextBox::ScrollBy(int pixels) {
  // The target is clamped to [0, scrollRange], and no change means no repaint. For example, scroll
  // 10, range 30 and +40 pixels give 30.
  const int to = std::clamp(scroll_ + pixels, 0, layout_.scrollRange);
  if (to == scroll_)
    return;
  scroll_ = to;
  Invalidate();
}

bool TTextBox::KeyDown(const wxKeyEvent& event) {
  // Control-key combinations are left to the window.
  if (event.ControlDown())
    return false;
  const int th = std::max(1, info_.textHeight);
  switch (event.GetKeyCode()) {
    case WXK_TAB:
      window_.FocusNextControl(event.ShiftDown());
      return true;
    // Not consumed, so the window can treat them as its default and cancel keys.
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_ESCAPE:
      return false;
    case WXK_SPACE:
      // Space toggles chosen only in preview on a selectable box, but it is consumed in every
      // case.
      if (!window_.DesignMode() && selectable_) {
        info_.chosen = !info_.chosen;
        Invalidate();
      }
      return true;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      // A page is the number of visible lines times the line height.
      ScrollBy(-layout_.visibleLines * th);
      return true;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      ScrollBy(layout_.visibleLines * th);
      return true;
    case WXK_LEFT:
    case WXK_UP:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_UP:
      ScrollBy(-th);
      return true;
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_DOWN:
      ScrollBy(th);
      return true;
    default:
      return false;
  }
}

void TTextBox::LeftDown(wxPoint) {
  // In design mode a press only asks the window to select this overlay.
  if (window_.DesignMode()) {
    window_.RequestSelect(info_.id);
    return;
  }
  if (selectable_) {
    info_.chosen = !info_.chosen;
    Invalidate();
  }
}

void TTextBox::DoubleClick(wxPoint) {
  // Sets chosen rather than toggling, so whatever the preceding press did, the box ends chosen.
  if (!window_.DesignMode() && selectable_) {
    info_.chosen = true;
    Invalidate();
  }
}

void TTextBox::FocusChanged(bool focused) {
  info_.focus = focused;
  Invalidate();
}

// --- TEnterBox ---

TEnterBox::TEnterBox(TFigureWindow& window, TOverlayControlInfo& info,
                     const TFigureControlArgs& args)
    : TFigureControl(window, info), heightInLines_(args.heightInLines) {}

TEnterBox::~TEnterBox() {
  // With no field, Create never made one and there is no typed text to keep.
  if (field_ == nullptr)
    return;
  // What was typed is the node's text from now on: a rebuilt field shows it.
  info_.text = DataSetBytes(field_->GetValue());
  field_->Destroy();
}

bool TEnterBox::Create() {
  // The field is made once; later Create calls reuse it. It stays hidden until PlaceField shows
  // it.
  if (field_ == nullptr) {
    field_ = new wxTextCtrl(window_.Canvas(), wxID_ANY, FigureText(info_.text), wxDefaultPosition,
                            wxDefaultSize, wxBORDER_SIMPLE | wxTE_PROCESS_TAB);
    field_->Hide();
    field_->SetFont(ControlFont(window_, info_.type));
    // Typing only in preview mode.
    field_->SetEditable(!window_.DesignMode());
    field_->Bind(wxEVT_KEY_DOWN, &TEnterBox::OnKeyDown, this);
    field_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      if (!window_.DesignMode()) {
        event.Skip();
        return;
      }
      // In design mode a press selects instead of placing the cursor.
      window_.FocusControl(info_.id);
      window_.RequestSelect(info_.id);
      // The pending select runs after this event is handled and is not skipped, so the field never
      // takes the press.
      window_.CallAfter([w = &window_] { w->RunPendingSelect(); });
    });
    field_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
      event.Skip();
      // The check keeps FocusControl from running again when the window already has this control
      // focused.
      if (window_.FocusedId() != info_.id)
        window_.FocusControl(info_.id);
    });
  }
  return TFigureControl::Create();
}

void TEnterBox::OnKeyDown(wxKeyEvent& event) {
  if (event.ControlDown()) {
    // Control keys go to the window's own key handler; other keys except Tab are skipped on to the
    // field for typing.
    window_.EvKeyDown(event);
    return;
  }
  if (event.GetKeyCode() == WXK_TAB) {
    window_.FocusNextControl(event.ShiftDown());
    return;
  }
  event.Skip();
}

// The rectangle passed in is not used. PlaceEntryField derives the place, and centred and movable
// keep their default values here.
void TEnterBox::SetRect(const wxRect&) {
  TTextBoxParams p;
  p.layout = &window_.ImageLayout();
  p.designMode = window_.DesignMode();
  p.box = info_.box;
  p.heightInLines = heightInLines_;
  p.textHeight = info_.textHeight;
  p.metrics = window_.Metrics();
  TFigureControl::SetRect(ToWxRect(PlaceEntryField(p)));
  PlaceField();
}

void TEnterBox::PlaceField() {
  if (field_ == nullptr)
    return;
  wxRect r = rect_;
  // rect_ is in figure coordinates, so the native field is moved by the canvas scroll to land
  // where the figure shows it.
  r.Offset(-window_.Canvas()->ScrollPosition());
  field_->SetSize(r);
  field_->Show(shown_);
}

void TEnterBox::Show(bool show) {
  TFigureControl::Show(show);
  PlaceField();
}

void TEnterBox::Scrolled() {
  PlaceField();
}

void TEnterBox::Paint(wxDC&, wxPoint, bool) {
  // The field draws itself.
}

void TEnterBox::FocusChanged(bool focused) {
  info_.focus = focused;
  if (field_ == nullptr)
    return;
  // Keyboard focus is moved only when it is not already where it belongs, which avoids focus
  // events feeding back through FocusControl.
  if (focused && wxWindow::FindFocus() != field_)
    field_->SetFocus();
  else if (!focused && wxWindow::FindFocus() == field_)
    window_.Canvas()->SetFocus();
}

void TEnterBox::LeftDown(wxPoint) {
  if (window_.DesignMode())
    window_.RequestSelect(info_.id);
}

// --- TFixedButton ---

TFixedButton::TFixedButton(TFigureWindow& window, TOverlayControlInfo& info,
                           const TFigureControlArgs& args)
    : TFigureControl(window, info), isDefault_(args.defaultButton) {}

int TFixedButton::CommandId() const {
  return nivra::ButtonCommandId(info_.type);
}

void TFixedButton::SetRect(const wxRect& rect) {
  const TImageLayout& l = window_.ImageLayout();
  wxRect r = rect;
  // Only a scaled picture in preview moves the button. In design mode the raw rectangle is used.
  if (l.scaled && !window_.DesignMode()) {
    // Its pixel size kept, its place kept in relation to the scaled
    // picture.
    const TLayoutPoint p = ScaledButtonPosition(l, info_.box, {r.width, r.height}, {r.x, r.y});
    r.SetPosition(wxPoint(p.x, p.y));
  }
  TFigureControl::SetRect(r);
}

bool TFixedButton::IsDefault() const {
  // A focused button of any type is drawn as the default.
  if (window_.FocusedId() == info_.id)
    return true;
  if (info_.type != kOverlayOk)
    return false;
  // OK is the default whenever no other button has the focus.
  const TTextBoxNode* focused = window_.FindControl(window_.FocusedId());
  return focused == nullptr || !IsPushButtonType(focused->type);
}

void TFixedButton::Paint(wxDC& dc, wxPoint scroll, bool focused) {
  wxRect r = rect_;
  r.Offset(-scroll);
  PaintFace(dc, r, focused);
}

void TFixedButton::PaintFace(wxDC& dc, const wxRect& r, bool focused) const {
  wxString label = FigureText(info_.text);
  if (label.empty()) {
    static const char* const kLabels[] = {"OK", "Cancel", "Notes", "Image notes"};
    // The label table is indexed by type minus kOverlayOk, which takes the push button types as
    // consecutive from OK in this order.
    if (IsPushButtonType(info_.type))
      label = kLabels[info_.type - kOverlayOk];
  }
  // A double ampersand becomes a literal ampersand and single ones are dropped. For example, "Save
  // && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save & Quit".
  label.Replace("&&", "\x01");
  label.Replace("&", "");
  label.Replace("\x01", "&");
  unsigned look = 0;
  if (IsDefault())
    look |= nivra::kButtonDefault;
  if (pressed_)
    look |= nivra::kButtonPressed;
  if (focused)
    look |= nivra::kButtonFocused;
  nivra::DrawOverlayButton(window_.Canvas(), dc, r, label, ControlFont(window_, info_.type), look);
}

bool TFixedButton::KeyDown(const wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_TAB && !event.ControlDown()) {
    window_.FocusNextControl(event.ShiftDown());
    return true;
  }
  return false;
}

void TFixedButton::LeftDown(wxPoint) {
  if (window_.DesignMode()) {
    window_.RequestSelect(info_.id);
    return;
  }
  // The press is drawn only in preview; the command waits for the release.
  pressed_ = true;
  Invalidate();
}

void TFixedButton::LeftUp(wxPoint, bool inside) {
  if (!pressed_)
    return;
  pressed_ = false;
  Invalidate();
  // Releasing outside the button drops the press without sending a command.
  if (!inside)
    return;
  // OK and Cancel reach the window as Return and Escape.
  wxCommandEvent command(wxEVT_BUTTON, CommandId());
  command.SetEventObject(&window_);
  window_.ProcessWindowEvent(command);
}

void TFixedButton::FocusChanged(bool focused) {
  info_.focus = focused;
  // The default look moves with the focus: every button repaints.
  for (const auto& n : window_.Controls()) {
    // Each push button repaints, since the default look depends on which control has the focus.
    if (n->Control() != nullptr && IsPushButtonType(n->type))
      n->Control()->Invalidate();
  }
}

// --- The program's table ---

void InstallOverlayControls(TFigureControlFactory& factory) {
  // Each entry builds a fresh control that refers to the window and to the info it is given.
  factory.Set(TFigureControlKind::kTextBox,
              [](TFigureWindow& w, TOverlayControlInfo& info, const TFigureControlArgs& args) {
                return std::make_unique<TTextBox>(w, info, args);
              });
  factory.Set(TFigureControlKind::kEnterBox,
              [](TFigureWindow& w, TOverlayControlInfo& info, const TFigureControlArgs& args) {
                return std::make_unique<TEnterBox>(w, info, args);
              });
  factory.Set(TFigureControlKind::kFixedButton,
              [](TFigureWindow& w, TOverlayControlInfo& info, const TFigureControlArgs& args) {
                return std::make_unique<TFixedButton>(w, info, args);
              });
}

}  // namespace kelvarn
