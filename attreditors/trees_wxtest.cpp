// The item tree and the character tree side by side in a minimal host, on a
// copy of the sample data set opened in the editor's real shell, driven with
// the mouse and the keyboard as a user would.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "attreditors/attr_editors_install_wx.h"
#include "attreditors/char_tree_rules.h"
#include "attreditors/char_tree_wx.h"
#include "attreditors/item_tree_wx.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "shell/command_ids.h"
#include "shell/popup_menu_wx.h"
#include "shell/state_icons.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"
#include "tests/support/tree_pane_host_wx.h"

namespace nivra::testing {
namespace {

// How often the stand-ins of "Item edit" and "Character edit" were opened.
int g_itemEdits = 0;
int g_charEdits = 0;

template <int* Count>
class CountingEditView : public wxView {
 public:
  bool OnCreate(wxDocument*, long) override {
    ++*Count;
    return true;
  }
  void OnDraw(wxDC*) override {}
  bool OnClose(bool) override { return true; }
};

class Trees : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallAttributeEditors();
    SampleShellTest::InstallLayers();
  }
  void RegisterViewKinds() override {
    RegisterStubViewKind(kViewAttrTrees, [] { return new TTreePaneHostView(); });
    RegisterStubViewKind(kViewItemEdit, [] { return new CountingEditView<&g_itemEdits>(); });
    RegisterStubViewKind(kViewCharEdit, [] { return new CountingEditView<&g_charEdits>(); });
  }
  void SetUp() override {
    g_itemEdits = g_charEdits = 0;
    SampleShellTest::SetUp();
    if (HasFatalFailure())
      return;
    view = dynamic_cast<TTreePaneHostView*>(OpenViewByName(WxDoc(), kViewAttrTrees));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Host(), nullptr);
    items = view->Host()->Items();
    chars = view->Host()->Characters();
    WaitForFill();
    // The tab gets its size from the main window once it is laid out.
    for (int i = 0; i < 100 && items->GetClientSize().y < 200; ++i) {
      view->Host()->GetParent()->Layout();
      PumpEvents(1);
      wxMilliSleep(2);
    }
    ASSERT_GE(items->GetClientSize().y, 200);
    PumpEvents();
    madidus = ItemNamed("Pterostichus madidus");
    colour = CharacterNamed("upper surface colour");
    wings = CharacterNamed("hind wings");
    ASSERT_NE(madidus, 0);
    ASSERT_NE(colour, 0);
    ASSERT_NE(wings, 0);
  }
  void WaitForFill() {
    for (int i = 0; i < 200 && (items->IsFilling() || chars->IsFilling()); ++i)
      PumpEvents(1);
    ASSERT_FALSE(items->IsFilling());
    ASSERT_FALSE(chars->IsFilling());
  }

  std::vector<std::string> Labels(TNivraTree* tree, const wxTreeItemId& parent = {}) {
    std::vector<std::string> out;
    const wxTreeItemId p = parent.IsOk() ? parent : tree->GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId n = tree->GetFirstChild(p, cookie); n.IsOk();
         n = tree->GetNextChild(p, cookie))
      out.push_back(tree->GetItemText(n).utf8_string());
    return out;
  }
  std::vector<std::string> ItemNames() {
    std::vector<std::string> out;
    for (int32_t id : Data().Master()->items()) {
      std::string name;
      Data().GetItemName(name, id, 0, kTextUtf8);
      out.push_back(name);
    }
    return out;
  }
  wxTreeItemId ItemNode(uint32_t number) { return items->NodeOf(Data().ItemIdAt(number)); }
  wxTreeItemId StateNode(int32_t ch, uint32_t number) {
    return chars->NodeOf({ch, Data().Character(ch)->StateId(number)});
  }
  // A point of `node`'s row: `fraction` of the way down, on its label.
  wxPoint RowPoint(TNivraTree* tree, const wxTreeItemId& node, double fraction = 0.5) {
    const wxRect r = tree->NodeRow(node);
    EXPECT_FALSE(r.IsEmpty());
    wxRect text;
    tree->GetBoundingRect(node, text, true);
    return wxPoint(text.x + std::min(text.width / 2, 20),
                   r.y + static_cast<int>(r.height * fraction));
  }
  void Mouse(TNivraTree* tree, wxEventType type, const wxPoint& p, bool left, bool right = false) {
    wxMouseEvent e(type);
    e.SetPosition(p);
    e.m_leftDown = left;
    e.m_rightDown = right;
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  }
  // Presses `node` with the left (or right) button and moves far enough to
  // start dragging it.
  void StartDragging(TNivraTree* tree, const wxTreeItemId& node, bool right = false) {
    const wxPoint p = RowPoint(tree, node);
    Mouse(tree, right ? wxEVT_RIGHT_DOWN : wxEVT_LEFT_DOWN, p, !right, right);
    Mouse(tree, wxEVT_MOTION, p + wxPoint(12, 0), !right, right);
  }
  void Key(TNivraTree* tree, int key, int modifiers = wxMOD_NONE) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = key;
    e.m_altDown = (modifiers & wxMOD_ALT) != 0;
    e.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
  }
  void Command(TNivraTree* tree, int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(tree);
    tree->ProcessWindowEvent(e);
    PumpEvents();
  }
  std::string Stored(int32_t itemId, int32_t charId) {
    TAttribute a;
    if (!Data().Item(itemId)->GetAttribute(a, charId))
      return "(none)";
    TAttrCharRecord info(*Data().Character(charId));
    return a.Format(&info);
  }
  int Image(const wxTreeItemId& node) { return chars->GetItemImage(node); }

  TTreePaneHostView* view = nullptr;
  TItemTree* items = nullptr;
  TCharTree* chars = nullptr;
  int32_t madidus = 0;
  int32_t colour = 0;
  int32_t wings = 0;
  wxPoint pointerSeen{-1, -1};  // where the item tree last saw the pointer move
};

