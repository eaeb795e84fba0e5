// The character editor's "Controls" and "Controlled by" pages on a copy of
// the sample data set, driven as a user would: states are selected,
// buttons pressed, rows double-clicked and dragged; the questions are
// answered by the scripted prompt and the modal dialogs by a dialog script.
#include "chareditors/controls_page_wx.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "chareditors/char_edit_dialog_wx.h"
#include "chareditors/char_edit_view_wx.h"
#include "chareditors/char_editors_install_wx.h"
#include "chareditors/cont_attr_lists_wx.h"
#include "chareditors/cont_attr_rules.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/controlling_desc.h"
#include "store/master_desc.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

using testsupport::DialogScript;

constexpr int kControlsTab = 3;
constexpr int kControlledByTab = 4;

wxTextCtrl* TextFieldOf(wxWindow* w) {
  for (wxWindow* child : w->GetChildren()) {
    if (auto* t = dynamic_cast<wxTextCtrl*>(child))
      return t;
    if (wxTextCtrl* t = TextFieldOf(child))
      return t;
  }
  return nullptr;
}

class ControlsPages : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallCharacterEditors();
    SampleShellTest::InstallLayers();
  }
  void SetUp() override {
    SampleShellTest::SetUp();
    wings = CharacterNamed("hind wings");
    setae = CharacterNamed("setae under the front tarsi");
    ASSERT_NE(wings, 0);
    ASSERT_NE(setae, 0);
  }

  void Open(int32_t charId, int tab) {
    Data().SetProperty(9, charId);
    Data().SetProperty(11, -1);
    auto* view = dynamic_cast<TCharEditView*>(OpenViewByName(WxDoc(), kViewCharEdit));
    ASSERT_NE(view, nullptr);
    dialog = view->Dialog();
    ASSERT_NE(dialog, nullptr);
    PumpEvents();
    dialog->Tabs()->SetSelection(static_cast<size_t>(tab));
    PumpEvents();
    controls = dialog->ControlsPage();
    controlling = dialog->ControllingPage();
  }
  void ShowTab(int tab) {
    dialog->Tabs()->SetSelection(static_cast<size_t>(tab));
    PumpEvents();
  }
  static void Send(wxWindow* w, wxEventType type, int row = 0) {
    wxCommandEvent e(type, w->GetId());
    e.SetEventObject(w);
    e.SetInt(row);
    w->GetEventHandler()->ProcessEvent(e);
    PumpEvents();
  }
  // The states of the controls page's list selected as a click would leave
  // them.
  void SelectStates(std::vector<int> rows) {
    TNivraStateDragList* list = controls->StateList();
    list->DeselectAll();
    for (int r : rows)
      list->Select(static_cast<size_t>(r));
    Send(list, wxEVT_LISTBOX);
  }
  void PickAttribute(int row) {
    controls->Combo()->SetSelection(row);
    Send(controls->Combo(), wxEVT_COMBOBOX, row);
  }
  void Press(wxButton* b) { Send(b, wxEVT_BUTTON); }
  void DoubleClick(wxVListBox* list, int row) {
    Focus(list);
    list->SetSelection(row);
    Send(list, wxEVT_LISTBOX, row);
    Send(list, wxEVT_LISTBOX_DCLICK, row);
  }
  // The focus arriving at a list, as the page learns of it.
  static void Focus(wxWindow* list) {
    wxFocusEvent e(wxEVT_SET_FOCUS, list->GetId());
    e.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(e);
    PumpEvents();
  }
  // Drags row `row` of `from` and drops it in the middle of `onto`.
  static void Drag(TDragList* from, int row, wxWindow* onto) {
    const int h = from->RowHeight();
    const wxPoint start(10, row * h + h / 2);
    SendMouse(from, wxEVT_LEFT_DOWN, start, true);
    SendMouse(from, wxEVT_MOTION, start + wxPoint(0, 8), true);
    ASSERT_TRUE(from->IsDragging());
    const wxPoint target = from->ScreenToClient(onto->GetScreenRect().GetPosition() +
                                                wxPoint(20, onto->GetSize().y / 2));
    SendMouse(from, wxEVT_MOTION, target, true);
    SendMouse(from, wxEVT_LEFT_UP, target, false);
    PumpEvents();
  }

  std::vector<int32_t> Controlled(int32_t attrId) {
    std::vector<int32_t> ids;
    Data().Controlling(attrId)->GetControlledChars(ids);
    return ids;
  }
  std::vector<int32_t> ControlsOf(int32_t charId) {
    std::vector<int32_t> ids;
    Data().Character(charId)->GetControls(ids);
    return ids;
  }
  std::vector<int32_t> StatesOf(int32_t attrId) {
    std::vector<int32_t> ids;
    Data().Controlling(attrId)->GetStates(ids);
    return ids;
  }
  std::string StoredLabel(int32_t attrId) {
    std::string s;
    Data().Controlling(attrId)->GetLabel(s);
    return s;
  }
  int32_t StateOf(int32_t charId, uint32_t number) {
    return Data().Character(charId)->StateId(number);
  }
  int Applicability(const char* item, int32_t charId) {
    int32_t responsible = 0;
    return Data().IsInapplicable(Data().Item(ItemNamed(item)), Data().Character(charId),
                                 responsible);
  }
  // An attribute of `charId` on its state `number`, made in the data set.
  int32_t MakeAttribute(int32_t charId, uint32_t number, const std::string& label = "") {
    TVOControllingDesc* ca =
        Data().CreateControllingAttribute(charId, {StateOf(charId, number)}, 0, label);
    return ca != nullptr ? ca->UniqueId() : 0;
  }

  int32_t wings = 0;
  int32_t setae = 0;
  TCharEditDialog* dialog = nullptr;
  TControlsPage* controls = nullptr;
  TControllingPage* controlling = nullptr;
};

