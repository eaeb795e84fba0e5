/*
 * Edits one item's attribute text for one character of a document, in a panel with a format bar
 * and a direction choice above a splitter that holds a rich text field and a state list. The
 * current item and character are kept as unique ids and looked up in the document on each use,
 * which gives null while closing. Text comes in through LoadText, which converts the stored text
 * to RTF, and goes back through StoreText. StoreText is reached by SettleText, which runs when the
 * record changes, on Enter and before a save, and by CommitText when the field loses focus. The
 * nearest TAttrEditHost ancestor hears focus changes and is asked to move on after Enter. Once
 * closing_ is set, most methods do nothing.
 */
#include "attreditors/attr_edit_frame_wx.h"

#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "attreditors/attr_edit_host_wx.h"
#include "attreditors/attr_text_rules.h"
#include "attreditors/attr_validator_wx.h"
#include "attreditors/state_list_wx.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "shell/diag_out_win.h"
#include "shell/format_bar_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/pending_invalid_wx.h"
#include "store/char_base_desc.h"

namespace nivra {

namespace {

// Panes keep this many pixels: dragging the sash never removes one.
constexpr int kMinimumPane = 40;
// The field's share of the width.
constexpr double kTextShare = 0.67;

}  // namespace

// Walks up the parents to the first TAttrEditHost. With none found, focus notices and moves are
// skipped.
TAttributeEditFrame::TAttributeEditFrame(wxWindow* parent, TNivraDocument* doc)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxBORDER_SIMPLE | wxCLIP_CHILDREN),
      doc_(doc) {
  for (wxWindow* w = parent; w != nullptr && host_ == nullptr; w = w->GetParent())
    host_ = dynamic_cast<TAttrEditHost*>(w);

  // The lambda reads text_ only when it is called, so the field can be created after the bar.
  bar_ = new TFormatBar(this, wxID_ANY, [this]() -> TRichEdit20* { return text_; });
  bar_->SetName(kEditControlsName);
  bar_->AddSeparator();
  const wxString choices[] = {kDirectionCharacters, kDirectionTaxa};
  // Index 0 is the characters direction and index 1 the taxa direction; IsTaxaMode tests for 1.
  direction_ = new wxComboBox(bar_, kDirectionId, choices[0], wxDefaultPosition, wxDefaultSize, 2,
                              choices, wxCB_READONLY | wxCB_DROPDOWN);
  direction_->SetSelection(0);
  bar_->AddControl(direction_);
  bar_->Realize();

  splitter_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxSP_LIVE_UPDATE | wxSP_3DSASH);
  splitter_->SetMinimumPaneSize(kMinimumPane);
  splitter_->SetSashGravity(kTextShare);
  text_ = new TNivraRichEdit(splitter_, kAttrTextId);
  states_ = new TNivraStateList(splitter_, kStateListId, doc_);
  splitter_->SplitVertically(text_, states_);
  text_->SetValidator(TAttrValidator(this));
  // The field stays read-only until LoadText finds both an item and a character.
  text_->SetEditable(false);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(bar_, 0, wxEXPAND);
  sizer->Add(splitter_, 1, wxEXPAND);
  SetSizer(sizer);

  // The field keeps its share of the width until the user moves the sash.
  splitter_->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    if (sashMoved_)
      return;
    splitter_->CallAfter([this] {
      const int width = splitter_->GetClientSize().x;
      if (!sashMoved_ && width > 2 * kMinimumPane)
        splitter_->SetSashPosition(static_cast<int>(width * kTextShare));
    });
  });
  // Once this flag is set, resizing no longer repositions the sash.
  splitter_->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
    sashMoved_ = true;
    e.Skip();
  });

  text_->Bind(wxEVT_KILL_FOCUS, &TAttributeEditFrame::OnTextKillFocus, this);
  text_->Bind(wxEVT_SET_FOCUS, &TAttributeEditFrame::OnTextSetFocus, this);
  text_->Bind(wxEVT_KEY_DOWN, &TAttributeEditFrame::OnTextKeyDown, this);
  text_->Bind(wxEVT_CHAR_HOOK, &TAttributeEditFrame::OnTextCharHook, this);
  direction_->Bind(wxEVT_COMBOBOX_CLOSEUP, &TAttributeEditFrame::OnDirectionCloseUp, this);
}

// Handlers reached during teardown see IsClosing and do nothing.
TAttributeEditFrame::~TAttributeEditFrame() {
  closing_ = true;
}