TEST_F(Trees, LabelsPicturesItemModeAndScreenshot) {
  EXPECT_EQ(Labels(items),
            (std::vector<std::string>{"1. Carabus nemoralis", "2. Carabus problematicus",
                                      "3. Cicindela campestris", "4. Nebria brevicollis",
                                      "5. Pterostichus madidus", "6. Amara aenea"}));
  EXPECT_EQ(items->SelectedItem(), Data().ItemIdAt(1));  // the first node, selected
  const std::vector<std::string> features = Labels(chars);
  ASSERT_EQ(features.size(), Data().Master()->chars().size());
  EXPECT_EQ(features[0].substr(0, 3), "1. ");
  const wxTreeItemId colourNode = chars->NodeOf({colour, -1});
  EXPECT_EQ(Labels(chars, colourNode),
            (std::vector<std::string>{"1. black", "2. metallic green", "3. reddish brown"}));
  EXPECT_EQ(Image(colourNode), kCharUnordered);
  chars->SetItem(0);  // the first item was chosen with the first node
  const int line = Image(StateNode(colour, 1));
  EXPECT_TRUE(line == kIconDefinitionLow || line == kIconDefinitionHigh) << line;
  // A variant item shows "(+) " before its name.
  TVOItemDesc* nebria = Data().Item(ItemNamed("Nebria brevicollis"));
  nebria->hdr.flags |= kItemVariant;
  Data().SetItemName(nebria, "Nebria brevicollis", true);
  EXPECT_EQ(items->GetItemText(ItemNode(4)), "4. (+) Nebria brevicollis");

  // Item mode on "Pterostichus madidus": states 1 and 3 ticked.
  ASSERT_TRUE(items->SelectNode(items->NodeOf(madidus)));
  PumpEvents();
  EXPECT_EQ(chars->ItemId(), madidus);
  EXPECT_EQ(Image(StateNode(colour, 1)), kIconCoded);
  EXPECT_EQ(Image(StateNode(colour, 2)), kIconUncoded);
  EXPECT_EQ(Image(StateNode(colour, 3)), kIconCoded);
  Command(chars, cmd::kExpandAll);
  EXPECT_TRUE(chars->IsExpanded(colourNode));
  // A click on the box of state 2 codes it.
  const wxRect row = [&] {
    wxRect r;
    chars->GetBoundingRect(StateNode(colour, 2), r, true);
    return r;
  }();
  const wxPoint box(row.x - 10, row.y + row.height / 2);
  int flags = 0;
  ASSERT_EQ(chars->HitTest(box, flags), StateNode(colour, 2));
  ASSERT_NE(flags & wxTREE_HITTEST_ONITEMICON, 0);
  Mouse(chars, wxEVT_LEFT_DOWN, box, true);
  Mouse(chars, wxEVT_LEFT_UP, box, false);
  PumpEvents();
  EXPECT_EQ(Stored(madidus, colour), "1/2/3");
  EXPECT_EQ(Image(StateNode(colour, 2)), kIconCoded);
  // Space on the selected state codes it off again.
  ASSERT_TRUE(chars->SelectNode(StateNode(colour, 2)));
  Key(chars, WXK_SPACE);
  EXPECT_EQ(Stored(madidus, colour), "1/3");
  EXPECT_EQ(Image(StateNode(colour, 2)), kIconUncoded);

  view->Host()->GetParent()->SetSize(900, 600);
  PumpEvents(10);
  EXPECT_EQ(testsupport::Screenshot("trees_beetles.png"), 0);
}

