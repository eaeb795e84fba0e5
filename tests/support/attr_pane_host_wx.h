// A minimal host of the attribute text editor, for its window tests and for
// trying it by hand before the grid and the trees exist: a view of a data
// set whose window shows the items and the characters in two plain lists
// above the editor. Picking an item and a character shows their attribute;
// Enter in the editor steps down the items or along the characters; Esc
// goes back to the item list. It follows the document's notifications as
// the grid and the trees are to, answers the document's questions through
// the editor, and notes what the editor asked of it.
#pragma once

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/weakref.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/attr_edit_host_wx.h"
#include "directives/directives_app_wx.h"
#include "document/nivra_document.h"
#include "shell/mdi_child_wx.h"
#include "shell/pending_invalid_wx.h"
#include "store/master_desc.h"

namespace nivra::testing {

class TAttrPaneHost : public wxPanel, public TAttrEditHost {
 public:
  TAttrPaneHost(wxWindow* parent, TNivraDocument& doc) : wxPanel(parent), doc_(doc) {
    auto* split = new wxSplitterWindow(this, wxID_ANY);
    split->SetMinimumPaneSize(60);
    auto* top = new wxPanel(split);
    items_ = new wxListBox(top, wxID_ANY);
    chars_ = new wxListBox(top, wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(items_, 1, wxEXPAND);
    row->Add(chars_, 1, wxEXPAND);
    top->SetSizer(row);
    editor_ = new TAttributeEditFrame(split, &doc_);
    split->SplitHorizontally(top, editor_, 180);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(split, 1, wxEXPAND);
    SetSizer(sizer);
    editor_->SetReturnFocus(items_);
    items_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowCurrent(); });
    chars_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowCurrent(); });
    Fill();
  }

  TAttributeEditFrame* Editor() const { return editor_; }
  wxListBox* Items() const { return items_; }
  wxListBox* Characters() const { return chars_; }

  // Shows the attribute of the item and character with these ids.
  void Select(int32_t itemId, int32_t charId) {
    items_->SetSelection(static_cast<int>(doc_.ItemNumber(itemId)) - 1);
    chars_->SetSelection(static_cast<int>(doc_.CharacterNumber(charId)) - 1);
    ShowCurrent();
  }

  // The lists again, after items or characters came, went or moved.
  void Fill() {
    const int item = items_->GetSelection();
    const int ch = chars_->GetSelection();
    items_->Clear();
    chars_->Clear();
    TVONivraMasterDesc* m = doc_.Master();
    if (m == nullptr)
      return;
    for (int32_t id : m->items()) {
      std::string name;
      doc_.GetItemName(name, id, 0, kTextUtf8);
      items_->Append(wxString::FromUTF8(name));
    }
    for (int32_t id : m->chars()) {
      std::string feature;
      doc_.GetCharacterText(feature, id, -1, 0, kTextUtf8);
      chars_->Append(wxString::FromUTF8(feature));
    }
    if (items_->GetCount() > 0)
      items_->SetSelection(std::clamp(item, 0, static_cast<int>(items_->GetCount()) - 1));
    if (chars_->GetCount() > 0)
      chars_->SetSelection(std::clamp(ch, 0, static_cast<int>(chars_->GetCount()) - 1));
    ShowCurrent();
  }

  // Shows the lists' current attribute; false (and the lists go back) while
  // a rejected text waits to be reported or the editor refuses to leave.
  bool ShowCurrent() {
    const int32_t item = doc_.ItemIdAt(static_cast<uint32_t>(items_->GetSelection() + 1));
    const int32_t ch = doc_.CharacterIdAt(static_cast<uint32_t>(chars_->GetSelection() + 1));
    if (IsInvalidPending() || !editor_->SetCurrent(item != 0 ? doc_.Item(item) : nullptr,
                                                   ch != 0 ? doc_.Character(ch) : nullptr)) {
      items_->SetSelection(static_cast<int>(doc_.ItemNumber(editor_->ItemId())) - 1);
      chars_->SetSelection(static_cast<int>(doc_.CharacterNumber(editor_->CharacterId())) - 1);
      return false;
    }
    return true;
  }

  // ---- TAttrEditHost
  void OnEditorFocus(bool gained, wxWindow* control) override {
    focusReports.emplace_back(gained, control);
  }
  bool MoveToNext(bool items, bool backwards) override {
    moves.emplace_back(items, backwards);
    wxListBox* list = items ? items_ : chars_;
    const int next = list->GetSelection() + (backwards ? -1 : 1);
    if (next < 0 || next >= static_cast<int>(list->GetCount()))
      return false;
    list->SetSelection(next);
    return ShowCurrent();
  }

  std::vector<std::pair<bool, wxWindow*>> focusReports;
  std::vector<std::pair<bool, bool>> moves;  // {items, backwards}

 private:
  TNivraDocument& doc_;
  wxListBox* items_ = nullptr;
  wxListBox* chars_ = nullptr;
  TAttributeEditFrame* editor_ = nullptr;
};