bool TAttributeEditFrame::Destroy() {
  closing_ = true;
  return wxPanel::Destroy();
}

bool TAttributeEditFrame::IsClosing() const {
  return closing_ || IsBeingDeleted();
}

// The record is looked up from its id on each call. The result is null while closing, without a
// document, or when the id is 0.
TVOItemDesc* TAttributeEditFrame::Item() const {
  return !IsClosing() && doc_ != nullptr && itemId_ != 0 ? doc_->Item(itemId_) : nullptr;
}

TVOCharBaseDesc* TAttributeEditFrame::Character() const {
  return !IsClosing() && doc_ != nullptr && charId_ != 0 ? doc_->Character(charId_) : nullptr;
}

// Returns false, keeping the old record current, when the pending text cannot be settled. The new
// ids are set before the text is reloaded without keeping the selection.
bool TAttributeEditFrame::SetCurrent(TVOItemDesc* item, TVOCharBaseDesc* ch) {
  if (IsClosing())
    return true;
  if (!SettleText())
    return false;
  states_->SetCharacter(ch, false);
  states_->SetItem(item, false);
  itemId_ = item != nullptr ? item->UniqueId() : 0;
  charId_ = ch != nullptr ? ch->UniqueId() : 0;
  LoadText(false);
  return true;
}

// StoreText names text_ as the sender, so a change that comes from this field reloads the state
// list but not the text the user is typing.
void TAttributeEditFrame::Refresh(bool forceStates, const void* sender) {
  if (IsClosing())
    return;
  TVOItemDesc* item = Item();
  TVOCharBaseDesc* ch = Character();
  states_->SetItem(item, true);
  states_->SetCharacter(ch, forceStates);
  if (sender != static_cast<const void*>(text_))
    LoadText(true);
}

// Fetches the stored form of the attribute and converts it to RTF. Without both records, the field
// is cleared and made read-only.
void TAttributeEditFrame::LoadText(bool keepSelection) {
  TVOItemDesc* item = Item();
  TVOCharBaseDesc* ch = Character();
  if (item == nullptr || ch == nullptr) {
    text_->Clear();
    text_->SetEditable(false);
    return;
  }
  text_->SetEditable(true);
  std::string stored;
  item->GetAttributeText(stored, ch->UniqueId(), kTextStored, doc_, 0);
  text_->TextToRtf(stored, keepSelection);
}

int TAttributeEditFrame::IsInapplicable() {
  TVOItemDesc* item = Item();
  TVOCharBaseDesc* ch = Character();
  if (item == nullptr || ch == nullptr)
    return kApplicable;
  // The responsible value is filled in by the document and not used here.
  int32_t responsible = 0;
  return doc_->IsInapplicable(item, ch, responsible);
}

bool TAttributeEditFrame::IsTaxaMode() const {
  return direction_->GetSelection() == 1;
}

void TAttributeEditFrame::SetTaxaMode(bool taxa) {
  direction_->SetSelection(taxa ? 1 : 0);
}

// Focuses the field and replays code as a character event. A code below WXK_START, such as 'a'
// (97), also serves as the key code; a higher code goes only as the Unicode character. Code 0 or a
// read-only field only gets the focus.
void TAttributeEditFrame::StartTyping(int code) {
  text_->SetFocus();
  if (code == 0 || !text_->IsEditable())
    return;
  wxKeyEvent key(wxEVT_CHAR);
  key.m_keyCode = code < WXK_START ? code : WXK_NONE;
  key.m_uniChar = static_cast<wxChar>(code);
  key.SetEventObject(text_);
  text_->GetEventHandler()->ProcessEvent(key);
}

void TAttributeEditFrame::PasteIntoText() {
  text_->SetFocus();
  text_->Paste();
}

void TAttributeEditFrame::SetEditFont(const wxFont& font) {
  // An invalid font falls back to the default GUI font for both panes.
  const wxFont f = font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  text_->SetFont(f);
  states_->SetFont(f);
  states_->RefreshAll();
}

// Returns true when there is nothing to store. A stored text clears the modified flag, so the next
// settle does not store it again; a refused text stays modified and the call returns false.
bool TAttributeEditFrame::StoreText() {
  TVOItemDesc* item = Item();
  TVOCharBaseDesc* ch = Character();
  if (item == nullptr || ch == nullptr)
    return true;
  const std::string text = PrepareAttributeText(text_->RtfToText(), ch->hdr.type);
  try {
    doc_->SetAttributeText(item, ch, text, TViewNotifyArg{-1, text_});
  } catch (const TAttributeParseEx& e) {
    // The validator passed the text, so this is the document's own refusal;
    // the text stays modified.
    DiagOutWin out;
    e.Report(out, nullptr);
    return false;
  }
  text_->DiscardEdits();
  return true;
}