TEST_F(ControlsPages, DefineAnAttributeAndMakeACharacterDependOnIt) {
  Open(wings, kControlsTab);
  EXPECT_EQ(controls->Combo()->GetCount(), 1u);  // "[new]" only
  EXPECT_EQ(controls->Combo()->RowText(0), "[new]");
  EXPECT_FALSE(controls->DefineButton()->IsEnabled());
  // Each click toggles its state.
  TNivraStateDragList* states = controls->StateList();
  const int h = states->RowHeight();
  for (int row : {1, 0, 0}) {
    SendMouse(states, wxEVT_LEFT_DOWN, wxPoint(10, row * h + h / 2), true);
    SendMouse(states, wxEVT_LEFT_UP, wxPoint(10, row * h + h / 2), false);
    PumpEvents();
  }
  EXPECT_FALSE(states->IsSelected(0));
  EXPECT_TRUE(states->IsSelected(1));
  EXPECT_TRUE(controls->DefineButton()->IsEnabled());
  SelectStates({0, 1});  // every state never defines
  EXPECT_FALSE(controls->DefineButton()->IsEnabled());
  SelectStates({1});
  ASSERT_TRUE(controls->DefineButton()->IsEnabled());

  std::string offered;
  DialogScript script;
  script.Then("TCenteredInputDialog", [&](wxDialog* d) {
    EXPECT_EQ(d->GetTitle(), kLabelTitle);
    offered = TextFieldOf(d)->GetValue().utf8_string();
    testsupport::Click(d, wxID_OK);
  });
  script.Start();
  Press(controls->DefineButton());
  EXPECT_EQ(offered, "hind wings: reduced to stubs");
  ASSERT_EQ(ControlsOf(wings).size(), 1u);
  const int32_t attr = ControlsOf(wings)[0];
  EXPECT_EQ(StoredLabel(attr), "");  // the offered label is generated when shown
  EXPECT_EQ(StatesOf(attr), (std::vector<int32_t>{StateOf(wings, 2)}));
  EXPECT_EQ(controls->CurrentAttributeId(), attr);
  EXPECT_EQ(controls->Combo()->GetSelection(), 0);
  EXPECT_EQ(controls->Combo()->RowText(0), "hind wings: reduced to stubs");
  EXPECT_EQ(controls->DefineButton()->GetLabel(), "Re&define");
  EXPECT_FALSE(controls->DefineButton()->IsEnabled());

  // The character itself cannot be made dependent on its own attribute.
  TNivraCharList* all = controls->CharacterList();
  const int wingsRow = static_cast<int>(Data().CharacterNumber(wings)) - 1;
  const int setaeRow = static_cast<int>(Data().CharacterNumber(setae)) - 1;
  EXPECT_TRUE(all->IsGreyRow(wingsRow));
  DoubleClick(all, wingsRow);
  EXPECT_TRUE(Controlled(attr).empty());

  Drag(all, setaeRow, controls->ControlledList());
  EXPECT_EQ(Controlled(attr), (std::vector<int32_t>{setae}));
  EXPECT_EQ(controls->ControlledIds(), (std::vector<int32_t>{setae}));
  EXPECT_EQ(controls->ControlledList()->GetItemCount(), 1u);
  EXPECT_TRUE(all->IsGreyRow(setaeRow));
  // Coded "reduced to stubs": the setae are inapplicable; coded "fully
  // developed": they are not.
  EXPECT_EQ(Applicability("Carabus nemoralis", setae), kInapplicable);
  EXPECT_NE(Applicability("Cicindela campestris", setae), kInapplicable);
  // A second drag of the same character changes nothing.
  Drag(all, setaeRow, controls->ControlledList());
  EXPECT_EQ(Controlled(attr).size(), 1u);
  PumpEvents();
  EXPECT_EQ(testsupport::Screenshot("char_edit_controls.png"), 0);

  // A double click in the list of dependent characters removes it; the
  // transfer button adds it back from the list of every character.
  DoubleClick(controls->ControlledList(), 0);
  EXPECT_TRUE(Controlled(attr).empty());
  EXPECT_EQ(controls->ControlledList()->GetItemCount(), 0u);
  Focus(all);
  all->SetSelection(setaeRow);
  Send(all, wxEVT_LISTBOX, setaeRow);
  EXPECT_EQ(controls->TransferButton()->GetLabel(), "&<<");
  ASSERT_TRUE(controls->TransferButton()->IsEnabled());
  Press(controls->TransferButton());
  EXPECT_EQ(Controlled(attr), (std::vector<int32_t>{setae}));
  // Dragged back out of the list of dependent characters, it goes.
  Drag(controls->ControlledList(), 0, all);
  EXPECT_TRUE(Controlled(attr).empty());
}

