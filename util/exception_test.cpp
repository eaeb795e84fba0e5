/*
 * Checks the text and severity each exception class derives from its code, the captions that
 * reports produce, and that slot-file exceptions are caught as file exceptions.
 */
#include "util/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace nivra {
namespace {

TEST(ExceptionTest, EveryCodeHasItsText) {
  struct Case {
    const ExceptionBase& ex;
    std::string text;
    int severity;
  };
  // Codes 99 and -1 lie outside the table and must give the generic text with warning severity.
  const TBinFileEx bin0(0, "f"), bin9(9, "f"), bin15(15, "f"), bin99(99, "f"), binNeg(-1, "f");
  const TSlotFileEx slot2(2, "f"), slot7(7, "f"), slot8(8, "f"), slot11(11, "f");
  const TVOEx vo0(0), vo2(2), vo4(4), vo5(5);
  // Code 12 lies past the eleven image-parse texts, so it expects an empty text.
  const TImageParseEx img1(1, 0), img11(11, 3), img12(12, 0);
  const Case cases[] = {
      {bin0, "end of file reached", 2},
      {bin9, "file write failed", 1},
      {bin15, "file does not exist", 2},
      {bin99, "(no message text available)", 2},
      {binNeg, "(no message text available)", 2},
      {slot2, "can't write file header", 1},
      {slot7, "negative slot-data size", 1},
      {slot8, "file read failed", 1},
      {slot11, "can't construct fullpath", 1},
      {vo0, "can't read virtual data before storing", 1},
      {vo2, "can't find matching jumptable entry", 1},
      {vo4, "can't write beyond data", 1},
      {vo5, "(no message text available)", 2},
      {img1, "An invalid state number was detected", 5},
      {img11, "Unexpected character found", 5},
      {img12, "", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ex.GetMessageText(), c.text);
    EXPECT_EQ(c.ex.GetSeverity(), c.severity) << c.text;
  }
}

TEST(ExceptionTest, ReportTitles) {
  DiagOutText out;
  TBinFileEx(3, "/data/a.nvr").Report(out, nullptr);
  // Code 3 has severity 2, so the file-name title gets " - Warning" and the body gets the
  // continuation line.
  EXPECT_EQ(out.Text(), "/data/a.nvr - Warning: can't open file\nProgram will Continue.\n");
  out.Clear();
  TVOEx(1).Report(out, nullptr);
  EXPECT_EQ(out.Text(), "Virtual object - Error: can't write virtual data before storing\n");
  out.Clear();
  TImageParseEx(2, 5).Report(out, "Image");
  EXPECT_EQ(out.Text(), "Image: An unmatched closing bracket was found\n");
  out.Clear();
  TImageParseEx(2, 5).Report(out, nullptr);
  // With no title and severity 5 the caption is empty, leaving only the ": " separator before the
  // text.
  EXPECT_EQ(out.Text(), ": An unmatched closing bracket was found\n");
}

TEST(ExceptionTest, SlotFileFailuresAreBinFileFailures) {
  try {
    throw TSlotFileEx(8, "x");
  } catch (const TBinFileEx& e) {
    EXPECT_STREQ(e.GetMessageText(), "file read failed");
    return;
  }
  FAIL();
}

TEST(ExceptionTest, FatalCaption) {
  DiagMessage m = FormatDiagMessage("boom", "T", 0);
  EXPECT_EQ(m.caption, "T - FATAL ERROR");
  EXPECT_EQ(m.body, "boom");
  // Severity 7 adds no caption word, and null text and title leave both parts empty.
  m = FormatDiagMessage(nullptr, nullptr, 7);
  EXPECT_EQ(m.caption, "");
  EXPECT_EQ(m.body, "");
}

}  // namespace
}  // namespace nivra
