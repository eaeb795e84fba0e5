// The attribute tree view through the editor's real shell, on a copy of the
// sample data set: what a data set opens in, how the trees and the
// attribute text editor follow each other, typing in a tree, and the
// warning of characters whose controlled characters hold data.
#include <gtest/gtest.h>

#include <set>

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/attr_editors_install_wx.h"
#include "attreditors/attr_tree_view_wx.h"
#include "attreditors/char_tree_wx.h"
#include "attreditors/item_tree_wx.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "shell/command_ids.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/pending_invalid_wx.h"
#include "store/char_base_desc.h"
#include "store/controlling_desc.h"
#include "store/master_desc.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

class AttrTrees : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallAttributeEditors();
    SampleShellTest::InstallLayers();
  }
  void SetUp() override {
    SampleShellTest::SetUp();
    if (HasFatalFailure())
      return;
    // The data set opened in its first window: this view.
    for (wxView* v : WxDoc()->GetViewsVector()) {
      if ((view = dynamic_cast<TAttrTreeView*>(v)) != nullptr)
        break;
    }
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Frame(), nullptr);
    frame = view->Frame();
    items = frame->Items();
    chars = frame->Characters();
    editor = frame->Editor();
    ASSERT_TRUE(PumpEventsUntil([&] { return !items->IsFilling() && !chars->IsFilling(); }));
    cicindela = ItemNamed("Cicindela campestris");
    length = CharacterNamed("body length");
    colour = CharacterNamed("upper surface colour");
    wings = CharacterNamed("hind wings");
    setae = CharacterNamed("setae under the front tarsi");
    ASSERT_NE(cicindela, 0);
    ASSERT_NE(length * colour * wings * setae, 0);
  }
  void Choose(int32_t itemId, const TCharStateId& key) {
    ASSERT_TRUE(items->SelectNode(items->NodeOf(itemId)));
    ASSERT_TRUE(chars->SelectNode(chars->NodeOf(key)));
    PumpEvents();
  }
  // A character typed in `tree`, as the toolkit delivers it.
  void Type(TNivraTree* tree, wxChar c, int modifiers = wxMOD_NONE) {
    wxKeyEvent e(wxEVT_CHAR);
    e.m_uniChar = c;
    e.m_keyCode = c < 128 ? static_cast<int>(c) : static_cast<int>(WXK_NONE);
    e.m_altDown = (modifiers & wxMOD_ALT) != 0;
    e.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(e);
    PumpEvents();
  }
  std::string Stored(int32_t itemId, int32_t charId) {
    TAttribute a;
    if (!Data().Item(itemId)->GetAttribute(a, charId))
      return "(none)";
    TAttrCharRecord info(*Data().Character(charId));
    return a.Format(&info);
  }
  void Command(TNivraTree* tree, int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(tree);
    tree->ProcessWindowEvent(e);
    PumpEvents();
  }
  int32_t StateId(int32_t ch, uint32_t number) { return Data().Character(ch)->StateId(number); }

  TAttrTreeView* view = nullptr;
  TAttrFrame* frame = nullptr;
  TItemTree* items = nullptr;
  TCharTree* chars = nullptr;
  TAttributeEditFrame* editor = nullptr;
  int32_t cicindela = 0, length = 0, colour = 0, wings = 0, setae = 0;
};

TEST_F(AttrTrees, ADataSetOpensInTheViewAndTheEditorFollowsTheTrees) {
  auto* child = dynamic_cast<wxTopLevelWindow*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetTitle(), "Attribute Edit (Trees)");
  EXPECT_EQ(items->GetId(), 501);
  EXPECT_EQ(chars->GetId(), 500);
  // The first item is chosen once the trees are filled.
  EXPECT_EQ(chars->ItemId(), Data().ItemIdAt(1));

  Choose(cicindela, {colour, -1});
  EXPECT_EQ(chars->ItemId(), cicindela);
  EXPECT_EQ(editor->ItemId(), cicindela);
  EXPECT_EQ(editor->CharacterId(), colour);
  // Among one character's nodes the editor stays; another character moves it.
  Command(chars, cmd::kExpandAll);
  ASSERT_TRUE(chars->SelectNode(chars->NodeOf({colour, StateId(colour, 2)})));
  EXPECT_EQ(editor->CharacterId(), colour);
  ASSERT_TRUE(chars->SelectNode(chars->NodeOf({wings, -1})));
  EXPECT_EQ(editor->CharacterId(), wings);
  // Another item keeps the character.
  ASSERT_TRUE(items->SelectNode(items->NodeOf(Data().ItemIdAt(1))));
  EXPECT_EQ(editor->ItemId(), Data().ItemIdAt(1));
  EXPECT_EQ(editor->CharacterId(), wings);
  EXPECT_EQ(chars->ItemId(), Data().ItemIdAt(1));

  // The editor's Enter steps through the character tree.
  EXPECT_TRUE(frame->MoveToNext(false, false));
  EXPECT_EQ(chars->KeyOf(chars->SelectedNode())->charId, Data().CharacterIdAt(6));
  EXPECT_EQ(editor->CharacterId(), Data().CharacterIdAt(6));
  EXPECT_TRUE(frame->MoveToNext(true, false));
  EXPECT_EQ(items->SelectedItem(), Data().ItemIdAt(2));
  EXPECT_EQ(editor->ItemId(), Data().ItemIdAt(2));

  // While a rejected text waits to be reported, the trees stay.
  ASSERT_TRUE(NotePendingInvalid(editor->TextControl()));
  EXPECT_FALSE(items->SelectNode(items->NodeOf(cicindela)));
  EXPECT_EQ(items->SelectedItem(), Data().ItemIdAt(2));
  ClearPendingInvalid(nullptr);

  view->GetFrame()->SetSize(1000, 700);
  Choose(cicindela, {colour, -1});
  Command(chars, cmd::kExpandAll);
  PumpEvents(10);
  EXPECT_EQ(testsupport::Screenshot("attr_trees_beetles.png"), 0);
}

