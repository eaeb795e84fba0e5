/*
 * Builds and runs the attribute tree view: a panel split into an item tree, a character tree and
 * an attribute editor, kept in step with each other and with the document. Tree selection events
 * lead to ShowCurrent, which passes the chosen item and character to the editor. Selection changes
 * are vetoed while an invalid text waits to be reported, and an item change is also vetoed when a
 * value box's typing is refused. Document notifications reach Follow through the view; it updates
 * the trees and the editor and rechecks controlled data to set or clear the warning sign. The view
 * builds the panel once its window exists. Close, revert and destruction make the panel forget its
 * records before it goes.
 */
#include "attreditors/attr_tree_view_wx.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/docmdi.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include <set>

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/char_tree_wx.h"
#include "attreditors/item_tree_wx.h"
#include "attreditors/tree_edit_rules.h"
#include "directives/directives_app_wx.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "shell/close_after_event_wx.h"
#include "shell/doc_template_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/nivra_document_wx.h"
#include "shell/pending_invalid_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/controlling_desc.h"
#include "store/master_desc.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// The character tree's state pictures: none, the warning sign.
wxImageList* MakeStatePictures() {
  // Masked 16-pixel pictures: index 0 is blank and index 1 is the warning sign, which matches
  // kTreeStateWarning = 1.
  auto* list = new wxImageList(16, 16, true, 2);
  wxBitmap blank(16, 16);
  {
    wxMemoryDC dc(blank);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
  }
  // White is masked out, so the blank picture draws nothing.
  blank.SetMask(new wxMask(blank, *wxWHITE));
  list->Add(blank);
  list->Add(wxArtProvider::GetBitmap(wxART_WARNING, wxART_MENU, wxSize(16, 16)));
  return list;
}

}  // namespace

// ---- Frame --------------------------------------------------------------------------

TAttrFrame::TAttrFrame(wxWindow* parent, TNivraDocument* doc) : wxPanel(parent), doc_(doc) {
  outer_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxSP_LIVE_UPDATE | wxSP_3DSASH);
  outer_->SetMinimumPaneSize(40);  // a dragged sash never removes a pane
  // On a resize the top pane takes 70 % of the change, and the inner split's left pane takes 33 %.
  outer_->SetSashGravity(0.7);
  inner_ = new wxSplitterWindow(outer_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxSP_LIVE_UPDATE | wxSP_3DSASH);
  inner_->SetMinimumPaneSize(40);
  inner_->SetSashGravity(0.33);
  auto* items = new TItemTree(inner_, kItemTreeId, doc);
  auto* chars = new TCharTree(inner_, kCharTreeId, doc);
  auto* editor = new TAttributeEditFrame(outer_, doc);
  // The weak references become null when a pane is destroyed; every handler checks them before
  // use.
  items_ = items;
  chars_ = chars;
  editor_ = editor;
  chars->AssignStateImageList(MakeStatePictures());
  inner_->SplitVertically(items, chars);
  outer_->SplitHorizontally(inner_, editor);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(outer_, 1, wxEXPAND);
  SetSizer(sizer);
  // The editor returns focus to the item tree until a tree or a value box takes focus and changes
  // this.
  editor->SetReturnFocus(items);
  if (const wxFont& font = SharedWindowFont(); font.IsOk())
    ApplyFont(font);

  items->Bind(wxEVT_TREE_SEL_CHANGED, &TAttrFrame::OnItemSelected, this);
  chars->Bind(wxEVT_TREE_SEL_CHANGED, &TAttrFrame::OnCharSelected, this);
  // The item tree has two changing handlers: the pending-invalid check here and the commit of
  // value boxes below.
  items->Bind(wxEVT_TREE_SEL_CHANGING, &TAttrFrame::OnSelChanging, this);
  // Typing left in a value box is stored for its item before another item
  // is chosen; a value refused keeps the item.
  items->Bind(wxEVT_TREE_SEL_CHANGING, [this](wxTreeEvent& e) {
    TCharTree* c = chars_.get();
    // Boxes are not committed while closing; a false answer from CommitBoxes means a value was
    // refused, and the veto keeps the current item.
    if (!closing_ && c != nullptr && !c->CommitBoxes())
      e.Veto();
    else
      e.Skip();
  });
  // When a value box takes focus, the character tree becomes the place the editor returns focus
  // to.
  chars->SetBoxFocusHook([this] {
    if (TAttributeEditFrame* ed = editor_.get())
      ed->SetReturnFocus(chars_.get());
  });
  chars->Bind(wxEVT_TREE_SEL_CHANGING, &TAttrFrame::OnSelChanging, this);
  // The warning sign is the view's: a click on it changes nothing.
  chars->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [](wxTreeEvent& e) { e.Veto(); });
  for (TNivraTree* tree : {static_cast<TNivraTree*>(items), static_cast<TNivraTree*>(chars)}) {
    // Keys typed in either tree go to OnTreeTyping; a true answer means the key is consumed.
    tree->SetTypingHook([this, tree](const wxKeyEvent& e) { return OnTreeTyping(tree, e); });
    tree->Bind(wxEVT_SET_FOCUS, [this, tree](wxFocusEvent& e) {
      if (TAttributeEditFrame* ed = editor_.get())
        ed->SetReturnFocus(tree);
      e.Skip();
    });
  }
  // The sashes go to their places once the frame has its size.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    const wxSize size = e.GetSize();
    // Below 100 pixels the frame is not laid out yet. placed_ makes the sashes be placed only
    // once, so later resizes keep the user's drags.
    if (placed_ || size.x < 100 || size.y < 100)
      return;
    placed_ = true;
    // Deferred so the splitters have their new size before their client sizes are read; for
    // example, a 500-pixel-high outer splitter gets its sash at 350.
    CallAfter([this] {
      outer_->SetSashPosition(outer_->GetClientSize().y * 7 / 10);
      inner_->SetSashPosition(inner_->GetClientSize().x / 3);
    });
  });
}

