/*
 * Makes the MDI child frame for one data-set view. The frame is sized to fill its area at once,
 * captioned from the document name, the view's number and the file label, and shown on a tab with
 * a close button. Activating it makes its document the current data set. UpdateViewTitles
 * renumbers every child of a document and skips those with a fixed title.
 */
#include "shell/mdi_child_wx.h"

#include "platform/notebook_tab_wx.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_rules.h"
#include "shell/nivra_document_wx.h"

namespace nivra {

namespace {

// A child starts as large as the area it will fill, so that its content is
// never laid out in a few pixels first.
wxSize InitialSize(wxMDIParentFrame* parent) {
  wxWindow* client = parent != nullptr ? parent->GetClientWindow() : nullptr;
  wxSize size = client != nullptr ? client->GetClientSize() : wxSize();
  // A client area under 200x150 is taken as not yet laid out. The parent's client size is tried
  // next, then 800x600; a 0x0 client in a 1000x700 parent gives 1000x700.
  if (size.x < 200 || size.y < 150)
    size = parent != nullptr ? parent->GetClientSize() : wxSize(800, 600);
  return size.x < 200 || size.y < 150 ? wxSize(800, 600) : size;
}

}  // namespace

TNivraMDIChild::TNivraMDIChild(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, wxString(), wxDefaultPosition,
                         InitialSize(parent)) {
  Bind(wxEVT_ACTIVATE, &TNivraMDIChild::OnActivate, this);
}

bool TNivraMDIChild::SetDocTitle(const std::string& docName, int index) {
  // A fixed title is kept, and the call still reports success.
  if (fixedTitle_)
    return true;
  CaptionParts parts;
  parts.documentName = docName;
  parts.index = index;
  if (auto* v = dynamic_cast<TCaptionedView*>(GetView()))
    parts.fileLabel = v->FileLabel();
  // When BuildChildCaption gives nothing, the previous caption stays.
  std::optional<std::string> c = BuildChildCaption(parts);
  if (c)
    SetTitle(wxString::FromUTF8(c->c_str()));
  return true;
}

void TNivraMDIChild::SetTitle(const wxString& title) {
  wxDocMDIChildFrame::SetTitle(title);
  // The close runs once the button's click is over.
  SetTabWithCloseButton(this, title, [this] { CallAfter([this] { Close(); }); });
}

void TNivraMDIChild::SetFixedTitle(const wxString& title) {
  // The flag is set before SetTitle, so later SetDocTitle calls leave this caption alone.
  fixedTitle_ = true;
  SetTitle(title);
}

void TNivraMDIChild::OnActivate(wxActivateEvent& e) {
  // Skip lets the base frame's activation handling run too.
  e.Skip();
  if (!e.GetActive())
    return;
  if (auto* doc = dynamic_cast<TNivraWxDocument*>(GetDocument())) {
    if (auto* m = dynamic_cast<TNivraDocManager*>(doc->GetDocumentManager())) {
      m->SetCurrentDataSet(doc);
    }
  }
}

void UpdateViewTitles(wxDocument* doc, wxView* leaving) {
  if (doc == nullptr)
    return;
  wxList views = doc->GetViews();
  // The first pass counts the views that will be numbered, so the second pass knows whether to
  // number them. Three views with one leaving gives a count of 2, numbered 1 and 2; a single
  // remaining view gets index 0 and no number.
  int count = 0;
  for (auto node = views.GetFirst(); node != nullptr; node = node->GetNext()) {
    auto* v = static_cast<wxView*>(node->GetData());
    auto* child = dynamic_cast<TNivraMDIChild*>(v->GetFrame());
    if (v != leaving && child != nullptr && !child->HasFixedTitle())
      ++count;
  }
  int n = 0;
  std::string name(doc->GetUserReadableName().utf8_str());
  for (auto node = views.GetFirst(); node != nullptr; node = node->GetNext()) {
    auto* v = static_cast<wxView*>(node->GetData());
    auto* child = dynamic_cast<TNivraMDIChild*>(v->GetFrame());
    if (v == leaving || child == nullptr || child->HasFixedTitle())
      continue;
    ++n;
    child->SetDocTitle(name, count >= 2 ? n : 0);
  }
}

}  // namespace nivra
