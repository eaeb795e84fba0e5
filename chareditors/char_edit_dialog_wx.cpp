/*
 * Implements the character editor panel: a header with the character's number and spin button, a
 * selector list, the type box, the flags and the feature text, above a notebook of pages for
 * states, notes, images, controls and controlling attributes. The panel keeps the edited character
 * only as an id (charId_) and looks up its base and text records again on each access through
 * Character() and TextRecord(). Typed text stays in the rich edit fields until a commit writes it
 * to the text record; commits happen on focus loss, Enter, a page change or a move to another
 * character. SettleFields must succeed before the panel leaves a character or a page. The document
 * reports changes through OnNotify, which sends each code to the page it concerns. The pages
 * announce their own edits by filling document properties and then sending a view notification.
 */
#include "chareditors/char_edit_dialog_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/mdi.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <algorithm>
#include <vector>

#include "chareditors/char_edit_rules.h"
#include "chareditors/char_lists_wx.h"
#include "chareditors/cont_attr_lists_wx.h"
#include "chareditors/controls_page_wx.h"
#include "chareditors/editor_parts_wx.h"
#include "chareditors/images_page_wx.h"
#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "shell/comment_validator_wx.h"
#include "shell/format_bar_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/pending_invalid_wx.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/image_holder_desc.h"
#include "store/master_desc.h"
#include "util/text_util.h"