TAttrFrame::~TAttrFrame() {
  // Handlers that still fire during destruction see closing_ and do nothing.
  closing_ = true;
}

void TAttrFrame::ApplyFont(const wxFont& font) {
  if (TItemTree* items = items_.get())
    items->ApplyFont(font);
  if (TCharTree* chars = chars_.get())
    chars->ApplyFont(font);
  if (TAttributeEditFrame* editor = editor_.get())
    editor->SetEditFont(font);
}

bool TAttrFrame::Destroy() {
  closing_ = true;
  // No reader of the data set may reach a box of this view any more.
  if (TCharTree* chars = chars_.get())
    chars->Forget();
  if (TAttributeEditFrame* editor = editor_.get())
    editor->ForgetRecords();
  return wxPanel::Destroy();
}

void TAttrFrame::ShowCurrent() {
  TAttributeEditFrame* editor = editor_.get();
  TItemTree* items = items_.get();
  TCharTree* chars = chars_.get();
  if (closing_ || editor == nullptr)
    return;
  // With no document, no selected item or no current character node, the editor gets only the item
  // (or nothing), so no attribute is shown.
  const int32_t itemId = items != nullptr ? items->SelectedItem() : 0;
  const auto key = chars != nullptr ? chars->KeyOf(chars->CurrentNode()) : std::nullopt;
  if (doc_ == nullptr || itemId == 0 || !key) {
    editor->SetCurrent(itemId != 0 && doc_ != nullptr ? doc_->Item(itemId) : nullptr, nullptr);
    return;
  }
  editor->SetCurrent(doc_->Item(itemId), doc_->Character(key->charId));
}

void TAttrFrame::OnItemSelected(wxTreeEvent& event) {
  event.Skip();
  TItemTree* items = items_.get();
  TCharTree* chars = chars_.get();
  if (closing_ || items == nullptr)
    return;
  const int32_t itemId = items->ItemOf(event.GetItem());
  if (chars != nullptr)
    chars->SetItem(itemId);
  ShowCurrent();
}

void TAttrFrame::OnCharSelected(wxTreeEvent& event) {
  event.Skip();
  TCharTree* chars = chars_.get();
  TItemTree* items = items_.get();
  if (closing_ || chars == nullptr || items == nullptr)
    return;
  const auto now = chars->KeyOf(event.GetItem());
  if (!now)
    return;
  const auto before = chars->KeyOf(event.GetOldItem());
  if (before && before->charId == now->charId)
    return;  // among one character's nodes the editor stays
  ShowCurrent();
}

