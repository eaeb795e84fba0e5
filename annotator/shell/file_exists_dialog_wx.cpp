/*
 * Builds the file-exists question from its XRC resource and shapes it with the layout that
 * FileExistsLayout computes from what the chosen file holds, showing or hiding and enabling or
 * disabling each control. Each answer button is bound to end the modal loop with its
 * FileExistsAnswer value. ShowModal maps a plain cancel to kFileExistsCancel. The resources are
 * loaded inside the base-class argument, so they exist before the base constructor reads the
 * dialog from them.
 */
#include "annotator/shell/file_exists_dialog_wx.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/xrc/xmlres.h>

#include "annotator/shell/dialog_colour_wx.h"

namespace kelvarn {

namespace {

// The dialog's resource, loaded before the dialog is made from it.
const char* FileExistsResource() {
  // This runs while the base-class initializer is evaluated, so the resources are in place before
  // the dialog is built from "FileExistsDialog".
  LoadSaveDialogResources();
  return "FileExistsDialog";
}

void ShowAndEnable(wxWindow* w, bool shown, bool enabled) {
  // A control that the resource lacks is passed over rather than dereferenced.
  if (w == nullptr)
    return;
  w->Show(shown);
  w->Enable(enabled);
}

}  // namespace

TFileExistsDialog::TFileExistsDialog(wxWindow* parent, const TFileExistsInputs& inputs)
    : TCenteredDialog(parent, FileExistsResource()) {
  PaintDialogBlue(this);
  const TFileExistsLayout l = FileExistsLayout(inputs);
  wxWindow* exists = FindWindow(XRCID("ID_FILE_EXISTS_TEXT"));
  ShowAndEnable(exists, l.existsTextShown, l.existsTextShown);
  ShowAndEnable(FindWindow(XRCID("ID_FILE_APPEND")), l.appendShown, l.appendShown);
  ShowAndEnable(FindWindow(XRCID("ID_FILE_APPEND_TEXT")), l.appendShown, l.appendShown);
  ShowAndEnable(FindWindow(XRCID("ID_FILE_REPLACE")), l.replaceShown, l.replaceShown);
  ShowAndEnable(FindWindow(XRCID("ID_FILE_REPLACE_TEXT")), l.replaceShown, l.replaceShown);
  // Overwrite stays visible in every layout; only whether it can be pressed follows the layout.
  ShowAndEnable(FindWindow(XRCID("ID_FILE_OVERWRITE")), true, l.overwriteEnabled);
  ShowAndEnable(FindWindow(XRCID("ID_FILE_OVERWRITE_TEXT")), l.overwriteTextShown,
                l.overwriteTextShown);
  ShowAndEnable(FindWindow(XRCID("ID_FILE_IN_USE_TEXT")), l.inUseTextShown, l.inUseTextShown);

  const std::pair<const char*, int> answers[] = {
      {"ID_FILE_APPEND", kFileExistsAppend},
      {"ID_FILE_REPLACE", kFileExistsReplace},
      {"ID_FILE_OVERWRITE", kFileExistsOverwrite},
      {"ID_FILE_OTHER", kFileExistsOtherFile},
  };
  // Structured bindings cannot be captured by a lambda before C++20, so each answer is first
  // copied into a and captured by value.
  for (const auto& [name, answer] : answers) {
    const int a = answer;
    Bind(
        wxEVT_BUTTON, [this, a](wxCommandEvent&) { EndModal(a); }, XRCID(name));
  }
  // Keyboard focus starts on Other File, which this constructor never hides or disables.
  if (auto* other = FindWindow(XRCID("ID_FILE_OTHER")))
    other->SetFocus();
  // The minimum size is recomputed after controls were hidden, and then the controls are laid out
  // again.
  if (GetSizer() != nullptr)
    GetSizer()->SetSizeHints(this);
  Layout();
}

int TFileExistsDialog::ShowModal() {
  // Answers ended through EndModal pass through unchanged; only wxID_CANCEL, from Cancel, the
  // close box or Escape, is mapped.
  const int r = TCenteredDialog::ShowModal();
  // Closing the box and Escape cancel.
  return r == wxID_CANCEL ? kFileExistsCancel : r;
}

}  // namespace kelvarn
