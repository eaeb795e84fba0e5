/*
 * Implements the rich-text control on the RTF model: content leaves through GetModel, which saves
 * the control's text against FieldTables, and enters through SetModel, InsertModel or LoadRtfInto,
 * rendered in the control's face. SpecialKeyOf turns key events into TSpecialKey values. OnChar
 * handles paste and Ctrl+B/I/U itself and hands the other keys to the special-character input
 * before the control types them. The modeless find dialog sends its events to HandleFindEvent,
 * which calls Search, and replacing_ is set only around the first Search of a single replace.
 * Saving writes the model as RTF or plain text in one file write.
 */
#include "shell/rich_edit_wx.h"

#include <wx/app.h>
#include <wx/clipbrd.h>

#include <string>

#include "platform/prompt.h"
#include "platform/replace_file.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_richtext_wx.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/rtf/text_search.h"
#include "shell/app_settings.h"
#include "shell/command_ids.h"
#include "shell/file_dialogs_wx.h"

namespace nivra {

namespace {

// Each wxUniChar becomes one char32_t, so an index found in the result is the same index into `s`.
std::u32string U32Of(const wxString& s) {
  std::u32string out;
  out.reserve(s.length());
  for (wxUniChar c : s)
    out += static_cast<char32_t>(c.GetValue());
  return out;
}

// Superscript and subscript both read the one `vertical` field, so a format matches at most one of
// them.
bool Matches(const TRtfCharFormat& f, TTextEffect e) {
  switch (e) {
    case TTextEffect::kBold:
      return f.bold;
    case TTextEffect::kItalic:
      return f.italic;
    case TTextEffect::kUnderline:
      return f.underline;
    case TTextEffect::kSuperscript:
      return f.vertical == TRtfVertical::kSuper;
    case TTextEffect::kSubscript:
      return f.vertical == TRtfVertical::kSub;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

}  // namespace

wxString RichEditCaption() {
  // Without an application object the caption falls back to "nivra".
  return wxTheApp != nullptr ? wxTheApp->GetAppDisplayName() : wxString("nivra");
}

// A stored text, unlike a complete RTF document, carries no tables of its own, so the control's
// font and colour tables are put in to resolve its references. SetModel is called without keeping
// the selection.
bool LoadRtfInto(TRichEdit20& target, std::string_view rtf) {
  TRtfDocument doc = ReadRtf(rtf, target.GetBaseFormat());
  if (!IsRtfDocument(rtf)) {
    const TRtfDocument tables = target.FieldTables();
    doc.fonts = tables.fonts;
    doc.colours = tables.colours;
  }
  target.SetModel(doc, false);
  return true;
}

TSpecialKey SpecialKeyOf(const wxKeyEvent& event) {
  TSpecialKey key;
  const int code = event.GetKeyCode();
  key.ctrl = event.RawControlDown();
  key.alt = event.AltDown();
  key.shift = event.ShiftDown();
  // Ctrl+I arrives with the code of Tab; the key itself tells them apart.
  constexpr wxUint32 kKeyvalTab = 0xFF09;
  constexpr wxUint32 kKeyvalLeftTab = 0xFE20;
  const wxUint32 raw = event.GetRawKeyCode();
  key.tab = code == WXK_TAB && (!key.ctrl || raw == kKeyvalTab || raw == kKeyvalLeftTab);
  key.keypadMinus = code == WXK_NUMPAD_SUBTRACT;
  key.modifierOnly =
      code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_ALT || code == WXK_RAW_CONTROL;
  // For example, Ctrl+Shift+C arrives as code 3 and gives 'A' + 3 - 1 = 'C'; without Shift it
  // gives 'c'.
  if (key.ctrl && code >= 1 && code <= 26) {
    // Ctrl+letter arrives as a control code: the letter with Shift applied
    // (Caps Lock taken out).
    key.ch = static_cast<char32_t>((key.shift ? 'A' : 'a') + code - 1);
  } else if (event.GetUnicodeKey() != WXK_NONE) {
    key.ch = static_cast<char32_t>(event.GetUnicodeKey());
    // With Ctrl held, an uppercase letter without Shift is lowered, so Caps Lock does not change a
    // shortcut: 'B' becomes 'b'.
    if (key.ctrl && key.ch >= 'A' && key.ch <= 'Z' && !key.shift)
      key.ch = key.ch - 'A' + 'a';
  } else if (key.keypadMinus) {
    // A keypad minus that has no Unicode value still types '-'.
    key.ch = '-';
  }
  return key;
}

TRichEdit20::TRichEdit20(wxWindow* parent, wxWindowID id, const wxString& fileName,
                         const wxPoint& pos, const wxSize& size, long style)
    : wxRichTextCtrl(parent, id, wxString(), pos, size, style), fileName_(fileName) {
  // Searches start downward.
  searchData_.SetFlags(wxFR_DOWN);
  SetFont(wxFont(wxFontInfo(10).FaceName("Arial").Family(wxFONTFAMILY_SWISS)));
  Bind(wxEVT_CHAR, &TRichEdit20::OnChar, this);
  Bind(wxEVT_KEY_DOWN, &TRichEdit20::OnKeyDown, this);
  // The five format commands are bound as the id range from kCmBold to kCmSubscript. Any other id
  // in that range is skipped in OnFormatCommand.
  Bind(wxEVT_MENU, &TRichEdit20::OnFormatCommand, this, kCmBold, kCmSubscript);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { CmEditFind(); }, cmd::kEditFind);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { CmEditReplace(); }, cmd::kEditReplace);
  Bind(wxEVT_UPDATE_UI, &TRichEdit20::OnPasteUpdate, this, cmd::kEditPaste);
  Bind(wxEVT_FIND, &TRichEdit20::HandleFindEvent, this);
  Bind(wxEVT_FIND_NEXT, &TRichEdit20::HandleFindEvent, this);
  Bind(wxEVT_FIND_REPLACE, &TRichEdit20::HandleFindEvent, this);
  Bind(wxEVT_FIND_REPLACE_ALL, &TRichEdit20::HandleFindEvent, this);
  Bind(wxEVT_FIND_CLOSE, &TRichEdit20::HandleFindEvent, this);
}

// An open search dialog is a child of the control and goes with it.
TRichEdit20::~TRichEdit20() = default;

bool TRichEdit20::SetFont(const wxFont& font) {
  // An invalid font is replaced by the toolkit's normal font. The basic style gets the same font
  // so that new text, GetFieldFont and GetBaseFormat agree. The return value is the base class's.
  const wxFont f = font.IsOk() ? font : *wxNORMAL_FONT;
  const bool changed = wxRichTextCtrl::SetFont(f);
  wxRichTextAttr basic = GetBasicStyle();
  basic.SetFont(f);
  SetBasicStyle(basic);
  return changed;
}

TFieldFont TRichEdit20::GetFieldFont() const {
  return FieldFontOf(GetFont());
}

TRtfCharFormat TRichEdit20::GetBaseFormat() const {
  return FieldBaseFormat(GetFieldFont());
}

TRtfDocument TRichEdit20::FieldTables() const {
  const TFieldFont f = GetFieldFont();
  TRtfDocument t;
  t.fonts.push_back(TRtfFont{0, FontFamilyWord(f.family), f.charset, f.face});
  // The order matters, since RTF refers to colour-table entries by position.
  t.colours = {TRtfColour{}, TRtfColour{false, 0, 0, 0}, TRtfColour{false, 0, 0, 255}};
  return t;
}

TRtfDocument TRichEdit20::GetModel(long from, long to) const {
  return SaveRichText(*this, FieldTables(), from, to);
}

void TRichEdit20::SetModel(const TRtfDocument& doc, bool keepSelection) {
  TRtfRenderDefaults d;
  d.face = GetFont().GetFaceName();
  LoadRichText(*this, doc, d, keepSelection);
}

void TRichEdit20::InsertModel(const TRtfDocument& doc) {
  TRtfRenderDefaults d;
  d.face = GetFont().GetFaceName();
  InsertRichText(*this, doc, d);
}

int TRichEdit20::GetEffectState(TTextEffect effect) const {
  long from = 0, to = 0;
  GetSelection(&from, &to);
  // With an empty selection the answer comes from the typing style alone.
  if (from == to) {
    TRtfDocument t = FieldTables();
    const TRtfCharFormat f = RtfFormatOf(t, GetDefaultStyleEx());
    return Matches(f, effect) ? kEffectOn : kEffectOff;
  }
  bool on = false;
  bool off = false;
  // Each run of the selected model votes. For example, one bold run and one plain run give
  // kEffectMixed. A selection that yields no runs counts as off.
  for (const TRtfParagraph& p : GetModel(from, to).paragraphs) {
    for (const TRtfRun& r : p.runs)
      (Matches(r.format, effect) ? on : off) = true;
  }
  return on && off ? kEffectMixed : on ? kEffectOn : kEffectOff;
}

void TRichEdit20::ToggleEffect(TTextEffect effect) {
  switch (effect) {
    case TTextEffect::kBold:
      ApplyBoldToSelection();
      break;
    case TTextEffect::kItalic:
      ApplyItalicToSelection();
      break;
    case TTextEffect::kUnderline:
      ApplyUnderlineToSelection();
      break;
    case TTextEffect::kSuperscript:
    case TTextEffect::kSubscript: {
      const bool super = effect == TTextEffect::kSuperscript;
      // The effect is switched on unless the whole selection already has it, so a mixed or plain
      // selection gets it.
      const bool on = GetEffectState(effect) != kEffectOn;
      wxRichTextAttr attr;
      attr.SetFlags(wxTEXT_ATTR_EFFECTS);
      // The mask names both effects, so setting one clears the other, and an effects value of 0
      // clears both.
      attr.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_SUPERSCRIPT | wxTEXT_ATTR_EFFECT_SUBSCRIPT);
      attr.SetTextEffects(!on     ? 0
                          : super ? wxTEXT_ATTR_EFFECT_SUPERSCRIPT
                                  : wxTEXT_ATTR_EFFECT_SUBSCRIPT);
      if (HasSelection()) {
        SetStyleEx(GetSelectionRange(), attr,
                   wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_OPTIMIZE |
                       wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
      } else {
        // With no selection, the typing style is changed and shown instead.
        wxRichTextAttr current = GetDefaultStyleEx();
        current.Apply(attr);
        SetAndShowDefaultStyle(current);
      }
      break;
    }
  }
}

long TRichEdit20::Search(long start, const wxString& text, bool matchCase, bool wholeWord,
                         bool upward) {
  // An empty search text finds nothing and leaves the selection alone.
  if (text.empty())
    return -1;
  if (start == -1) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // A negative start means there is no selection, so the caret stands for an empty one.
    if (from < 0) {
      from = to = GetInsertionPoint();
    }
    start = SearchStartFromSelection(from, to, upward, replacing_);
  }
  TSearchOptions o;
  o.matchCase = matchCase;
  o.wholeWord = wholeWord;
  o.upward = upward;
  const long found = SearchText(U32Of(GetValue()), start, U32Of(text), o);
  if (found >= 0) {
    // The match is selected over the searched text's length.
    SetSelection(found, found + static_cast<long>(text.length()));
    ShowPosition(found);
  }
  return found;
}

