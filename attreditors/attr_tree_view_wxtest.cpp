// The attribute tree view through the editor's real shell, on a copy of the
// sample data set: what a data set opens in, how the trees and the
// attribute text editor follow each other, typing in a tree, the warning of
// characters whose controlled characters hold data, and the value boxes of
// the character tree.
#include <gtest/gtest.h>
#include <wx/docmdi.h>
#include <wx/uiaction.h>

#include <set>

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/attr_editors_install_wx.h"
#include "attreditors/attr_grid_wx.h"
#include "attreditors/attr_tree_view_wx.h"
#include "attreditors/char_tree_wx.h"
#include "attreditors/grid_frame_wx.h"
#include "attreditors/item_tree_wx.h"
#include "attreditors/nivra_data_source_wx.h"
#include "attreditors/on_tree_edit_wx.h"
#include "attreditors/tree_edit_rules.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "shell/command_ids.h"
#include "shell/doc_manager_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/pending_invalid_wx.h"
#include "shell/template_table.h"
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
    habitat = CharacterNamed("habitat");
    antenna = Data().CharacterIdAt(4);
    ASSERT_NE(cicindela, 0);
    ASSERT_NE(length * colour * wings * setae * habitat, 0);
  }
  // Cicindela chosen, every character open: the boxes are on view.
  void ShowBoxes() {
    Choose(cicindela, {length, -1});
    Command(chars, cmd::kExpandAll);
    chars->ScrollToNode(chars->NodeOf({length, -1}), false);
    PumpEvents();
  }
  TOnTreeEdit* FocusBox(int32_t charId) {
    TOnTreeEdit* box = chars->BoxWindow(charId);
    if (box == nullptr)
      return nullptr;
    box->SetFocus();
    PumpEvents();
    return wxWindow::FindFocus() == box ? box : nullptr;
  }
  // Replaces the focused box's text by typing `text`.
  void TypeOver(TOnTreeEdit* box, const char* text) {
    box->SelectAll();
    wxUIActionSimulator sim;
    sim.Text(text);
    PumpEvents();
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    PumpEvents();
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
  int32_t cicindela = 0, length = 0, colour = 0, wings = 0, setae = 0, habitat = 0, antenna = 0;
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
  // Without an item the value boxes and the extra value nodes are gone; a
  // numeric character's units stay.
  EXPECT_FALSE(chars->HasBox(length));
  EXPECT_FALSE(chars->NodeOf({habitat, 0}).IsOk());
  EXPECT_EQ(chars->GetItemText(chars->NodeOf({length, StateId(length, 1)})), "mm");
  // A revert closes the view.
  wxWeakRef<wxWindow> child(dynamic_cast<wxWindow*>(view->GetFrame()));
  ASSERT_TRUE(WxDoc()->RevertDataSet());
  ASSERT_TRUE(PumpEventsUntil([&] { return child.get() == nullptr; }));
}

TEST_F(AttrTrees, ValueBoxesShowTheChosenItemsValues) {
  ShowBoxes();
  const struct {
    int32_t charId;
    const char* value;
  } cases[] = {{length, "12-15"}, {antenna, "11"}, {habitat, "sandy heath, in sunshine"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    TOnTreeEdit* box = chars->BoxWindow(c.charId);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Utf8Text(), c.value);
    EXPECT_TRUE(box->IsShown());
    EXPECT_TRUE(box->IsEditable());
    EXPECT_FALSE(box->IsModified());
    // The box lies over the start of its node's row.
    wxRect label;
    ASSERT_TRUE(chars->GetBoundingRect(box->Node(), label, true));
    EXPECT_EQ(box->GetPosition().y, label.y);
    EXPECT_LT(box->GetPosition().x, label.x);
  }
  // The units node is the value node of body length; its text starts right
  // of the box. A text character has a value node of its own.
  EXPECT_EQ(chars->ValueNode(length), chars->NodeOf({length, StateId(length, 1)}));
  EXPECT_EQ(chars->ValueNode(habitat), chars->NodeOf({habitat, 0}));
  const wxString units = chars->GetItemText(chars->ValueNode(length));
  EXPECT_TRUE(units.StartsWith(" "));
  EXPECT_TRUE(units.EndsWith("mm"));
  // Another item: the same boxes show its values.
  ASSERT_TRUE(items->SelectNode(items->NodeOf(ItemNamed("Nebria brevicollis"))));
  PumpEvents();
  ASSERT_NE(chars->BoxWindow(length), nullptr);
  EXPECT_EQ(chars->BoxWindow(length)->Utf8Text(), "10-14");
  EXPECT_EQ(chars->BoxWindow(habitat)->Utf8Text(), "leaf litter");
}