TEST_F(Trees, LeftDragMovesAnItemAndTheLabelsRenumber) {
  const std::string second = ItemNames()[1];
  // With the pointer, as a user: item 2 onto the lower half of item 5.
  // The simulated pointer goes through the window system, which delivers
  // its events when it does: each step waits for what it must cause.
  wxUIActionSimulator sim;
  const wxPoint from = RowPoint(items, ItemNode(2));
  const wxPoint to = RowPoint(items, ItemNode(5), 0.8);
  items->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    pointerSeen = e.GetPosition();
    e.Skip();
  });
  // Two moves, so that the last one is a move even when the pointer was
  // there already.
  sim.MouseMove(items->ClientToScreen(from + wxPoint(3, 0)));
  sim.MouseMove(items->ClientToScreen(from));
  ASSERT_TRUE(PumpEventsUntil([&] { return pointerSeen == from; }));
  sim.MouseDown();
  ASSERT_TRUE(PumpEventsUntil([&] { return items->SelectedNode() == ItemNode(2); }));
  for (int f = 1; f <= 8; ++f) {
    sim.MouseMove(items->ClientToScreen(from + (to - from) * f / 8));
    PumpEvents(1);
  }
  EXPECT_TRUE(PumpEventsUntil([&] { return items->DropTarget().node == ItemNode(5); }));
  EXPECT_TRUE(items->IsDragging());
  EXPECT_NE(items->DropMarkWindow(), nullptr);
  EXPECT_EQ(items->DropTarget().node, ItemNode(5));
  sim.MouseUp();
  EXPECT_TRUE(PumpEventsUntil([&] { return !items->IsDragging(); }));
  PumpEvents();
  EXPECT_EQ(ItemNames()[4], second);
  EXPECT_EQ(items->GetItemText(ItemNode(5)), wxString::FromUTF8("5. " + second));
  EXPECT_EQ(Labels(items)[1].substr(0, 3), "2. ");

  // Dragged onto itself: nothing happens, not even a refused move shows.
  const auto before = Labels(items);
  StartDragging(items, ItemNode(3));
  Mouse(items, wxEVT_MOTION, RowPoint(items, ItemNode(3), 0.3), true);
  EXPECT_EQ(items->DropMarkWindow(), nullptr);
  Mouse(items, wxEVT_LEFT_UP, RowPoint(items, ItemNode(3), 0.3), false);
  EXPECT_EQ(Labels(items), before);

  // Below the last node: to the end.
  const std::string first = ItemNames()[0];
  StartDragging(items, ItemNode(1));
  const wxPoint below(20, items->GetClientSize().y - 5);
  Mouse(items, wxEVT_MOTION, below, true);
  EXPECT_TRUE(items->DropTarget().belowLast);
  Mouse(items, wxEVT_LEFT_UP, below, false);
  EXPECT_EQ(ItemNames().back(), first);
  EXPECT_EQ(items->GetItemText(ItemNode(6)), wxString::FromUTF8("6. " + first));

  // A drag whose item goes meanwhile ends at once; the drop uses nothing.
  StartDragging(items, ItemNode(2));
  ASSERT_TRUE(items->IsDragging());
  ASSERT_TRUE(Data().DeleteItem(Data().ItemIdAt(2), false));
  EXPECT_FALSE(items->IsDragging());
  EXPECT_FALSE(items->HasCapture());
  Mouse(items, wxEVT_LEFT_UP, RowPoint(items, ItemNode(4)), false);
  EXPECT_EQ(Data().Master()->items().size(), 5u);
  EXPECT_EQ(Labels(items).size(), 5u);
}