TEST_F(AttrTrees, TypingInATreeStartsEditing) {
  const int32_t habitat = CharacterNamed("habitat");
  Choose(cicindela, {habitat, -1});
  const std::string before = Stored(cicindela, habitat);
  // A letter starts editing the attribute with it.
  Type(items, 'x');
  EXPECT_TRUE(editor->TextControl()->GetValue().Contains("x"));
  EXPECT_EQ(editor->ReturnFocus(), items);
  const wxString typed = editor->TextControl()->GetValue();
  // Alt with a letter does nothing; an accented letter is the tree's.
  Type(chars, 'y', wxMOD_ALT);
  Type(items, wxChar(0xE9));
  EXPECT_EQ(editor->TextControl()->GetValue(), typed);
  // A space only moves into the editor, from the character tree.
  Type(chars, ' ');
  EXPECT_EQ(editor->TextControl()->GetValue(), typed);
  EXPECT_EQ(editor->ReturnFocus(), chars);
  // The typing is stored before a save.
  EXPECT_TRUE(frame->HoldsUnstoredText());
  EXPECT_TRUE(view->VnCommit(false));
  EXPECT_FALSE(frame->HoldsUnstoredText());
  EXPECT_NE(Stored(cicindela, habitat), before);
  EXPECT_NE(Stored(cicindela, habitat).find('x'), std::string::npos);
}

TEST_F(AttrTrees, ConflictingControlledDataIsMarkedOnTheController) {
  // State 2 of "hind wings" makes "setae under the front tarsi"
  // inapplicable; Cicindela campestris has setae coded and fully developed
  // wings, so the new dependency conflicts with nothing of it. (The check
  // runs when the coding or a dependency changes, not when another item is
  // chosen: the dependency is added while Cicindela is chosen.)
  Choose(cicindela, {wings, -1});
  TVOControllingDesc* ca = Data().CreateControllingAttribute(wings, {StateId(wings, 2)}, 0, "");
  Data().AddDependency(ca, Data().Character(setae));
  PumpEvents();
  EXPECT_FALSE(frame->HasWarning(wings));
  EXPECT_EQ(frame->WarningBells(), 0);
  ASSERT_TRUE(Data().SetAttributeText(Data().Item(cicindela), Data().Character(wings), "2"));
  PumpEvents();
  EXPECT_TRUE(frame->HasWarning(wings));
  EXPECT_EQ(frame->WarningBells(), 1);
  // Still in conflict: no second bell.
  ASSERT_TRUE(Data().SetAttributeText(Data().Item(cicindela), Data().Character(wings), "2<x>"));
  EXPECT_EQ(frame->WarningBells(), 1);
  ASSERT_TRUE(Data().SetAttributeText(Data().Item(cicindela), Data().Character(wings), "1"));
  EXPECT_FALSE(frame->HasWarning(wings));
  EXPECT_EQ(frame->WarningBells(), 1);
  // Setae given up ("-"): no conflict any more.
  ASSERT_TRUE(Data().SetAttributeText(Data().Item(cicindela), Data().Character(setae), "-"));
  ASSERT_TRUE(Data().SetAttributeText(Data().Item(cicindela), Data().Character(wings), "2"));
  EXPECT_FALSE(frame->HasWarning(wings));
}

TEST_F(AttrTrees, CharactersControllingEachOtherAreReportedOncePerCheck) {
  TVOControllingDesc* onWings =
      Data().CreateControllingAttribute(wings, {StateId(wings, 2)}, 0, "");
  Data().AddDependency(onWings, Data().Character(setae));
  // The other half of the loop, stored behind the document's back.
  TVOControllingDesc* onSetae =
      Data().CreateControllingAttribute(setae, {StateId(setae, 1)}, 0, "");
  onSetae->AddControlledChar(wings);
  Data().Character(wings)->AddControlledBy({onSetae->UniqueId()});
  Choose(cicindela, {wings, -1});
  Prompt().Expect(kSelfControlCaption, PromptAnswer::kOk);
  ASSERT_TRUE(Data().SetAttributeText(Data().Item(cicindela), Data().Character(wings), "2"));
  PumpEvents();
  ASSERT_EQ(Prompt().Shown().size(), 1u);
  EXPECT_EQ(Prompt().Shown()[0].text, kSelfControlText);
  EXPECT_FALSE(frame->HasWarning(wings));
}

TEST_F(AttrTrees, DeletionsAndARevert) {
  // The last item deleted: nothing is chosen any more.
  while (Data().Master()->items().size() > 1)
    ASSERT_TRUE(Data().DeleteItem(Data().ItemIdAt(1), false));
  PumpEvents();
  EXPECT_EQ(items->TopLevelCount(), 1u);
  ASSERT_TRUE(Data().DeleteItem(Data().ItemIdAt(1), false));
  PumpEvents();
  EXPECT_EQ(items->TopLevelCount(), 0u);
  EXPECT_EQ(chars->ItemId(), 0);
  EXPECT_EQ(editor->ItemId(), 0);
  // A revert closes the view.
  wxWeakRef<wxWindow> child(dynamic_cast<wxWindow*>(view->GetFrame()));
  ASSERT_TRUE(WxDoc()->RevertDataSet());
  ASSERT_TRUE(PumpEventsUntil([&] { return child.get() == nullptr; }));
}

}  // namespace
}  // namespace nivra::testing
