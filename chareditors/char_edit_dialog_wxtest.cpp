// The character editor as a view of a copy of the sample data set, opened in
// the editor's real shell and driven as a user would; the questions are
// answered by the scripted prompt.
#include "chareditors/char_edit_dialog_wx.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "chareditors/char_edit_rules.h"
#include "chareditors/char_edit_view_wx.h"
#include "chareditors/char_editors_install_wx.h"
#include "chareditors/char_lists_wx.h"
#include "document/item_desc.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/master_desc.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

class CharEditor : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallCharacterEditors();
    SampleShellTest::InstallLayers();
  }
  void TearDown() override {
    Data().RemoveView(&listener);
    SampleShellTest::TearDown();
  }

  // Opens the editor on the character (0: as the document's properties say).
  void Open(int32_t charId, int32_t stateId = -1) {
    if (charId != 0) {
      Data().SetProperty(9, charId);
      Data().SetProperty(11, stateId);
    }
    view = dynamic_cast<TCharEditView*>(OpenViewByName(WxDoc(), kViewCharEdit));
    ASSERT_NE(view, nullptr);
    dialog = view->Dialog();
    ASSERT_NE(dialog, nullptr);
    PumpEvents();
  }
  int Type(int32_t charId) { return Data().Character(charId)->hdr.type; }
  std::string StateText(int32_t charId, uint32_t number) {
    std::string s;
    Data().GetStateTextByNumber(s, charId, number, 0, kTextPlain);
    return s;
  }
  void Focus(wxWindow* w) {
    w->SetFocus();
    PumpEvents();
  }
  void TypeText(const char* text) {
    wxUIActionSimulator sim;
    sim.Text(text);
    PumpEvents();
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    PumpEvents();
  }
  void Click(wxCheckBox* box) {
    box->SetValue(!box->GetValue());
    wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
    e.SetEventObject(box);
    e.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(e);
    PumpEvents();
  }
  void Press(int id) {
    wxWindow* w = wxWindow::FindWindowById(id, dialog);
    ASSERT_NE(w, nullptr);
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
    PumpEvents();
  }
  void EnterNumber(const char* text) {
    dialog->NumberField()->SetValue(text);
    PumpEvents();
  }
  bool EditorOpen() { return OpenViewOf() != nullptr; }
  TCharEditView* OpenViewOf() {
    for (auto node = WxDoc()->GetViews().GetFirst(); node != nullptr; node = node->GetNext())
      if (auto* v = dynamic_cast<TCharEditView*>(static_cast<wxView*>(node->GetData())))
        return v;
    return nullptr;
  }
  uint32_t Count() { return static_cast<uint32_t>(Data().Master()->chars().size()); }

  TCharEditView* view = nullptr;
  TCharEditDialog* dialog = nullptr;
  NoteTaker listener;
};