void TRichEdit20::OpenSearchDialog(bool replace) {
  if (searchDialog_ != nullptr)
    return;  // one search dialog at a time
  // Down is switched on each time, so the dialog opens searching downward even after an upward
  // search.
  searchData_.SetFlags(searchData_.GetFlags() | wxFR_DOWN);
  searchDialog_ = new wxFindReplaceDialog(this, &searchData_, replace ? _("Replace") : _("Find"),
                                          replace ? wxFR_REPLACEDIALOG : 0);
  // The dialog's requests are taken where it sends them; they do not reach
  // the control by themselves.
  searchDialog_->Bind(wxEVT_FIND, &TRichEdit20::HandleFindEvent, this);
  searchDialog_->Bind(wxEVT_FIND_NEXT, &TRichEdit20::HandleFindEvent, this);
  searchDialog_->Bind(wxEVT_FIND_REPLACE, &TRichEdit20::HandleFindEvent, this);
  searchDialog_->Bind(wxEVT_FIND_REPLACE_ALL, &TRichEdit20::HandleFindEvent, this);
  searchDialog_->Bind(wxEVT_FIND_CLOSE, &TRichEdit20::HandleFindEvent, this);
  searchDialog_->Show();
}

void TRichEdit20::CmEditFind() {
  OpenSearchDialog(false);
}

