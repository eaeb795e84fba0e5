// Items and attributes through the document: notifications, the cookie,
// naming of copies and the toggling of states.
#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "store/desc_ref.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"

namespace nivra::testing {
namespace {

using ItemsTest = DocumentTest;

// ToggleAttributeState notifies with argument -1 and leaves the cookie as it was, so the cookie
// counts only notifications sent with it. The cookie property refuses a direct set, while the item
// id property accepts one.
TEST_F(ItemsTest, CookieCountsNotificationsThatCarryItAndAttributeChangesSendMinusOne) {
  EXPECT_EQ(doc.Properties().Cookie(), 3);  // set-up announced specs, chars, items
  spy.Clear();
  const int32_t a = doc.InsertItem("A", 0);
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 2);
  const int32_t cookie = doc.Properties().Cookie();
  doc.ToggleAttributeState(doc.Item(a), ch, ch->StateId(1));
  ASSERT_EQ(spy.Codes(), (std::vector<int32_t>{vnAttributeChanged}));
  EXPECT_EQ(spy.seen[0].arg, -1);
  EXPECT_EQ(doc.Properties().Cookie(), cookie);  // unchanged
  EXPECT_FALSE(doc.SetProperty(kPropCookie, 7));
  EXPECT_TRUE(doc.SetProperty(kPropItemId, 5));
  EXPECT_EQ(*doc.GetProperty(kPropItemId), 5);
}

// Position 0 appends and position 1 puts an item first, giving C A B. Each insertion's argument is
// one more than the one before.
TEST_F(ItemsTest, InsertMoveDeleteSetNumbersAndSendTheirCodes) {
  const int32_t a = doc.InsertItem("A", 0);
  const int32_t b = doc.InsertItem("B", 0);
  const int32_t c = doc.InsertItem("C", 1);  // in front: C A B
  EXPECT_EQ(doc.Master()->items(), (std::vector<int32_t>{c, a, b}));
  ASSERT_EQ(spy.seen.size(), 3u);
  EXPECT_EQ(spy.seen[2].code, vnItemInserted);
  EXPECT_EQ(spy.seen[2].Prop(kPropItemId), c);
  EXPECT_EQ(spy.seen[2].Prop(kPropItemNumber), 1);
  EXPECT_EQ(spy.seen[2].arg, spy.seen[1].arg + 1);
  spy.Clear();

  // With three items, equal numbers, number 0 and number 4 are all refused without a notification.
  EXPECT_FALSE(doc.MoveItem(2, 2));
  EXPECT_FALSE(doc.MoveItem(0, 1));
  EXPECT_FALSE(doc.MoveItem(1, 4));
  EXPECT_TRUE(spy.seen.empty());
  // Moving number 1 to 3 reports C's id together with its old number 1.
  EXPECT_TRUE(doc.MoveItem(1, 3));  // A B C
  EXPECT_EQ(doc.Master()->items(), (std::vector<int32_t>{a, b, c}));
  ASSERT_EQ(spy.seen.size(), 1u);
  EXPECT_EQ(spy.seen[0].Prop(kPropItemId), c);
  EXPECT_EQ(spy.seen[0].Prop(kPropItemNumber), 1);

  EXPECT_TRUE(doc.DeleteItemByNumber(2));
  EXPECT_EQ(spy.seen.back().code, vnItemDeleted);
  EXPECT_EQ(spy.seen.back().Prop(kPropItemNumber), 2);
  EXPECT_EQ(doc.Item(b, false), nullptr);
  // A second delete finds neither record nor list entry.
  EXPECT_FALSE(doc.DeleteItem(b, false));
  EXPECT_FALSE(doc.DeleteItem(0, false));
}

// Directive 47 lists both items. The lambda reads the ids of the last directive in the items file.
TEST_F(ItemsTest, DeletingAnItemTakesItsImagesAndItsStoredReferences) {
  TVOItemDesc* a = MakeItem("A");
  TVOItemDesc* b = MakeItem("B");
  const int32_t aId = a->UniqueId(), bId = b->UniqueId();
  const int32_t imageA = doc.AddImage("a.gif", "", kImageOwnerItem, aId, 0)->UniqueId();
  const int32_t imageB = doc.AddImage("b.gif", "", kImageOwnerItem, bId, 0)->UniqueId();
  TVODirFileDesc* items = doc.FindDirectivesFile("items");
  TDirArgs first, second;
  first.id = aId;
  second.id = bId;
  items->SetDirective(TDir{47, {first, second}}, items->DirectiveCount());  // EXCLUDE ITEMS
  auto excluded = [&] {
    std::vector<TDir> dirs;
    doc.FindDirectivesFile("items")->ReadDirectives(dirs);
    std::vector<int32_t> ids;
    for (const TDirArgs& arg : dirs.back().args)
      ids.push_back(arg.id);
    return ids;
  };
  ASSERT_EQ(excluded(), (std::vector<int32_t>{aId, bId}));
  spy.Clear();

  // Skipping the clean-up (an item the editor made and discards) leaves the
  // stored directives alone but still takes the images.
  EXPECT_TRUE(doc.DeleteItem(bId, true));
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnImageDeleted, vnItemDeleted}));
  EXPECT_EQ(doc.Image(imageB, false), nullptr);
  EXPECT_EQ(excluded(), (std::vector<int32_t>{aId, bId}));
  // Full clean-up removes a's id from the stored directive and leaves b's.
  EXPECT_TRUE(doc.DeleteItem(aId, false));
  EXPECT_EQ(doc.Image(imageA, false), nullptr);
  EXPECT_EQ(excluded(), (std::vector<int32_t>{bId}));
}

