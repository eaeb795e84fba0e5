/*
 * Makes the view's tab under the main MDI frame with a fixed caption, and calls Build at creation
 * and at each document update until the content exists.
 */
#include "attreditors/data_set_tab_view_wx.h"

#include <wx/app.h>
#include <wx/docmdi.h>

#include "directives/directives_app_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_document_wx.h"

namespace nivra {

// Returns false, making no frame, when the document has no data set or the top window is not an
// MDI parent frame.
bool TDataSetTabView::OnCreate(wxDocument* doc, long) {
  data_ = DataSetOf(doc);
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (data_ == nullptr || parent == nullptr)
    return false;
  auto* child = new TNivraMDIChild(doc, this, parent);
  child->SetFixedTitle(caption_);
  SetFrame(child);
  child->Show();
  Activate(true);
  Build();
  return true;
}

void TDataSetTabView::OnChangeFilename() {
  if (auto* child = dynamic_cast<wxTopLevelWindow*>(GetFrame()))
    child->SetTitle(caption_);
}

void TDataSetTabView::OnUpdate(wxView*, wxObject*) {
  Build();
}

}  // namespace nivra