namespace nivra {

namespace {

// Entries follow the type codes from 1 upward. ShowTypeEntry selects row type - 1, and
// TakeTypeChoice turns row sel into type sel + 1, so row 0 is type 1.
const char* const kTypeNames[] = {
    "Unordered multistate",
    "Ordered multistate",
    "Integer numeric",
    "Real numeric",
    "Text",
    "List (not yet implemented)",
    "Cyclic (not yet implemented)",
};
// Must equal the number of kTypeNames entries. ShowTypeEntry treats it as the highest type that
// has a row in the box.
constexpr int kTypeCount = 7;
constexpr const char* kNotImplemented = "(Not yet implemented)";
// ShowCharList(false) puts this heading back after the selector list has replaced it with
// kSelectCharacterLabel.
constexpr const char* kFeatureLabel = "Edit fea&ture description:";
constexpr const char* kSelectCharacterLabel = "Select character:";

// Set while a type change is handled, so that the boxes and questions it
// raises start no second one.
bool typeChangeRunning = false;

// Scope guard for typeChangeRunning: the flag is set while the guard lives and cleared when it
// goes out of scope. Copying is deleted so that no second destructor can clear the flag early.
class TTypeChangeScope {
 public:
  TTypeChangeScope() { typeChangeRunning = true; }
  ~TTypeChangeScope() { typeChangeRunning = false; }
  TTypeChangeScope(const TTypeChangeScope&) = delete;
  TTypeChangeScope& operator=(const TTypeChangeScope&) = delete;
};

// For integer and real characters the states page keeps only the heading and the text field.
// OnTextChange removes the state once its text is emptied.
bool IsNumericType(int type) {
  return type == kCharInteger || type == kCharReal;
}

// Shows a message with a single OK button and ignores the answer.
void Tell(const std::string& text, const char* caption, PromptIcon icon, wxWindow* owner) {
  AskUser(text, caption, PromptButtons::kOk, icon, owner);
}

// Notifies 118 for each controlling attribute defined on `ch` whose label is
// built from its texts: with `stateId` -1 every such attribute (the feature
// changed), otherwise those that use the state.
void AnnounceGeneratedLabels(TNivraDocument& doc, TVOCharBaseDesc* ch, int32_t stateId) {
  std::vector<int32_t> ids;
  ch->GetControls(ids);
  for (int32_t id : ids) {
    // An id that no longer resolves to an attribute is skipped.
    TVOControllingDesc* ca = doc.Controlling(id, false);
    if (ca == nullptr)
      continue;
    std::string label;
    ca->GetLabel(label);
    // An attribute with a label of its own does not take its label from the texts, so it is not
    // announced.
    if (!label.empty())
      continue;
    if (stateId >= 0) {
      std::vector<int32_t> states;
      ca->GetStates(states);
      if (std::find(states.begin(), states.end(), stateId) == states.end())
        continue;
    }
    // The attribute's id and number go into properties 13 and 14 before the notification. OnNotify
    // reads them back with GetProperty for the attribute codes.
    doc.SetProperty(13, id);
    doc.SetProperty(14, static_cast<int32_t>(doc.ControllingNumber(id)));
    doc.NotifyWithCookie(vnContAttrLabelChanged);
  }
}

}  // namespace

// ---- TFieldEditorRef ------------------------------------------------------------

std::string TFieldEditorRef::GetText(int form) const {
  // Plain text is requested as single-byte text; every other form is passed on unchanged.
  return field_->GetText(form == kTextPlain ? kTextSingleByte : form);
}

// The reference is read-only exactly when the wrapped field refuses edits.
bool TFieldEditorRef::IsReadOnly() const {
  return !field_->IsEditable();
}

// ---- TStatesPage ------------------------------------------------------------------

TStatesPage::TStatesPage(wxWindow* parent, TCharEditDialog* dialog, TNivraDocument* doc)
    : wxPanel(parent, wxID_ANY), dialog_(dialog), doc_(doc), ref_(nullptr) {
  label_ = new wxStaticText(this, kStatesLabelId, "Defi&ned states:");
  list_ = new TNivraStateDragList(this, kStateListId, dialog, doc);
  implicit_ = new wxCheckBox(this, kImplicitId, "&Implicit");
  add_ = new wxButton(this, kAddStateId, "&Add");
  delete_ = new wxButton(this, kDeleteStateId, "&Delete");
  textLabel_ = new wxStaticText(this, wxID_ANY, "Edit state des&cription:");
  text_ = new TNivraRichEdit(this, kStateTextId);
  // The validator gets a callback that reports whether the dialog is closing. Only this field
  // passes true as the third argument; the notes and feature fields pass false.
  text_->SetValidator(
      TCommentValidator(text_, this, true, [dialog] { return dialog->IsClosing(); }));
  // The document's active-editor record points at ref_. CommitStateText and OnTextChange compare
  // against &ref_ to tell whether this page is still the active editor.
  ref_ = TFieldEditorRef(text_);

  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(implicit_, 0, wxBOTTOM, 8);
  buttons->Add(add_, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->Add(delete_, 0, wxEXPAND);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(list_, 1, wxEXPAND);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(textLabel_, 0, wxBOTTOM, 2);
  right->Add(text_, 1, wxEXPAND);
  // Hidden controls take no room: a numeric character's units field fills
  // the page.
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The list gets 4 parts and the text 7 parts of the width that the button column leaves.
  row->Add(left, 4, wxEXPAND | wxRIGHT, 4);
  row->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  row->Add(right, 7, wxEXPAND);
  auto* page = new wxBoxSizer(wxVERTICAL);
  page->Add(label_, 0, wxLEFT | wxTOP | wxRIGHT, 4);
  page->Add(row, 1, wxEXPAND | wxALL, 4);
  SetSizer(page);

  list_->Bind(wxEVT_LISTBOX, &TStatesPage::OnListSelect, this);
  text_->Bind(wxEVT_TEXT, &TStatesPage::OnTextChange, this);
  text_->Bind(wxEVT_KEY_DOWN, &TStatesPage::OnTextKeyDown, this);
  text_->Bind(wxEVT_SET_FOCUS, &TStatesPage::OnTextSetFocus, this);
  text_->Bind(wxEVT_KILL_FOCUS, &TStatesPage::OnTextKillFocus, this);
  add_->Bind(wxEVT_BUTTON, &TStatesPage::OnAdd, this);
  delete_->Bind(wxEVT_BUTTON, &TStatesPage::OnDelete, this);
  implicit_->Bind(wxEVT_CHECKBOX, &TStatesPage::OnImplicit, this);
}

// A multistate character gets one row more than its states: an empty last row, where typing
// creates a new state (OnTextChange). With 3 states the list has 4 rows. Other types get exactly
// stateCount rows, and no character gives 0 rows.
uint32_t TStatesPage::RowCount() const {
  TVOCharBaseDesc* ch = dialog_->Character();
  if (ch == nullptr)
    return 0;
  return static_cast<uint32_t>(ch->hdr.stateCount) + (IsMultistateType(ch->hdr.type) ? 1 : 0);
}

// Multistate types show the whole page. Numeric types keep only the heading and the text field.
// Other types hide everything, heading included.
void TStatesPage::UpdateForType(int type) {
  type_ = type;
  const bool multistate = IsMultistateType(type);
  const bool numeric = IsNumericType(type);
  for (wxWindow* w : {static_cast<wxWindow*>(list_), static_cast<wxWindow*>(implicit_), add_,
                      delete_, static_cast<wxWindow*>(textLabel_)})
    w->Show(multistate);
  label_->Show(multistate || numeric);
  text_->Show(multistate || numeric);
  label_->SetLabel(StatesPageLabel(type));
  // Layout is needed because the sizers give no room to the controls that were just hidden.
  Layout();
}

void TStatesPage::SetCharacter(int32_t stateId) {
  list_->SetItemCount(RowCount());
  list_->RefreshAll();
  TVOCharBaseDesc* ch = dialog_->Character();
  state_ = stateId;
  if (ch != nullptr && list_->GetItemCount() > 0) {
    // With no state requested, the character's first state is chosen. State number n selects row n
    // - 1. A number of 0, or one past the last row, falls back to row 0.
    const int32_t id = stateId == -1 ? ch->StateId(1) : stateId;
    const uint32_t number = id >= 0 ? ch->StateNumber(id) : 0;
    list_->SetSelection(number > 0 && number <= list_->GetItemCount() ? static_cast<int>(number) - 1
                                                                      : 0);
  } else {
    // With no rows nothing is selected, and ShowSelectedState then shows no state.
    list_->SetSelection(wxNOT_FOUND);
  }
  ShowSelectedState();
}

void TStatesPage::SetImplicitBox() {
  TVOCharBaseDesc* ch = dialog_->Character();
  // The box is ticked only when a state is shown and that state is the character's implicit one.
  implicit_->SetValue(ch != nullptr && state_ != -1 && ch->hdr.implicitState == state_);
}

// With no text record, or no state shown, the field is loaded empty. keepSelection is true when
// another view changed the text, so the cursor stays where it was.
void TStatesPage::LoadState(bool keepSelection) {
  TVOCharTextDesc* tr = dialog_->TextRecord();
  std::string text;
  if (tr != nullptr && state_ != -1)
    tr->GetStateText(text, state_, kTextStored, doc_);
  text_->TextToRtf(text, keepSelection);
}

void TStatesPage::ShowSelectedState() {
  // Typing for the state shown so far is stored first: on this platform the
  // list's selection can arrive before the field's focus loss.
  CommitStateText();
  // Row r shows state number r + 1. Without a text record no state is shown at all, so nothing
  // typed can be tied to a state.
  state_ = -1;
  TVOCharBaseDesc* ch = dialog_->Character();
  const int row = list_->GetSelection();
  if (ch != nullptr && dialog_->TextRecord() != nullptr && row != wxNOT_FOUND)
    state_ = ch->StateId(static_cast<uint32_t>(row + 1));
  SetImplicitBox();
  LoadState(false);
  // A field that keeps the focus announces the newly shown state's text.
  if (wxWindow::FindFocus() == text_)
    NoteEditor();
}

void TStatesPage::CommitStateText() {
  TVOCharTextDesc* tr = dialog_->TextRecord();
  if (tr == nullptr)
    return;
  TVOCharBaseDesc* ch = dialog_->Character();
  // The text is stored only if all of these hold: it was changed, its state still has a number,
  // the field is not the one flagged as pending invalid, and it validates without a report.
  // DiscardEdits then clears the modified mark, so a second commit stores nothing.
  if (state_ != -1 && text_->IsModified() && ch != nullptr && ch->StateNumber(state_) > 0 &&
      PendingInvalidControl() != text_ && text_->IsValid(false)) {
    tr->SetStateText(text_->RtfToText(), state_);
    text_->DiscardEdits();
  }
  // Whether or not anything was stored, the active-editor record is cleared if it still points at
  // this field.
  if (doc_->ActiveEditor().editor == &ref_)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
}

void TStatesPage::OnListSelect(wxCommandEvent&) {
  ShowSelectedState();
}

void TStatesPage::OnTextChange(wxCommandEvent& event) {
  // Skip lets the field's own handling of the change go on.
  event.Skip();
  // Changes caused by loading text, or made while closing, are not treated as edits.
  if (text_->IsLoading() || dialog_->IsClosing())
    return;
  TVOCharBaseDesc* ch = dialog_->Character();
  if (ch == nullptr)
    return;
  const int32_t charId = ch->UniqueId();
  // Typing while no state is shown (the empty last row) first creates the state with AddState(ch,
  // 0). The new state then becomes the shown state and the active editor, and its row is selected.
  if (state_ == -1) {
    const int32_t id = doc_->AddState(ch, 0);
    // If creation fails, or there is no text record, the typing stays unattached to any state.
    if (id < 0 || dialog_->TextRecord() == nullptr)
      return;
    state_ = id;
    doc_->ActiveEditor().Set(kEditorStateText, &ref_, charId, id, 0);
    list_->SetSelection(static_cast<int>(ch->StateNumber(id)) - 1);
    SetImplicitBox();
  } else if (IsNumericType(ch->hdr.type) && text_->GetUtf8Text().empty()) {
    // The units are removed with their text.
    const int32_t gone = state_;
    // The shown state and the edits are dropped before DeleteState, so no commit can store text
    // for the state being removed.
    state_ = -1;
    text_->DiscardEdits();
    if (doc_->ActiveEditor().editor == &ref_)
      doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
    doc_->DeleteState(ch, gone);
    return;
  }
  // The character id and number and the state id and number go into properties 9 to 12 before the
  // view notification. OnNotify reads 9, 11 and 12 back for vnStateTextChanged. Passing this as
  // the sender lets OnStateTextChanged skip reloading the field being typed in.
  doc_->SetProperty(9, charId);
  doc_->SetProperty(10, static_cast<int32_t>(doc_->CharacterNumber(charId)));
  doc_->SetProperty(11, state_);
  doc_->SetProperty(12, static_cast<int32_t>(ch->StateNumber(state_)));
  doc_->NotifyViews(vnStateTextChanged, TViewNotifyArg{-1, this});
  AnnounceGeneratedLabels(*doc_, ch, state_);
}

void TStatesPage::OnTextKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Only Enter is handled, and only while the state list is visible and a text record exists.
  // Other keys, and Enter in a numeric character's units field (list hidden), take the default
  // path.
  if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || !list_->IsShown() ||
      dialog_->TextRecord() == nullptr) {
    event.Skip();
    return;
  }
  // Ctrl+Enter breaks the line inside the text instead of moving to another row.
  if (event.ControlDown()) {
    text_->LineBreak();
    return;
  }
  // Enter stores the text and goes to the next row (Shift: the previous);
  // a text that may not be stored is reported and the row stays.
  if (text_->IsModified() && !text_->IsValid(true))
    return;
  TVOCharBaseDesc* ch = dialog_->Character();
  // StateEnterRow picks the target row from the current row, the state count and Shift. A negative
  // result leaves the list selection as it is but shows no state.
  const int row = StateEnterRow(list_->GetSelection(),
                                ch != nullptr ? static_cast<uint32_t>(ch->hdr.stateCount) : 0,
                                event.ShiftDown());
  // The commit comes before state_ changes, so the text is stored for the state it was typed for.
  CommitStateText();
  if (row >= 0)
    list_->SetSelection(row);
  state_ = ch != nullptr && row >= 0 ? ch->StateId(static_cast<uint32_t>(row + 1)) : -1;
  SetImplicitBox();
  LoadState(false);
  if (state_ != -1)
    doc_->ActiveEditor().Set(kEditorStateText, &ref_, dialog_->CharacterId(), state_, 0);
}