// The non-literal search for "Old name" matches the two-space stored name. After the rename to RTF
// text, the lookup uses the plain "New name".
TEST_F(ItemsTest, RenamingAnItemKeepsTheNameIndexAndAnnouncesTheName) {
  TVOItemDesc* item = MakeItem("Old  name");
  EXPECT_EQ(doc.FindItemByName("Old name", false), item);
  EXPECT_TRUE(doc.SetItemName(item, "{\\b New} name", true));
  EXPECT_EQ(doc.FindItemByName("Old name", false), nullptr);
  EXPECT_EQ(doc.FindItemByName("New name", false), item);
  ASSERT_EQ(spy.Codes(), (std::vector<int32_t>{vnAttributeChanged}));
  EXPECT_EQ(spy.seen[0].Prop(kPropCharId), kPropItemName);
  EXPECT_EQ(spy.seen[0].Prop(kPropCharNumber), kPropItemName);
  EXPECT_EQ(spy.seen[0].arg, -1);
  std::string stored;
  doc.GetItemName(stored, item->UniqueId(), 0, kTextStored);
  EXPECT_EQ(stored, "{\\b New} name");  // kept as given
}

// The coding "1/3<note>" travels to both copies, and the second becomes "Copy (2) of A". Clearing
// keeps the name. An item whose name attribute was deleted copies as "Copy of (unknown)".
TEST_F(ItemsTest, CopiesAreNamedCopyOfThenNumbered) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 3);
  TVOItemDesc* a = MakeItem("A");
  Code(a, ch, "1/3<note>");
  const int32_t c1 = doc.CopyItem(1, 0);
  // A copy sends its insertion, then one whole-item attribute change.
  EXPECT_EQ(spy.Codes(), (std::vector<int32_t>{vnItemInserted, vnAttributeChanged}));
  const int32_t c2 = doc.CopyItem(1, 0);
  std::string name;
  doc.GetItemName(name, c1, 0, kTextPlain);
  EXPECT_EQ(name, "Copy of A");
  doc.GetItemName(name, c2, 0, kTextPlain);
  EXPECT_EQ(name, "Copy (2) of A");
  EXPECT_EQ(Text(c2, ch->UniqueId()), "1/3<note>");
  EXPECT_EQ(doc.FindItemByName("Copy (2) of A", true)->UniqueId(), c2);

  doc.ClearItemAttributes(c2);
  EXPECT_EQ(Text(c2, ch->UniqueId()), "(none)");
  doc.GetItemName(name, c2, 0, kTextPlain);
  EXPECT_EQ(name, "Copy (2) of A");

  // An item without a name.
  TVOItemDesc* unnamed = MakeItem("");
  unnamed->DeleteAttribute(kItemNameCharId);
  const int32_t c3 = doc.CopyItem(doc.ItemNumber(unnamed->UniqueId()), 0);
  doc.GetItemName(name, c3, 0, kTextPlain);
  EXPECT_EQ(name, "Copy of (unknown)");
  EXPECT_THROW(doc.CopyItem(99, 0), TInternalErrorEx);
}