// The host as a view of a data set, in a tab of the main window.
class TAttrPaneHostView : public wxView, public TNivraView {
 public:
  bool OnCreate(wxDocument* doc, long) override {
    data_ = DataSetOf(doc);
    auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
    if (data_ == nullptr || parent == nullptr)
      return false;
    auto* child = new TNivraMDIChild(doc, this, parent);
    child->SetTitle("Attribute editor");
    SetFrame(child);
    child->Show();
    Activate(true);
    Build();
    return true;
  }
  void OnDraw(wxDC*) override {}
  // A data set opened with this view is read after the view is made.
  void OnUpdate(wxView*, wxObject*) override { Build(); }
  bool OnClose(bool) override {
    // Closing the view by itself stores the typing first (or refuses); when
    // the data set closes, it has decided already.
    if (panel_ != nullptr && data_ != nullptr && data_->IsOpen() &&
        !panel_->Editor()->CommitForSave())
      return false;
    wxDocument* doc = GetDocument();
    if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
      return false;
    Drop();
    return true;
  }
  ~TAttrPaneHostView() override { Drop(); }

  TAttrPaneHost* Host() const { return panel_.get(); }

  // ---- TNivraView
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override {
    if (panel_ == nullptr)
      return;
    TAttributeEditFrame* editor = panel_->Editor();
    switch (code) {
      case vnAttributeChanged:
        editor->Refresh(false, arg.sender);
        break;
      case vnCharTypeChanged:
      case vnFeatureChanged:
      case vnStateAdded:
      case vnStateDeleted:
      case vnStateMoved:
      case vnStateTextChanged:
      case vnImplicitStateChanged:
      case vnDependencyAdded:
      case vnDependencyRemoved:
        editor->Refresh(true, arg.sender);
        break;
      case vnItemInserted:
      case vnItemDeleted:
      case vnItemMoved:
      case vnCharInserted:
      case vnCharDeleted:
      case vnCharMoved:
        panel_->Fill();
        break;
      default:
        break;
    }
  }
  bool VnCommit(bool) override { return panel_ == nullptr || panel_->Editor()->CommitForSave(); }
  bool VnRevert(bool) override {
    if (panel_ != nullptr) {
      panel_->Editor()->ForgetRecords();
      // The window closes after the current event, without a question.
      wxWeakRef<wxWindow> child(dynamic_cast<wxWindow*>(GetFrame()));
      wxTheApp->CallAfter([child] {
        if (child.get() != nullptr)
          child.get()->Close(true);
      });
    }
    return true;
  }
  bool VnIsDirty() override { return panel_ != nullptr && panel_->Editor()->HoldsUnstoredText(); }

 private:
  void Build() {
    auto* child = dynamic_cast<wxWindow*>(GetFrame());
    if (panel_ != nullptr || data_ == nullptr || child == nullptr || !data_->IsOpen() ||
        data_->Master() == nullptr)
      return;
    auto* panel = new TAttrPaneHost(child, *data_);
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
    if (TAttrPaneHost* panel = panel_.get()) {
      panel->Editor()->ForgetRecords();
      panel->Destroy();
      panel_ = nullptr;
    }
  }

  TNivraDocument* data_ = nullptr;
  wxWeakRef<TAttrPaneHost> panel_;  // goes with the window when it is closed first
};

}  // namespace nivra::testing