// Marks this field as the active editor for the shown state. With no state shown (the empty row)
// the record is left as it was.
void TStatesPage::NoteEditor() {
  if (!dialog_->IsClosing() && state_ != -1)
    doc_->ActiveEditor().Set(kEditorStateText, &ref_, dialog_->CharacterId(), state_, 0);
}

void TStatesPage::OnTextSetFocus(wxFocusEvent& event) {
  event.Skip();
  NoteEditor();
}

void TStatesPage::OnTextKillFocus(wxFocusEvent& event) {
  event.Skip();
  // While the dialog is closing, losing the focus commits nothing.
  if (!dialog_->IsClosing())
    CommitStateText();
}

void TStatesPage::OnAdd(wxCommandEvent&) {
  TVOCharBaseDesc* ch = dialog_->Character();
  const int row = list_->GetSelection();
  // Adding needs a selected row of a multistate character and all fields settled. The selected
  // row's number is passed to AddState as the position of the new state.
  if (ch == nullptr || row == wxNOT_FOUND || !IsMultistateType(ch->hdr.type) ||
      !dialog_->SettleFields())
    return;
  CommitStateText();
  // adding_ is set only around AddState, so it changes OnStateAdded only when that runs during
  // this call. In that case the selection stays on the row where the new state went in instead of
  // moving down.
  adding_ = true;
  const int32_t id = doc_->AddState(ch, static_cast<uint32_t>(row + 1));
  adding_ = false;
  state_ = id;
  SetImplicitBox();
  // The field is emptied for the new state's text and takes the focus.
  text_->Clear();
  text_->SetFocus();
}

void TStatesPage::OnDelete(wxCommandEvent&) {
  TVOCharBaseDesc* ch = dialog_->Character();
  if (ch == nullptr || state_ == -1 || !IsMultistateType(ch->hdr.type))
    return;
  std::string text;
  // The state's text is read in UTF-8 and put into the question, so the user sees which state
  // would go.
  doc_->GetCharacterText(text, ch->UniqueId(), state_, 0, kTextUtf8);
  const std::string question = StateDeleteQuestion(ch->StateNumber(state_), text);
  if (AskUser(question, kConfirmCaption, PromptButtons::kOkCancel, PromptIcon::kQuestion, this) !=
      PromptAnswer::kOk)
    return;
  if (!doc_->DeleteState(ch, state_))
    Tell(kDeletionFailedText, kDeletionFailedCaption, PromptIcon::kError, this);
}

void TStatesPage::OnImplicit(wxCommandEvent&) {
  TVOCharBaseDesc* ch = dialog_->Character();
  // Ticking the box while no state is shown is undone. Unticking passes -1, which clears the
  // implicit state.
  if (implicit_->GetValue() && state_ == -1) {
    implicit_->SetValue(false);
    return;
  }
  if (ch != nullptr)
    doc_->SetImplicitState(ch, implicit_->GetValue() ? state_ : -1);
}

void TStatesPage::OnStateAdded(uint32_t number) {
  const int sel = list_->GetSelection();
  list_->SetItemCount(RowCount());
  // A state inserted at number n at or before the selected row pushes the selection down one row.
  // For example, with row 2 selected and number 2 inserted, the selection moves to row 3.
  // wxNOT_FOUND cast to unsigned is the largest value, so an empty selection passes the test and
  // becomes row 0.
  if (!adding_ && static_cast<unsigned>(sel) >= number - 1)
    list_->SetSelection(sel == wxNOT_FOUND ? 0 : sel + 1);
  else if (sel != wxNOT_FOUND)
    list_->SetSelection(sel);
  list_->RefreshAll();
}

void TStatesPage::OnStateDeleted(uint32_t number) {
  const int sel = list_->GetSelection();
  const uint32_t rows = RowCount();
  list_->SetItemCount(rows);
  int next = sel;
  // When the deleted number lies before the selected row, the selection moves up one: row 4 with
  // number 2 deleted becomes row 3. Deleting the selected state keeps its index, which then shows
  // the following state. The result is clamped to the last row.
  if (sel == wxNOT_FOUND)
    next = 0;
  else if (static_cast<unsigned>(sel) > number - 1)
    next = sel - 1;
  // The deleted state's typing is gone with it: nothing is stored for it.
  state_ = -1;
  text_->DiscardEdits();
  list_->SetSelection(rows > 0 ? std::min(next, static_cast<int>(rows) - 1) : wxNOT_FOUND);
  list_->RefreshAll();
  ShowSelectedState();
}

// After a move, the shown state's number is looked up again so that its new row stays selected.
void TStatesPage::OnStateMoved() {
  TVOCharBaseDesc* ch = dialog_->Character();
  list_->RefreshAll();
  if (ch == nullptr || state_ == -1)
    return;
  const uint32_t number = ch->StateNumber(state_);
  list_->SetSelection(number > 0 ? static_cast<int>(number) - 1 : wxNOT_FOUND);
}

void TStatesPage::OnStateTextChanged(int32_t stateId, uint32_t number, const void* sender) {
  // stateId -1 means any state's text may have changed, so every row is redrawn. Otherwise only
  // the row for `number` is redrawn.
  if (stateId == -1)
    list_->RefreshAll();
  else
    list_->RefreshStateRow(number);
  // A change sent by this page itself does not reload the field it was typed in. Other changes to
  // the shown state reload it and keep the cursor.
  if (sender != this && (stateId == -1 || stateId == state_))
    LoadState(true);
}

void TStatesPage::OnImplicitChanged() {
  list_->RefreshAll();
  SetImplicitBox();
}

// Used when a character lacks states: selects row 0 if there is one, shows it, and puts the cursor
// in its text.
void TStatesPage::FocusFirstRow() {
  if (list_->GetItemCount() > 0)
    list_->SetSelection(0);
  ShowSelectedState();
  text_->SetFocus();
}

// ---- TNotesPage -------------------------------------------------------------------

