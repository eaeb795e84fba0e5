/*
 * Implements the value boxes laid over the character tree's value nodes and the check of numeric
 * boxes. A box reports its focus changes to its host and stores its text through the host's
 * CommitEdit on Enter and when the focus goes to another window of the program. When a store is
 * refused, the box notes itself as the control waiting to report, and after the current event it
 * shows its validator's error and takes the focus back. OnKeyDown hands navigation keys to the
 * host at the edges of the text, and OnChar filters what may be typed into a numeric box.
 */
#include "attreditors/on_tree_edit_wx.h"

#include <wx/utils.h>

#include "attreditors/tree_edit_rules.h"
#include "platform/prompt.h"
#include "shell/pending_invalid_wx.h"
#include "util/text_util.h"

namespace nivra {

// ---- Validators ---------------------------------------------------------------

bool TNumbEditValidator::IsValidInput(uint32_t c) {
  return IsNumericBoxChar(c);
}

bool TNumbEditValidator::IsValidText(const std::string& utf8) {
  const bool ok = IsValidNumericValue(utf8);
  if (ok)
    ClearError();
  else
    SetError(1, -1);
  return ok;
}

void TNumbEditValidator::ShowError(wxWindow* owner) {
  AskUser(kNumericValueError, kNumericValueErrorCaption, PromptButtons::kOk, PromptIcon::kWarning,
          owner != nullptr ? owner : GetWindow());
}

// ---- The box ------------------------------------------------------------------

TOnTreeEdit::TOnTreeEdit(wxWindow* parent, const wxTreeItemId& node, const wxRect& rect,
                         const TNivraValidator& validator)
    : wxTextCtrl(parent, wxID_ANY, wxString(), rect.GetPosition(), rect.GetSize(), wxBORDER_SIMPLE),
      host_(dynamic_cast<TOnTreeEditHost*>(parent)),
      node_(node) {
  // The window keeps its own clone of the validator, so the temporary that the subclass
  // constructors pass may go.
  SetValidator(validator);
  Bind(wxEVT_SET_FOCUS, &TOnTreeEdit::OnSetFocus, this);
  Bind(wxEVT_KILL_FOCUS, &TOnTreeEdit::OnKillFocus, this);
  Bind(wxEVT_KEY_DOWN, &TOnTreeEdit::OnKeyDown, this);
  Bind(wxEVT_CHAR, &TOnTreeEdit::OnChar, this);
  Bind(wxEVT_TEXT, &TOnTreeEdit::OnText, this);
  Bind(wxEVT_LEFT_DOWN, &TOnTreeEdit::OnLeftDown, this);
  Bind(wxEVT_RIGHT_DOWN, &TOnTreeEdit::OnRightDown, this);
  // No menu of the tree, nor of the field, on a right click.
  Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
}

TOnTreeEdit::~TOnTreeEdit() {
  ClearPendingInvalid(this);
}

TNivraValidator* TOnTreeEdit::Check() const {
  // The const_cast is needed because GetValidator is not const; the result is null when the
  // validator is not a TNivraValidator.
  return dynamic_cast<TNivraValidator*>(const_cast<TOnTreeEdit*>(this)->GetValidator());
}

std::string TOnTreeEdit::Utf8Text() const {
  return GetValue().utf8_string();
}

void TOnTreeEdit::Load(const std::string& utf8, bool editable) {
  // loading_ keeps OnText from sending a live notice for the loaded text, and DiscardEdits marks
  // that text as unmodified, so Commit has nothing to store until the user types.
  loading_ = true;
  ChangeValue(wxString::FromUTF8(utf8));
  loading_ = false;
  DiscardEdits();
  SetEditable(editable);
}

bool TOnTreeEdit::IsValidValue() const {
  TNivraValidator* v = Check();
  return v == nullptr || v->IsValidText(Utf8Text());
}

bool TOnTreeEdit::Commit() {
  // An unmodified text, or a box without a host, has nothing to store and counts as stored.
  if (!IsModified() || host_ == nullptr)
    return true;
  if (!host_->CommitEdit(*this, true))
    return false;
  // Clearing the modified flag keeps the next focus loss or Enter from storing the same text
  // again.
  DiscardEdits();
  return true;
}

void TOnTreeEdit::RejectAfterEvent() {
  // A report is scheduled only when the note is taken; ReportInvalid then runs after the current
  // event, once the focus change that caused it has finished.
  if (NotePendingInvalid(this))
    CallAfter(&TOnTreeEdit::ReportInvalid);
}

void TOnTreeEdit::ReportInvalid() {
  // The mark may have moved to another control or been cleared since the report was scheduled; in
  // either case nothing is shown.
  if (PendingInvalidControl() != this)
    return;
  if (TNivraValidator* v = Check())
    v->ShowError(this);
  if (!IsShown())
    Show();
  SetFocus();
  // The mark is cleared only after the focus is back, so that the focus losses caused by the error
  // box stop at the early return in OnKillFocus.
  ClearPendingInvalid(this);
}

std::string TOnTreeEdit::GetText(int form) const {
  const std::string utf8 = Utf8Text();
  if (form == kTextUtf8)
    return utf8;
  // Every form other than UTF-8 starts from the stored rich form; the plain form is then stripped
  // of its markup in place.
  std::string stored = Utf8ToStoredRtf(utf8);
  if (form == kTextPlain)
    RtfToPlainText(stored);
  return stored;
}

// ---- Focus --------------------------------------------------------------------

void TOnTreeEdit::OnSetFocus(wxFocusEvent& event) {
  event.Skip();
  if (host_ != nullptr)
    host_->OnBoxFocus(*this, true, false);
}

void TOnTreeEdit::OnKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (host_ == nullptr || IsBeingDeleted())
    return;
  wxWindow* gaining = event.GetWindow();
  auto* hostWindow = dynamic_cast<wxWindow*>(host_);
  bool towardsHost = false;
  // The parent chain of the window gaining the focus is walked to tell the host whether the focus
  // stays inside it.
  for (wxWindow* w = gaining; w != nullptr; w = w->GetParent()) {
    if (w == hostWindow) {
      towardsHost = true;
      break;
    }
  }
  host_->OnBoxFocus(*this, false, towardsHost);
  // While this box's error is pending, for example while the error box has the focus, another
  // commit would only report again.
  if (PendingInvalidControl() == this)
    return;  // the error is on its way; the box takes the focus back
  if (gaining != nullptr) {
    // The focus went to a named window of the program, so the text is stored at once.
    if (!Commit())
      RejectAfterEvent();
  } else {
    // The toolkit names no window: once the focus has settled it is known
    // whether it stayed in the program (a click) or left it.
    CallAfter(&TOnTreeEdit::CommitIfFocusStayedInProgram);
  }
}

