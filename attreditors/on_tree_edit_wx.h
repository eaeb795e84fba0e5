// The value boxes of the character tree: while an item is chosen, a
// single-line box lies over the value node of every integer, real and text
// character, holding the item's value for it, so that the value is typed
// directly in the tree.
//
// A box talks only to its host (the character tree, through
// TOnTreeEditHost): it reports its focus, hands navigation keys over at the
// edges of its text (Up, Down, PageUp and PageDown always; Home, End and
// Left at the text's edge; Enter after storing), sends a live notice after
// every change of its text, and stores its text through the host when the
// focus goes to another window of the program, when Enter is pressed and
// when the window around it closes. A focus loss to no window of the
// program (another application took the focus) stores nothing: the value
// stays pending in the box. The box never calls the document itself.
//
// A box is the document's open editor of the attribute while it has the
// focus: readers of the attribute get its text, in every text form.
#pragma once

#include <wx/textctrl.h>
#include <wx/treebase.h>

#include <string>

#include "shell/nivra_validator_wx.h"
#include "store/active_editor.h"

namespace nivra {

class TOnTreeEdit;

// What a box asks of the window it lies in.
class TOnTreeEditHost {
 public:
  virtual ~TOnTreeEditHost() = default;
  // After a change of the box's text (`final` false: a live notice, nothing
  // is stored) or to store it (`final` true). False when the text was not
  // stored (rejected: reported, or to be reported after the current event).
  virtual bool CommitEdit(TOnTreeEdit& box, bool final) = 0;
  // The box gained or lost the focus; `towardsHost`: the focus went to the
  // host itself or a window inside it.
  virtual void OnBoxFocus(TOnTreeEdit& box, bool gained, bool towardsHost) = 0;
  // The host handles `key` as if it had been pressed in the host, then
  // gives the focus back to the box when its selection stayed on the box's
  // node.
  virtual void HandKeyToHost(TOnTreeEdit& box, const wxKeyEvent& key) = 0;
  // Brings the box's node into view.
  virtual void ScrollBoxIntoView(TOnTreeEdit& box) = 0;
};

// The check of a numeric box: the characters "-0-9." only, and up to three
// non-decreasing numbers joined by "-".
class TNumbEditValidator : public TNivraValidator {
 public:
  wxObject* Clone() const override { return new TNumbEditValidator(*this); }
  // Whether the typed character `c` (a code point) may go into the box.
  static bool IsValidInput(uint32_t c);
  bool IsValidText(const std::string& utf8) override;
  // The "Data Error" box, owned by `owner`.
  void ShowError(wxWindow* owner) override;
};

// The check of a text box: every text is valid.
class TTextEditValidator : public TNivraValidator {
 public:
  wxObject* Clone() const override { return new TTextEditValidator(*this); }
  bool IsValidText(const std::string&) override { return true; }
  void ShowError(wxWindow*) override {}
};

class TOnTreeEdit : public wxTextCtrl, public TActiveEditor {
 public:
  ~TOnTreeEdit() override;
  TOnTreeEdit(const TOnTreeEdit&) = delete;
  TOnTreeEdit& operator=(const TOnTreeEdit&) = delete;

  // The node the box lies over.
  const wxTreeItemId& Node() const { return node_; }
  virtual bool IsNumeric() const = 0;

  // The box's text (UTF-8).
  std::string Utf8Text() const;
  // Shows `utf8` as the box's unmodified text, editable or read-only.
  void Load(const std::string& utf8, bool editable);
  // Stores a pending change through the host. False when it was refused:
  // the change stays pending and is tried again at the next occasion.
  bool Commit();
  // The host is going: the box behaves as a plain field from now on.
  void ForgetHost() { host_ = nullptr; }
  // Whether the text passes the box's check (nothing is shown).
  bool IsValidValue() const;
  // After a rejected commit: notes the box as the control waiting to report
  // and, after the current event, shows the error and takes the focus back.
  void RejectAfterEvent();

  // ---- TActiveEditor: the live text in every form.
  bool IsRichText() const override { return true; }
  std::string GetText(int form) const override;
  bool IsReadOnly() const override { return !IsEditable(); }

 protected:
  // `parent` is the host when it implements TOnTreeEditHost; otherwise the
  // box behaves as a plain field. Takes ownership of `validator`'s copy.
  TOnTreeEdit(wxWindow* parent, const wxTreeItemId& node, const wxRect& rect,
              const TNivraValidator& validator);

 private:
  TNivraValidator* Check() const;
  void ReportInvalid();
  void OnSetFocus(wxFocusEvent& event);
  void OnKillFocus(wxFocusEvent& event);
  void CommitIfFocusStayedInProgram();
  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnText(wxCommandEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
  void HandOver(const wxKeyEvent& event);

  TOnTreeEditHost* host_;  // not owned; null: a plain field
  wxTreeItemId node_;
  bool loading_ = false;
};

// The box of an integer or real character.
class TOnTreeNumbEdit : public TOnTreeEdit {
 public:
  TOnTreeNumbEdit(wxWindow* parent, const wxTreeItemId& node, const wxRect& rect)
      : TOnTreeEdit(parent, node, rect, TNumbEditValidator()) {}
  bool IsNumeric() const override { return true; }
};

// The box of a text character.
class TOnTreeTextEdit : public TOnTreeEdit {
 public:
  TOnTreeTextEdit(wxWindow* parent, const wxTreeItemId& node, const wxRect& rect)
      : TOnTreeEdit(parent, node, rect, TTextEditValidator()) {}
  bool IsNumeric() const override { return false; }
};

}  // namespace nivra
