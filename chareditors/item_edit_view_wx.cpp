/*
 * Gives the item editor view its panel, a TItemEditDialog on the data set, which Dialog() finds
 * again through PanelWindow.
 */
#include "chareditors/item_edit_view_wx.h"

#include "chareditors/item_edit_dialog_wx.h"

namespace nivra {

TItemEditView::TItemEditView() : TEditorView("Item Edit") {}

TItemEditDialog* TItemEditView::Dialog() const {
  return dynamic_cast<TItemEditDialog*>(PanelWindow());
}

wxWindow* TItemEditView::MakePanel(wxWindow* parent, TNivraDocument* doc) {
  return new TItemEditDialog(parent, doc);
}

}  // namespace nivra