void TOnTreeEdit::CommitIfFocusStayedInProgram() {
  wxWindow* now = wxWindow::FindFocus();
  // When the focus has come back to the box itself, the user is still editing and nothing is
  // stored.
  if (now == nullptr || now == this || IsInvalidPending())
    return;  // another application has it: the value stays pending
  if (!Commit())
    RejectAfterEvent();
}

void TOnTreeEdit::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  event.Skip();
}

void TOnTreeEdit::OnRightDown(wxMouseEvent&) {
  // The event is not skipped, so the text control's own handling of a right press does not run.
  SetFocus();
}

// ---- Keys ---------------------------------------------------------------------

void TOnTreeEdit::HandOver(const wxKeyEvent& event) {
  // This is reached only from OnKeyDown, after its check that a host exists.
  host_->HandKeyToHost(*this, event);
}

void TOnTreeEdit::OnKeyDown(wxKeyEvent& event) {
  if (host_ == nullptr) {
    event.Skip();
    return;
  }
  // The selection's ends and the text's length decide whether Home, End and Left are at an edge of
  // the text.
  long from = 0, to = 0;
  GetSelection(&from, &to);
  const long length = GetLastPosition();
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // The host gets Enter only after the text is stored; in neither case does the key reach the
      // text control.
      if (Commit())
        HandOver(event);
      else
        RejectAfterEvent();
      return;
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
      HandOver(event);
      return;
    case WXK_END:
    case WXK_NUMPAD_END:
      // With the text "12" and the caret at 2, End goes to the host; with the caret at 1, the box
      // moves its own caret to the end. Ctrl+End always goes to the host.
      if (to >= length || event.ControlDown()) {
        HandOver(event);
        return;
      }
      break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      if (from == 0 || event.ControlDown()) {
        HandOver(event);
        return;
      }
      break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
      if (from == 0) {
        HandOver(event);
        return;
      }
      // A Left key away from the start of the text stays in the box without scrolling its node
      // into view.
      event.Skip();
      return;
    default:
      break;
  }
  // Every other key is kept by the box, after its node has been brought into view.
  host_->ScrollBoxIntoView(*this);
  event.Skip();
}

void TOnTreeEdit::OnChar(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // OnKeyDown has already dealt with Enter, so its character is dropped here.
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
    return;
  const wxChar c = event.GetUnicodeKey();
  // Only printable characters typed without Ctrl are checked, so control characters and Ctrl
  // shortcuts still reach the box.
  if (IsNumeric() && c != WXK_NONE && c >= ' ' && !event.ControlDown() &&
      !TNumbEditValidator::IsValidInput(static_cast<uint32_t>(c))) {
    wxBell();
    return;
  }
  event.Skip();
}

void TOnTreeEdit::OnText(wxCommandEvent& event) {
  event.Skip();
  // The live notice: other views show the typing before it is stored.
  if (!loading_ && host_ != nullptr && IsModified())
    host_->CommitEdit(*this, false);
}

}  // namespace nivra
