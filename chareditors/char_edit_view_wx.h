// "Character edit": the character editor as a view of a data set, in a tab
// of the main window (chareditors/editor_view_wx.h).
#pragma once

#include "chareditors/editor_view_wx.h"

namespace nivra {

class TCharEditDialog;

class TCharEditView : public TEditorView {
 public:
  TCharEditView();
  TCharEditDialog* Dialog() const;

 protected:
  wxWindow* MakePanel(wxWindow* parent, TNivraDocument* doc) override;
};

}  // namespace nivra