TNotesPage::TNotesPage(wxWindow* parent, TCharEditDialog* dialog, TNivraDocument* doc)
    : wxPanel(parent, wxID_ANY), dialog_(dialog), doc_(doc), ref_(nullptr) {
  auto* label = new wxStaticText(this, wxID_ANY, "Edit character &notes");
  text_ = new TNivraRichEdit(this, kNotesTextId);
  text_->SetValidator(
      TCommentValidator(text_, this, false, [dialog] { return dialog->IsClosing(); }));
  ref_ = TFieldEditorRef(text_);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(label, 0, wxLEFT | wxTOP | wxRIGHT, 4);
  sizer->Add(text_, 1, wxEXPAND | wxALL, 4);
  SetSizer(sizer);

  // Typing in the notes is announced with the character id and number in properties 9 and 10, with
  // this page as the sender. OnNotify therefore reloads the notes only for changes from elsewhere.
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
    e.Skip();
    if (text_->IsLoading() || dialog_->IsClosing() || dialog_->Character() == nullptr)
      return;
    const int32_t charId = dialog_->CharacterId();
    doc_->SetProperty(9, charId);
    doc_->SetProperty(10, static_cast<int32_t>(doc_->CharacterNumber(charId)));
    doc_->NotifyViews(vnCharNotesChanged, TViewNotifyArg{-1, this});
  });
  text_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    NoteEditor();
  });
  text_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    if (!dialog_->IsClosing())
      CommitNotes();
  });
}

// The notes become the active editor only while a character is shown. They carry -1 as the state,
// since notes belong to the whole character.
void TNotesPage::NoteEditor() {
  if (!dialog_->IsClosing() && dialog_->Character() != nullptr)
    doc_->ActiveEditor().Set(kEditorNotes, &ref_, dialog_->CharacterId(), -1, 0);
}

void TNotesPage::LoadNotes(bool keepSelection) {
  TVOCharTextDesc* tr = dialog_->TextRecord();
  std::string text;
  if (tr != nullptr)
    tr->GetNotes(text, kTextStored, doc_);
  text_->TextToRtf(text, keepSelection);
}

void TNotesPage::CommitNotes() {
  TVOCharTextDesc* tr = dialog_->TextRecord();
  if (tr == nullptr)
    return;
  // Same rule as the state text: the notes are stored only if changed, not flagged pending
  // invalid, and valid without a report.
  if (text_->IsModified() && PendingInvalidControl() != text_ && text_->IsValid(false)) {
    tr->SetNotes(text_->RtfToText());
    text_->DiscardEdits();
  }
  if (doc_->ActiveEditor().editor == &ref_)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
}

// ---- TCharEditDialog --------------------------------------------------------------

TCharEditDialog::TCharEditDialog(wxWindow* parent, TNivraDocument* doc)
    : TRecordEditorPanel(doc), featureRef_(nullptr) {
  // Made hidden, at its window's size: the controls are laid out once, when
  // the editor is shown (Start), never inside a window of no size.
  Hide();
  Create(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
         wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
  auto* numberLabel = new wxStaticText(this, wxID_ANY, "Character Num&ber:");
  // Only digits can be typed in the box. What the number means is decided in OnNumberText.
  number_ = new wxTextCtrl(this, kNumberId, wxEmptyString, wxDefaultPosition, wxSize(60, -1),
                           wxTE_CENTRE, wxTextValidator(wxFILTER_DIGITS));
  spin_ = new wxSpinButton(this, kNumberSpinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // numberEntry_ pairs the box with the spin button. SetNumberText, SetSpinRange and ResyncNumber
  // all go through it.
  numberEntry_ = TNumberEntry(number_, spin_);
  select_ = new wxToggleButton(this, kSelectId, "Se&lect...");
  auto* typeLabel = new wxStaticText(this, wxID_ANY, "Character T&ype:");
  wxArrayString types;
  // Row i of the box stands for type i + 1.
  for (const char* t : kTypeNames)
    types.Add(t);
  typeBox_ = new wxComboBox(this, kCharTypeId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                            types, wxCB_READONLY | wxCB_DROPDOWN);
  mandatory_ = new wxCheckBox(this, kMandatoryId, "&Mandatory");
  exclusive_ = new wxCheckBox(this, kExclusiveId, "Excl&usive");
  featureLabel_ = new wxStaticText(this, wxID_ANY, kFeatureLabel);
  feature_ = new TNivraRichEdit(this, kFeatureId, wxString(), wxDefaultPosition, wxSize(-1, 110),
                                wxRE_MULTILINE | wxWANTS_CHARS | wxBORDER_SUNKEN);
  feature_->SetValidator(TCommentValidator(feature_, this, false, [this] { return IsClosing(); }));
  featureRef_ = TFieldEditorRef(feature_);
  charList_ = new TNivraCharList(this, kCharListId, this, doc_);
  charList_->SetMinSize(wxSize(-1, 110));
  // The character list shares the middle column with the feature field and starts hidden.
  // ShowCharList swaps the two.
  charList_->Hide();

  auto* langBox = new wxStaticBoxSizer(wxVERTICAL, this);
  wxWindow* box = langBox->GetStaticBox();
  const wxString only[] = {kNotImplemented};
  auto* language = new wxComboBox(box, wxID_ANY, kNotImplemented, wxDefaultPosition, wxDefaultSize,
                                  1, only, wxCB_READONLY);
  auto* variant = new wxComboBox(box, wxID_ANY, kNotImplemented, wxDefaultPosition, wxDefaultSize,
                                 1, only, wxCB_READONLY);
  language->SetSelection(0);
  variant->SetSelection(0);
  langBox->Add(new wxStaticText(box, wxID_ANY, "Language:"));
  langBox->Add(language, 0, wxEXPAND | wxBOTTOM, 4);
  langBox->Add(new wxStaticText(box, wxID_ANY, "Variant:"));
  langBox->Add(variant, 0, wxEXPAND);

  tabs_ = new wxNotebook(this, kTabsId);
  states_ = new TStatesPage(tabs_, this, doc_);
  notes_ = new TNotesPage(tabs_, this, doc_);
  images_ = new TImagesPage(tabs_, this, doc_, [this] { return IsClosing(); });
  controls_ = new TControlsPage(tabs_, this, doc_);
  controlling_ = new TControllingPage(tabs_, this, doc_);
  // The notebook hands the focus to the first page it gets; the pages are
  // disabled meanwhile, so that no list takes the focus before it has a size.
  states_->Disable();
  notes_->Disable();
  images_->Disable();
  controls_->Disable();
  controlling_->Disable();
  tabs_->AddPage(states_, "States");
  tabs_->AddPage(notes_, "Notes");
  tabs_->AddPage(images_, "Images");
  tabs_->AddPage(controls_, "Controls");
  tabs_->AddPage(controlling_, "Controlled by");
  states_->Enable();
  notes_->Enable();
  images_->Enable();
  controls_->Enable();
  controlling_->Enable();

  auto* done = new wxButton(this, wxID_OK, "D&one");
  done_ = done;
  // The format bar asks FocusedField for its target on each use, so it follows the focus among the
  // dialog's rich edits.
  bar_ = new TFormatBar(this, wxID_ANY, [this]() { return FocusedField(); });
  bar_->Realize();
  auto* help = new wxButton(this, wxID_HELP, "Help&!");

  // Layout: number, type and flags on the left, the feature (or the
  // selector) in the middle, language and variant on the right; the pages
  // below; Done, the format bar and Help at the bottom.
  auto* numberRow = new wxBoxSizer(wxHORIZONTAL);
  numberRow->Add(number_, 0, wxALIGN_CENTER_VERTICAL);
  numberRow->Add(spin_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  numberRow->Add(select_, 0, wxALIGN_CENTER_VERTICAL);
  auto* flagRow = new wxBoxSizer(wxHORIZONTAL);
  flagRow->Add(mandatory_, 0, wxRIGHT, 8);
  flagRow->Add(exclusive_);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(numberLabel);
  left->Add(numberRow, 0, wxBOTTOM, 6);
  left->Add(typeLabel);
  left->Add(typeBox_, 0, wxEXPAND | wxBOTTOM, 6);
  left->Add(flagRow);
  auto* middle = new wxBoxSizer(wxVERTICAL);
  middle->Add(featureLabel_);
  middle->Add(feature_, 1, wxEXPAND);
  middle->Add(charList_, 1, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 0, wxALL, 6);
  top->Add(middle, 1, wxEXPAND | wxALL, 6);
  top->Add(langBox, 0, wxALL, 6);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(done, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 24);
  bottom->Add(bar_, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  bottom->Add(help, 0, wxALIGN_CENTER_VERTICAL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(top, 0, wxEXPAND);
  sizer->Add(tabs_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  sizer->Add(bottom, 0, wxEXPAND | wxALL, 6);
  SetSizer(sizer);

  number_->Bind(wxEVT_TEXT, &TCharEditDialog::OnNumberText, this);
  spin_->Bind(wxEVT_SPIN, &TCharEditDialog::OnSpin, this);
  select_->Bind(wxEVT_TOGGLEBUTTON, &TCharEditDialog::OnSelectButton, this);
  charList_->Bind(wxEVT_LISTBOX, &TCharEditDialog::OnListSelect, this);
  charList_->Bind(wxEVT_KEY_DOWN, &TCharEditDialog::OnListKey, this);
  charList_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { ShowCharList(false); });
  charList_->Bind(wxEVT_KILL_FOCUS, &TCharEditDialog::OnListKillFocus, this);
  feature_->Bind(wxEVT_TEXT, &TCharEditDialog::OnFeatureChange, this);
  feature_->Bind(wxEVT_SET_FOCUS, &TCharEditDialog::OnFeatureSetFocus, this);
  feature_->Bind(wxEVT_KILL_FOCUS, &TCharEditDialog::OnFeatureKillFocus, this);
  exclusive_->Bind(wxEVT_CHECKBOX, &TCharEditDialog::OnExclusive, this);
  mandatory_->Bind(wxEVT_CHECKBOX, &TCharEditDialog::OnMandatory, this);
  // A choice in the open list is taken when the list closes; one made with
  // the keys in the closed box when the box loses the focus.
  typeBox_->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    typeListOpen_ = true;
    e.Skip();
  });
  typeBox_->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
    typeListOpen_ = false;
    e.Skip();
    // TakeTypeChoice runs later from the event queue. If both the close-up and the focus loss
    // queue a call, the second finds the stored type already equal to the selection and returns.
    CallAfter([this] { TakeTypeChoice(); });
  });
  typeBox_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    if (!typeListOpen_)
      CallAfter([this] { TakeTypeChoice(); });
  });
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &TCharEditDialog::OnPageChanging, this);
  done->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseEditor(); });
  help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
  Bind(wxEVT_CHAR_HOOK, &TCharEditDialog::OnCharHook, this);
}