TEST_F(ControlsPages, CyclesAreRefusedAndTheControlledByPageWorksBothWays) {
  const int32_t stubs = MakeAttribute(wings, 2);
  ASSERT_TRUE(Data().AddDependencyById(stubs, Data().Character(setae)));
  Open(setae, kControlsTab);
  SelectStates({1});  // "absent"
  DialogScript script;
  script.Then("TCenteredInputDialog", [](wxDialog* d) { testsupport::Click(d, wxID_OK); });
  script.Start();
  Press(controls->DefineButton());
  ASSERT_EQ(ControlsOf(setae).size(), 1u);
  const int32_t absent = ControlsOf(setae)[0];

  // Hind wings already depend on nothing of the setae, but the setae depend
  // on the hind wings: making the hind wings depend on the setae is refused.
  Prompt().Expect(kCycleCaption, PromptAnswer::kOk);
  DoubleClick(controls->CharacterList(), static_cast<int>(Data().CharacterNumber(wings)) - 1);
  ASSERT_EQ(Prompt().Shown().size(), 1u);
  EXPECT_EQ(Prompt().Shown()[0].text, kCycleText);
  EXPECT_TRUE(Controlled(absent).empty());

  ShowTab(kControlledByTab);
  EXPECT_EQ(controlling->AppliedIds(), (std::vector<int32_t>{stubs}));
  TNivraContAttrList* available = controlling->AvailableList();
  ASSERT_EQ(available->GetItemCount(), 2u);
  EXPECT_EQ(available->RowText(0), "[5,2] hind wings: reduced to stubs");
  EXPECT_TRUE(available->IsGreyRow(0));  // applied already
  EXPECT_TRUE(available->IsGreyRow(1));  // defined on the setae themselves
  PumpEvents();
  EXPECT_EQ(testsupport::Screenshot("char_edit_controlled_by.png"), 0);

  // The attribute of the character itself cannot be added.
  DoubleClick(available, 1);
  EXPECT_FALSE(controlling->TransferButton()->IsEnabled());
  EXPECT_TRUE(Controlled(absent).empty());
  EXPECT_TRUE(controlling->EditButton()->IsEnabled());  // the focus on a selected row

  // Removed by a double click, added back by one in the other list.
  DoubleClick(controlling->AppliedList(), 0);
  EXPECT_FALSE(controlling->EditButton()->IsEnabled());
  EXPECT_TRUE(Controlled(stubs).empty());
  EXPECT_TRUE(controlling->AppliedIds().empty());
  DoubleClick(available, 0);
  EXPECT_EQ(Controlled(stubs), (std::vector<int32_t>{setae}));
  EXPECT_EQ(controlling->AppliedIds(), (std::vector<int32_t>{stubs}));
  EXPECT_FALSE(controlling->TransferButton()->IsEnabled());  // recomputed at once

  // Dragged out of the applied list, the dependency goes; dragged in, back.
  Drag(controlling->AppliedList(), 0, available);
  EXPECT_TRUE(Controlled(stubs).empty());
  Drag(available, 0, controlling->AppliedList());
  EXPECT_EQ(Controlled(stubs), (std::vector<int32_t>{setae}));

  // Alt+Up on the second row moves that attribute to the top of the data set.
  Focus(available);
  available->SetSelection(1);
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = WXK_UP;
  key.m_altDown = true;
  key.SetEventObject(available);
  available->GetEventHandler()->ProcessEvent(key);
  PumpEvents();
  EXPECT_EQ(Data().Master()->controlling(), (std::vector<int32_t>{absent, stubs}));
  EXPECT_EQ(available->GetSelection(), 0);  // the selection follows it
  EXPECT_EQ(controlling->AppliedIds(), (std::vector<int32_t>{stubs}));
}

