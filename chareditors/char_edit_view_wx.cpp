/*
 * Makes the character editor a view: the view is titled "Character Edit", builds a TCharEditDialog
 * as its panel, and Dialog() recovers it by dynamic_cast.
 */
#include "chareditors/char_edit_view_wx.h"

#include "chareditors/char_edit_dialog_wx.h"

namespace nivra {

TCharEditView::TCharEditView() : TEditorView("Character Edit") {}

TCharEditDialog* TCharEditView::Dialog() const {
  return dynamic_cast<TCharEditDialog*>(PanelWindow());
}

wxWindow* TCharEditView::MakePanel(wxWindow* parent, TNivraDocument* doc) {
  return new TCharEditDialog(parent, doc);
}

}  // namespace nivra
