/*
 * Checks the directives error table through TDirInOutEx. Every severity is compared against sets
 * of codes written out by hand. Texts are checked by spot values and by which codes hold the
 * placeholder. The range -2 to 62 runs past both ends of the table, so the fallbacks for
 * out-of-range codes are covered too. A last test throws the exception and catches it as its base,
 * then checks that the code and id survive and what Report writes.
 */
#include "vocabulary/dir_inout_ex.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace nivra {
namespace {

// The severity classes written as the sets of codes they cover, so that a
// row of the table with a wrong class shows up.
int ExpectedClass(int code) {
  const std::set<int> internal = {18, 21};
  const std::set<int> access = {0, 3, 4, 8, 9, 11, 39};
  const std::set<int> structure = {13, 14, 15, 17};
  const std::set<int> arguments = {12, 16, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                   31, 32, 42, 43, 44, 45, 46, 50, 51, 54, 57, 58};
  const std::set<int> data = {33, 34, 35, 36, 37, 38, 40, 41, 48, 49};
  if (internal.count(code))
    return 1;
  if (access.count(code))
    return 2;
  if (structure.count(code))
    return 5;
  if (arguments.count(code))
    return 6;
  if (data.count(code))
    return 7;
  // Every code in none of the sets lands here: the unused codes 1, 2, 5 to 7 and 10, the warnings
  // 47, 52, 53, 55 and 56, and every code outside 0 to 58.
  return 3;
}

TEST(DirInOutExTest, SeverityOfEveryCode) {
  // The loop runs from -2 to 62 so that it covers codes below 0 and above 58, where the exception
  // falls back to severity 3.
  for (int code = -2; code <= 62; ++code) {
    EXPECT_EQ(TDirInOutEx(code).GetSeverity(), ExpectedClass(code)) << "code " << code;
  }
}

TEST(DirInOutExTest, MessageTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {0, "End of file reached"},
      {1, "(Error text not available)"},
      {7, "(Error text not available)"},
      {10, "(Error text not available)"},
      {3, "Can't open file"},
      {14, "\"Core\" data already present"},
      {18, "Internal error - NIVRA binary file is not open!"},
      {21, "Internal NIVRA error!!!"},
      {26, "State number out-of-range"},
      {39, "Import of directives aborted"},
      {41, "Recursive dependency found"},
      {52, "A taxon with this name is already present in the data base"},
      {55, "A controlling attribute has been defined which currently controls no characters"},
      {56,
       "A controlling attribute has been assigned a label; this information cannot be "
       "exported"},
      {58, "Closing quote not found"},
      {59, "(Error text not available)"},
      {-1, "(Error text not available)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(TDirInOutEx(c.code).GetMessageText()), c.text) << "code " << c.code;
  }
  // Every code of the table has a text of its own except the unused ones.
  for (int code = 0; code <= 58; ++code) {
    // These are exactly the rows of kTable that hold kNoText. Any other code showing the
    // placeholder, or one of these getting a text, fails here.
    const bool unused = code == 1 || code == 2 || (code >= 5 && code <= 7) || code == 10;
    EXPECT_EQ(std::string(TDirInOutEx(code).GetMessageText()) == "(Error text not available)",
              unused)
        << "code " << code;
  }
}

TEST(DirInOutExTest, CaughtAsBaseKeepsCodeAndId) {
  try {
    throw TDirInOutEx(kDirInternal, 42);
  } catch (const ExceptionBase& e) {
    const auto* d = dynamic_cast<const TDirInOutEx*>(&e);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, 21);
    EXPECT_EQ(d->id, 42);
    DiagOutText out;
    e.Report(out, "Import");
    // The expected output is the context given to Report, then " - Error: ", then the code's text
    // and a newline. Code 21 has severity 1.
    EXPECT_EQ(out.Text(), "Import - Error: Internal NIVRA error!!!\n");
  }
}

}  // namespace
}  // namespace nivra