void TRichEdit20::CmEditReplace() {
  OpenSearchDialog(true);
}

void TRichEdit20::ReportNotFound(const wxString& text) {
  // The message box's parent is the open dialog, otherwise none.
  AskUser(wxString::Format(kCannotFindFormat, text).utf8_string(), RichEditCaption().utf8_string(),
          PromptButtons::kOk, PromptIcon::kInformation,
          static_cast<wxWindow*>(searchDialog_ != nullptr ? searchDialog_ : nullptr));
}

void TRichEdit20::HandleFindEvent(wxFindDialogEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_FIND_CLOSE) {
    // Destroying the dialog and clearing the pointer lets OpenSearchDialog open a new one.
    if (searchDialog_ != nullptr)
      searchDialog_->Destroy();
    searchDialog_ = nullptr;
    return;
  }
  const int flags = event.GetFlags();
  const bool matchCase = (flags & wxFR_MATCHCASE) != 0;
  const bool whole = (flags & wxFR_WHOLEWORD) != 0;
  const wxString what = event.GetFindString();
  if (type == wxEVT_FIND || type == wxEVT_FIND_NEXT) {
    // The search runs upward when the dialog's Down flag is clear.
    if (Search(-1, what, matchCase, whole, (flags & wxFR_DOWN) == 0) < 0)
      ReportNotFound(what);
    return;
  }
  const wxString with = event.GetReplaceString();
  if (type == wxEVT_FIND_REPLACE) {
    // The selected match is found again and replaced, then the next one is
    // selected.
    replacing_ = true;
    // Replace always searches downward, whatever direction the dialog shows.
    const long pos = Search(-1, what, matchCase, whole, false);
    replacing_ = false;
    if (pos < 0) {
      ReportNotFound(what);
      return;
    }
    Replace(pos, pos + static_cast<long>(what.length()), with);
    SetInsertionPoint(pos + static_cast<long>(with.length()));
    // This second Search runs with replacing_ false, so it starts from the caret, just after the
    // inserted text.
    if (Search(-1, what, matchCase, whole, false) < 0)
      ReportNotFound(what);
    return;
  }
  if (type == wxEVT_FIND_REPLACE_ALL) {
    // Replace All starts at 0 whatever the selection is. Batch undo makes the whole run one undo
    // step.
    long start = 0;
    int count = 0;
    BeginBatchUndo(_("Replace All"));
    for (;;) {
      const long pos = Search(start, what, matchCase, whole, false);
      if (pos < 0)
        break;
      Replace(pos, pos + static_cast<long>(what.length()), with);
      // The search resumes after the inserted text, so a replacement that contains the search text
      // is never matched again. For example, "a"→"aa" in "aXa" matches at 0 (text becomes "aaXa")
      // and then at 3 ("aaXaa"), then stops: count 2.
      start = pos + static_cast<long>(with.length());
      ++count;
    }
    EndBatchUndo();
    if (count == 0)
      ReportNotFound(what);
  }
}