void TAttrFrame::OnSelChanging(wxTreeEvent& event) {
  // The trees stay on the attribute whose text is still to be corrected.
  if (IsInvalidPendingInside(this))
    event.Veto();
  else
    event.Skip();
}

bool TAttrFrame::OnTreeTyping(TNivraTree* tree, const wxKeyEvent& event) {
  TAttributeEditFrame* editor = editor_.get();
  const wxChar c = event.GetUnicodeKey();
  // WXK_NONE marks a key without a character; it is passed on as code 0.
  const uint32_t code = c == WXK_NONE ? 0 : static_cast<uint32_t>(c);
  // The action depends on the character, on whether Alt or Ctrl is held and on whether there is an
  // editor. The typing actions first make this tree the editor's return focus.
  switch (ClassifyTreeKey(code, event.AltDown() || event.ControlDown(), editor != nullptr)) {
    case TTreeKeyAction::kSwallow:
      return true;
    case TTreeKeyAction::kTreeOwn:
      return false;
    case TTreeKeyAction::kStartTyping:
      editor->SetReturnFocus(tree);
      editor->StartTyping(static_cast<int>(code));
      return true;
    case TTreeKeyAction::kStartEmpty:
      editor->SetReturnFocus(tree);
      // Zero opens the editor without inserting a character.
      editor->StartTyping(0);
      return true;
  }
  return false;
}

bool TAttrFrame::StepTree(bool itemTree, bool backwards) {
  TNivraTree* tree =
      itemTree ? static_cast<TNivraTree*>(items_.get()) : static_cast<TNivraTree*>(chars_.get());
  // MoveSelection takes a forwards flag, so `backwards` is negated.
  return tree != nullptr && tree->MoveSelection(!backwards);
}

void TAttrFrame::OnEditorFocus(bool, wxWindow*) {}

bool TAttrFrame::MoveToNext(bool items, bool backwards) {
  return StepTree(items, backwards);
}

bool TAttrFrame::EditorOnCharacter(int32_t charId) const {
  const TAttributeEditFrame* editor = editor_.get();
  return editor != nullptr && charId != 0 && editor->CharacterId() == charId;
}

bool TAttrFrame::HasWarning(int32_t charId) const {
  const TCharTree* chars = chars_.get();
  if (chars == nullptr)
    return false;
  // The key {charId, -1} names the node on which CheckControlledData sets the warning sign.
  const wxTreeItemId node = chars->NodeOf({charId, -1});
  return node.IsOk() && chars->GetItemState(node) == kTreeStateWarning;
}

void TAttrFrame::CheckControlledData(int32_t itemId, int32_t charId) {
  TCharTree* chars = chars_.get();
  if (closing_ || doc_ == nullptr || doc_->Master() == nullptr)
    return;
  TVOItemDesc* item = doc_->Item(itemId);
  TVOCharBaseDesc* ch = doc_->Character(charId);
  std::set<int32_t> inapplicable;
  int answer = 0;
  try {
    // A zero answer skips the conflict search. Otherwise each character in `inapplicable` for
    // which the item holds an attribute is tested against the answer, and the first conflict ends
    // the search.
    answer = doc_->GetInapplicableCharacters(item, ch, inapplicable, true);
  } catch (const TDirInOutEx& e) {
    // Only a dependency loop is handled here: the user is told, and the check goes on with answer
    // 0. Any other error propagates.
    if (e.type != kDirRecursiveDependency)
      throw;
    AskUser(kSelfControlText, kSelfControlCaption, PromptButtons::kOk, PromptIcon::kError, this);
    answer = 0;
  }
  bool conflict = false;
  if (answer != 0) {
    for (int32_t c : inapplicable) {
      TAttribute a;
      if (item->GetAttribute(a, c) && ConflictsWithControl(a, answer)) {
        conflict = true;
        break;
      }
    }
  }
  if (chars == nullptr)
    return;
  const wxTreeItemId node = chars->NodeOf({charId, -1});
  if (!node.IsOk())
    return;
  // Any state picture counts as a mark, so the bell rings and bells_ grows only when the sign
  // first appears, not on each recheck.
  const bool marked = chars->GetItemState(node) != wxTREE_ITEMSTATE_NONE;
  if (conflict && !marked) {
    chars->SetItemState(node, kTreeStateWarning);
    ++bells_;
    wxBell();
  } else if (!conflict && marked) {
    chars->SetItemState(node, wxTREE_ITEMSTATE_NONE);
  }
}