TCharEditDialog::~TCharEditDialog() {
  // Set before the active-editor record is cleared, just as PrepareClose and Forget do.
  closing_ = true;
  if (doc_ != nullptr) {
    const TActiveEditor* e = doc_->ActiveEditor().editor;
    if (e == &featureRef_ ||
        (states_ != nullptr && e != nullptr && doc_->ActiveEditor().kind == kEditorStateText) ||
        (e != nullptr && doc_->ActiveEditor().kind == kEditorNotes))
      doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
  }
}

// Returns null when no character is chosen (charId_ 0), when the document is not open, or when it
// has no master record. Otherwise the character is looked up by id on each call.
TVOCharBaseDesc* TCharEditDialog::Character() const {
  if (doc_ == nullptr || charId_ == 0 || !doc_->IsOpen() || doc_->Master() == nullptr)
    return nullptr;
  return doc_->Character(charId_, false);
}

// The text record is reached through the character on each call, and is null when there is no
// character.
TVOCharTextDesc* TCharEditDialog::TextRecord() const {
  TVOCharBaseDesc* ch = Character();
  if (ch == nullptr)
    return nullptr;
  TTextPair pair;
  return ch->GetTextDesc(pair, doc_, 0, 0);
}

// 0 stands for no character. Elsewhere in the file, a number n maps to list row n - 1.
uint32_t TCharEditDialog::CurrentNumber() const {
  return charId_ != 0 && doc_ != nullptr ? doc_->CharacterNumber(charId_) : 0;
}

// Only the five text-holding rich edits count. Any other focused window gives null.
TRichEdit20* TCharEditDialog::FocusedField() const {
  wxWindow* focus = wxWindow::FindFocus();
  for (TNivraRichEdit* f :
       {feature_, states_->Field(), notes_->Field(), images_->Subject(), images_->Notes()})
    if (focus == f)
      return f;
  return nullptr;
}

bool TCharEditDialog::Start() {
  if (doc_ == nullptr || doc_->Master() == nullptr)
    return false;
  // The character and state to open come from properties 9 and 11. When absent, they default to 0,
  // which ShowCharacter turns into the first character, and to -1, meaning no state.
  const int32_t charId = doc_->GetProperty(9).value_or(0);
  const int32_t stateId = doc_->GetProperty(11).value_or(-1);
  ShowCharacter(charId, stateId);
  Show();
  Layout();
  // The first focus goes to the type box for an untyped character. It goes to the state text when
  // a state was requested and that field is shown. Otherwise it goes to the feature.
  wxWindow* first = feature_;
  if (type_ == kCharUndefined)
    first = typeBox_;
  else if (stateId != -1 && states_->Field()->IsShown())
    first = states_->Field();
  // The focus is set from the event queue, after Show and Layout have given the controls their
  // sizes.
  CallAfter([first] { first->SetFocus(); });
  return true;
}

bool TCharEditDialog::ShowCharacter(int32_t id, int32_t stateId) {
  if (IsClosing())
    return false;
  TVONivraMasterDesc* master = doc_->Master();
  if (master == nullptr)
    return false;
  // An id that names no listed character (an item's name marker, a deleted
  // character) shows the first one.
  if (id == 0 || doc_->CharacterNumber(id) == 0) {
    // A document with no characters gets one inserted at number 1.
    id = master->chars().empty() ? doc_->InsertCharacter(1) : master->chars().front();
    stateId = -1;
  }
  TVOCharBaseDesc* ch = doc_->Character(id);
  TTextPair pair;
  // A character without a text record is not shown, and charId_ keeps its old value.
  if (ch == nullptr || ch->GetTextDesc(pair, doc_, 0, 0) == nullptr)
    return false;
  wxBusyCursor wait;
  if (id != charId_)
    feature_->Clear();
  // charId_ is set before UpdateForType and the page loads, because they all read the character
  // through Character().
  charId_ = id;
  UpdateForType();
  const uint32_t number = doc_->CharacterNumber(id);
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->chars().size());
  // A character counts as new when it is untyped and the last one, for example number 5 of 5.
  // OnListSelect uses this to bar the rows after it.
  newChar_ = type_ == kCharUndefined && number == count;
  SetNumberText(number);
  SetSpinRange();
  std::string feature;
  ch->GetTextDesc(pair, doc_, 0, 0)->GetFeature(feature, kTextStored, doc_);
  feature_->TextToRtf(feature, false);
  states_->SetCharacter(stateId);
  notes_->LoadNotes(false);
  images_->SetHolder(kImageOwnerCharacter, id);
  controls_->SetCharacter();
  controlling_->SetCharacter();
  // The list has one row more than there are characters. Choosing that extra row creates a
  // character.
  charList_->SetItemCount(count + 1);
  charList_->SetSelection(static_cast<int>(number) - 1);
  charList_->RefreshAll();
  return true;
}

