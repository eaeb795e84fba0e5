// The resizable dialog base: children move and stretch in proportion to the
// client size, and take one of two fonts (a small one for labels, buttons
// and one-line fields that shrinks until one chosen label fits, and a large
// one for content controls).
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "shell/resize_layout.h"

namespace nivra {

class TResizeDialog : public wxDialog {
 public:
  // `fitControlId`: the control whose label the small font must fit (0: none).
  explicit TResizeDialog(int fitControlId = 0) : fitControlId_(fitControlId) {}

  // Records every child as laid out now and applies the shared window font.
  // Call once the controls exist (after loading the dialog's resource).
  void SetupResizing();

  // Records one child (again), e.g. after code moved it.
  void RecordChild(wxWindow* child);
  void UpdateChild(wxWindow* child);

  void SetSmallFont(const wxFont& font);
  void SetLargeFont(const wxFont& font);
  // Applies the dialog font: large as given, small at nine tenths.
  void ApplyFont(const wxFont& font);
  // Shrinks the small font until the fit control's label fits.
  void FitSmallFont();

  const wxFont& FittedFont() const { return fitted_; }
  double ScaleX() const { return scaleX_; }
  double ScaleY() const { return scaleY_; }

  // Tells the dialog that it is going away: resizing stops.
  void MarkClosing() { closing_ = true; }

 protected:
  static ResizeChildKind KindOf(wxWindow* child);

 private:
  struct Child {
    wxWindow* window;
    ResizeRecord record;
  };
  void OnSize(wxSizeEvent& e);
  void OnCharHook(wxKeyEvent& e);

  int fitControlId_;
  bool closing_ = false;
  bool set_up_ = false;
  std::vector<Child> children_;
  wxSize initial_, current_;
  double scaleX_ = 1.0, scaleY_ = 1.0;
  wxFont small_, large_, fitted_;
};

}  // namespace nivra
