/*
 * Implements the descriptive-text field on TRichEdit20. On load, a stored text is wrapped in an
 * RTF document in the field's font; on read, the written RTF is reduced back to a stored fragment
 * using the control words derived once from an empty field. Validation goes through an attached
 * TNivraValidator. A failure found on focus loss, on CanClose or on a blocked command is recorded
 * in the shared pending-invalid state. ChildInvalid then handles it once, after the current event:
 * it raises the MDI child, shows the error and gives the focus back with the caret at the error.
 * Copy and paste carry RTF together with plain text.
 */
#include "shell/nivra_rich_edit_wx.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>
#include <wx/mdi.h>

#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/rtf/stored_text.h"
#include "shell/command_ids.h"
#include "shell/nivra_validator_wx.h"
#include "shell/pending_invalid_wx.h"
#include "util/cp1252.h"

namespace nivra {

namespace {

// Shared by every field and set through SetDiagOutput; while it is null, diagnostics go to the
// debug log.
DiagOutput* g_diag = nullptr;

// The conversion diagnostic goes to the debug log unless a program sets its
// own output: it is meant for developers, not for the user.
class DebugLogDiag : public DiagOutput {
 public:
  void Output(const char* text, const char* title, int severity) override {
    wxLogDebug("%s: %s (severity %d)", title != nullptr ? title : "", text != nullptr ? text : "",
               severity);
  }
};

DiagOutput& Diag() {
  static DebugLogDiag debugLog;
  // The fallback is a function-local static, built on first use, so no global object depends on
  // initialisation order.
  return g_diag != nullptr ? *g_diag : debugLog;
}

// The clipboard format of RTF between programs.
const wxDataFormat& RtfFormat() {
  static const wxDataFormat f("text/rtf");
  return f;
}

// Commands that the field refuses while its text is invalid, and those it
// disables.
constexpr int kBlockedCommands[] = {cmd::kImportDirectives, cmd::kExportDirectives,
                                    cmd::kFileOpen,         cmd::kFileSave,
                                    cmd::kFileSaveAs,       cmd::kFileClose};
// Open and Close are refused while the text is invalid but stay enabled; Save, Save As, Import and
// Export are also greyed out.
constexpr int kDisabledCommands[] = {cmd::kFileSave, cmd::kFileSaveAs, cmd::kImportDirectives,
                                     cmd::kExportDirectives};

// Paragraph ends become CR and wx line breaks become VT. In single-byte form, a character that
// UnicodeToCp1252 rejects (negative result) becomes '?'. For example, "a\nb" gives "a\rb".
std::string PlainText(const wxString& value, bool utf8) {
  std::string out;
  for (wxUniChar ch : value) {
    char32_t c = static_cast<char32_t>(ch.GetValue());
    if (c == '\n')
      c = '\r';
    else if (c == static_cast<char32_t>(wxRichTextLineBreakChar))
      c = '\v';
    if (utf8) {
      AppendUtf8(out, c);
    } else {
      const int b = UnicodeToCp1252(c);
      out += static_cast<char>(b >= 0 ? b : '?');
    }
  }
  return out;
}

}  // namespace

TNivraRichEdit::TNivraRichEdit(wxWindow* parent, wxWindowID id, const wxString& fileName,
                               const wxPoint& pos, const wxSize& size, long style)
    : TRichEdit20(parent, id, fileName, pos, size, style) {
  // Walks up the parents to the nearest MDI child. If there is none, mdiChild_ stays null and
  // ChildInvalid skips activating a frame.
  for (wxWindow* w = parent; w != nullptr; w = w->GetParent()) {
    if (auto* child = dynamic_cast<wxMDIChildFrame*>(w)) {
      mdiChild_ = child;
      break;
    }
  }
  // Loading an empty text first gives the field the model its base format produces, before the
  // allowed words are taken from it.
  Clear();
  const TRtfCharFormat base = GetBaseFormat();
  TRtfDocument empty = FieldTables();
  // The control words that an empty field's written RTF contains are the boilerplate that
  // StoredTextFromRtf strips; the tests expect fs, ltrpar, pard, plain and f.
  allowedWords_ = DeriveAllowedControlWords(WriteRtfDocument(empty, base));
  Bind(wxEVT_CHAR_HOOK, &TNivraRichEdit::OnCharHook, this);
  Bind(wxEVT_KEY_DOWN, &TNivraRichEdit::OnKeyDown, this);
  Bind(wxEVT_KILL_FOCUS, &TNivraRichEdit::OnKillFocus, this);
  Bind(wxEVT_SET_FOCUS, &TNivraRichEdit::OnSetFocus, this);
  Bind(wxEVT_MENU, &TNivraRichEdit::OnClearCommand, this, cmd::kEditClearAll);
  for (int id : kBlockedCommands)
    Bind(wxEVT_MENU, &TNivraRichEdit::OnBlockedCommand, this, id);
  for (int id : kDisabledCommands)
    Bind(wxEVT_UPDATE_UI, &TNivraRichEdit::OnBlockedCommandUpdate, this, id);
}

TNivraRichEdit::~TNivraRichEdit() {
  // Calls ClearPendingInvalid with this field before it goes, as ChildInvalid does once its
  // hand-over is done.
  ClearPendingInvalid(this);
}

TNivraRichEdit* TNivraRichEdit::AwaitingRefocus() {
  // Gives null when the pending control is not a TNivraRichEdit.
  return dynamic_cast<TNivraRichEdit*>(PendingInvalidControl());
}

void TNivraRichEdit::SetDiagOutput(DiagOutput* out) {
  g_diag = out;
}

void TNivraRichEdit::Clear() {
  TextToRtf(std::string(), false);
}

void TNivraRichEdit::TextToRtf(const std::string& stored, bool keepSelection) {
  // loading_ is set only while SetModel runs, so handlers can tell a load from an edit through
  // IsLoading. The edits and the undo history are dropped afterwards, so a load never counts as a
  // change.
  loading_ = true;
  const TRtfDocument doc = ReadRtf(BuildFieldRtf(stored, GetFieldFont()), GetBaseFormat());
  SetModel(doc, keepSelection);
  loading_ = false;
  DiscardEdits();
  if (GetCommandProcessor() != nullptr)
    GetCommandProcessor()->ClearCommands();
}

std::string TNivraRichEdit::RtfToText() const {
  const TRtfCharFormat base = GetBaseFormat();
  std::string rtf = WriteRtfDocument(GetModel(), base);
  // A negative last position is clamped to 0 before it is passed as a size.
  NormaliseRtf(rtf, base, static_cast<size_t>(std::max(0L, GetLastPosition())), &Diag());
  return StoredTextFromRtf(rtf, allowedWords_);
}

std::string TNivraRichEdit::GetAnsiText() const {
  return PlainText(GetValue(), false);
}

std::string TNivraRichEdit::GetUtf8Text() const {
  return PlainText(GetValue(), true);
}

std::string TNivraRichEdit::GetText(int kind) const {
  if (kind == kTextSingleByte)
    return GetAnsiText();
  if (kind == kTextUtf8)
    return GetUtf8Text();
  // Any kind other than single-byte or UTF-8 gives the stored text.
  return RtfToText();
}

TNivraValidator* TNivraRichEdit::NivraValidator() const {
  // The cast gives null when no validator is attached or when it is of another type, and IsValid
  // then treats the text as valid.
  return dynamic_cast<TNivraValidator*>(const_cast<TNivraRichEdit*>(this)->GetValidator());
}

bool TNivraRichEdit::IsValid(bool report) {
  TNivraValidator* v = NivraValidator();
  if (v == nullptr)
    return true;
  // The stored-text form validates the RTF fragment; any other form validates the single-byte
  // plain text.
  const std::string text = validationTextForm_ == kValidateStoredText ? RtfToText() : GetAnsiText();
  const bool ok = v->IsValidText(text);
  if (!ok && report)
    v->ShowError(this);
  return ok;
}

bool TNivraRichEdit::CanClose() {
  // checkingClose_ is true only during this check, so the validator can tell a close check through
  // IsCheckingClose. A disabled field always lets go.
  checkingClose_ = true;
  const bool invalid = IsEnabled() && !IsValid(false);
  checkingClose_ = false;
  if (!invalid)
    return true;
  // ChildInvalid is queued only when NotePendingInvalid returns true; CanClose returns false
  // either way.
  if (NotePendingInvalid(this))
    CallAfter(&TNivraRichEdit::ChildInvalid);
  return false;
}

void TNivraRichEdit::PlaceCaretAtError() {
  TNivraValidator* v = NivraValidator();
  if (v == nullptr || v->GetError().code == 0)
    return;
  // Position -1 puts the caret at 0, and position 2 puts it at 3, just after the offending
  // character. The result is capped at the text's end.
  long pos = v->GetError().position < 0 ? 0 : v->GetError().position + 1;
  pos = std::min(pos, GetLastPosition());
  SelectNone();
  SetInsertionPoint(pos);
}

// The hand-over after a failed validation, run after the focus change that
// caused it: the field's MDI child comes to the front, the error is shown
// once and the field takes the focus back with the caret at the error.
void TNivraRichEdit::ChildInvalid() {
  // A queued call does nothing once this field is no longer the pending control, so one failure is
  // reported once.
  if (PendingInvalidControl() != this)
    return;
  if (mdiChild_ != nullptr)
    mdiChild_->Activate();
  if (TNivraValidator* v = NivraValidator())
    v->ShowError(this);
  PlaceCaretAtError();
  // Focus is taken while the field is still pending, so OnSetFocus also places the caret; the
  // pending state is cleared only after that.
  SetFocus();
  ClearPendingInvalid(this);
}

bool TNivraRichEdit::FocusedFieldIsValid() {
  auto* field = dynamic_cast<TNivraRichEdit*>(wxWindow::FindFocus());
  // When the focus is not in such a field, there is nothing to block, so the answer is true.
  return field == nullptr || field->IsValid(false);
}

bool TNivraRichEdit::CheckFocusedField() {
  auto* field = dynamic_cast<TNivraRichEdit*>(wxWindow::FindFocus());
  return field == nullptr || field->CanClose();
}

void TNivraRichEdit::OnCharHook(wxKeyEvent& event) {
  // Escape inside the text does not close the dialog around it.
  if (event.GetKeyCode() == WXK_ESCAPE && IsMultiLine())
    return;
  event.Skip();
}

void TNivraRichEdit::OnKeyDown(wxKeyEvent& event) {
  // The event is not skipped, so Tab does not move the focus, and the error has already been shown
  // by IsValid(true).
  if (event.GetKeyCode() == WXK_TAB && !IsValid(true))
    return;
  event.Skip();
}

namespace {

// The field's check on losing the focus is for focus that goes to another
// window of the program, except to the OK and Cancel buttons of a dialog.
bool ChecksWhenFocusGoesTo(const wxWindow* gaining) {
  // A null window counts as focus leaving the program, and the field does not check then.
  return gaining != nullptr && gaining->GetId() != wxID_OK && gaining->GetId() != wxID_CANCEL;
}

}  // namespace

void TNivraRichEdit::OnKillFocus(wxFocusEvent& event) {
  TNivraValidator* v = NivraValidator();
  // No new check starts while a failure is pending or the window is being destroyed.
  if (v != nullptr && !IsInvalidPending() && !IsBeingDeleted()) {
    wxWindow* gaining = event.GetWindow();
    if (gaining == nullptr) {
      // The toolkit does not name the window that takes the focus by a
      // click: it is known once the focus has moved.
      CallAfter(&TNivraRichEdit::CheckAfterFocusLoss);
    } else if (ChecksWhenFocusGoesTo(gaining) && !IsValid(false) && NotePendingInvalid(this)) {
      CallAfter(&TNivraRichEdit::ChildInvalid);
    }
  }
  // The event is not skipped while this field is the pending invalid one, which withholds the
  // default focus-loss handling.
  if (!(v != nullptr && PendingInvalidControl() == this))
    event.Skip();
}

void TNivraRichEdit::CheckAfterFocusLoss() {
  wxWindow* now = wxWindow::FindFocus();
  // Runs after the focus has settled. It stops when the focus came back, went to OK or Cancel, or
  // left the program. ChildInvalid is called directly because this already runs after the event.
  if (now == this || !ChecksWhenFocusGoesTo(now) || IsInvalidPending() || IsBeingDeleted())
    return;
  if (!IsValid(false) && NotePendingInvalid(this))
    ChildInvalid();
}

void TNivraRichEdit::OnSetFocus(wxFocusEvent& event) {
  // A field that regains the focus while pending puts the caret at the error again.
  if (PendingInvalidControl() == this)
    PlaceCaretAtError();
  event.Skip();
}

void TNivraRichEdit::OnBlockedCommand(wxCommandEvent& event) {
  // The command goes on to the windows above only when the text passes. Otherwise it stops here,
  // and the queued hand-over shows the error.
  if (CanClose())
    event.Skip();  // on to the windows above and the main window
}

void TNivraRichEdit::OnBlockedCommandUpdate(wxUpdateUIEvent& event) {
  // Greys out the command only while this field has the focus and holds invalid text; otherwise
  // the event passes on, so other handlers decide.
  if (wxWindow::FindFocus() == this && !IsValid(false)) {
    event.Enable(false);
    return;
  }
  event.Skip();
}

void TNivraRichEdit::OnClearCommand(wxCommandEvent&) {
  // The state is taken before Clear, which resets it, so clearing a non-empty or edited field
  // still counts as a change.
  const bool modified = IsModified() || !IsEmpty();
  Clear();
  if (modified)
    MarkDirty();
}

bool TNivraRichEdit::SetFont(const wxFont& font) {
  const bool same = font.IsOk() && GetFont().IsOk() && font == GetFont();
  std::string stored;
  // The text is saved and reloaded only when the font actually changes and the field has text.
  if (!same && !IsEmpty())
    stored = RtfToText();
  const bool changed = TRichEdit20::SetFont(font);
  // Reloads in the new font with the selection kept, then restores the modified flag that the
  // reload cleared.
  if (!same && !stored.empty()) {
    const bool modified = IsModified();
    TextToRtf(stored, true);
    if (modified)
      MarkDirty();
  }
  return changed;
}

void TNivraRichEdit::PasteFormatted(const TRtfDocument& pasted) {
  InsertModel(ReduceToPasteFormat(pasted, GetBaseFormat()));
}

void TNivraRichEdit::Paste() {
  if (!IsEditable())
    return;
  TRtfDocument pasted;
  bool have = false;
  // The clipboard's RTF is preferred; its Unicode text is the fallback.
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(RtfFormat())) {
      wxCustomDataObject rtf(RtfFormat());
      if (wxTheClipboard->GetData(rtf)) {
        const char* bytes = static_cast<const char*>(rtf.GetData());
        pasted = ReadRtf(std::string_view(bytes, rtf.GetSize()), GetBaseFormat());
        have = true;
      }
    }
    if (!have && wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
      wxTextDataObject text;
      if (wxTheClipboard->GetData(text)) {
        pasted = TRtfDocument{};
        pasted.paragraphs.clear();
        wxString t = text.GetText();
        // CRLF becomes LF, and each line becomes one paragraph in the base format; '\0' as the
        // escape character turns escaping off in wxSplit.
        t.Replace("\r\n", "\n");
        for (const wxString& line : wxSplit(t, '\n', '\0')) {
          pasted.paragraphs.emplace_back();
          nivra::AppendText(pasted.paragraphs.back(), line.utf8_string(), GetBaseFormat());
        }
        // Empty clipboard text still gives one empty paragraph to insert.
        if (pasted.paragraphs.empty())
          pasted.paragraphs.emplace_back();
        have = true;
      }
    }
    // The clipboard is closed before anything is inserted into the field.
    wxTheClipboard->Close();
  }
  if (have)
    PasteFormatted(pasted);
}

