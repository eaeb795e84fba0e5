// The attribute tree view of a data set: the items in a tree on the left
// (id 501, a third of the width), the characters with their states and
// units in a tree beside it (id 500), the attribute text editor below (30 %
// of the height). Choosing an item shows its coding in the character tree;
// choosing a character as well shows the item's attribute for it in the
// editor (moving among one character's states keeps the editor where it
// is). Typing a letter, digit or punctuation character in a tree starts
// editing that attribute with it, a space only moves into the editor.
// While a rejected text waits to be reported inside the view, the trees
// keep their selection.
//
// The view passes the document's notifications to the trees and the
// editor, and after each change of the chosen item's coding it checks
// whether characters that the coding makes inapplicable still hold data:
// the controlling character's node then shows a warning sign (with one
// bell when it appears), which goes when the data no longer conflicts.
#pragma once

#include <wx/docview.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <cstdint>

#include "attreditors/attr_edit_host_wx.h"
#include "attreditors/data_set_tab_view_wx.h"
#include "document/view_notify.h"
#include "shell/font_user_wx.h"

class wxKeyEvent;
class wxSplitterWindow;
class wxTreeEvent;

namespace nivra {

class TAttributeEditFrame;
class TCharTree;
class TItemTree;
class TNivraDocument;
class TNivraTree;

// The caption of the view's tab.
inline constexpr const char* kAttrTreesCaption = "Attribute Edit (Trees)";
// The box of a data set whose characters control themselves.
inline constexpr const char* kSelfControlText =
    "Your data appears to contain characters which control themselves (perhaps indirectly) "
    "Please try to correct this error.";
inline constexpr const char* kSelfControlCaption = "ERROR";
// The state picture of a character whose controlled characters hold data
// its coding makes inapplicable.
inline constexpr int kTreeStateWarning = 1;
// The panes' ids.
inline constexpr int kCharTreeId = 500;
inline constexpr int kItemTreeId = 501;

class TAttrFrame : public wxPanel, public TAttrEditHost {
 public:
  TAttrFrame(wxWindow* parent, TNivraDocument* doc);
  ~TAttrFrame() override;

  TItemTree* Items() const { return items_.get(); }
  TCharTree* Characters() const { return chars_.get(); }
  TAttributeEditFrame* Editor() const { return editor_.get(); }

  // Follows the document's notification (the view passes them all on).
  void Follow(int32_t code, const TViewNotifyArg& arg);
  // Steps through the character tree (`itemTree` false) or the item tree,
  // backwards with `backwards`; false when no step was made.
  bool StepTree(bool itemTree, bool backwards);
  // Marks character `charId`'s node when the item's data for characters
  // that its coding makes inapplicable conflicts with it; clears the mark
  // when not.
  void CheckControlledData(int32_t itemId, int32_t charId);
  // Whether the character's node carries the warning sign; the bells rung
  // when a sign appeared.
  bool HasWarning(int32_t charId) const;
  int WarningBells() const { return bells_; }
  // The view's questions: before a save or close, the typing in the editor
  // is stored (false: it is invalid and was reported); whether typing is
  // left unstored; the records are about to go.
  bool CommitForSave();
  bool HoldsUnstoredText() const;
  void ForgetRecords();
  // The shared window font goes to both trees and the editor.
  void ApplyFont(const wxFont& font);
  // Sets the closing flag, then destroys the window.
  bool Destroy() override;

  // ---- TAttrEditHost
  void OnEditorFocus(bool gained, wxWindow* control) override;
  bool MoveToNext(bool items, bool backwards) override;

 private:
  void OnItemSelected(wxTreeEvent& event);
  void OnCharSelected(wxTreeEvent& event);
  void OnSelChanging(wxTreeEvent& event);
  bool OnTreeTyping(TNivraTree* tree, const wxKeyEvent& event);
  // The editor shows the selected item's attribute for the character of
  // the character tree's current node (or nothing).
  void ShowCurrent();
  void AfterAttributeChange(const TViewNotifyArg& arg);
  bool EditorOnCharacter(int32_t charId) const;

  TNivraDocument* doc_;
  wxSplitterWindow* outer_ = nullptr;
  wxSplitterWindow* inner_ = nullptr;
  wxWeakRef<TItemTree> items_;
  wxWeakRef<TCharTree> chars_;
  wxWeakRef<TAttributeEditFrame> editor_;
  bool closing_ = false;
  bool placed_ = false;  // the sashes were placed once the frame had its size
  int bells_ = 0;
};

// The view: a tab of the main window holding a TAttrFrame.
class TAttrTreeView : public TDataSetTabView, public TSharedFontUser {
 public:
  TAttrTreeView() : TDataSetTabView(kAttrTreesCaption) {}
  ~TAttrTreeView() override;

  bool OnClose(bool deleteWindow) override;

  TAttrFrame* Frame() const { return frame_.get(); }

  // ---- TNivraView
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override;
  bool VnCommit(bool force) override;
  bool VnRevert(bool clear) override;
  bool VnIsDirty() override;

  // ---- TSharedFontUser
  void ApplySharedFont(const wxFont& font) override;

 private:
  void Build() override;
  void Drop();

  wxWeakRef<TAttrFrame> frame_;
  bool reverted_ = false;
};

// Registers the view kind "Attribute edit (trees)".
void RegisterAttrTreeView();

}  // namespace nivra
