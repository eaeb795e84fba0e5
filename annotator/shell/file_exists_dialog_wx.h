// TFileExistsDialog ("FileExistsDialog"): what to do when Save a Directive As
// names a file that already exists. Append, Replace (in place of Append when
// the file already holds the directive), Overwrite (disabled when the file
// holds other directives in use), Other File or Cancel; ShowModal returns
// one of FileExistsAnswer.
#pragma once

#include "annotator/core/save_rules.h"
#include "annotator/shell/centered_dialog_wx.h"

namespace kelvarn {

class TFileExistsDialog : public TCenteredDialog {
 public:
  TFileExistsDialog(wxWindow* parent, const TFileExistsInputs& inputs);

  int ShowModal() override;
};

// Loads the saving dialogs' XRC resources once; false when they cannot be
// parsed.
bool LoadSaveDialogResources();

}  // namespace kelvarn
