#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <set>

#include "shell/app_texts.h"
#include "shell/command_ids.h"

namespace nivra {
namespace {

TEST(MainMenuTest, ItemsAreUniqueAndSeparatorsStandWhereTheMenuHasThem) {
  std::set<int> ids;
  int prev = -1;
  std::vector<int> afterSeparator;
  for (const auto& item : MainMenuItems()) {
    if (item.id == 0) {
      afterSeparator.push_back(prev);
    } else {
      EXPECT_TRUE(ids.insert(item.id).second) << item.id;
    }
    prev = item.id;
  }
  EXPECT_EQ(
      afterSeparator,
      (std::vector<int>{cmd::kFileClose, cmd::kFileSaveAs, cmd::kExportDirectives, cmd::kEditUndo,
                        cmd::kEditPaste, cmd::kViewAttrGrid, cmd::kViewItemEdit, cmd::kCloseAll}));
  EXPECT_EQ(ids.size(), 30u);
  EXPECT_EQ(MenuHint(cmd::kFileSaveAs), "Saves the active document with a new name");
  EXPECT_EQ(MenuHint(cmd::kViewAttrTrees), "");
  EXPECT_EQ(MainAccelerators().size(), 6u);
}

TEST(AppTextsTest, ErrorAndQuestionTexts) {
  std::string t = NivraErrorText("Cannot open file");
  EXPECT_EQ(t.rfind("The following error occurred within the program:\n\nCannot open file\n\n", 0),
            0u);
  EXPECT_NE(t.find("Press CANCEL to exit the program immediately."), std::string::npos);
  EXPECT_EQ(RichTextSaveName("Import log", "/d/import.rtf"), "Import log (/d/import.rtf)");
  EXPECT_EQ(RichTextSaveName("", ""), "Untitled");
  EXPECT_EQ(TextChangedQuestion("Untitled"),
            "The text in the Untitled file has changed.\n\nDo you want to save the changes?");
}

}  // namespace
}  // namespace nivra

namespace nivra {
namespace {

TEST(AppTextsTest, LogHeaderAndAppendWrapping) {
  std::string h = RichTextHeader("Arial", 20);
  EXPECT_EQ(
      h,
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}{\\colortbl;\\red0\\green0"
      "\\blue0;\\red0\\green0\\blue255;}\\pard\\plain\\f0\\fs20 ");
  EXPECT_EQ(WrapRtfForAppend("\\b Note\\b0", h), h + "\\b Note\\b0}");
  EXPECT_EQ(WrapRtfForAppend("{\\rtf1 x}", h), "{\\rtf1 x}");
  EXPECT_EQ(WrapRtfForAppend("{\\rtf}", h), "{\\rtf}");
  EXPECT_EQ(WrapRtfForAppend("{\\rtf", h), h + "{\\rtf}");
}

}  // namespace
}  // namespace nivra
