/*
 * Checks the menu tables: command ids are unique, separators stand after the expected commands,
 * hints are looked up, and accelerators are unique with the expected key count per command. It
 * also checks the text helpers for the error text, save names, the change question and the RTF log
 * header and append.
 */
#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "shell/app_texts.h"
#include "shell/command_ids.h"

namespace nivra {
namespace {

// prev holds the id of the row just before each separator; a separator leading the list would
// record -1.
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
  // 30 distinct commands across both tables: 29 in kItems plus About.
  EXPECT_EQ(ids.size(), 30u);
  EXPECT_EQ(MenuHint(cmd::kFileSaveAs), "Saves the active document with a new name");
  EXPECT_EQ(MenuHint(cmd::kViewAttrTrees), "");
}

TEST(MainMenuTest, AcceleratorsKeepTheMenusKeysAndAddThePlatformsOwn) {
  // Every Accel field goes into the tuple, so the same key combination given twice is caught,
  // whatever commands it names.
  std::set<std::tuple<bool, bool, bool, MenuKey, char>> keys;
  std::multiset<int> ids;
  for (const AccelDef& a : MainAccelerators()) {
    EXPECT_TRUE(keys.insert({a.accel.shift, a.accel.ctrl, a.accel.alt, a.accel.key, a.accel.letter})
                    .second)
        << "key given twice, command " << a.id;
    // A letter is set exactly when the key kind is a letter.
    EXPECT_EQ(a.accel.key == MenuKey::kLetter, a.accel.letter != 0) << a.id;
    ids.insert(a.id);
  }
  // The six keys of the menu's own table, and for each of these commands a
  // second key of the platform; closing a view has two.
  for (int id : {cmd::kEditCut, cmd::kEditCopy, cmd::kEditPaste, cmd::kEditUndo, cmd::kCloseView})
    EXPECT_EQ(ids.count(id), 2u) << id;
  for (int id : {cmd::kFileSave, cmd::kFileOpen, cmd::kFileNew, cmd::kPrint, cmd::kExit,
                 cmd::kEditClearAll, cmd::kEditFindNext})
    EXPECT_EQ(ids.count(id), 1u) << id;
  EXPECT_EQ(MainAccelerators().size(), 17u);
}

TEST(AppTextsTest, ErrorAndQuestionTexts) {
  std::string t = NivraErrorText("Cannot open file");
  // rfind at position 0 is a starts-with test for the fixed preface.
  EXPECT_EQ(t.rfind("The following error occurred within the program:\n\nCannot open file\n\n", 0),
            0u);
  EXPECT_NE(t.find("Press CANCEL to exit the program immediately."), std::string::npos);
  EXPECT_EQ(RichTextSaveName("Import log", "/d/import.rtf"), "Import log (/d/import.rtf)");
  EXPECT_EQ(RichTextSaveName("", ""), "Untitled");
  // A log without a file is named by its description alone: one blank
  // before "file" in the question, not two.
  EXPECT_EQ(RichTextSaveName("Import Log", ""), "Import Log");
  // With a file and no description, the result is the parenthesised path with no leading blank.
  EXPECT_EQ(RichTextSaveName("", "/d/log.txt"), "(/d/log.txt)");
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
  // A fragment that does not start a document gets the header in front and one '}' after it to
  // close the header's group.
  EXPECT_EQ(WrapRtfForAppend("\\b Note\\b0", h), h + "\\b Note\\b0}");
  // A complete RTF document passes through unchanged.
  EXPECT_EQ(WrapRtfForAppend("{\\rtf1 x}", h), "{\\rtf1 x}");
  EXPECT_EQ(WrapRtfForAppend("{\\rtf}", h), "{\\rtf}");
  // An opening "{\rtf" with no closing brace is treated as a fragment: header in front, one '}'
  // after.
  EXPECT_EQ(WrapRtfForAppend("{\\rtf", h), h + "{\\rtf}");
}

}  // namespace
}  // namespace nivra
