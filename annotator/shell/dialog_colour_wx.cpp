/*
 * Sets the light blue on a dialog and walks its child windows recursively, colouring only static
 * texts, check boxes and group boxes. Windows listed in keep are skipped along with everything
 * below them.
 */
#include "annotator/shell/dialog_colour_wx.h"

#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace kelvarn {

namespace {

void PaintChildren(wxWindow* parent, const wxColour& colour,
                   std::initializer_list<const wxWindow*> keep) {
  for (wxWindow* child : parent->GetChildren()) {
    // A kept window is skipped before recursion, so its children keep their colours too.
    if (std::find(keep.begin(), keep.end(), child) != keep.end())
      continue;
    if (dynamic_cast<wxStaticText*>(child) != nullptr ||
        dynamic_cast<wxCheckBox*>(child) != nullptr || dynamic_cast<wxStaticBox*>(child) != nullptr)
      child->SetBackgroundColour(colour);
    // Top-level children such as owned dialogs are not descended into.
    if (!child->IsTopLevel())
      PaintChildren(child, colour, keep);
  }
}

}  // namespace

wxColour DialogBlue() {
  return wxColour(98, 194, 255);
}

void PaintDialogBlue(wxWindow* dialog, std::initializer_list<const wxWindow*> keep) {
  dialog->SetBackgroundColour(DialogBlue());
  PaintChildren(dialog, DialogBlue(), keep);
}

}  // namespace kelvarn