TEST_F(Trees, AltArrowsDeleteAndInsertFromTheKeyboard) {
  const std::vector<std::string> names = ItemNames();
  ASSERT_TRUE(items->SelectNode(ItemNode(1)));
  // Two presses arriving together move once, by two.
  Key(items, WXK_DOWN, wxMOD_ALT);
  Key(items, WXK_DOWN, wxMOD_ALT);
  EXPECT_EQ(ItemNames(), names);  // after the keys, not inside them
  PumpEvents();
  EXPECT_EQ(ItemNames()[2], names[0]);
  EXPECT_EQ(items->SelectedItem(), Data().ItemIdAt(3));
  EXPECT_EQ(items->GetItemText(ItemNode(3)), wxString::FromUTF8("3. " + names[0]));
  // At the first item Alt+Up changes nothing.
  ASSERT_TRUE(items->SelectNode(ItemNode(1)));
  const auto labels = Labels(items);
  Key(items, WXK_UP, wxMOD_ALT);
  PumpEvents();
  EXPECT_EQ(Labels(items), labels);

  // Del asks; Cancel keeps the item, OK deletes it.
  ASSERT_TRUE(items->SelectNode(ItemNode(2)));
  const std::string second = ItemNames()[1];
  Prompt().Expect("CONFIRM", PromptAnswer::kCancel);
  Key(items, WXK_DELETE);
  ASSERT_EQ(Prompt().Shown().size(), 1u);
  EXPECT_EQ(Prompt().Shown()[0].text,
            "Please confirm that you really wish to delete this taxon:\r\n\r\n2. " + second);
  EXPECT_EQ(ItemNames().size(), 6u);
  Prompt().Expect("CONFIRM", PromptAnswer::kOk);
  Key(items, WXK_DELETE);
  EXPECT_EQ(ItemNames().size(), 5u);
  EXPECT_EQ(Labels(items).size(), 5u);
  EXPECT_EQ(Labels(items)[1].substr(0, 3), "2. ");
  EXPECT_EQ(Labels(items)[4].substr(0, 3), "5. ");

  // Ins inserts a new item at the selected one and opens "Item edit" on it.
  ASSERT_TRUE(items->SelectNode(ItemNode(2)));
  Key(items, WXK_INSERT);
  PumpEvents();
  EXPECT_EQ(g_itemEdits, 1);
  EXPECT_EQ(ItemNames()[1], "");
  EXPECT_EQ(*Data().GetProperty(kPropItemId), Data().ItemIdAt(2));
  EXPECT_EQ(Labels(items)[1], "2. ");
  EXPECT_EQ(Labels(items)[2].substr(0, 3), "3. ");
  // Alt+Ins appends.
  Key(items, WXK_INSERT, wxMOD_ALT);
  PumpEvents();
  EXPECT_EQ(g_itemEdits, 2);
  EXPECT_EQ(Labels(items).size(), 7u);
  EXPECT_EQ(Labels(items).back(), "7. ");
  EXPECT_TRUE(Prompt().Unexpected().empty());
}