void TCharEditDialog::ShowTypeEntry() {
  TVOCharBaseDesc* ch = Character();
  // A missing character counts as type 0 and so gets the empty box.
  const int type = ch != nullptr ? ch->hdr.type : 0;
  if (type >= 1 && type <= kTypeCount) {
    typeBox_->SetSelection(type - 1);
  } else {
    // An untyped character shows an empty box (the box keeps its last
    // text when only its selection is cleared).
    typeBox_->SetSelection(wxNOT_FOUND);
    typeBox_->ChangeValue(wxString());
  }
}

void TCharEditDialog::UpdateForType() {
  TVOCharBaseDesc* ch = Character();
  if (ch == nullptr)
    return;
  type_ = ch->hdr.type;
  ShowTypeEntry();
  mandatory_->SetValue((ch->hdr.flags & kCharMandatory) != 0);
  const bool multistate = IsMultistateType(type_);
  // Exclusive applies only to multistate types. For other types it is hidden and disabled, and its
  // tick is left unchanged.
  exclusive_->Show(multistate);
  exclusive_->Enable(multistate);
  if (multistate)
    exclusive_->SetValue((ch->hdr.flags & kCharExclusive) != 0);
  controls_->ShowContents(multistate);
  // previousType_ is the type the first tab was last set up for. TabRefreshNeeded decides from the
  // old and new type whether its title and contents must change.
  if (TabRefreshNeeded(previousType_, type_)) {
    tabs_->SetPageText(0, StatesTabLabel(type_));
    states_->UpdateForType(type_);
  }
  previousType_ = type_;
  Layout();
}

void TCharEditDialog::SetNumberText(uint32_t number) {
  numberEntry_.Set(number);
}

// The range is the character count. While closing, or without a master record, the range is left
// alone.
void TCharEditDialog::SetSpinRange() {
  if (IsClosing() || doc_->Master() == nullptr)
    return;
  numberEntry_.SetRange(static_cast<uint32_t>(doc_->Master()->chars().size()));
}

void TCharEditDialog::ResyncNumber() {
  numberEntry_.Resync(CurrentNumber());
}

void TCharEditDialog::OnNumberText(wxCommandEvent&) {
  if (numberEntry_.Guarded() || IsClosing())
    return;
  const uint32_t current = CurrentNumber();
  // ReadCharacterNumber decides, from the typed text, the current number and the count, whether to
  // move and whether a new character is to be created.
  const TNumberTarget t =
      ReadCharacterNumber(number_->GetValue().ToStdString(), current,
                          static_cast<uint32_t>(doc_->Master()->chars().size()));
  if (!t.move)
    return;
  // To leave, all fields must be settled and the current character must pass its check. The
  // empty-feature deletion is allowed only when not creating. On failure the box goes back to the
  // current number.
  if (!SettleFields() || !CheckCharacter(!t.creating)) {
    SetNumberText(CurrentNumber());
    return;
  }
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->chars().size());
  int32_t id;
  if (t.creating) {
    id = doc_->InsertCharacter(count + 1);
  } else {
    // Numbers beyond the count are clamped to the last character: typing 9 with 6 characters shows
    // the 6th.
    id = doc_->CharacterIdAt(std::min(t.number, count));
  }
  ShowCharacter(id, -1);
  // A character reached by creating stays marked new, even though ShowCharacter has just
  // recomputed the flag.
  newChar_ = newChar_ || t.creating;
}

TDragList* TCharEditDialog::RecordList() const {
  return charList_;
}

bool TCharEditDialog::CharListShown() const {
  return charList_->IsShown();
}

void TCharEditDialog::ShowCharList(bool show) {
  if (show) {
    feature_->Hide();
    // The shown character's row is selected before the list appears.
    charList_->SetSelection(static_cast<int>(CurrentNumber()) - 1);
    charList_->Show();
    charList_->Enable();
    charList_->SetFocus();
    select_->SetValue(true);
    featureLabel_->SetLabel(kSelectCharacterLabel);
  } else {
    // The feature field gets the focus back only if the list had it.
    const bool hadFocus = wxWindow::FindFocus() == charList_;
    feature_->Show();
    if (hadFocus)
      feature_->SetFocus();
    charList_->Hide();
    featureLabel_->SetLabel(kFeatureLabel);
    select_->SetValue(false);
  }
  Layout();
}

void TCharEditDialog::SelectCharacterRow(int row) {
  charList_->SetSelection(row);
  charList_->RefreshAll();
}

void TCharEditDialog::OnListSelect(wxCommandEvent&) {
  if (!CharListShown() || IsClosing())
    return;
  const int row = charList_->GetSelection();
  const uint32_t n = CurrentNumber();
  // Selecting the row already shown does nothing.
  if (row == wxNOT_FOUND || static_cast<uint32_t>(row) + 1 == n)
    return;
  if (newChar_ && static_cast<uint32_t>(row) + 1 > n) {
    // The rows after a new character cannot be chosen.
    SetNumberText(n);
    SelectCharacterRow(static_cast<int>(n) - 1);
    return;
  }
  // Leaving works as for the number box, except that the empty-feature deletion is allowed only
  // for a new character.
  if (!SettleFields() || !CheckCharacter(newChar_)) {
    SetNumberText(CurrentNumber());
    SelectCharacterRow(static_cast<int>(CurrentNumber()) - 1);
    return;
  }
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->chars().size());
  int32_t id;
  bool creating = false;
  // The extra last row (row == count) creates a character at number count + 1.
  if (static_cast<uint32_t>(row) + 1 > count) {
    creating = true;
    id = doc_->InsertCharacter(count + 1);
  } else {
    id = doc_->CharacterIdAt(static_cast<uint32_t>(row) + 1);
  }
  // An id of 0 means no character was found or created, so the number box returns to the current
  // number.
  if (id != 0) {
    ShowCharacter(id, -1);
    newChar_ = newChar_ || creating;
  } else {
    SetNumberText(CurrentNumber());
  }
}

void TCharEditDialog::OnFeatureSetFocus(wxFocusEvent& event) {
  event.Skip();
  // Gaining the focus makes the feature the document's active editor for this character.
  if (!IsClosing() && charId_ != 0)
    doc_->ActiveEditor().Set(kEditorFeature, &featureRef_, charId_, -1, 0);
}

void TCharEditDialog::CommitFeature() {
  TVOCharTextDesc* tr = TextRecord();
  // The feature is stored only if changed, not flagged pending invalid, and valid without a
  // report.
  if (tr != nullptr && feature_->IsModified() && PendingInvalidControl() != feature_ &&
      feature_->IsValid(false)) {
    tr->SetFeature(feature_->RtfToText());
    feature_->DiscardEdits();
  }
  if (doc_ != nullptr && doc_->ActiveEditor().editor == &featureRef_)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
}

void TCharEditDialog::OnFeatureKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!IsClosing())
    CommitFeature();
}

void TCharEditDialog::OnFeatureChange(wxCommandEvent& event) {
  event.Skip();
  // Text loaded by the code, or changed while closing, is not announced.
  if (feature_->IsLoading() || IsClosing())
    return;
  TVOCharBaseDesc* ch = Character();
  if (ch == nullptr)
    return;
  // Properties 9 and 10 carry the character, and this dialog is the sender. OnNotify reloads the
  // feature only for other senders. The -1 announces every attribute of the character whose label
  // is built from its texts.
  doc_->SetProperty(9, charId_);
  doc_->SetProperty(10, static_cast<int32_t>(CurrentNumber()));
  doc_->NotifyViews(vnFeatureChanged, TViewNotifyArg{-1, this});
  AnnounceGeneratedLabels(*doc_, ch, -1);
}

