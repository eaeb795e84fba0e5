// The item editor as a view of a copy of the sample data set, opened in the
// editor's real shell and driven as a user would; the boxes are answered by
// the scripted prompt.
#include "chareditors/item_edit_dialog_wx.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "attreditors/item_tree_rules.h"
#include "chareditors/char_editors_install_wx.h"
#include "chareditors/images_page_wx.h"
#include "chareditors/item_edit_rules.h"
#include "chareditors/item_edit_view_wx.h"
#include "document/attribute.h"
#include "document/item_desc.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/template_table.h"
#include "store/master_desc.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

class ItemEditor : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallCharacterEditors();
    SampleShellTest::InstallLayers();
  }
  void TearDown() override {
    Data().RemoveView(&listener);
    SampleShellTest::TearDown();
  }

  // Opens the editor on the item (0: as property 7 says).
  void Open(int32_t itemId) {
    if (itemId != 0)
      Data().SetProperty(kPropItemId, itemId);
    view = dynamic_cast<TItemEditView*>(OpenViewByName(WxDoc(), kViewItemEdit));
    ASSERT_NE(view, nullptr);
    dialog = view->Dialog();
    ASSERT_NE(dialog, nullptr);
    PumpEvents();
  }
  // Replaces the name field's text by typing.
  void TypeName(const char* text) {
    dialog->NameField()->SetFocus();
    PumpEvents();
    dialog->NameField()->SelectAll();
    wxUIActionSimulator sim;
    sim.Char(WXK_DELETE);
    if (*text != '\0')
      sim.Text(text);
    PumpEvents();
  }
  void EnterNumber(const char* text) {
    dialog->NumberField()->SetValue(text);
    PumpEvents();
  }
  std::string Name(uint32_t number) {
    std::string s;
    Data().GetItemName(s, Data().ItemIdAt(number), 0, kTextPlain);
    return s;
  }
  uint32_t Count() { return static_cast<uint32_t>(Data().Master()->items().size()); }
  bool EditorOpen() {
    for (auto node = WxDoc()->GetViews().GetFirst(); node != nullptr; node = node->GetNext())
      if (dynamic_cast<TItemEditView*>(static_cast<wxView*>(node->GetData())) != nullptr)
        return true;
    return false;
  }

  TItemEditView* view = nullptr;
  TItemEditDialog* dialog = nullptr;
  NoteTaker listener;
};

TEST_F(ItemEditor, NamesAreCheckedAndBlankItemsComeAndGo) {
  Open(ItemNamed("Cicindela campestris"));
  EXPECT_EQ(dialog->NameField()->GetUtf8Text(), "Cicindela campestris");
  EXPECT_EQ(dialog->NumberField()->GetValue(), "3");
  EXPECT_EQ(dialog->ImagesPage()->List()->RowText(0), "cicindela.gif");

  // Typing announces every change with the editor as sender; the list shows
  // the typed name at once, the record keeps the old one until the field
  // gives up the focus.
  Data().AddView(&listener);
  TypeName("Amara aenea");
  ASSERT_FALSE(listener.codes.empty());
  EXPECT_EQ(listener.codes.back(), vnAttributeChanged);
  EXPECT_EQ(listener.senders.back(), dialog);
  EXPECT_EQ(dialog->ItemList()->RowText(2), "3. Amara aenea");
  std::string stored;
  Data().Item(dialog->ItemId())->GetAttributeText(stored, kItemNameCharId, kTextPlain, nullptr, 0);
  EXPECT_EQ(stored, "Cicindela campestris");

  // A duplicate name keeps the item, the number and the focus.
  Prompt().Expect(kDuplicateItemCaption, PromptAnswer::kOk);
  EnterNumber("4");
  EXPECT_EQ(dialog->CurrentNumber(), 3u);
  EXPECT_EQ(dialog->NumberField()->GetValue(), "3");
  EXPECT_EQ(wxWindow::FindFocus(), dialog->NameField());
  EXPECT_EQ(Count(), 6u);
  TypeName("Cicindela campestris");

  // Past the last item: a blank one is appended; its row reads "[new]" and
  // the extra row is empty.
  EnterNumber("99");
  EXPECT_EQ(Count(), 7u);
  EXPECT_EQ(dialog->CurrentNumber(), 7u);
  EXPECT_TRUE(dialog->IsNewItem());
  bool isNew = false;
  EXPECT_EQ(dialog->ItemList()->RowText(6, &isNew), "7. [new]");
  EXPECT_TRUE(isNew);
  EXPECT_EQ(dialog->ItemList()->RowText(7), "");
  // Going on past it is refused: it must be named first.
  Prompt().Expect(kEmptyItemCaption, PromptAnswer::kOk);
  dialog->NumberField()->SetValue("8");
  PumpEvents();
  EXPECT_EQ(Count(), 7u);
  // Left unnamed for another item, it goes again.
  EnterNumber("2");
  EXPECT_EQ(Count(), 6u);
  EXPECT_EQ(dialog->CurrentNumber(), 2u);
  EXPECT_FALSE(dialog->IsNewItem());

  // Named, it stays.
  EnterNumber("7");
  TypeName("Bembidion lampros");
  EXPECT_FALSE(dialog->IsNewItem());
  EnterNumber("0");
  EXPECT_EQ(dialog->CurrentNumber(), 1u);
  EXPECT_EQ(Count(), 7u);
  EXPECT_EQ(Name(7), "Bembidion lampros");

  // A named item whose name is removed is refused, not deleted.
  TypeName("");
  Prompt().Expect(kEmptyItemCaption, PromptAnswer::kOk);
  EnterNumber("2");
  EXPECT_EQ(dialog->CurrentNumber(), 1u);
  EXPECT_EQ(Count(), 7u);
  TypeName("Carabus nemoralis");
  EXPECT_TRUE(dialog->CanClose());
}