bool TRichEdit20::WriteToFile(const wxString& path, bool rtf) const {
  const TRtfDocument doc = GetModel();
  std::string bytes;
  if (rtf) {
    // RTF is written with the base format.
    bytes = WriteRtfDocument(doc, GetBaseFormat());
  } else {
    bytes = PlainTextOf(doc);
    // Vertical-tab characters become newlines, and a final newline is added unless the text is
    // empty.
    for (char& c : bytes) {
      if (c == '\v')
        c = '\n';
    }
    if (!bytes.empty())
      bytes += '\n';
  }
  return WriteFileAtomically(path.utf8_string(), bytes);
}

bool TRichEdit20::SaveAs() {
  const std::string current = fileName_.utf8_string();
  // The stored name is split at its last '/': "/tmp/log.rtf" offers folder "/tmp" and name
  // "log.rtf". A name without '/' is offered whole in the settings' dialog folder.
  const size_t slash = current.rfind('/');
  std::optional<TFileChoice> c = RunFileDialog(
      this, {"Save As",
             slash == std::string::npos ? TNivraSettings::DialogFolder(std::string())
                                        : current.substr(0, slash),
             slash == std::string::npos ? current : current.substr(slash + 1), kSaveFilters});
  if (!c)
    return false;
  const wxString path = wxString::FromUTF8(c->path.c_str());
  // Filter index 0 is the RTF filter.
  if (!WriteToFile(path, c->filterIndex == 0)) {
    AskUser(wxString::Format(kCannotWriteFormat, path).utf8_string(),
            RichEditCaption().utf8_string(), PromptButtons::kOk, PromptIcon::kWarning,
            static_cast<wxWindow*>(this));
    return false;
  }
  // The file name changes only after a successful write.
  fileName_ = path;
  return true;
}