TEST_F(Trees, RightDragOffersMoveAndCopy) {
  std::vector<TMenuEntries> menus;
  int answer = cmd::kCopyItemHere;
  ScopedMenuChooser chooser([&](const TMenuEntries& entries) {
    menus.push_back(entries);
    return answer;
  });
  const std::string second = ItemNames()[1];
  // Item 2 onto item 4, "Copy here": the copy is item 5.
  StartDragging(items, ItemNode(2), true);
  ASSERT_TRUE(items->IsDragging());
  ASSERT_TRUE(items->IsRightDrag());
  ASSERT_EQ(items->DragSource(), ItemNode(2));
  const wxPoint onFour = RowPoint(items, ItemNode(4), 0.8);
  Mouse(items, wxEVT_MOTION, onFour, false, true);
  Mouse(items, wxEVT_RIGHT_UP, onFour, false, false);
  PumpEvents();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(MenuIds(menus[0]),
            (std::vector<int>{cmd::kMoveItemHere, cmd::kCopyItemHere, 0, cmd::kCancelItemMenu}));
  EXPECT_TRUE(menus[0][0].enabled);
  EXPECT_EQ(ItemNames().size(), 7u);
  EXPECT_EQ(ItemNames()[4], "Copy of " + second);
  EXPECT_EQ(items->SelectedItem(), Data().ItemIdAt(5));
  EXPECT_EQ(Labels(items)[4].substr(0, 3), "5. ");
  EXPECT_EQ(Labels(items)[6].substr(0, 3), "7. ");

  // Onto itself: "Move here" greyed, the copy lands before it.
  const std::string third = ItemNames()[2];
  StartDragging(items, ItemNode(3), true);
  const wxPoint self = RowPoint(items, ItemNode(3), 0.5);
  Mouse(items, wxEVT_MOTION, self, false, true);
  Mouse(items, wxEVT_RIGHT_UP, self, false, false);
  PumpEvents();
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_FALSE(menus[1][0].enabled);
  EXPECT_EQ(ItemNames().size(), 8u);
  EXPECT_EQ(ItemNames()[2], "Copy of " + third);
  EXPECT_EQ(ItemNames()[3], third);

  // Below the last node with "Move here": to the end.
  answer = cmd::kMoveItemHere;
  const std::string first = ItemNames()[0];
  StartDragging(items, ItemNode(1), true);
  const wxPoint below(20, items->GetClientSize().y - 5);
  Mouse(items, wxEVT_MOTION, below, false, true);
  Mouse(items, wxEVT_RIGHT_UP, below, false, false);
  PumpEvents();
  EXPECT_EQ(ItemNames().back(), first);
  // "Cancel" changes nothing.
  answer = cmd::kCancelItemMenu;
  const auto names = ItemNames();
  StartDragging(items, ItemNode(2), true);
  Mouse(items, wxEVT_MOTION, RowPoint(items, ItemNode(5)), false, true);
  Mouse(items, wxEVT_RIGHT_UP, RowPoint(items, ItemNode(5)), false, false);
  EXPECT_EQ(ItemNames(), names);

  // The tree's own menu: on a node, and below the nodes (append only).
  answer = 0;
  menus.clear();
  Mouse(items, wxEVT_RIGHT_DOWN, RowPoint(items, ItemNode(3)), false, true);
  Mouse(items, wxEVT_RIGHT_UP, RowPoint(items, ItemNode(3)), false, false);
  Mouse(items, wxEVT_RIGHT_DOWN, below, false, true);
  Mouse(items, wxEVT_RIGHT_UP, below, false, false);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(MenuIds(menus[0]),
            (std::vector<int>{cmd::kEditItem, cmd::kAppendItem, cmd::kInsertItem, cmd::kDeleteItem,
                              0, cmd::kChooseFont, 0, cmd::kCancelItemMenu}));
  EXPECT_EQ(MenuIds(menus[1]),
            (std::vector<int>{cmd::kAppendItem, 0, cmd::kChooseFont, 0, cmd::kCancelItemMenu}));
  EXPECT_EQ(items->SelectedItem(), Data().ItemIdAt(3));
}