void TAttrFrame::AfterAttributeChange(const TViewNotifyArg& arg) {
  TItemTree* items = items_.get();
  TAttributeEditFrame* editor = editor_.get();
  if (items == nullptr)
    return;
  // The changed item and character are read from document properties. Nothing is done for a
  // character id equal to kPropItemName, or for an item other than the selected one.
  const int32_t itemId = doc_->GetProperty(kPropItemId).value_or(0);
  const int32_t charId = doc_->GetProperty(kPropCharId).value_or(0);
  if (charId == kPropItemName || itemId == 0 || items->SelectedItem() != itemId)
    return;
  std::vector<int32_t> chars;
  // Character id 0 means the whole item changed, so every character of the master list is
  // rechecked.
  if (charId == 0)
    chars = doc_->Master()->chars();
  else
    chars.push_back(charId);
  if (TCharTree* tree = chars_.get())
    tree->FillEditors(charId, arg.sender);
  for (int32_t c : chars) {
    // The loop stops as soon as the character tree is gone.
    if (chars_.get() == nullptr)
      break;
    if (EditorOnCharacter(c))
      editor->Refresh(false, arg.sender);
    TVOCharBaseDesc* ch = doc_->Character(c, false);
    // Only characters that control others can make data inapplicable, so the other characters skip
    // the dependant and warning checks.
    if (ch == nullptr || ch->hdr.controlsCount == 0)
      continue;
    std::set<int32_t> dependants;
    try {
      doc_->GetDependentCharacters(ch, dependants, true);
    } catch (const TDirInOutEx& e) {
      if (e.type != kDirRecursiveDependency)
        throw;
      dependants.clear();  // the check below reports the loop
    }
    // The editor is refreshed when its character depends on c, because its applicability may have
    // changed.
    if (editor != nullptr && dependants.count(editor->CharacterId()) != 0)
      editor->Refresh(false, arg.sender);
    CheckControlledData(itemId, c);
  }
}

void TAttrFrame::Follow(int32_t code, const TViewNotifyArg& arg) {
  if (closing_ || doc_ == nullptr || doc_->Master() == nullptr)
    return;
  TItemTree* items = items_.get();
  TCharTree* chars = chars_.get();
  TAttributeEditFrame* editor = editor_.get();
  if (items != nullptr)
    items->FollowDocument(code);
  if (chars != nullptr) {
    chars->FollowDocument(code);
    // The nodes of a character made again carry no sign: it is checked anew.
  }
  switch (code) {
    case vnItemDeleted:
      // The node went first; an empty tree leaves nothing to show.
      if (items != nullptr && items->TopLevelCount() == 0) {
        if (chars != nullptr)
          chars->SetItem(0);
        if (editor != nullptr)
          editor->SetCurrent(nullptr, nullptr);
      }
      break;
    case vnAttributeChanged:
      AfterAttributeChange(arg);
      break;
    case vnDependencyAdded:
    case vnDependencyRemoved: {
      // The controlling attribute comes from a document property; its controlling character is
      // rechecked for the selected item.
      const int32_t contId = doc_->GetProperty(kPropContAttrId).value_or(0);
      TVOControllingDesc* cont = contId != 0 ? doc_->Controlling(contId, false) : nullptr;
      if (items != nullptr && items->SelectedItem() != 0 && cont != nullptr)
        CheckControlledData(items->SelectedItem(), cont->hdr.controllingChar);
      // The editor is refreshed even when no controlling attribute was found.
      if (editor != nullptr)
        editor->Refresh(false, static_cast<const void*>(nullptr));
      break;
    }
    case vnCharTypeChanged:
      if (editor != nullptr)
        editor->Refresh(false, static_cast<const void*>(nullptr));
      break;
    case vnStateAdded:
    case vnStateDeleted:
    case vnStateMoved:
    case vnStateTextChanged:
    case vnFeatureChanged:
    case vnImplicitStateChanged:
      // The editor is refreshed only when it shows the character whose states or features changed.
      if (editor != nullptr && EditorOnCharacter(doc_->GetProperty(kPropCharId).value_or(0)))
        editor->Refresh(true, static_cast<const void*>(nullptr));
      break;
    default:
      break;
  }
}