void TRichEdit20::InsertTyped(const wxString& text) {
  // The selection is deleted first so that WriteText inserts at the caret in the typing style.
  if (HasSelection())
    DeleteSelection();
  WriteText(text);
}

bool TRichEdit20::ProcessSpecialKey(const TSpecialKey& key) {
  const TSpecialResult r = special_.OnKey(key);
  switch (r.action) {
    case TSpecialAction::kPassOn:
      return false;
    case TSpecialAction::kSwallow:
      return true;
    case TSpecialAction::kInsertChar:
      InsertTyped(wxString(wxUniChar(static_cast<wxUint32>(r.code))));
      return true;
    case TSpecialAction::kInsertRtf:
      // The character comes as an RTF escape with its fallback; it is typed
      // in the current style.
      InsertTyped(WxStringFromUtf8(PlainTextOf(ReadRtf(r.rtf))));
      return true;
  }
  return false;
}

void TRichEdit20::OnChar(wxKeyEvent& event) {
  const TSpecialKey key = SpecialKeyOf(event);
  // Tab and lone modifier keys never reach the special-character input.
  if (key.tab || key.modifierOnly) {
    event.Skip();
    return;
  }
  // With Alt also down, the shortcuts are skipped, so Ctrl+Alt symbols reach the special-character
  // input.
  if (key.ctrl && !key.alt) {
    // Paste always goes through the class's own paste; then the format
    // shortcuts.
    switch (key.ch) {
      case 'v':
        Paste();
        return;
      case 'b':
        ToggleEffect(TTextEffect::kBold);
        return;
      case 'i':
        ToggleEffect(TTextEffect::kItalic);
        return;
      case 'u':
        ToggleEffect(TTextEffect::kUnderline);
        return;
      default:
        break;
    }
  }
  if (ProcessSpecialKey(key))
    return;
  event.Skip();
}

void TRichEdit20::OnKeyDown(wxKeyEvent& event) {
  // Only Shift alone counts, so Ctrl+Shift+Insert is passed on.
  if (event.GetKeyCode() == WXK_INSERT && event.GetModifiers() == wxMOD_SHIFT) {
    Paste();
    return;
  }
  event.Skip();
}

void TRichEdit20::OnFormatCommand(wxCommandEvent& event) {
  switch (event.GetId()) {
    case kCmBold:
      ToggleEffect(TTextEffect::kBold);
      break;
    case kCmItalics:
      ToggleEffect(TTextEffect::kItalic);
      break;
    case kCmUnderline:
      ToggleEffect(TTextEffect::kUnderline);
      break;
    case kCmSuperscript:
      ToggleEffect(TTextEffect::kSuperscript);
      break;
    case kCmSubscript:
      ToggleEffect(TTextEffect::kSubscript);
      break;
    default:
      event.Skip();
  }
}

void TRichEdit20::OnPasteUpdate(wxUpdateUIEvent& event) {
  // Paste is enabled only when the control reports it can paste.
  event.Enable(CanPaste());
}

}  // namespace nivra
