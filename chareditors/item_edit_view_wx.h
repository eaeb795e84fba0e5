// "Item edit": the item editor as a view of a data set, in a tab of the main
// window (chareditors/editor_view_wx.h).
#pragma once

#include "chareditors/editor_view_wx.h"

namespace nivra {

class TItemEditDialog;

class TItemEditView : public TEditorView {
 public:
  TItemEditView();
  TItemEditDialog* Dialog() const;

 protected:
  wxWindow* MakePanel(wxWindow* parent, TNivraDocument* doc) override;
};

}  // namespace nivra