TEST_F(AttrTrees, TypingInABoxIsSeenLiveAndEnterStoresAndMovesOn) {
  // A grid view in another tab reads the same attribute.
  auto* grid = dynamic_cast<TAttrGridView*>(OpenViewByName(WxDoc(), kViewAttrGrid));
  ASSERT_NE(grid, nullptr);
  PumpEvents();
  static_cast<wxMDIChildFrame*>(view->GetFrame())->Activate();
  PumpEvents();
  ShowBoxes();
  TOnTreeEdit* box = FocusBox(length);
  ASSERT_NE(box, nullptr);
  // While the box has the focus its node is marked, nothing is selected,
  // and the attribute text editor shows its character.
  EXPECT_FALSE(chars->SelectedNode().IsOk());
  EXPECT_EQ(chars->CurrentNode(), box->Node());
  EXPECT_EQ(editor->CharacterId(), length);
  EXPECT_EQ(Data().ActiveEditor().editor, static_cast<TActiveEditor*>(box));

  TypeOver(box, "9-11");
  EXPECT_EQ(box->Utf8Text(), "9-11");
  EXPECT_EQ(Stored(cicindela, length), "12-15");  // nothing stored yet
  TNivraDataSource* source = grid->Frame()->Grid()->Source();
  const int row = static_cast<int>(Data().ItemNumber(cicindela)) - 1;
  const int col = static_cast<int>(Data().CharacterNumber(length)) - 1;
  EXPECT_EQ(source->GetValue(row, col), "9-11");
  EXPECT_TRUE(editor->TextControl()->GetValue().Contains("9-11"));
  EXPECT_TRUE(view->VnIsDirty());

  // Enter stores and goes on to the next character that applies.
  Key(WXK_RETURN);
  EXPECT_EQ(Stored(cicindela, length), "9-11");
  EXPECT_FALSE(box->IsModified());
  EXPECT_EQ(chars->SelectedNode(), chars->NodeOf({colour, -1}));
  EXPECT_EQ(Data().ActiveEditor().kind, kEditorNone);

  // Typing left in a box is stored before a save.
  box = FocusBox(antenna);
  ASSERT_NE(box, nullptr);
  TypeOver(box, "12");
  EXPECT_TRUE(view->VnCommit(false));
  EXPECT_EQ(Stored(cicindela, antenna), "12");
}

TEST_F(AttrTrees, ANumericBoxTakesNumbersOnly) {
  ShowBoxes();
  TOnTreeEdit* box = FocusBox(length);
  ASSERT_NE(box, nullptr);
  // A letter only rings.
  box->SetInsertionPointEnd();
  wxUIActionSimulator sim;
  sim.Text("x");
  PumpEvents();
  EXPECT_EQ(box->Utf8Text(), "12-15");
  // A descending range is refused at Enter: the error, the focus back,
  // nothing stored.
  TypeOver(box, "4-2");
  Prompt().Expect(kNumericValueErrorCaption, PromptAnswer::kOk);
  Key(WXK_RETURN);
  ASSERT_TRUE(PumpEventsUntil([&] { return !Prompt().Shown().empty(); }));
  EXPECT_EQ(Prompt().Shown()[0].text, kNumericValueError);
  PumpEvents();
  EXPECT_EQ(wxWindow::FindFocus(), box);
  EXPECT_EQ(Stored(cicindela, length), "12-15");
  EXPECT_TRUE(box->IsModified());
  // A save is refused while it stands.
  Prompt().Expect(kNumericValueErrorCaption, PromptAnswer::kOk);
  EXPECT_FALSE(view->VnCommit(false));
  PumpEvents();
  EXPECT_EQ(Prompt().Shown().size(), 2u);
  TypeOver(box, "2-4");
  EXPECT_TRUE(view->VnCommit(false));
  EXPECT_EQ(Stored(cicindela, length), "2-4");
}