TEST_F(Trees, CharacterTreeDragsStatesAndRefusesSmallDeletions) {
  Command(chars, cmd::kExpandAll);
  const wxTreeItemId colourNode = chars->NodeOf({colour, -1});
  EXPECT_TRUE(chars->IsExpanded(colourNode));
  // State 1 dragged below state 3 of the same character.
  const std::string black = Labels(chars, colourNode)[0].substr(3);
  StartDragging(chars, StateNode(colour, 1));
  ASSERT_TRUE(chars->IsDragging());
  // Onto another character's node: refused.
  Mouse(chars, wxEVT_MOTION, RowPoint(chars, chars->NodeOf({wings, -1}), 0.8), true);
  EXPECT_EQ(chars->DropMarkWindow(), nullptr);
  const wxPoint onThree = RowPoint(chars, StateNode(colour, 3), 0.8);
  Mouse(chars, wxEVT_MOTION, onThree, true);
  EXPECT_NE(chars->DropMarkWindow(), nullptr);
  EXPECT_TRUE(chars->DropMarkBelow());
  Mouse(chars, wxEVT_LEFT_UP, onThree, false);
  PumpEvents();
  EXPECT_EQ(Labels(chars, colourNode)[2], "3. " + black);
  EXPECT_EQ(Labels(chars, colourNode)[0].substr(0, 3), "1. ");
  EXPECT_TRUE(chars->IsExpanded(colourNode));

  // A character dragged onto a character below it takes its place.
  const uint32_t colourNumber = Data().CharacterNumber(colour);
  const uint32_t wingsNumber = Data().CharacterNumber(wings);
  ASSERT_LT(colourNumber, wingsNumber);
  Command(chars, cmd::kCollapseAll);
  StartDragging(chars, colourNode);
  const wxPoint onWings = RowPoint(chars, chars->NodeOf({wings, -1}), 0.8);
  Mouse(chars, wxEVT_MOTION, onWings, true);
  Mouse(chars, wxEVT_LEFT_UP, onWings, false);
  PumpEvents();
  EXPECT_EQ(Data().CharacterNumber(colour), wingsNumber);
  EXPECT_EQ(chars->GetItemText(chars->NodeOf({colour, -1})).utf8_string(),
            std::to_string(wingsNumber) + ". upper surface colour");

  // Del on a state of "hind wings" (two states): nothing, not even a
  // question (the prompt fails on any box it was not told of).
  Command(chars, cmd::kExpandAll);
  ASSERT_TRUE(chars->SelectNode(StateNode(wings, 1)));
  EXPECT_FALSE(chars->CanDeleteCurrent());
  Key(chars, WXK_DELETE);
  PumpEvents();
  EXPECT_EQ(Data().Character(wings)->hdr.stateCount, 2);
  EXPECT_TRUE(Prompt().Shown().empty());
  // Del on a character asks; Cancel keeps it.
  ASSERT_TRUE(chars->SelectNode(chars->NodeOf({wings, -1})));
  Prompt().Expect("CONFIRM", PromptAnswer::kCancel);
  Key(chars, WXK_DELETE);
  ASSERT_EQ(Prompt().Shown().size(), 1u);
  EXPECT_NE(Prompt().Shown()[0].text.find("delete this character:\r\n\r\n"), std::string::npos);
  EXPECT_NE(Data().CharacterNumber(wings), 0u);
  // Alt+Down on a character moves it by the count of the presses.
  const uint32_t before = Data().CharacterNumber(wings);
  Key(chars, WXK_DOWN, wxMOD_ALT);
  PumpEvents();
  EXPECT_EQ(Data().CharacterNumber(wings), before + 1);
  EXPECT_EQ(chars->SelectedNode(), chars->NodeOf({wings, -1}));
  EXPECT_TRUE(Prompt().Unexpected().empty());
}

TEST_F(Trees, AChosenFontRelaysTheRowsAndTheStateLines) {
  chars->SetItem(0);
  Command(chars, cmd::kExpandAll);
  const int before = items->RowHeight();
  const wxFont big(wxFontInfo(22).Family(wxFONTFAMILY_SWISS));
  items->ApplyFont(big);
  chars->ApplyFont(big);
  // The rows are measured again at once, not when the toolkit restyles.
  EXPECT_EQ(items->GetFont().GetPointSize(), 22);
  EXPECT_GT(items->RowHeight(), before);
  PumpEvents();
  // The line of a state row sits at the middle of the new text height.
  wxClientDC dc(chars);
  dc.SetFont(big);
  EXPECT_EQ(Image(StateNode(colour, 1)), DefinitionStateIcon(dc.GetCharHeight()));
  // Rows still hit where they are drawn.
  int flags = 0;
  EXPECT_EQ(items->HitTest(RowPoint(items, ItemNode(3)), flags), ItemNode(3));
}