// Each row uses a fresh five-state ordered character and a fresh item. changed is the expected
// return value, and wholeAttribute says whether the state properties read -1 and 0.
TEST_F(ItemsTest, ToggleAttributeStateTable) {
  struct Case {
    const char* before;
    uint32_t toggled;  // state number
    bool exclusive;
    int32_t implicitNumber;  // 0: none
    bool changed;
    const char* after;
    bool wholeAttribute;  // property 11 = -1
  };
  const Case cases[] = {
      {"1/3", 2, false, 0, true, "1/2/3", false},
      {"1/2/3", 2, false, 0, true, "1/3", false},
      {"1/3", 1, false, 0, true, "3", false},
      {"1/3", 4, false, 0, true, "1/3/4", false},
      {"3", 3, false, 0, true, "(none)", true},
      {"2", 5, true, 0, true, "5", true},
      {"2", 2, true, 0, true, "(none)", true},
      {"1/3/5", 3, true, 0, true, "(none)", true},  // several states after an import
      {"1/3/5", 4, true, 0, true, "4", true},
      {"", 2, false, 4, true, "2", true},  // replaces the implicit value
      {"", 2, false, 0, true, "2", false},
      {"1-3", 2, false, 0, false, "1-3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " toggle " + std::to_string(c.toggled));
    TVOCharBaseDesc* ch = MakeChar(kCharOrdered, 5);
    const int32_t charId = ch->UniqueId();
    if (c.implicitNumber != 0)
      ch->hdr.implicitState = ch->StateId(c.implicitNumber);
    TVOItemDesc* item = MakeItem("X");
    if (*c.before)
      Code(item, ch, c.before);
    ch = doc.Character(charId);
    // Set afterwards, as an import that does not check exclusivity leaves it.
    if (c.exclusive)
      ch->hdr.flags |= kCharExclusive;
    EXPECT_EQ(doc.ToggleAttributeState(item, ch, ch->StateId(c.toggled)), c.changed);
    // An empty after means the attribute text "(none)", whether or not the toggle was refused.
    EXPECT_EQ(Text(item->UniqueId(), charId),
              *c.after || !c.changed ? std::string(*c.after ? c.after : "(none)") : "(none)");
    if (c.changed) {
      ASSERT_EQ(spy.seen.size(), 1u);
      EXPECT_EQ(spy.seen[0].Prop(kPropStateId), c.wholeAttribute ? -1 : ch->StateId(c.toggled));
      EXPECT_EQ(spy.seen[0].Prop(kPropStateNumber), c.wholeAttribute ? 0 : int32_t(c.toggled));
      EXPECT_EQ(spy.seen[0].Prop(kPropCharId), charId);
    } else {
      EXPECT_TRUE(spy.seen.empty());
    }
    spy.Clear();
  }
}

// An integer character is refused as not multistate. An item-text editor open on this character
// and item also blocks the toggle until it is cleared.
TEST_F(ItemsTest, ToggleRefusesNumericCharactersAndOpenEditors) {
  struct Editor : TActiveEditor {
    bool IsRichText() const override { return false; }
    std::string GetText(int) const override { return ""; }
    bool IsReadOnly() const override { return false; }
  } editor;
  TVOCharBaseDesc* num = MakeChar(kCharInteger, 1);
  TVOCharBaseDesc* ms = MakeChar(kCharUnordered, 2);
  TVOItemDesc* item = MakeItem("X");
  EXPECT_FALSE(doc.ToggleAttributeState(item, num, num->StateId(1)));
  doc.ActiveEditor().Set(kEditorItemText, &editor, ms->UniqueId(), -1, item->UniqueId());
  EXPECT_FALSE(doc.ToggleAttributeState(item, ms, ms->StateId(1)));
  doc.ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
  EXPECT_TRUE(doc.ToggleAttributeState(item, ms, ms->StateId(1)));
}

// State 7 of three is refused, keeping "2" and sending nothing. An empty text clears the coding,
// and the caller's argument 42 reaches the views.
TEST_F(ItemsTest, SetAttributeTextParsesStrictlyAndKeepsTheOldValueOnError) {
  TVOCharBaseDesc* ch = MakeChar(kCharUnordered, 3);
  TVOItemDesc* item = MakeItem("X");
  Code(item, ch, "2");
  EXPECT_THROW(doc.SetAttributeText(item, ch, "7"), TAttributeParseEx);
  EXPECT_EQ(Text(item->UniqueId(), ch->UniqueId()), "2");
  EXPECT_TRUE(spy.seen.empty());
  const int marker = 0;
  doc.SetAttributeText(item, ch, "", TViewNotifyArg{42, &marker});
  EXPECT_EQ(Text(item->UniqueId(), ch->UniqueId()), "(none)");
  ASSERT_EQ(spy.seen.size(), 1u);
  EXPECT_EQ(spy.seen[0].arg, 42);
}

// b's ordered attribute holds only a comment. It counts as coded for state -1 but not for state 2,
// and it lands in noData.
TEST_F(ItemsTest, CodedItemsAndCharacters) {
  TVOCharBaseDesc* ord = MakeChar(kCharOrdered, 4);
  TVOCharBaseDesc* txt = MakeChar(kCharText, 0);
  TVOItemDesc* a = MakeItem("A");
  TVOItemDesc* b = MakeItem("B");
  Code(a, ord, "1-3");
  Code(b, ord, "<only a comment>");
  Code(b, txt, "<words>");
  std::vector<int32_t> ids;
  EXPECT_TRUE(doc.FindItemsCodedFor(ids, ord, -1));
  EXPECT_EQ(ids, (std::vector<int32_t>{a->UniqueId(), b->UniqueId()}));
  EXPECT_TRUE(doc.FindItemsCodedFor(ids, ord, ord->StateId(2)));  // inside the range
  EXPECT_EQ(ids, (std::vector<int32_t>{a->UniqueId()}));
  EXPECT_FALSE(doc.FindItemsCodedForId(ids, 0, -1));
  std::set<int32_t> coded, noData;
  EXPECT_TRUE(doc.GetCodedCharacters(b, coded, &noData));
  EXPECT_EQ(coded, (std::set<int32_t>{ord->UniqueId(), txt->UniqueId()}));
  EXPECT_EQ(noData, (std::set<int32_t>{ord->UniqueId()}));
}

}  // namespace
}  // namespace nivra::testing
