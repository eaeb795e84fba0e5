/*
 * Converts text in both directions between the RTF model and a wxRichTextCtrl. The model holds
 * paragraphs of runs plus font and colour tables. Loading and inserting write each run under a
 * style built by RichTextAttrOf, and map the model's '\v' line break to the control's line-break
 * character. Saving walks the buffer's paragraphs and plain-text objects, layers the basic,
 * paragraph and text attributes, and turns each piece into a run through RtfFormatOf. That call
 * can add entries to the document's font and colour tables.
 */
#include "platform/rtf/rtf_richtext_wx.h"

#include <algorithm>
#include <cmath>

#include "util/cp1252.h"

namespace nivra {

namespace {

// All three effects are named as specified, so an effect whose bit RichTextAttrOf leaves clear is
// applied as off rather than left as it was.
constexpr int kEffectFlags = wxTEXT_ATTR_EFFECT_STRIKETHROUGH | wxTEXT_ATTR_EFFECT_SUPERSCRIPT |
                             wxTEXT_ATTR_EFFECT_SUBSCRIPT;

// The model keeps a line break as '\v'; the control expects its own line-break character in its
// place.
wxString ToControlText(const std::string& utf8) {
  wxString s = WxStringFromUtf8(utf8);
  s.Replace(wxString(wxUniChar('\v')), wxString(wxRichTextLineBreakChar));
  return s;
}

// Inverse of ToControlText: each character is appended as UTF-8, with the control's line-break
// character turned back into '\v'.
std::string FromControlText(const wxString& s) {
  std::string out;
  for (wxUniChar c : s) {
    const wxUint32 v = c.GetValue();
    AppendUtf8(out, v == static_cast<wxUint32>(wxRichTextLineBreakChar) ? U'\v' : char32_t(v));
  }
  return out;
}

// Writes at the insertion point. Newline goes only between paragraphs, so three paragraphs give
// two breaks and nothing follows the last one.
void WriteRuns(wxRichTextCtrl& ctrl, const TRtfDocument& doc, const TRtfRenderDefaults& d) {
  for (size_t i = 0; i < doc.paragraphs.size(); ++i) {
    if (i > 0)
      ctrl.Newline();
    for (const TRtfRun& r : doc.paragraphs[i].runs) {
      // Each run opens and closes its own style, so one run's format cannot carry over into the
      // next.
      ctrl.BeginStyle(RichTextAttrOf(doc, r.format, d));
      ctrl.WriteText(ToControlText(r.text));
      ctrl.EndStyle();
    }
  }
}

}  // namespace

wxRichTextAttr RichTextAttrOf(const TRtfDocument& doc, const TRtfCharFormat& f,
                              const TRtfRenderDefaults& d) {
  wxRichTextAttr a;
  const TRtfFont* font = doc.FindFont(f.font);
  // A font number missing from the table, or a font with an empty name, falls back to the default
  // face.
  a.SetFontFaceName(font != nullptr && !font->name.empty() ? WxStringFromUtf8(font->name) : d.face);
  // The model's size is in half-points, as in RTF \fs. For example, 21 gives lround(10.5) = 11
  // points, and 0 or 1 is raised to the 1-point minimum.
  a.SetFontPointSize(std::max(1, static_cast<int>(std::lround(f.size / 2.0))));
  a.SetFontWeight(f.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  a.SetFontStyle(f.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  a.SetFontUnderlined(f.underline);
  int effects = 0;
  if (f.strike)
    effects |= wxTEXT_ATTR_EFFECT_STRIKETHROUGH;
  if (f.vertical == TRtfVertical::kSuper)
    effects |= wxTEXT_ATTR_EFFECT_SUPERSCRIPT;
  if (f.vertical == TRtfVertical::kSub)
    effects |= wxTEXT_ATTR_EFFECT_SUBSCRIPT;
  a.SetTextEffects(effects);
  a.SetTextEffectFlags(kEffectFlags);
  // When FindColour returns null, no colour attribute is set and the text shows the control's
  // default colour.
  if (const TRtfColour* c = doc.FindColour(f.colour))
    a.SetTextColour(wxColour(c->red, c->green, c->blue));
  return a;
}

TRtfCharFormat RtfFormatOf(TRtfDocument& doc, const wxRichTextAttr& attr) {
  TRtfCharFormat f;
  // Font 0 stays the result when the attribute names no face.
  f.font = 0;
  if (attr.HasFontFaceName() && !attr.GetFontFaceName().empty()) {
    const std::string face = attr.GetFontFaceName().utf8_string();
    // Only used to tell whether the font table is empty.
    const TRtfFont* first = doc.fonts.empty() ? nullptr : &doc.fonts.front();
    const TRtfFont* found = nullptr;
    for (const TRtfFont& x : doc.fonts) {
      if (x.name == face) {
        found = &x;
        break;
      }
    }
    if (found != nullptr) {
      f.font = found->number;
    } else if (first == nullptr) {
      // In an empty table the new face becomes font 0.
      doc.fonts.push_back(TRtfFont{0, "", 0, face});
      f.font = 0;
    } else {
      // The new number is one past the highest in use, so it is unique even with gaps: numbers 0
      // and 3 give 4.
      int next = 0;
      for (const TRtfFont& x : doc.fonts)
        next = std::max(next, x.number + 1);
      doc.fonts.push_back(TRtfFont{next, "", 0, face});
      f.font = next;
    }
  }
  if (attr.HasFontPointSize())
    f.size = std::max(1, attr.GetFontSize() * 2);
  f.bold = attr.HasFontWeight() && attr.GetFontWeight() >= wxFONTWEIGHT_SEMIBOLD;
  f.italic = attr.HasFontItalic() && attr.GetFontStyle() != wxFONTSTYLE_NORMAL;
  f.underline = attr.HasFontUnderlined() && attr.GetFontUnderlined();
  // Strike-out and vertical position change only when effects are present; if both vertical bits
  // are set, superscript wins.
  if (attr.HasTextEffects()) {
    const int e = attr.GetTextEffects();
    f.strike = (e & wxTEXT_ATTR_EFFECT_STRIKETHROUGH) != 0;
    if (e & wxTEXT_ATTR_EFFECT_SUPERSCRIPT)
      f.vertical = TRtfVertical::kSuper;
    else if (e & wxTEXT_ATTR_EFFECT_SUBSCRIPT)
      f.vertical = TRtfVertical::kSub;
  }
  if (attr.HasTextColour() && attr.GetTextColour().IsOk()) {
    const wxColour c = attr.GetTextColour();
    // Entry 0 is reserved for the automatic colour and the search starts at 1. An explicit black
    // therefore never maps to entry 0; it finds or adds an entry of its own.
    if (doc.colours.empty())
      doc.colours.push_back(TRtfColour{});  // entry 0 is the automatic colour
    int index = -1;
    for (size_t i = 1; i < doc.colours.size(); ++i) {
      const TRtfColour& t = doc.colours[i];
      if (!t.automatic && t.red == c.Red() && t.green == c.Green() && t.blue == c.Blue()) {
        index = static_cast<int>(i);
        break;
      }
    }
    // An unmatched colour is appended, and its index is the new last position.
    if (index < 0) {
      doc.colours.push_back(TRtfColour{false, c.Red(), c.Green(), c.Blue()});
      index = static_cast<int>(doc.colours.size() - 1);
    }
    f.colour = index;
  }
  return f;
}

void LoadRichText(wxRichTextCtrl& ctrl, const TRtfDocument& doc, const TRtfRenderDefaults& d,
                  bool keepSelection) {
  long from = 0, to = 0;
  // The selection is read before Clear, which would otherwise lose it.
  ctrl.GetSelection(&from, &to);
  // Freeze stops a redraw per run until Thaw at the end; undo is suppressed so the load itself
  // cannot be undone.
  ctrl.Freeze();
  ctrl.BeginSuppressUndo();
  // The qualified call runs wxRichTextCtrl's own Clear, bypassing any override in a derived class.
  ctrl.wxRichTextCtrl::Clear();
  // What the previous content left as the typing style must not colour the
  // new text: runs of the automatic colour set none.
  ctrl.SetDefaultStyle(wxRichTextAttr());
  WriteRuns(ctrl, doc, d);
  ctrl.EndSuppressUndo();
  if (keepSelection) {
    // Clamps the old selection to the new text. With 2..8 and a new text of 5 positions the result
    // is 2..5; if both ends pass the end, they meet and become a caret.
    const long last = ctrl.GetLastPosition();
    from = std::min(from, last);
    to = std::min(to, last);
    if (from == to) {
      ctrl.SelectNone();
      ctrl.SetInsertionPoint(from);
    } else {
      ctrl.SetSelection(from, to);
    }
  } else {
    // Without keepSelection the caret goes to the start and the view scrolls there.
    ctrl.SelectNone();
    ctrl.SetInsertionPoint(0);
    ctrl.ShowPosition(0);
  }
  ctrl.Thaw();
}

TRtfDocument SaveRichText(const wxRichTextCtrl& ctrl, const TRtfDocument& tables, long from,
                          long to) {
  // Only the font and colour tables are kept from `tables`; paragraphs come from the control.
  TRtfDocument doc = tables;
  doc.paragraphs.clear();
  const wxRichTextBuffer& buffer = ctrl.GetBuffer();
  const wxRichTextAttr basic = buffer.GetBasicStyle();
  // One past the last position, so the text of the final paragraph is taken in full.
  if (to < 0)
    to = ctrl.GetLastPosition() + 1;
  for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
       node = node->GetNext()) {
    const wxRichTextParagraph* para = dynamic_cast<const wxRichTextParagraph*>(node->GetData());
    if (para == nullptr)
      continue;
    const wxRichTextRange pr = para->GetRange();  // the end is the paragraph mark
    // Paragraphs that end before `from` are skipped.
    if (pr.GetEnd() < from)
      continue;
    // The loop stops at the first paragraph at or after `to`, but only once one paragraph has been
    // added. An empty range therefore still yields one empty paragraph.
    if (pr.GetStart() >= to && !doc.paragraphs.empty())
      break;
    doc.paragraphs.emplace_back();
    TRtfParagraph& out = doc.paragraphs.back();
    for (wxRichTextObjectList::compatibility_iterator c = para->GetChildren().GetFirst(); c;
         c = c->GetNext()) {
      const wxRichTextPlainText* text = dynamic_cast<const wxRichTextPlainText*>(c->GetData());
      if (text == nullptr)
        continue;
      const wxRichTextRange r = text->GetRange();
      // A text object's range is inclusive and is clipped to the half-open [from, to). For text
      // 0..10 with from 2 and to 8, s = 2 and e = 8, and Mid(2, 6) is taken.
      const long s = std::max(from, r.GetStart());
      const long e = std::min(to, r.GetEnd() + 1);
      if (e <= s)
        continue;
      // The later Apply wins: text attributes override paragraph ones, which override the basic
      // style.
      wxRichTextAttr attr = basic;
      attr.Apply(para->GetAttributes());
      attr.Apply(text->GetAttributes());
      // The colour counts only where the text or its paragraph sets it: the
      // basic style's colour is the automatic one.
      if (!text->GetAttributes().HasTextColour() && !para->GetAttributes().HasTextColour())
        attr.SetFlags(attr.GetFlags() & ~wxTEXT_ATTR_TEXT_COLOUR);
      const TRtfCharFormat f = RtfFormatOf(doc, attr);
      AppendText(out, FromControlText(text->GetText().Mid(s - r.GetStart(), e - s)), f);
    }
  }
  // The result always has at least one paragraph.
  if (doc.paragraphs.empty())
    doc.paragraphs.emplace_back();
  return doc;
}

void InsertRichText(wxRichTextCtrl& ctrl, const TRtfDocument& doc, const TRtfRenderDefaults& d) {
  // The deletion and the writing fall in one batch, so a single undo restores the selection's old
  // text.
  ctrl.BeginBatchUndo(_("Insert"));
  if (ctrl.HasSelection())
    ctrl.DeleteSelection();
  WriteRuns(ctrl, doc, d);
  ctrl.EndBatchUndo();
}

}  // namespace nivra