TEST_F(AttrTrees, ATextBoxStoresMarksAndTextsBeyondTheCodePage) {
  ShowBoxes();
  TOnTreeEdit* box = FocusBox(habitat);
  ASSERT_NE(box, nullptr);
  // "-" is the inapplicable mark, not a text.
  TypeOver(box, "-");
  ASSERT_TRUE(view->VnCommit(false));
  TAttribute a;
  ASSERT_TRUE(Data().Item(cicindela)->GetAttribute(a, habitat));
  EXPECT_EQ(a.code[static_cast<size_t>(a.Begin().offset)], kChunkInapplicable);
  // Characters beyond Windows-1252 come back as typed, live and stored.
  const std::string typed = "sand, 2 \xC2\xB5m {fine} \xC3\xA9t\xC3\xA9 \xD0\x96";
  box->ChangeValue(wxString::FromUTF8(typed));
  box->MarkDirty();
  std::string live;
  Data().Item(cicindela)->GetAttributeText(live, habitat, kTextUtf8, &Data(), 0);
  EXPECT_EQ(live, typed);
  ASSERT_TRUE(view->VnCommit(false));
  std::string stored;
  Data().Item(cicindela)->GetAttributeText(stored, habitat, kTextUtf8, nullptr, 0);
  EXPECT_EQ(stored, typed);
}

TEST_F(AttrTrees, ABoxWhoseNodeLeavesTheViewStoresItsValueFirst) {
  ShowBoxes();
  // A larger font: the rows grow, and the boxes follow their nodes.
  chars->ApplyFont(wxFont(wxFontInfo(28).Family(wxFONTFAMILY_SWISS)));
  PumpEvents();
  for (int32_t c : {length, antenna, habitat}) {
    wxRect label;
    TOnTreeEdit* w = chars->BoxWindow(c);
    if (w != nullptr && chars->GetBoundingRect(w->Node(), label, true)) {
      EXPECT_EQ(w->GetPosition().y, label.y);
    }
  }
  TOnTreeEdit* box = chars->BoxWindow(length);
  ASSERT_NE(box, nullptr);
  // A value typed and left pending (the focus went to another program).
  box->ChangeValue("13-16");
  box->MarkDirty();
  // Scrolled out of view: stored, and the window goes.
  chars->ScrollToNode(chars->LastDisplayed(), false);
  ASSERT_TRUE(PumpEventsUntil([&] { return chars->BoxWindow(length) == nullptr; }));
  EXPECT_EQ(Stored(cicindela, length), "13-16");
  EXPECT_EQ(Data().ActiveEditor().kind, kEditorNone);
  EXPECT_TRUE(chars->HasBox(length));
  // Back in view: a window again, with the stored value.
  chars->ScrollToNode(chars->NodeOf({length, -1}), false);
  ASSERT_TRUE(PumpEventsUntil([&] { return chars->BoxWindow(length) != nullptr; }));
  EXPECT_EQ(chars->BoxWindow(length)->Utf8Text(), "13-16");
  // Collapsed: no box has a window.
  Command(chars, cmd::kCollapseAll);
  PumpEvents();
  for (int32_t c : {length, antenna, habitat})
    EXPECT_EQ(chars->BoxWindow(c), nullptr);
}

}  // namespace
}  // namespace nivra::testing
