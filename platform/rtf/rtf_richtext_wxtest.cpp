/*
 * Tests the bridge by round-tripping RTF fragments through a real control hosted in a frame. The
 * fixture sets the control's basic style to the same face as font 0 and to 10 points, matching a
 * base size of 20 half-points. Its colour table holds automatic, black and blue. Fragments are
 * parsed by ReadRtf and carry the fixture's tables, so a saved result can be compared whole with
 * its source.
 */
#include "platform/rtf/rtf_richtext_wx.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

namespace nivra {
namespace {

class RichTextBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // The control needs a parent window; the frame is destroyed in TearDown.
    frame = new wxFrame(nullptr, wxID_ANY, "bridge");
    ctrl = new wxRichTextCtrl(frame, wxID_ANY);
    // 10 points equals the fragments' base size of 20, so unformatted text saves back with the
    // same size.
    wxRichTextAttr basic = ctrl->GetBasicStyle();
    basic.SetFontFaceName("DejaVu Sans");
    basic.SetFontPointSize(10);
    ctrl->SetBasicStyle(basic);
    frame->Show();
    tables.fonts.push_back(TRtfFont{0, "swiss", 0, "DejaVu Sans"});
    // Blue sits at index 2, so "\cf2" reads, loads and saves back to the same index without the
    // table growing.
    tables.colours = {TRtfColour{}, TRtfColour{false, 0, 0, 0}, TRtfColour{false, 0, 0, 255}};
    defaults.face = "DejaVu Sans";
  }
  void TearDown() override { frame->Destroy(); }

  TRtfDocument Fragment(const char* stored) {
    TRtfDocument doc = tables;
    TRtfCharFormat base;
    base.size = 20;
    // Only the paragraphs come from the reader; the tables stay the fixture's, which SaveRichText
    // also starts from.
    doc.paragraphs = ReadRtf(stored, base).paragraphs;
    return doc;
  }

  wxFrame* frame = nullptr;
  wxRichTextCtrl* ctrl = nullptr;
  TRtfDocument tables;
  TRtfRenderDefaults defaults;
};

TEST_F(RichTextBridge, EveryFormatSurvivesTheControl) {
  const char* texts[] = {
      "plain",
      "\\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\strike gone\\strike0 ",
      "m\\super 2\\nosupersub  H\\sub 2\\nosupersub O",
      "\\cf2 blue\\cf0  and \\fs28 big\\fs20 ",
      "one\\par two\\line three\\tab four\\par ",
      "caf\\'e9 \\u937\\'3f \\u55357\\'3f\\u56832\\'3f",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const TRtfDocument doc = Fragment(t);
    LoadRichText(*ctrl, doc, defaults, false);
    const TRtfDocument back = SaveRichText(*ctrl, tables);
    // Covers every format the bridge maps, plus paragraph and line breaks, tabs, and Windows-1252,
    // BMP and surrogate-pair characters.
    EXPECT_EQ(back, doc);
    EXPECT_EQ(static_cast<size_t>(ctrl->GetLastPosition()), CharacterCountOf(doc));
  }
}

TEST_F(RichTextBridge, KeepsTheSelectionAndSavesARange) {
  LoadRichText(*ctrl, Fragment("hello \\b world\\b0 "), defaults, false);
  ctrl->SetSelection(2, 8);
  // The new text has the same length, so the selection 2..8 survives the reload unchanged.
  LoadRichText(*ctrl, Fragment("hello \\i world\\i0 "), defaults, true);
  long from = 0, to = 0;
  ctrl->GetSelection(&from, &to);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(to, 8);
  const TRtfDocument part = SaveRichText(*ctrl, tables, from, to);
  TRtfCharFormat base;
  base.size = 20;
  // Positions 2..8 of "hello world" are "llo wo", with the italic coming from the second load.
  EXPECT_EQ(WriteRtfFragment(part, base), "llo \\i wo\\i0 ");
  LoadRichText(*ctrl, Fragment("x"), defaults, false);
  // A load without keepSelection puts the caret at 0.
  EXPECT_EQ(ctrl->GetInsertionPoint(), 0);
}

TEST_F(RichTextBridge, InsertReplacesTheSelection) {
  LoadRichText(*ctrl, Fragment("abcdef"), defaults, false);
  ctrl->SetSelection(2, 4);
  InsertRichText(*ctrl, Fragment("\\b XY\\b0 "), defaults);
  TRtfCharFormat base;
  base.size = 20;
  // "cd" at 2..4 is replaced by bold "XY".
  EXPECT_EQ(WriteRtfFragment(SaveRichText(*ctrl, tables), base), "ab\\b XY\\b0 ef");
}

}  // namespace
}  // namespace nivra