TEST_F(ItemEditor, VariantListDragAndOtherViews) {
  Open(ItemNamed("Carabus nemoralis"));
  Data().AddView(&listener);
  const int32_t first = dialog->ItemId();

  // The variant box writes the flag at once and announces it.
  dialog->VariantBox()->SetValue(true);
  wxCommandEvent click(wxEVT_CHECKBOX, kItemVariantId);
  click.SetEventObject(dialog->VariantBox());
  click.SetInt(1);
  dialog->VariantBox()->GetEventHandler()->ProcessEvent(click);
  PumpEvents();
  EXPECT_NE(Data().Item(first)->hdr.flags & kItemVariant, 0);
  EXPECT_EQ(ItemShownName(Data(), first), "(+) Carabus nemoralis");
  ASSERT_FALSE(listener.codes.empty());
  EXPECT_EQ(listener.codes.back(), vnAttributeChanged);
  EXPECT_EQ(listener.senders.back(), dialog);

  // Item 1 dragged into the lower half of item 3's row lands at 3.
  dialog->ShowItemList(true);
  PumpEvents();
  TNivraItemList* list = dialog->ItemList();
  ASSERT_TRUE(list->IsShown());
  EXPECT_EQ(list->RowText(6, nullptr), "7. [new]");
  {
    const int h = list->RowHeight();
    const wxRect r0 = list->GetItemRect(0);
    const wxPoint start(r0.width / 2, r0.y + h / 2);
    SendMouse(list, wxEVT_LEFT_DOWN, start, true);
    SendMouse(list, wxEVT_MOTION, start + wxPoint(0, 9), true);
    ASSERT_TRUE(list->IsDragging());
    const wxPoint drop(start.x, list->GetItemRect(2).y + h * 3 / 4);
    SendMouse(list, wxEVT_MOTION, drop, true);
    SendMouse(list, wxEVT_LEFT_UP, drop, false);
    PumpEvents();
    EXPECT_FALSE(list->IsDragging());
  }
  EXPECT_EQ(Name(3), "Carabus nemoralis");
  EXPECT_EQ(dialog->CurrentNumber(), 3u);
  EXPECT_EQ(dialog->NumberField()->GetValue(), "3");
  EXPECT_EQ(list->GetSelection(), 2);
  EXPECT_EQ(list->RowText(2), "3. Carabus nemoralis");
  // The extra row is not dragged; hiding the list ends a running drag.
  {
    const int h = list->RowHeight();
    list->ScrollToRow(6);
    PumpEvents();
    const wxRect r6 = list->GetItemRect(6);
    ASSERT_FALSE(r6.IsEmpty());
    SendMouse(list, wxEVT_LEFT_DOWN, wxPoint(r6.width / 2, r6.y + h / 2), true);
    SendMouse(list, wxEVT_MOTION, wxPoint(r6.width / 2, r6.y + h / 2 - 9), true);
    EXPECT_FALSE(list->IsDragging());
    SendMouse(list, wxEVT_LEFT_UP, wxPoint(r6.width / 2, r6.y + h / 2 - 9), false);
    list->ScrollToRow(0);
    PumpEvents();
    const wxRect r1 = list->GetItemRect(1);
    SendMouse(list, wxEVT_LEFT_DOWN, wxPoint(r1.width / 2, r1.y + h / 2), true);
    SendMouse(list, wxEVT_MOTION, wxPoint(r1.width / 2, r1.y + h / 2 + 9), true);
    ASSERT_TRUE(list->IsDragging());
    dialog->ShowItemList(false);
    EXPECT_FALSE(list->IsDragging());
    PumpEvents();
  }
  dialog->ShowItemList(true);
  PumpEvents();
  testsupport::Screenshot("item_edit_beetles.png");
  dialog->ShowItemList(false);

  // Another view deletes the current item: the one now at its place shows.
  ASSERT_TRUE(dialog->ShowItem(Data().ItemIdAt(3)));
  const int32_t fourth = Data().ItemIdAt(4);
  ASSERT_TRUE(Data().DeleteItem(dialog->ItemId(), true));
  PumpEvents();
  EXPECT_EQ(dialog->ItemId(), fourth);
  EXPECT_EQ(dialog->NumberField()->GetValue(), "3");

  // A revert closes the editor without a check, a deletion or a box.
  TypeName("");
  ASSERT_TRUE(WxDoc()->RevertDataSet());
  PumpEvents();
  EXPECT_FALSE(EditorOpen());
  EXPECT_EQ(Count(), 6u);
}

TEST_F(ItemEditor, AnIdThatIsNoListedItemOpensTheFirst) {
  // A deleted item, and a character's id left by an image operation.
  const int32_t gone = ItemNamed("Amara aenea");
  ASSERT_TRUE(Data().DeleteItem(gone, true));
  for (int32_t id : {gone, Data().CharacterIdAt(1)}) {
    SCOPED_TRACE(id);
    Data().SetProperty(kPropItemId, id);
    Open(0);
    EXPECT_EQ(dialog->CurrentNumber(), 1u);
    EXPECT_EQ(dialog->NameField()->GetUtf8Text(), "Carabus nemoralis");
    dialog->CloseEditor();
    PumpEvents();
    EXPECT_FALSE(EditorOpen());
  }
}

}  // namespace
}  // namespace nivra::testing