bool TAttributeEditFrame::SettleText() {
  if (IsClosing())
    return true;
  // An invalid entry still pending anywhere inside this panel blocks settling.
  if (IsInvalidPendingInside(this))
    return false;
  if (!text_->IsModified() || Item() == nullptr || Character() == nullptr)
    return true;
  // An invalid text is reported after the current event, and the field
  // takes the focus back.
  if (!text_->CanClose())
    return false;
  return StoreText();
}

// The focus-loss path reports nothing. It stores only a text that passes IsValid(false). When this
// field is the pending invalid control, even the host's notice is skipped.
void TAttributeEditFrame::CommitText() {
  if (IsClosing() || PendingInvalidControl() == text_)
    return;
  if (text_->IsModified() && Item() != nullptr && Character() != nullptr && text_->IsValid(false))
    StoreText();
  if (host_ != nullptr)
    host_->OnEditorFocus(false, text_);
}

bool TAttributeEditFrame::CommitForSave() {
  if (IsClosing())
    return true;
  if (IsInvalidPendingInside(this))
    return false;
  return SettleText();
}

// Checks the ids instead of looking the records up.
bool TAttributeEditFrame::HoldsUnstoredText() const {
  return !IsClosing() && text_->IsModified() && itemId_ != 0 && charId_ != 0;
}

// Marks the frame as closing, so every later call does nothing, and drops any pending invalid mark
// on the field.
void TAttributeEditFrame::ForgetRecords() {
  closing_ = true;
  itemId_ = 0;
  charId_ = 0;
  states_->Forget();
  ClearPendingInvalid(text_);
}

void TAttributeEditFrame::OnTextKillFocus(wxFocusEvent& event) {
  CommitText();
  event.Skip();
}

void TAttributeEditFrame::OnTextSetFocus(wxFocusEvent& event) {
  lastFocus_ = text_;
  if (!IsClosing() && host_ != nullptr)
    host_->OnEditorFocus(true, text_);
  event.Skip();
}

void TAttributeEditFrame::OnControlFocus(bool gained, wxWindow* control) {
  if (gained)
    lastFocus_ = control;
  if (!IsClosing() && host_ != nullptr)
    host_->OnEditorFocus(gained, control);
}

// Esc without Ctrl is consumed when a return target exists, so the field never sees it.
void TAttributeEditFrame::OnTextCharHook(wxKeyEvent& event) {
  // Esc hands the focus back to the host's control, if it still exists.
  if (event.GetKeyCode() == WXK_ESCAPE && !event.ControlDown()) {
    if (wxWindow* back = returnFocus_.get()) {
      back->SetFocus();
      return;
    }
  }
  event.Skip();
}

void TAttributeEditFrame::OnTextKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
    event.Skip();
    return;
  }
  // Ctrl+Enter is consumed even when the field is read-only. Shift+Enter moves backwards.
  if (event.ControlDown()) {
    // Ctrl+Enter: a line break in the text.
    if (text_->IsEditable())
      text_->LineBreak();
    return;
  }
  OnEnter(event.ShiftDown());
}

void TAttributeEditFrame::OnEnter(bool backwards) {
  // Enter stores the text where it stands, then asks the host to move on;
  // the field keeps the focus. A rejected text moves nothing.
  if (host_ == nullptr || !SettleText())
    return;
  host_->MoveToNext(IsTaxaMode(), backwards);
}

// Moves without settling the text.
void TAttributeEditFrame::MoveFromList(bool backwards) {
  if (host_ != nullptr && !IsClosing())
    host_->MoveToNext(IsTaxaMode(), backwards);
}

void TAttributeEditFrame::OnDirectionCloseUp(wxCommandEvent& event) {
  event.Skip();
  // The choice never keeps the focus: the editor's control that had it
  // last takes it back, unless it went to a window elsewhere meanwhile.
  CallAfter([this] {
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* back = lastFocus_.get() != nullptr ? lastFocus_.get() : text_;
    if (!IsClosing() &&
        (focus == nullptr || focus == direction_ || focus->GetParent() == direction_))
      back->SetFocus();
  });
}

}  // namespace nivra
