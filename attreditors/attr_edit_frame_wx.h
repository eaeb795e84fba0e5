// The attribute text editor: a pane of the grid frame and of the attribute
// tree frame that shows one item's attribute for one character as attribute
// text, with the character's states beside it (the state list).
//
// Its host (the nearest enclosing window that implements TAttrEditHost)
// tells it the current item and character (SetCurrent) and passes it the
// document's notifications (Refresh). The text is checked by TAttrValidator
// and stored through the document when the field loses the focus or Enter
// is pressed; Enter then asks the host to move on, along the characters or
// along the items as the "Characters" / "Taxa" choice on the tool bar says
// (backwards with Shift). Esc gives the focus to the return-focus window.
// Nothing is stored while a rejected text waits to be reported, nor while
// the editor closes; the editor never reloads a text it stored itself.
//
// Layout: a tool bar "Edit controls" (the format bar and the direction
// choice) over a splitter with the rich-text field (id 101, two thirds of
// the width) and the state list (id 103).
//
// The editor holds record ids, not records. The views that host it ask it
// before a save (CommitForSave), on a revert (ForgetRecords) and for the
// dirty test (HoldsUnstoredText).
#pragma once

#include <wx/panel.h>
#include <wx/weakref.h>

#include <cstdint>

class wxComboBox;
class wxSplitterWindow;

namespace nivra {

class TAttrEditHost;
class TFormatBar;
class TNivraDocument;
class TNivraRichEdit;
class TNivraStateList;
class TVOCharBaseDesc;
class TVOItemDesc;

// Control ids of the editor.
inline constexpr int kAttrTextId = 101;
inline constexpr int kStateListId = 103;
inline constexpr int kDirectionId = 104;
// The tool bar's name and the direction choice's entries.
inline constexpr const char* kEditControlsName = "Edit controls";
inline constexpr const char* kDirectionCharacters = "Characters";
inline constexpr const char* kDirectionTaxa = "Taxa";

class TAttributeEditFrame : public wxPanel {
 public:
  // `doc` (not owned) may be null: the editor then stays empty.
  TAttributeEditFrame(wxWindow* parent, TNivraDocument* doc);
  ~TAttributeEditFrame() override;

  // Shows the attribute of `item` for `ch` (either null: the field is empty
  // and read-only). Typing left in the field is stored first; when it is
  // invalid the editor stays where it is and answers false (the error is
  // shown after the current event and the field takes the focus back), and
  // the host keeps its own current cell too. The toolkit may report the
  // host's selection change before the field's loss of the focus, so hosts
  // rely on this answer rather than on the order of events. Nothing while
  // closing (true).
  bool SetCurrent(TVOItemDesc* item, TVOCharBaseDesc* ch);
  // After a notification of the document: the state list repaints (and
  // rebuilds its rows with `forceStates`), and the text is loaded again,
  // keeping the selection, unless `sender` is the editor's own field.
  // Nothing while closing.
  void Refresh(bool forceStates, const void* sender);
  using wxPanel::Refresh;

  // The field takes the focus; a non-zero `code` is then typed into it.
  void StartTyping(int code);
  // Pastes the clipboard into the field (the host's Ctrl+V).
  void PasteIntoText();
  // Gives the field and the state list the font (null font: the system's).
  void SetEditFont(const wxFont& font);

  // True when the direction choice says "Taxa".
  bool IsTaxaMode() const;
  void SetTaxaMode(bool taxa);
  // The applicability of the current attribute (kApplicable, kInapplicable
  // or kUndecided); kApplicable while closing or without item or character.
  int IsInapplicable();

  // The window Esc gives the focus to (the grid, or the tree that had the
  // focus last). Held weakly: when it is gone Esc does nothing.
  void SetReturnFocus(wxWindow* window) { returnFocus_ = window; }
  wxWindow* ReturnFocus() const { return returnFocus_.get(); }

  // ---- The hosting view's questions -----------------------------------------

  // Before a save or close: a modified text is checked and stored. False
  // when a rejection is pending in the editor or the text is invalid (the
  // error is shown after the current event and the field keeps the focus).
  bool CommitForSave();
  // The field holds typing that is not stored yet.
  bool HoldsUnstoredText() const;
  // The data set's records are about to go: the editor forgets them at
  // once and stores nothing from now on (it closes with its host).
  void ForgetRecords();
  // The editor is closing (or forgot its records): nothing is stored.
  bool IsClosing() const;
  // Sets the closing flag, then destroys the window.
  bool Destroy() override;

  // ---- For the editor's own controls ----------------------------------------

  // Makes sure no typing is left unstored before the state list acts: a
  // modified, valid text is stored; false when a rejection is pending or
  // the text is invalid (reported after the current event).
  bool SettleText();
  // Enter in the state list: the host moves on.
  void MoveFromList(bool backwards);
  // A control of the editor gained or lost the focus: the host is told.
  void OnControlFocus(bool gained, wxWindow* control);

  TNivraRichEdit* TextControl() const { return text_; }
  TNivraStateList* StateList() const { return states_; }
  TFormatBar* ToolBar() const { return bar_; }
  wxComboBox* DirectionChoice() const { return direction_; }
  wxSplitterWindow* Splitter() const { return splitter_; }
  TAttrEditHost* Host() const { return host_; }
  TNivraDocument* Document() const { return doc_; }
  // The current records; null when none (or while closing).
  TVOItemDesc* Item() const;
  TVOCharBaseDesc* Character() const;
  int32_t ItemId() const { return itemId_; }
  int32_t CharacterId() const { return charId_; }

 private:
  void LoadText(bool keepSelection);
  // Stores the field's text; false when the document refused it.
  bool StoreText();
  void CommitText();
  void OnTextKillFocus(wxFocusEvent& event);
  void OnTextSetFocus(wxFocusEvent& event);
  void OnTextKeyDown(wxKeyEvent& event);
  void OnTextCharHook(wxKeyEvent& event);
  void OnEnter(bool backwards);
  void OnDirectionCloseUp(wxCommandEvent& event);

  TNivraDocument* doc_;
  TAttrEditHost* host_ = nullptr;  // not owned
  TFormatBar* bar_ = nullptr;
  wxComboBox* direction_ = nullptr;
  wxSplitterWindow* splitter_ = nullptr;
  TNivraRichEdit* text_ = nullptr;
  TNivraStateList* states_ = nullptr;
  int32_t itemId_ = 0;
  int32_t charId_ = 0;
  bool closing_ = false;
  bool sashMoved_ = false;  // by the user
  wxWeakRef<wxWindow> returnFocus_;
  wxWeakRef<wxWindow> lastFocus_;  // the editor's control that had the focus last
};

}  // namespace nivra
