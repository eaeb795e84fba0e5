#include "platform/rtf/stored_text.h"

#include <gtest/gtest.h>

#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

namespace nivra {
namespace {

const TFieldFont kArial10;

// Collects what the conversion reports (the store's text output is not
// linked into the platform tests).
class CollectingDiag : public DiagOutput {
 public:
  void Output(const char* text, const char* title, int severity) override {
    ++count;
    lastText = text != nullptr ? text : "";
    lastTitle = title != nullptr ? title : "";
    lastSeverity = severity;
  }
  int count = 0;
  std::string lastText;
  std::string lastTitle;
  int lastSeverity = -1;
};

// A field's round trip: the stored text is loaded through the field's
// document and given back through the writer and the normalisation.
std::string ThroughField(const std::string& stored, DiagOutput* diag = nullptr) {
  const TRtfCharFormat base = FieldBaseFormat(kArial10);
  const TRtfDocument doc = ReadRtf(BuildFieldRtf(stored, kArial10), base);
  const auto allowed = DeriveAllowedControlWords(WriteRtfDocument(TRtfDocument{}, base));
  std::string rtf = WriteRtfDocument(doc, base);
  NormaliseRtf(rtf, base, CharacterCountOf(doc), diag);
  return StoredTextFromRtf(rtf, allowed);
}

TEST(StoredText, FieldDocumentHasTheFixedForm) {
  EXPECT_EQ(BuildFieldRtf("\\b x\\b0 ", kArial10),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\r\\n"
            "\\pard\\plain\\f0\\fs20 \\b x\\b0 \\par}");
  TFieldFont times{"Times New Roman", 1, 0, 24};
  EXPECT_EQ(BuildDrawRtf("x", times, 0x102030),
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}"
            "{\\colortbl;\\red16\\green32\\blue48;\\r\\n}\\pard\\plain\\f0\\cf1\\fs24 x}");
  EXPECT_STREQ(FontFamilyWord(5), "decor");
  EXPECT_STREQ(FontFamilyWord(9), "nil");
}

TEST(StoredText, DrawDocumentReadsInTheGivenColour) {
  const TRtfDocument doc = ReadRtf(BuildDrawRtf("x", kArial10, 0xFF0000));
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  const TRtfRun& r = doc.paragraphs[0].runs.at(0);
  EXPECT_EQ(r.format.size, 20);
  EXPECT_EQ(doc.FindColour(r.format.colour)->red, 255);
}

TEST(StoredText, AllowedWordsFromTheWriterAndFromAnotherControl) {
  const TRtfCharFormat base = FieldBaseFormat(kArial10);
  EXPECT_EQ(DeriveAllowedControlWords(WriteRtfDocument(TRtfDocument{}, base)),
            (std::vector<std::string>{"fs", "ltrpar", "pard", "plain", "f"}));
  // A control that writes a header line and then its words in front of the
  // closing paragraph mark.
  EXPECT_EQ(DeriveAllowedControlWords("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n"
                                      "\\viewkind4\\uc1\\pard\\f0\\fs20\\par\r\n}\r\n"),
            (std::vector<std::string>{"fs", "ltrpar", "viewkind", "uc", "pard", "f", "fs"}));
  // A group on the line of the words: the blank inside it ends the scan.
  EXPECT_EQ(DeriveAllowedControlWords("{\\rtf1{\\*\\generator Msftedit;}\\pard\\par\r\n}\r\n"),
            (std::vector<std::string>{"fs", "ltrpar"}));
}

TEST(StoredText, LeadingAndTrailingWords) {
  const std::vector<std::string> allowed = {"fs", "ltrpar", "pard", "plain", "f", "ulnone"};
  struct Case {
    const char* rtf;
    const char* stored;
  } cases[] = {
      {"\\pard\\plain\\f0\\fs20 Hello", "Hello"},
      {"\\pard\\plain\\f0\\fs20\\b Hello\\b0 ", "\\b Hello\\b0 "},
      {"\\pard x\\fs20 y", "x\\fs20 y"},  // in the middle a word stays
      {"\\b\\f0\\fs20 x", "\\b x"},       // not at the start: the blank stays
      {"\\fs20\\'e9t\\'e9", "\\'e9t\\'e9"},
      {"x\\ul y\\ulnone ", "x\\ul y\\ulnone "},  // a trailing \ulnone is kept
      {"x\\fs28 y\\fs20 ", "x\\fs28 y"},
      {"x\\\\", "x\\\\"},
      {"a\\par\r\nb\\par\r\n", "a\\par b\\par "},
      {"{\\rtf1\\ansi\\deff0{\\fonttbl}\r\n\\pard\\plain\\f0\\fs20 a\\par\r\n}\r\n", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    EXPECT_EQ(StoredTextFromRtf(c.rtf, allowed), c.stored);
  }
}

TEST(StoredText, FieldRoundTripKeepsStoredTexts) {
  const char* texts[] = {
      "",
      "plain text",
      "\\b Hello\\b0 ",
      "\\ul under\\ulnone ",
      "a <comment \\i with\\i0  markup> b",
      "caf\\'e9 \\u263\\'3f",
      "one\\par two",
      "m\\super 2\\nosupersub  and x\\sub i\\nosupersub ",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ThroughField(t), t);
  }
  // Control words that end with "{}" come back in the writer's form.
  EXPECT_EQ(ThroughField("\\b{}bold\\b0{}"), "\\b bold\\b0 ");
  EXPECT_EQ(ThroughField("\\u263\\'63{}"), "\\u263\\'3f");
}

TEST(StoredText, NormaliseReportsALengthMismatchAsADiagnostic) {
  const TRtfCharFormat base = FieldBaseFormat(kArial10);
  TRtfDocument doc;
  doc.fonts.push_back(TRtfFont{0, "swiss", 0, "Arial"});
  doc.fonts.push_back(TRtfFont{1, "roman", 0, "Times"});
  TRtfCharFormat times = base;
  times.font = 1;
  times.bold = true;
  AppendText(doc.paragraphs[0], "abc", times);
  std::string rtf = WriteRtfDocument(doc, base);

  CollectingDiag diag;
  std::string ok = rtf;
  EXPECT_TRUE(NormaliseRtf(ok, base, 3, &diag));
  EXPECT_EQ(diag.count, 0);
  const TRtfDocument normal = ReadRtf(ok);
  EXPECT_EQ(normal.paragraphs[0].runs.at(0).format.font, 0);  // every run in the field's font
  EXPECT_TRUE(normal.paragraphs[0].runs.at(0).format.bold);   // effects stay

  std::string bad = rtf;
  EXPECT_FALSE(NormaliseRtf(bad, base, 4, &diag));
  EXPECT_EQ(diag.count, 1);
  EXPECT_EQ(diag.lastText, "Internal RTF text conversion error");
  EXPECT_EQ(diag.lastTitle, "DEBUG");
  EXPECT_EQ(diag.lastSeverity, kRtfConversionSeverity);
  EXPECT_EQ(bad, ok);  // the text is still converted
}

TEST(StoredText, PastedTextTakesTheTargetsLook) {
  TRtfDocument pasted;
  TRtfCharFormat red;
  red.colour = 3;
  red.size = 40;
  red.font = 2;
  red.bold = true;
  AppendText(pasted.paragraphs[0], "bold red", red);
  TRtfCharFormat target;
  target.size = 20;
  const TRtfDocument out = ReduceToPasteFormat(pasted, target);
  TRtfCharFormat expected = target;
  expected.bold = true;
  EXPECT_EQ(out.paragraphs[0].runs.at(0).format, expected);
}

}  // namespace
}  // namespace nivra