TEST_F(Trees, HeldAboveTheTreeTheDragScrollsRowByRow) {
  // Enough items to scroll.
  for (int i = 0; i < 60; ++i)
    Data().InsertItem("Filler " + std::to_string(i), 0);
  PumpEvents();
  ASSERT_EQ(Labels(items).size(), 66u);
  const wxTreeItemId last = ItemNode(66);
  ASSERT_TRUE(items->ScrollToNode(last, false));
  PumpEvents();
  const wxTreeItemId topBefore = items->TopNode();
  ASSERT_NE(topBefore, ItemNode(1));
  StartDragging(items, ItemNode(60));
  ASSERT_TRUE(items->IsDragging());
  Mouse(items, wxEVT_MOTION, wxPoint(20, -30), true);
  EXPECT_EQ(items->AutoScrollDirection(), -1);
  EXPECT_EQ(items->DropMarkWindow(), nullptr);
  // Some ticks later the tree has scrolled, but row by row.
  for (int i = 0; i < 400 && Data().ItemNumber(items->ItemOf(items->TopNode())) + 3 >
                                 Data().ItemNumber(items->ItemOf(topBefore));
       ++i) {
    wxMilliSleep(5);
    PumpEvents(1);
  }
  const uint32_t topNow = Data().ItemNumber(items->ItemOf(items->TopNode()));
  EXPECT_LE(topNow + 3, Data().ItemNumber(items->ItemOf(topBefore)));
  EXPECT_GT(topNow, 1u);
  // Back inside: the scrolling stops; the drop goes where the pointer is.
  Mouse(items, wxEVT_MOTION, wxPoint(20, 30), true);
  EXPECT_EQ(items->AutoScrollDirection(), 0);
  const wxTreeItemId stopped = items->TopNode();
  PumpEvents(20);
  EXPECT_EQ(items->TopNode(), stopped);
  Mouse(items, wxEVT_LEFT_UP, wxPoint(20, 30), false);
  EXPECT_FALSE(items->IsDragging());
}

TEST_F(Trees, AFillOfManyItemsLetsOtherEventsThrough) {
  for (int i = 0; i < 2000; ++i)
    Data().InsertItem("Generated " + std::to_string(i), 0);
  PumpEvents();
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "fill", wxPoint(20, 20), wxSize(300, 400));
  auto* tree = new TItemTree(frame, wxID_ANY, &Data());
  frame->Show();
  // Driven step by step as the program's loop does: the first idle step
  // makes the first node, selected; a command posted meanwhile runs
  // between two steps, long before the fill ends.
  bool handled = false;
  wxTheApp->CallAfter([&] { handled = true; });
  wxTheApp->ProcessIdle();
  EXPECT_EQ(tree->TopLevelCount(), 1u);
  EXPECT_EQ(tree->SelectedItem(), Data().ItemIdAt(1));
  wxTheApp->ProcessPendingEvents();
  EXPECT_TRUE(handled);
  EXPECT_TRUE(tree->IsFilling());
  // An item deleted while the fill runs never gets a node; the rest do.
  ASSERT_TRUE(Data().DeleteItem(Data().ItemIdAt(1500), false));
  tree->FollowDocument(vnItemDeleted);  // as its view would pass it on
  for (int i = 0; i < 2000 && tree->IsFilling(); ++i)
    PumpEvents(1);
  EXPECT_EQ(tree->TopLevelCount(), 2005u);
  EXPECT_EQ(tree->GetItemText(tree->NodeOf(Data().ItemIdAt(2005))),
            wxString::FromUTF8("2005. Generated 1999"));
  frame->Destroy();
  PumpEvents(2);
}

}  // namespace
}  // namespace nivra::testing