bool TCharEditDialog::SettleFields() {
  // While closing, settling succeeds at once and stores nothing here.
  if (IsClosing())
    return true;
  // A field in this dialog already flagged invalid blocks the move.
  if (IsInvalidPendingInside(this))
    return false;
  // All three fields are checked before any is stored, so one invalid field stops the commit of
  // every field.
  for (TNivraRichEdit* f : {feature_, states_->Field(), notes_->Field()}) {
    if (!f->IsModified())
      continue;
    if (!f->IsValid(false)) {
      f->CanClose();  // reports, and the field takes the focus back
      return false;
    }
  }
  const bool featureFocused = wxWindow::FindFocus() == feature_;
  // CommitFeature clears the active-editor record. If the feature still has the focus, the record
  // is set again for it.
  CommitFeature();
  if (featureFocused && charId_ != 0)
    doc_->ActiveEditor().Set(kEditorFeature, &featureRef_, charId_, -1, 0);
  states_->CommitStateText();
  notes_->CommitNotes();
  images_->CommitTexts();
  // The field with the focus keeps announcing its content.
  if (wxWindow::FindFocus() == states_->Field())
    states_->NoteEditor();
  if (wxWindow::FindFocus() == notes_->Field())
    notes_->NoteEditor();
  return true;
}

bool TCharEditDialog::CheckCharacter(bool deleteEmpty) {
  TVOCharBaseDesc* ch = Character();
  if (ch == nullptr)
    return true;
  // A modified feature that has the focus is stored before the check and stays the active editor.
  if (!closing_ && wxWindow::FindFocus() == feature_ && feature_->IsModified()) {
    CommitFeature();
    doc_->ActiveEditor().Set(kEditorFeature, &featureRef_, charId_, -1, 0);
  }
  // The emptiness test uses the feature as plain text with its blanks collapsed.
  std::string plain = feature_->RtfToText();
  RtfToPlainText(plain);
  CollapseBlanks(plain);
  TCharCheckFacts facts;
  facts.type = ch->hdr.type;
  facts.stateCount = static_cast<uint32_t>(ch->hdr.stateCount);
  facts.featureEmpty = plain.empty();
  facts.deleteEmpty = deleteEmpty;
  facts.closing = closing_;
  facts.listHasFocus = wxWindow::FindFocus() == charList_;
  // DecideCharacterCheck turns the facts into one outcome. Only kLeave and a declined feature
  // question let the caller go on.
  switch (DecideCharacterCheck(facts)) {
    case TCharCheck::kLeave:
      return true;
    case TCharCheck::kDeleteEmpty:
      if (doc_->DeleteCharacter(charId_, true)) {
        // The deletion's notification has shown another character, unless
        // the editor closes.
        if (closing_ || type_ == kCharUndefined)
          return true;
        // After the deletion, the character now shown is checked in turn, with deletion off.
        return CheckCharacter(false);
      }
      // A deletion that fails is reported the same way as an unknown type.
      [[fallthrough]];
    case TCharCheck::kTypeUnknown:
      Tell(kTypeUnknownText, kTypeUnknownCaption, PromptIcon::kWarning, this);
      if (!closing_)
        typeBox_->SetFocus();
      return false;
    case TCharCheck::kStatesMissing:
      Tell(kStatesMissingText, kStatesMissingCaption, PromptIcon::kWarning, this);
      if (!closing_) {
        tabs_->SetSelection(0);
        states_->FocusFirstRow();
      }
      return false;
    case TCharCheck::kAskFeature:
      if (AskUser(kNoFeatureText, kNoFeatureCaption, PromptButtons::kYesNo, PromptIcon::kQuestion,
                  this) == PromptAnswer::kYes) {
        ShowCharList(false);
        feature_->SetFocus();
        return false;
      }
      return true;
  }
  return true;
}

void TCharEditDialog::TakeTypeChoice() {
  if (typeChangeRunning || IsClosing())
    return;
  TVOCharBaseDesc* ch = Character();
  const int sel = typeBox_->GetSelection();
  // Nothing happens when there is no character, no selection, or the selected row already is the
  // character's type.
  if (ch == nullptr || sel == wxNOT_FOUND || sel + 1 == ch->hdr.type)
    return;
  TTypeChangeScope guard;
  const int newType = sel + 1;
  int reason = 0;
  // CanChangeCharacterType fills reason. DecideTypeChange turns the answer and reason into a kind:
  // proceed, ask with the question in d.text, or refuse with the message in d.text.
  const bool allowed = doc_->CanChangeCharacterType(ch, newType, reason);
  const TTypeChangeDecision d = DecideTypeChange(allowed, reason);
  bool proceed = d.kind == TTypeChangeDecision::kProceed;
  if (d.kind == TTypeChangeDecision::kAsk)
    proceed = AskUser(d.text, kConfirmChangeCaption, PromptButtons::kYesNo, PromptIcon::kQuestion,
                      this) == PromptAnswer::kYes;
  if (proceed) {
    doc_->SetCharacterType(ch, newType);
    // The character is shown again so that every part follows the new type.
    ShowCharacter(charId_, -1);
  } else if (d.kind == TTypeChangeDecision::kRefuse) {
    Tell(d.text, kTypeChangeFailedCaption, PromptIcon::kError, this);
  }
  // The box is set again from the stored type, which undoes the choice when the change did not
  // happen.
  ShowTypeEntry();
}

void TCharEditDialog::OnExclusive(wxCommandEvent&) {
  TVOCharBaseDesc* ch = Character();
  if (ch == nullptr)
    return;
  int reason = 0;
  if (doc_->ToggleCharacterFlag(ch, 1, reason))
    return;
  // On refusal the box is set back from the stored flag, and the reason is explained.
  exclusive_->SetValue((ch->hdr.flags & kCharExclusive) != 0);
  Tell(ExclusiveRefusalText(reason), kExclusiveFailedCaption, PromptIcon::kError, this);
}

void TCharEditDialog::OnMandatory(wxCommandEvent&) {
  TVOCharBaseDesc* ch = Character();
  if (ch == nullptr)
    return;
  int reason = 0;
  if (doc_->ToggleCharacterFlag(ch, 2, reason)) {
    // Once the flag has changed, a warning is shown if any items are found missing this character.
    // The change itself stays.
    std::vector<int32_t> missing;
    doc_->FindItemsMissingMandatory(ch, missing);
    if (!missing.empty())
      Tell(kMandatoryWarningText, kMandatoryWarningCaption, PromptIcon::kWarning, this);
    return;
  }
  // On refusal the box is set back from the stored flag, and the message depends on whether the
  // character is mandatory.
  const bool mandatory = (ch->hdr.flags & kCharMandatory) != 0;
  mandatory_->SetValue(mandatory);
  Tell(MandatoryRefusalText(mandatory), kMandatoryFailedCaption, PromptIcon::kError, this);
}

void TCharEditDialog::OnPageChanging(wxBookCtrlEvent& event) {
  // A field whose text may not be stored keeps its page.
  if (IsInvalidPendingInside(this) || !SettleFields())
    event.Veto();
}

