/*
 * SetupResizing records each child's rectangle divided by the present scale, with flags chosen
 * from its control kind. OnSize then derives the scale from the client size against the size at
 * setup and places every recorded child with LayoutRect. The large font goes to large-font
 * children and nested resizable dialogs; the small font is refit to the fit control's label and
 * set on small-font children.
 */
#include "shell/resize_dialog_wx.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "shell/mdi_frame_wx.h"

namespace nivra {

// The order matters: a TResizeDialog is also a wxDialog, so it is tested first. Unlisted controls
// count as content.
ResizeChildKind TResizeDialog::KindOf(wxWindow* w) {
  if (dynamic_cast<TResizeDialog*>(w) != nullptr)
    return ResizeChildKind::kNestedResizeDialog;
  if (dynamic_cast<wxDialog*>(w) != nullptr)
    return ResizeChildKind::kNestedDialog;
  if (dynamic_cast<wxSpinButton*>(w) != nullptr)
    return ResizeChildKind::kSpinButton;
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
    return t->IsMultiLine() ? ResizeChildKind::kContent : ResizeChildKind::kSingleLineEdit;
  }
  if (dynamic_cast<wxStaticText*>(w) != nullptr || dynamic_cast<wxButton*>(w) != nullptr ||
      dynamic_cast<wxNotebook*>(w) != nullptr || dynamic_cast<wxCheckBox*>(w) != nullptr ||
      dynamic_cast<wxComboBox*>(w) != nullptr || dynamic_cast<wxChoice*>(w) != nullptr ||
      dynamic_cast<wxStaticBox*>(w) != nullptr) {
    return ResizeChildKind::kCompact;
  }
  return ResizeChildKind::kContent;
}

void TResizeDialog::SetupResizing() {
  // The scale returns to 1, so the rectangles recorded now become the reference; a later call
  // re-bases on the layout of that moment.
  initial_ = current_ = GetClientSize();
  scaleX_ = scaleY_ = 1.0;
  children_.clear();
  for (wxWindow* c : GetChildren())
    RecordChild(c);
  // set_up_ keeps a second call from binding the handlers twice.
  if (!set_up_) {
    Bind(wxEVT_SIZE, &TResizeDialog::OnSize, this);
    Bind(wxEVT_CHAR_HOOK, &TResizeDialog::OnCharHook, this);
    set_up_ = true;
  }
  ApplyFont(SharedWindowFont());
}

void TResizeDialog::RecordChild(wxWindow* child) {
  if (child == nullptr || child->IsTopLevel())
    return;
  wxRect r = child->GetRect();
  ResizeRecord rec;
  rec.rect = RecordRect({r.x, r.y, r.width, r.height}, scaleX_, scaleY_);
  rec.flags = ResizeFlagsFor(KindOf(child));
  children_.push_back(Child{child, rec});
}

void TResizeDialog::UpdateChild(wxWindow* child) {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [child](const Child& c) { return c.window == child; }),
                  children_.end());
  RecordChild(child);
}

void TResizeDialog::OnSize(wxSizeEvent& e) {
  e.Skip();
  wxSize s = GetClientSize();
  // Also skipped when the size at setup was zero in either direction, which would divide by zero.
  if (closing_ || IsIconized() || s == current_ || initial_.x <= 0 || initial_.y <= 0)
    return;
  current_ = s;
  scaleX_ = static_cast<double>(s.x) / initial_.x;
  scaleY_ = static_cast<double>(s.y) / initial_.y;
  for (const Child& c : children_) {
    ResizeRect r = LayoutRect(c.record, scaleX_, scaleY_);
    c.window->SetSize(r.x, r.y, r.width, r.height);
  }
  FitSmallFont();
  Refresh();
}

void TResizeDialog::ApplyFont(const wxFont& font) {
  if (!font.IsOk())
    return;
  SetLargeFont(font);
  wxFont small = font;
  int ph = font.GetPixelSize().y;
  if (ph > 0) {
    // The pixel height is passed negated, as a character height, and negated back: 16 px gives
    // SmallFontHeight(-16) = -14, so 14 px.
    small.SetPixelSize(wxSize(0, -SmallFontHeight(-ph)));
  } else {
    small.SetFractionalPointSize(font.GetFractionalPointSize() * 9 / 10);
  }
  SetSmallFont(small);
}

void TResizeDialog::SetLargeFont(const wxFont& font) {
  large_ = font;
  for (const Child& c : children_) {
    // Nested resizable dialogs pass the large font on to their own children; other nested dialogs
    // get nothing here.
    if (c.record.flags & kResizeNested) {
      if (auto* d = dynamic_cast<TResizeDialog*>(c.window))
        d->SetLargeFont(font);
    } else if (c.record.flags & kResizeLargeFont) {
      c.window->SetFont(font);
    }
  }
}

void TResizeDialog::SetSmallFont(const wxFont& font) {
  small_ = font;
  for (const Child& c : children_) {
    if (auto* d = dynamic_cast<TResizeDialog*>(c.window))
      d->SetSmallFont(font);
  }
  FitSmallFont();
}

void TResizeDialog::FitSmallFont() {
  // Each fit starts from the unshrunk small font, so a wider label can bring it back, but never
  // above it.
  wxFont f = small_.IsOk() ? small_ : *wxNORMAL_FONT;
  wxWindow* fit = fitControlId_ != 0 ? FindWindow(fitControlId_) : nullptr;
  if (fit != nullptr) {
    wxClientDC dc(fit);
    dc.SetFont(f);
    wxSize text = dc.GetTextExtent(fit->GetLabel());
    wxSize client = fit->GetClientSize();
    int h = f.GetPixelSize().y;
    if (h > 0) {
      // FitFontHeight answers with a negative height: a 14 px font whose label text is 200 wide in
      // a client 100 wide gives 6 px.
      int fitted = -FitFontHeight(h, text.x, client.x, client.y);
      if (fitted > 0 && fitted != h)
        f.SetPixelSize(wxSize(0, fitted));
    }
  }
  // Children are set again only when the fitted font changed.
  if (fitted_.IsOk() && fitted_ == f)
    return;
  fitted_ = f;
  for (const Child& c : children_) {
    if (c.record.flags & kResizeSmallFont)
      c.window->SetFont(f);
  }
}

void TResizeDialog::OnCharHook(wxKeyEvent& e) {
  // Ctrl+Tab belongs to the focused control (tab controls switch pages),
  // and Enter stays in multi-line fields that want it.
  if (e.GetKeyCode() == WXK_TAB && e.ControlDown()) {
    // Together with Skip, this lets the key go on to the focused control.
    e.DoAllowNextEvent();
    e.Skip();
    return;
  }
  e.Skip();
}

}  // namespace nivra