TEST_F(ControlsPages, DefinitionQuestionsRefuseOrDelete) {
  const int32_t stubs = MakeAttribute(wings, 2);
  const int32_t full = MakeAttribute(wings, 1, "winged");
  Open(wings, kControlsTab);
  ASSERT_EQ(controls->Combo()->GetCount(), 3u);
  ASSERT_EQ(controls->AttributeIds(), (std::vector<int32_t>{stubs, full}));

  // On "[new]", the state of another attribute: asked, No changes nothing.
  PickAttribute(2);
  EXPECT_EQ(controls->CurrentAttributeId(), 0);
  SelectStates({1});
  Prompt().Expect(kStateUsedCaption, PromptAnswer::kNo);
  Press(controls->DefineButton());
  // Yes, then the same states as "stubs": the duplicate question, No.
  Prompt().Expect(kStateUsedCaption, PromptAnswer::kYes);
  Prompt().Expect(kDuplicateCaption, PromptAnswer::kNo);
  Press(controls->DefineButton());
  ASSERT_EQ(Prompt().Shown().size(), 3u);
  EXPECT_EQ(Prompt().Shown()[2].text, DuplicateQuestion("hind wings: reduced to stubs"));
  EXPECT_EQ(ControlsOf(wings).size(), 2u);

  // Redefining "winged" on state 2 without touching the label: only the
  // states change.
  PickAttribute(1);
  EXPECT_EQ(controls->CurrentAttributeId(), full);
  EXPECT_EQ(controls->DefineButton()->GetLabel(), "Re&define");
  SelectStates({1});
  Prompt().Expect(kStateUsedCaption, PromptAnswer::kYes);
  Prompt().Expect(kDuplicateCaption, PromptAnswer::kYes);
  std::string shown;
  DialogScript script;
  script.Then("CONTATTRCHANGE", [&](wxDialog* d) {
    shown = TextFieldOf(d)->GetValue().utf8_string();
    testsupport::Click(d, wxID_OK);
  });
  script.Start();
  Press(controls->DefineButton());
  EXPECT_EQ(shown, "winged");
  EXPECT_EQ(StatesOf(full), (std::vector<int32_t>{StateOf(wings, 2)}));
  EXPECT_EQ(StoredLabel(full), "winged");
  EXPECT_FALSE(controls->DefineButton()->IsEnabled());  // shown as defined again

  // No state selected on "stubs": the deletion question; Yes deletes it.
  PickAttribute(0);
  SelectStates({});
  ASSERT_TRUE(controls->DefineButton()->IsEnabled());
  Prompt().Expect(kDeleteAttributeCaption, PromptAnswer::kYes);
  Press(controls->DefineButton());
  EXPECT_EQ(ControlsOf(wings), (std::vector<int32_t>{full}));
  EXPECT_EQ(controls->AttributeIds(), (std::vector<int32_t>{full}));
  EXPECT_EQ(controls->Combo()->GetCount(), 2u);
  EXPECT_EQ(controls->CurrentAttributeId(), 0);
  EXPECT_EQ(controls->Combo()->GetSelection(), 1);  // "[new]"
}

}  // namespace
}  // namespace nivra::testing