void TCharEditDialog::PrepareClose() {
  // Runs only once: a second call finds the dialog already closing.
  if (IsClosing())
    return;
  closing_ = true;
  const TActiveEditor* e = doc_->ActiveEditor().editor;
  // The active-editor record is cleared when it is the feature's, when it is empty, or when any of
  // the dialog's rich edits has the focus.
  if (e == &featureRef_ || e == nullptr || FocusedField() != nullptr)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
  // The final check runs with closing_ set. DecideCharacterCheck is told the editor closes, and
  // CheckCharacter moves no focus.
  if (doc_->IsOpen() && doc_->Master() != nullptr)
    CheckCharacter(true);
}

// Drops the character without storing anything. The edits of the three fields are discarded and
// their pending-invalid flags cleared, and the images page forgets its own.
void TCharEditDialog::Forget() {
  closing_ = true;
  charId_ = 0;
  if (doc_ != nullptr)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
  for (TNivraRichEdit* f : {feature_, states_->Field(), notes_->Field()}) {
    f->DiscardEdits();
    ClearPendingInvalid(f);
  }
  images_->Forget();
}

// True while any field, including those on the images page, holds typing not yet committed. A
// closing dialog reports none.
bool TCharEditDialog::HoldsUnstoredText() const {
  if (IsClosing())
    return false;
  for (TNivraRichEdit* f : {feature_, states_->Field(), notes_->Field()})
    if (f->IsModified())
      return true;
  return images_->HoldsUnstoredText();
}

// A sender counts as inside when it is the dialog itself or one of its five pages. A null sender
// does not.
bool TCharEditDialog::SentFromInside(const void* sender) const {
  if (sender == nullptr)
    return false;
  for (const void* inside :
       {static_cast<const void*>(this), static_cast<const void*>(states_),
        static_cast<const void*>(notes_), static_cast<const void*>(images_),
        static_cast<const void*>(controls_), static_cast<const void*>(controlling_)})
    if (sender == inside)
      return true;
  return false;
}

void TCharEditDialog::OnNotify(int32_t code, const TViewNotifyArg& arg) {
  if (IsClosing() || doc_->Master() == nullptr)
    return;
  // current compares property 9, the character the notification concerns, with the shown id. Most
  // codes act fully only for the shown character.
  const int32_t charProp = doc_->GetProperty(9).value_or(0);
  const bool current = charProp == charId_;
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->chars().size());
  const auto prop = [this](int index, int32_t fallback) {
    return doc_->GetProperty(index).value_or(fallback);
  };
  const auto number = [&prop](int index) { return static_cast<uint32_t>(prop(index, 0)); };
  switch (code) {
    case vnCharInserted:
    case vnCharMoved:
      ResyncNumber();
      SetSpinRange();
      // The list gets count + 1 rows, the last one for creating a character.
      charList_->SetItemCount(count + 1);
      SelectCharacterRow(static_cast<int>(CurrentNumber()) - 1);
      if (code == vnCharInserted)
        controls_->OnCharacterInserted(number(10));
      else
        controls_->OnCharacterMoved(number(10), doc_->CharacterNumber(charProp));
      break;
    case vnCharDeleted: {
      ResyncNumber();
      SetSpinRange();
      charList_->SetItemCount(count + 1);
      controls_->OnCharacterDeleted(number(10), charProp);
      // When the shown character is gone, the one now at the deleted number is shown, with that
      // number clamped into 1..count. Deleting number 5 of 5 leaves 4 characters, so number 4 is
      // shown.
      if (current || doc_->CharacterNumber(charId_) == 0) {
        const uint32_t n = static_cast<uint32_t>(doc_->GetProperty(10).value_or(1));
        const int32_t next = count > 0 ? doc_->CharacterIdAt(std::min(std::max(n, 1u), count)) : 0;
        // charId_ is cleared first, so ShowCharacter treats the next character as a switch and
        // clears the feature field.
        charId_ = 0;
        ShowCharacter(next, -1);
      } else {
        SelectCharacterRow(static_cast<int>(CurrentNumber()) - 1);
      }
      break;
    }
    case vnCharTypeChanged:
      if (current)
        UpdateForType();
      charList_->RefreshAll();
      break;
    case vnFeatureChanged:
      charList_->RefreshAll();
      controls_->RefreshTexts();
      controlling_->RefreshTexts();
      // The feature is reloaded, keeping the cursor, only when this dialog did not send the
      // change.
      if (current && arg.sender != this) {
        std::string feature;
        if (TVOCharTextDesc* tr = TextRecord())
          tr->GetFeature(feature, kTextStored, doc_);
        feature_->TextToRtf(feature, true);
      }
      break;
    case vnCharNotesChanged:
      if (current && arg.sender != notes_)
        notes_->LoadNotes(true);
      break;
    case vnStateAdded:
      if (current) {
        // Property 12 is the state number here, with 1 when it is absent.
        states_->OnStateAdded(static_cast<uint32_t>(prop(12, 1)));
        controls_->OnStateAdded(static_cast<uint32_t>(prop(12, 1)));
      }
      break;
    case vnStateDeleted:
      if (current) {
        states_->OnStateDeleted(static_cast<uint32_t>(prop(12, 1)));
        controls_->OnStateDeleted(static_cast<uint32_t>(prop(12, 1)));
      }
      break;
    case vnStateMoved:
      if (current) {
        states_->OnStateMoved();
        if (TVOCharBaseDesc* ch = Character())
          controls_->OnStateMoved(number(12), ch->StateNumber(prop(11, -1)));
      }
      break;
    case vnStateTextChanged:
      // The controls page redraws its texts, and the states page reloads unless the change came
      // from itself.
      if (current)
        controls_->RefreshTexts();
      if (current)
        states_->OnStateTextChanged(doc_->GetProperty(11).value_or(-1),
                                    static_cast<uint32_t>(doc_->GetProperty(12).value_or(0)),
                                    arg.sender);
      break;
    case vnImplicitStateChanged:
      if (current) {
        states_->OnImplicitChanged();
        controls_->RefreshTexts();
      }
      break;
    case vnContAttrCreated:
      // The controlling page follows every attribute change; the controls page follows only those
      // of the shown character.
      controlling_->OnAttributeCreated(number(14));
      if (current)
        controls_->OnAttributesChanged(code, prop(13, 0));
      break;
    case vnContAttrDeleted:
      controlling_->OnAttributeDeleted();
      if (current)
        controls_->OnAttributesChanged(code, prop(13, 0));
      break;
    case vnContAttrMoved:
      controlling_->OnAttributeMoved(number(14), doc_->ControllingNumber(prop(13, 0)));
      if (current)
        controls_->OnAttributesChanged(code, prop(13, 0));
      break;
    case vnContAttrStatesChanged:
      if (current)
        controls_->OnAttributesChanged(code, prop(13, 0));
      break;
    case vnContAttrLabelChanged:
      controlling_->RefreshTexts();
      if (current)
        controls_->RefreshTexts();
      break;
    case vnDependencyAdded:
    case vnDependencyRemoved:
      if (current)
        controlling_->OnDependencyChanged();
      else
        controlling_->RefreshTexts();
      // The controls page updates when the dependency concerns the attribute it currently shows.
      if (prop(13, 0) == controls_->CurrentAttributeId())
        controls_->OnDependencyChanged(number(10));
      break;
    case vnImageAdded:
    case vnImageDeleted:
    case vnImageFileChanged:
    case vnImageMoved:
    case vnOverlayWritten:
    case vnOverlayAdded:
    case vnOverlayDeleted:
      // Image notifications go to the images page together with a flag telling whether this dialog
      // or one of its pages sent them.
      PassImageNotification(*images_, *doc_, kImageOwnerCharacter, charId_, code,
                            SentFromInside(arg.sender));
      break;
    default:
      break;
  }
}

}  // namespace nivra