bool TAttrFrame::CommitForSave() {
  // A closing frame has nothing left to store, so it never blocks a save.
  if (closing_)
    return true;
  TCharTree* chars = chars_.get();
  // Value boxes are stored before the editor's text, and a refused box stops the commit there.
  if (chars != nullptr && !chars->CommitBoxes())
    return false;
  TAttributeEditFrame* editor = editor_.get();
  return editor == nullptr || editor->CommitForSave();
}

bool TAttrFrame::HoldsUnstoredText() const {
  if (closing_)
    return false;
  const TCharTree* chars = chars_.get();
  if (chars != nullptr && chars->HoldsUnstoredBox())
    return true;
  const TAttributeEditFrame* editor = editor_.get();
  return editor != nullptr && editor->HoldsUnstoredText();
}

void TAttrFrame::ForgetRecords() {
  // Set first, so no handler uses the trees or the editor while their records are dropped.
  closing_ = true;
  if (TAttributeEditFrame* editor = editor_.get())
    editor->ForgetRecords();
  if (TItemTree* items = items_.get())
    items->Forget();
  if (TCharTree* chars = chars_.get())
    chars->Forget();
}

// ---- View ---------------------------------------------------------------------------

TAttrTreeView::~TAttrTreeView() {
  Drop();
}

void TAttrTreeView::Build() {
  // The frame is built only once, only into an existing child window, and only for an open data
  // set that has a master.
  auto* child = dynamic_cast<wxWindow*>(GetFrame());
  if (frame_.get() != nullptr || data_ == nullptr || child == nullptr || !data_->IsOpen() ||
      data_->Master() == nullptr)
    return;
  auto* frame = new TAttrFrame(child, data_);
  frame_ = frame;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(frame, 1, wxEXPAND);
  child->SetSizer(sizer);
  // Registered after the frame exists, so the first notification already finds it.
  data_->AddView(this);
  child->Layout();
}

void TAttrTreeView::Drop() {
  // The view is removed from the document before the frame goes, so notifications no longer reach
  // it.
  if (data_ != nullptr)
    data_->RemoveView(this);
  if (TAttrFrame* frame = frame_.get()) {
    frame->ForgetRecords();
    frame->Destroy();
    frame_ = nullptr;
  }
}

bool TAttrTreeView::OnClose(bool) {
  // Closing the view by itself stores the typing first (or refuses); when
  // the data set closes, it has decided already.
  if (!reverted_ && frame_.get() != nullptr && data_ != nullptr && data_->IsOpen() &&
      !frame_->CommitForSave())
    return false;
  wxDocument* doc = GetDocument();
  // When this is the document's last view, closing the view closes the document too; if that is
  // refused, the view stays open.
  if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
    return false;
  Drop();
  return true;
}

void TAttrTreeView::VnNotify(int32_t code, const TViewNotifyArg& arg) {
  // After a revert the frame holds no records, so notifications are dropped.
  if (TAttrFrame* frame = frame_.get(); frame != nullptr && !reverted_)
    frame->Follow(code, arg);
}

bool TAttrTreeView::VnCommit(bool) {
  TAttrFrame* frame = frame_.get();
  // A reverted view has nothing to commit and answers true.
  return frame == nullptr || reverted_ || frame->CommitForSave();
}

bool TAttrTreeView::VnRevert(bool) {
  TAttrFrame* frame = frame_.get();
  if (frame == nullptr || reverted_)
    return true;
  // Set before the records are dropped, so later commit, dirty and notify calls leave the frame
  // alone.
  reverted_ = true;
  frame->ForgetRecords();
  // The window closes after the current event, without a question.
  CloseAfterEvent(dynamic_cast<wxWindow*>(GetFrame()));
  return true;
}

bool TAttrTreeView::VnIsDirty() {
  TAttrFrame* frame = frame_.get();
  return frame != nullptr && !reverted_ && frame->HoldsUnstoredText();
}

void TAttrTreeView::ApplySharedFont(const wxFont& font) {
  if (TAttrFrame* frame = frame_.get())
    frame->ApplyFont(font);
}

void RegisterAttrTreeView() {
  // The factory makes an empty view; Build adds the panel once the view's window exists.
  RegisterViewKind(kViewAttrTrees, [] { return new TAttrTreeView(); });
}

}  // namespace nivra
