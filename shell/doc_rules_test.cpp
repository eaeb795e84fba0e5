/*
 * Table tests of the pure document rules. Each pattern case runs MatchPattern and names its path
 * and pattern on failure; the other tests pin the Save As name, the caption layout and the truth
 * table of the Save enabler.
 */
#include "shell/doc_rules.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(DocRulesTest, WildcardAndPatternRules) {
  struct Case {
    const char* path;
    const char* pattern;
    bool want;
  } cases[] = {
      {"set.nvr", "*.nvr", true},    {"/d/SET.NVR", "*.nvr", true}, {"set.nvr.bak", "*.nvr", false},
      {"set", "*.nvr", false},       {"ab.nvr", "??.nvr", true},    {"a.nvr", "??.nvr", false},
      {"abc.nvr", "??.nvr", false},  {"tidyup", "tidy*.", true},    {"tidy", "tidy*.", true},
      {"tidyup.x", "tidy*.", false}, {"/dir/", "*.nvr", false},     {"x.nvr", "*.*", true},
      {"noext", "*", true},          {"/a.b/file", "*.nvr", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchPattern(c.path, c.pattern), c.want) << c.path << " ~ " << c.pattern;
  }
  EXPECT_TRUE(MatchFilter("x.txt", "*.nvr;*.txt"));
  EXPECT_FALSE(MatchFilter("x.doc", "*.nvr;*.txt"));
  // A '?' needs a character, so empty text fails it, while two empty strings match.
  EXPECT_FALSE(WildcardMatch("", "?"));
  EXPECT_TRUE(WildcardMatch("", ""));
}

TEST(DocRulesTest, SaveAsAppendsTheExtensionOnlyForTheFirstFilter) {
  EXPECT_EQ(SaveAsTargetName("/d/copy", true), "/d/copy.nvr");
  // ".txt" is not ".nvr", so the extension is added after it rather than replacing it.
  EXPECT_EQ(SaveAsTargetName("/d/set.txt", true), "/d/set.txt.nvr");
  EXPECT_EQ(SaveAsTargetName("/d/SET.NVR", true), "/d/SET.NVR");
  EXPECT_EQ(SaveAsTargetName("/d/set.txt", false), "/d/set.txt");
  // The dot in the directory is ignored because only the file-name part is examined.
  EXPECT_EQ(SaveAsTargetName("/d.x/plain", true), "/d.x/plain.nvr");
}

TEST(DocRulesTest, ChildCaptions) {
  // Index 0 adds no brackets; the file label and then the popup title follow the child title in
  // that order.
  EXPECT_EQ(*BuildChildCaption({"set.nvr", 2, "", {}, {}}), "set.nvr [2]");
  EXPECT_EQ(*BuildChildCaption({"set.nvr", 0, "", {}, {}}), "set.nvr");
  EXPECT_EQ(*BuildChildCaption({"set.nvr", 0, "", RichTextFileLabel(""), {}}),
            "set.nvr (*UNSAVED*)");
  EXPECT_EQ(*BuildChildCaption({"set.nvr", 3, "", DirFileLabel("keyspec"), {}}),
            "set.nvr [3] (Copy of keyspec)");
  EXPECT_EQ(*BuildChildCaption({"set.nvr", 0, "Log", DirFileLabel(""), {}}),
            "set.nvr - Log (*Unsaved directives file*)");
  EXPECT_EQ(*BuildChildCaption({"set.nvr", 1, "", {}, std::string("Fig 1")}), "set.nvr [1] Fig 1");
  EXPECT_FALSE(BuildChildCaption({"set.nvr", -1, "", {}, {}}).has_value());
  EXPECT_EQ(MainCaption("NIVRA", "set.nvr"), "NIVRA - set.nvr");
  EXPECT_EQ(MainCaption("NIVRA", ""), "NIVRA");
}

TEST(DocRulesTest, SaveEnabledRule) {
  // The arguments are: have document, read-only, save always, dirty. Read-only disables Save even
  // when the other three are set.
  EXPECT_TRUE(SaveEnabled(true, false, true, false));
  EXPECT_TRUE(SaveEnabled(true, false, false, true));
  EXPECT_FALSE(SaveEnabled(true, false, false, false));
  EXPECT_FALSE(SaveEnabled(true, true, true, true));
  EXPECT_FALSE(SaveEnabled(false, false, true, true));
}

}  // namespace
}  // namespace nivra