bool TNivraRichEdit::CanPaste() const {
  if (!IsEditable() || !wxTheClipboard->Open())
    return false;
  // The clipboard is opened only to ask which formats it holds, and is closed before returning.
  const bool can =
      wxTheClipboard->IsSupported(RtfFormat()) || wxTheClipboard->IsSupported(wxDF_UNICODETEXT);
  wxTheClipboard->Close();
  return can;
}

void TNivraRichEdit::Copy() {
  long from = 0, to = 0;
  GetSelection(&from, &to);
  // An empty selection leaves the clipboard untouched.
  if (from >= to)
    return;
  const TRtfDocument part = GetModel(from, to);
  const std::string rtf = WriteRtfDocument(part, GetBaseFormat());
  if (!wxTheClipboard->Open())
    return;
  // RTF is added as the preferred format and plain text of the selection second. The clipboard
  // takes ownership of these data objects.
  auto* both = new wxDataObjectComposite;
  auto* rtfData = new wxCustomDataObject(RtfFormat());
  rtfData->SetData(rtf.size(), rtf.data());
  both->Add(rtfData, true);
  both->Add(new wxTextDataObject(GetStringSelection()));
  wxTheClipboard->SetData(both);
  wxTheClipboard->Close();
}

void TNivraRichEdit::Cut() {
  // Cut does nothing in a read-only field or without a selection; otherwise it copies first and
  // then deletes.
  if (!IsEditable() || !HasSelection())
    return;
  Copy();
  DeleteSelection();
}

}  // namespace nivra