TEST_F(CharEditor, TypeChangesAskOrRefuseAsTheCodingRequires) {
  struct Case {
    const char* feature;
    int newType;
    const char* caption;
    const char* textPart;
    int expectedType;
  };
  const Case cases[] = {
      {"antenna <number of segments>", kCharReal, kConfirmChangeCaption,
       "Items have been encoded for this character.", kCharReal},
      {"body length", kCharInteger, kConfirmChangeCaption, "contain decimal values", kCharInteger},
      {"upper surface colour", kCharInteger, kTypeChangeFailedCaption,
       "Items are currently encoded for this character.", kCharUnordered},
  };
  Open(CharacterNamed("antenna <number of segments>"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    const int32_t id = CharacterNamed(c.feature);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(dialog->ShowCharacter(id, -1));
    Prompt().Expect(c.caption,
                    c.expectedType == c.newType ? PromptAnswer::kYes : PromptAnswer::kOk);
    dialog->TypeBox()->SetSelection(c.newType - 1);
    dialog->TakeTypeChoice();
    PumpEvents();
    ASSERT_FALSE(Prompt().Shown().empty());
    EXPECT_NE(Prompt().Shown().back().text.find(c.textPart), std::string::npos)
        << Prompt().Shown().back().text;
    EXPECT_EQ(Type(id), c.expectedType);
    // The box shows the type as stored.
    EXPECT_EQ(dialog->TypeBox()->GetSelection(), c.expectedType - 1);
  }
  EXPECT_EQ(dialog->Tabs()->GetPageText(0), "States");
}

TEST_F(CharEditor, FlagChangesAreRefusedOrWarned) {
  const int32_t colour = CharacterNamed("upper surface colour");
  Open(colour);
  // Pterostichus madidus is coded 1/3.
  Prompt().Expect(kExclusiveFailedCaption, PromptAnswer::kOk);
  Click(dialog->ExclusiveBox());
  EXPECT_FALSE(dialog->ExclusiveBox()->GetValue());
  EXPECT_EQ(Data().Character(colour)->hdr.flags & kCharExclusive, 0);
  EXPECT_NE(Prompt().Shown().back().text.find("multiple states"), std::string::npos);

  // An item that lacks the character: mandatory warns once, after the flag is set.
  const int32_t striae = CharacterNamed("elytral striae");
  TVOItemDesc* item = Data().Item(ItemNamed("Pterostichus madidus"));
  Data().DeleteAttribute(item, Data().Character(striae));
  ASSERT_TRUE(dialog->ShowCharacter(striae, -1));
  const bool was = dialog->MandatoryBox()->GetValue();
  if (was) {
    Click(dialog->MandatoryBox());  // off first: no message
    ASSERT_FALSE(dialog->MandatoryBox()->GetValue());
  }
  Prompt().Expect(kMandatoryWarningCaption, PromptAnswer::kOk);
  Click(dialog->MandatoryBox());
  EXPECT_NE(Data().Character(striae)->hdr.flags & kCharMandatory, 0);
  EXPECT_EQ(Prompt().Shown().back().caption, kMandatoryWarningCaption);
}

TEST_F(CharEditor, NumberFieldMovesAppendsAndTheCheckGuardsLeaving) {
  Open(CharacterNamed("habitat"));
  EnterNumber("0");
  EXPECT_EQ(dialog->CurrentNumber(), 1u);
  EXPECT_EQ(dialog->NumberField()->GetValue(), "1");

  const uint32_t count = Count();
  EnterNumber("250");
  EXPECT_EQ(Count(), count + 1);
  EXPECT_EQ(dialog->CurrentNumber(), count + 1);
  EXPECT_EQ(dialog->CurrentType(), kCharUndefined);
  EXPECT_EQ(dialog->TypeBox()->GetValue(), "");
  EXPECT_TRUE(dialog->IsNewCharacter());
  // Its selector row reads "[new]"; the extra row after it is blank.
  bool isNew = false;
  EXPECT_EQ(dialog->CharList()->RowText(static_cast<int>(count), &isNew),
            std::to_string(count + 1) + ". [new]");
  EXPECT_TRUE(isNew);
  EXPECT_EQ(dialog->CharList()->RowText(static_cast<int>(count + 1)), "");

  // Going back to an existing number deletes the empty untyped character
  // without a box.
  EnterNumber("3");
  EXPECT_EQ(Count(), count);
  EXPECT_EQ(dialog->CurrentNumber(), 3u);

  // With a feature typed, the character must get a type first.
  EnterNumber(std::to_string(count + 1).c_str());
  Focus(dialog->Feature());
  TypeText("wing colour");
  Prompt().Expect(kTypeUnknownCaption, PromptAnswer::kOk);
  EnterNumber("2");
  EXPECT_EQ(dialog->CurrentNumber(), count + 1);
  EXPECT_EQ(dialog->NumberField()->GetValue(), std::to_string(count + 1));
  Prompt().Expect(kTypeUnknownCaption, PromptAnswer::kOk);
  dialog->CloseEditor();
  PumpEvents();
  EXPECT_TRUE(EditorOpen());
  // The feature was stored when the check ran.
  std::string f;
  Data().GetCharacterText(f, Data().CharacterIdAt(count + 1), -1, 0, kTextPlain);
  EXPECT_EQ(f, "wing colour");

  // Emptied again, closing deletes it without a box.
  Focus(dialog->Feature());
  dialog->Feature()->SelectAll();
  Key(WXK_DELETE);
  dialog->CloseEditor();
  PumpEvents();
  EXPECT_FALSE(EditorOpen());
  EXPECT_EQ(Count(), count);
}

TEST_F(CharEditor, StatesPageAddsEditsMovesAndDeletesStates) {
  const int32_t colour = CharacterNamed("upper surface colour");
  Open(colour);
  Data().AddView(&listener);
  TStatesPage* page = dialog->StatesPage();
  EXPECT_EQ(page->List()->GetItemCount(), 4u);  // three states and the extra row
  EXPECT_EQ(dialog->Tabs()->GetPageText(0), "States");

  // A drag of state 1 below state 3 moves it there; the row stays selected.
  {
    TNivraStateDragList* list = page->List();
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
    EXPECT_EQ(StateText(colour, 3), "black");
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_EQ(page->Field()->GetUtf8Text(), "black");
    // The extra row cannot be dragged.
    const wxRect r3 = list->GetItemRect(3);
    SendMouse(list, wxEVT_LEFT_DOWN, wxPoint(start.x, r3.y + h / 2), true);
    SendMouse(list, wxEVT_MOTION, wxPoint(start.x, r3.y + h / 2 - 9), true);
    EXPECT_FALSE(list->IsDragging());
    SendMouse(list, wxEVT_LEFT_UP, wxPoint(start.x, r3.y + h / 2 - 9), false);
    PumpEvents();
    // Back where it was, for the steps below.
    Data().MoveState(Data().Character(colour), 3, 1);
    PumpEvents();
  }

  // Typing in the extra row adds state 4; other views read the live text.
  page->List()->SetSelection(3);
  page->ShowSelectedState();
  Focus(page->Field());
  TypeText("bronze");
  EXPECT_EQ(Data().Character(colour)->hdr.stateCount, 4);
  EXPECT_EQ(StateText(colour, 4), "bronze");
  EXPECT_EQ(page->List()->GetSelection(), 3);
  EXPECT_EQ(page->List()->GetItemCount(), 5u);
  ASSERT_FALSE(listener.codes.empty());
  EXPECT_EQ(listener.codes.back(), vnStateTextChanged);
  EXPECT_EQ(listener.senders.back(), page);

  // Enter stores and goes on to the extra row; Shift+Enter goes back.
  Key(WXK_RETURN);
  EXPECT_EQ(page->List()->GetSelection(), 4);
  EXPECT_EQ(page->CurrentState(), -1);
  Key(WXK_RETURN, wxMOD_SHIFT);
  EXPECT_EQ(page->List()->GetSelection(), 3);
  EXPECT_EQ(page->Field()->GetUtf8Text(), "bronze");

  // Typing in a state's text: other views read it at once, stored on leaving.
  page->List()->SetSelection(0);
  page->ShowSelectedState();
  Focus(page->Field());
  page->Field()->SetInsertionPointEnd();
  TypeText("ish");
  EXPECT_EQ(StateText(colour, 1), "blackish");
  EXPECT_EQ(page->List()->RowText(0), "1. blackish");
  Key(WXK_BACK);
  Key(WXK_BACK);
  Key(WXK_BACK);
  page->CommitStateText();

  // "Add" before state 1.
  page->List()->SetSelection(0);
  page->ShowSelectedState();
  Press(kAddStateId);
  EXPECT_EQ(Data().Character(colour)->hdr.stateCount, 5);
  EXPECT_EQ(page->List()->GetSelection(), 0);
  TypeText("pale");
  page->CommitStateText();
  EXPECT_EQ(StateText(colour, 1), "pale");
  EXPECT_EQ(StateText(colour, 2), "black");

  // Alt+Down moves the selected state one place down.
  Focus(page->List());
  Key(WXK_DOWN, wxMOD_ALT);
  EXPECT_EQ(StateText(colour, 2), "pale");

  // "Delete" asks with the state's number and text; Cancel keeps it.
  page->List()->SetSelection(1);
  page->ShowSelectedState();
  Prompt().Expect(kConfirmCaption, PromptAnswer::kCancel);
  Press(kDeleteStateId);
  EXPECT_EQ(Prompt().Shown().back().text, StateDeleteQuestion(2, "pale"));
  EXPECT_EQ(Data().Character(colour)->hdr.stateCount, 5);
  Prompt().Expect(kConfirmCaption, PromptAnswer::kOk);
  Press(kDeleteStateId);
  EXPECT_EQ(Data().Character(colour)->hdr.stateCount, 4);
  EXPECT_EQ(StateText(colour, 1), "black");
  testsupport::Screenshot("char_edit_states.png");
}

TEST_F(CharEditor, ImplicitAndUnits) {
  const int32_t setae = CharacterNamed("setae under the front tarsi");
  Open(setae);
  TStatesPage* page = dialog->StatesPage();
  // On the extra row the box cannot be checked.
  page->List()->SetSelection(2);
  page->ShowSelectedState();
  Click(page->ImplicitBox());
  EXPECT_FALSE(page->ImplicitBox()->GetValue());
  page->List()->SetSelection(1);
  page->ShowSelectedState();
  Click(page->ImplicitBox());
  TVOCharBaseDesc* ch = Data().Character(setae);
  EXPECT_EQ(ch->hdr.implicitState, ch->StateId(2));
  EXPECT_TRUE(page->ImplicitBox()->GetValue());

  // Units: erasing them deletes their state, typing again makes it afresh.
  const int32_t length = CharacterNamed("body length");
  ASSERT_TRUE(dialog->ShowCharacter(length, -1));
  EXPECT_EQ(dialog->Tabs()->GetPageText(0), "Units");
  EXPECT_FALSE(page->List()->IsShown());
  EXPECT_EQ(page->Field()->GetUtf8Text(), "mm");
  testsupport::Screenshot("char_edit_units.png");
  Focus(page->Field());
  page->Field()->SelectAll();
  Key(WXK_DELETE);
  EXPECT_EQ(Data().Character(length)->hdr.stateCount, 0);
  TypeText("cm");
  EXPECT_EQ(Data().Character(length)->hdr.stateCount, 1);
  Focus(dialog->Feature());
  EXPECT_EQ(StateText(length, 1), "cm");
}

TEST_F(CharEditor, NotesStoreOnFocusLossAndNotifyWithThePage) {
  const int32_t habitat = CharacterNamed("habitat");
  Open(habitat);
  Data().AddView(&listener);
  dialog->Tabs()->SetSelection(1);
  PumpEvents();
  TNivraRichEdit* notes = dialog->NotesPage()->Field();
  Focus(notes);
  notes->SelectAll();
  TypeText("dry sandy heath");
  ASSERT_FALSE(listener.codes.empty());
  EXPECT_EQ(listener.codes.back(), vnCharNotesChanged);
  EXPECT_EQ(listener.senders.back(), dialog->NotesPage());
  // The page's own field is not reloaded: the caret stays at the end.
  EXPECT_EQ(notes->GetInsertionPoint(), notes->GetLastPosition());
  Focus(dialog->Feature());
  std::string stored;
  TTextPair pair;
  Data()
      .Character(habitat)
      ->GetTextDesc(pair, &Data(), 0, 0)
      ->GetNotes(stored, kTextPlain, nullptr);
  EXPECT_EQ(stored, "dry sandy heath");
}

TEST_F(CharEditor, FollowsDeletionsElsewhereAndClosesOnRevert) {
  // An id that is no character (an item's name marker) opens on the first.
  Data().SetProperty(9, static_cast<int32_t>(0x80000000u));
  Open(0);
  EXPECT_EQ(dialog->CurrentNumber(), 1u);

  ASSERT_TRUE(dialog->ShowCharacter(Data().CharacterIdAt(3), -1));
  const int32_t fourth = Data().CharacterIdAt(4);
  Data().DeleteCharacter(Data().CharacterIdAt(3), true);
  PumpEvents();
  EXPECT_EQ(dialog->CharacterId(), fourth);
  EXPECT_EQ(dialog->NumberField()->GetValue(), "3");

  // Deleting every character leaves a new untyped one.
  while (Count() > 0 && dialog->CurrentType() != kCharUndefined)
    Data().DeleteCharacter(Data().CharacterIdAt(1), true);
  PumpEvents();
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(dialog->CurrentType(), kCharUndefined);

  // A revert closes the editor without a check, a deletion or a box.
  ASSERT_TRUE(WxDoc()->RevertDataSet());
  PumpEvents();
  EXPECT_FALSE(EditorOpen());
  EXPECT_EQ(Count(), 8u);
}

TEST_F(CharEditor, KeepsItsCaptionWhenTheDataSetTakesANewName) {
  Open(CharacterNamed("body length"));
  auto* child = dynamic_cast<TNivraMDIChild*>(view->GetFrame());
  ASSERT_NE(child, nullptr);
  // A save gives the views the data set's name; the editor's tab keeps its own.
  UpdateViewTitles(WxDoc());
  EXPECT_EQ(child->Caption(), "Character Edit");
}

}  // namespace
}  // namespace nivra::testing
