// A minimal host of the item tree and the character tree, for their window
// tests and for trying them by hand before the attribute tree view exists:
// a view of a data set whose window shows the two trees side by side. The
// item chosen in the item tree is the character tree's item. It passes
// the document's notifications to both trees as the view is to.
#pragma once

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/weakref.h>

#include "attreditors/char_tree_wx.h"
#include "attreditors/item_tree_wx.h"
#include "directives/directives_app_wx.h"
#include "document/nivra_document.h"
#include "shell/mdi_child_wx.h"

namespace nivra::testing {

class TTreePaneHost : public wxPanel {
 public:
  TTreePaneHost(wxWindow* parent, TNivraDocument& doc) : wxPanel(parent) {
    auto* split = new wxSplitterWindow(this, wxID_ANY);
    split->SetMinimumPaneSize(60);
    items_ = new TItemTree(split, 501, &doc);
    chars_ = new TCharTree(split, 500, &doc);
    split->SplitVertically(items_, chars_, 0);
    split->SetSashGravity(0.4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(split, 1, wxEXPAND);
    SetSizer(sizer);
    items_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
      chars_->SetItem(items_->SelectedItem());
      e.Skip();
    });
  }

  TItemTree* Items() const { return items_; }
  TCharTree* Characters() const { return chars_; }

  void Follow(int32_t code) {
    items_->FollowDocument(code);
    chars_->FollowDocument(code);
    chars_->SetItem(items_->SelectedItem());
  }
  void Forget() {
    items_->Forget();
    chars_->Forget();
  }

 private:
  TItemTree* items_ = nullptr;
  TCharTree* chars_ = nullptr;
};

// The host as a view of a data set, in a tab of the main window.
class TTreePaneHostView : public wxView, public TNivraView {
 public:
  bool OnCreate(wxDocument* doc, long) override {
    data_ = DataSetOf(doc);
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (data_ == nullptr || parent == nullptr)
      return false;
    auto* child = new TNivraMDIChild(doc, this, parent);
    child->SetTitle("Attribute trees");
    SetFrame(child);
    child->Show();
    Activate(true);
    Build();
    return true;
  }
  void OnDraw(wxDC*) override {}
  void OnUpdate(wxView*, wxObject*) override { Build(); }
  bool OnClose(bool) override {
    wxDocument* doc = GetDocument();
    if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
      return false;
    Drop();
    return true;
  }
  ~TTreePaneHostView() override { Drop(); }

  TTreePaneHost* Host() const { return panel_.get(); }

  // ---- TNivraView
  void VnNotify(int32_t code, const TViewNotifyArg&) override {
    if (TTreePaneHost* panel = panel_.get())
      panel->Follow(code);
  }
  bool VnRevert(bool) override {
    if (TTreePaneHost* panel = panel_.get()) {
      panel->Forget();
      wxWeakRef<wxWindow> child(dynamic_cast<wxWindow*>(GetFrame()));
      wxTheApp->CallAfter([child] {
        if (child.get() != nullptr)
          child.get()->Close(true);
      });
    }
    return true;
  }

 private:
  void Build() {
    auto* child = dynamic_cast<wxWindow*>(GetFrame());
    if (panel_ != nullptr || data_ == nullptr || child == nullptr || !data_->IsOpen() ||
        data_->Master() == nullptr)
      return;
    auto* panel = new TTreePaneHost(child, *data_);
    panel_ = panel;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    child->SetSizer(sizer);
    child->Layout();
    data_->AddView(this);
  }
  void Drop() {
    if (data_ != nullptr)
      data_->RemoveView(this);
    if (TTreePaneHost* panel = panel_.get()) {
      panel->Forget();
      panel->Destroy();
      panel_ = nullptr;
    }
  }

  TNivraDocument* data_ = nullptr;
  wxWeakRef<TTreePaneHost> panel_;
};

}  // namespace nivra::testing
