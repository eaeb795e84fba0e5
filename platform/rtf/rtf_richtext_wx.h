// The bridge between the rich-text model and the toolkit's rich-text
// control: the control edits, the model is what is loaded, stored, written
// as RTF and drawn.
#pragma once

#include <wx/richtext/richtextctrl.h>

#include "platform/rtf/rtf_model.h"
#include "platform/rtf/rtf_render_wx.h"

namespace nivra {

// The control's attributes for format `f`: face, size in points, weight,
// style, underline, strike-out, superscript or subscript, and the colour of
// a non-automatic colour-table entry.
wxRichTextAttr RichTextAttrOf(const TRtfDocument& doc, const TRtfCharFormat& f,
                              const TRtfRenderDefaults& defaults);

// The format of attributes `attr`. Faces and colours that the tables of `doc`
// lack are added to them; the face of font number 0 and a missing colour are
// the defaults (font 0, automatic colour).
TRtfCharFormat RtfFormatOf(TRtfDocument& doc, const wxRichTextAttr& attr);

// Replaces the control's content by `doc`, without undo history. The
// selection is kept (as far as the new text reaches) when `keepSelection`
// is set, else the caret goes to the start.
void LoadRichText(wxRichTextCtrl& ctrl, const TRtfDocument& doc, const TRtfRenderDefaults& d,
                  bool keepSelection);

// The control's content from position `from` up to (not including) `to`
// (-1: the end) as a model whose font and colour tables start as those of
// `tables` and grow with the faces and colours used.
TRtfDocument SaveRichText(const wxRichTextCtrl& ctrl, const TRtfDocument& tables, long from = 0,
                          long to = -1);

// Inserts `doc` at the caret, replacing the selection, as one undoable step.
void InsertRichText(wxRichTextCtrl& ctrl, const TRtfDocument& doc, const TRtfRenderDefaults& d);

}  // namespace nivra
