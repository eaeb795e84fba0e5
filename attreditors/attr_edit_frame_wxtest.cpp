// The attribute text editor and its state list in a minimal host, on a copy
// of the sample data set opened in the editor's real shell, driven with the
// keyboard and the mouse as a user would.
#include "attreditors/attr_edit_frame_wx.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/docmdi.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>

#include "attreditors/attr_editors_install_wx.h"
#include "attreditors/attr_text_rules.h"
#include "attreditors/state_list_wx.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "shell/format_bar_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/pending_invalid_wx.h"
#include "shell/state_icons.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "tests/support/attr_pane_host_wx.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

// What the stand-in of "Character edit" was opened on.
struct CharEditOpening {
  int count = 0;
  int32_t charId = 0;
  int32_t stateId = 0;
};
CharEditOpening g_charEdit;

class StubCharEditView : public wxView {
 public:
  bool OnCreate(wxDocument* doc, long) override {
    TNivraDocument* data = DataSetOf(doc);
    ++g_charEdit.count;
    g_charEdit.charId = *data->GetProperty(kPropCharId);
    g_charEdit.stateId = *data->GetProperty(kPropStateId);
    return true;
  }
  void OnDraw(wxDC*) override {}
  bool OnClose(bool) override { return true; }
};

class AttrEditor : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallAttributeEditors();
    SampleShellTest::InstallLayers();
  }
  void RegisterViewKinds() override {
    RegisterStubViewKind(kViewAttrGrid, [] { return new TAttrPaneHostView(); });
    RegisterStubViewKind(kViewCharEdit, [] { return new StubCharEditView(); });
  }
  void SetUp() override {
    g_charEdit = CharEditOpening{};
    SampleShellTest::SetUp();
    if (HasFatalFailure())
      return;
    view = dynamic_cast<TAttrPaneHostView*>(OpenViewByName(WxDoc(), kViewAttrGrid));
    ASSERT_NE(view, nullptr);
    host = view->Host();
    ASSERT_NE(host, nullptr);
    editor = host->Editor();
    text = editor->TextControl();
    states = editor->StateList();
    madidus = ItemNamed("Pterostichus madidus");
    colour = CharacterNamed("upper surface colour");
    ASSERT_NE(madidus, 0);
    ASSERT_NE(colour, 0);
    host->Select(madidus, colour);
    PumpEvents();
  }

  // The item's attribute for the character as attribute text.
  std::string Stored(int32_t itemId, int32_t charId) {
    TAttribute a;
    if (!Data().Item(itemId)->GetAttribute(a, charId))
      return "(none)";
    TAttrCharRecord info(*Data().Character(charId));
    return a.Format(&info);
  }
  std::string StateText(int32_t charId, uint32_t number) {
    std::string s;
    Data().GetStateTextByNumber(s, charId, number, 0, kTextPlain);
    return s;
  }
  void FocusText() {
    text->SetFocus();
    PumpEvents();
    ASSERT_EQ(wxWindow::FindFocus(), text);
  }
  // Replaces the field's text by typing it.
  void Type(const char* typed) {
    text->SelectAll();
    wxUIActionSimulator sim;
    sim.Text(typed);
    PumpEvents();
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    PumpEvents();
  }
  void ClickAt(wxWindow* w, const wxPoint& client) {
    wxUIActionSimulator sim;
    sim.MouseMove(w->ClientToScreen(client));
    PumpEvents(2);
    sim.MouseClick();
    PumpEvents();
  }
  // A point on the picture (or on the text) of a row of the state list.
  wxPoint RowPoint(int row, bool onIcon) {
    const wxRect r = states->GetItemRect(static_cast<size_t>(row));
    return wxPoint(onIcon ? 10 : r.width / 2, r.y + r.height / 2);
  }
  // A mouse event for the state list, processed at once.
  void Mouse(wxEventType type, const wxPoint& p, bool leftDown) {
    testing::SendMouse(states, type, p, leftDown);
  }

  TAttrPaneHostView* view = nullptr;
  TAttrPaneHost* host = nullptr;
  TAttributeEditFrame* editor = nullptr;
  TNivraRichEdit* text = nullptr;
  TNivraStateList* states = nullptr;
  int32_t madidus = 0;
  int32_t colour = 0;
};

TEST_F(AttrEditor, ShowsTheAttributeAndTheStatesAndTakesAScreenshot) {
  EXPECT_EQ(text->GetValue(), "1/3");
  EXPECT_TRUE(text->IsEditable());
  EXPECT_EQ(editor->ToolBar()->GetName(), kEditControlsName);
  EXPECT_EQ(editor->DirectionChoice()->GetString(0), "Characters");
  EXPECT_EQ(editor->DirectionChoice()->GetString(1), "Taxa");
  EXPECT_FALSE(editor->IsTaxaMode());
  ASSERT_EQ(states->GetItemCount(), 3u);
  EXPECT_EQ(states->RowText(0), "1. black");
  EXPECT_EQ(states->RowText(1), "2. metallic green");
  EXPECT_EQ(states->RowIcon(0), kIconCoded);
  EXPECT_EQ(states->RowIcon(1), kIconUncoded);
  EXPECT_EQ(states->RowIcon(2), kIconCoded);
  EXPECT_EQ(states->GetSelIndex(), 0);
  // The field has two thirds of the width.
  const int width = editor->Splitter()->GetClientSize().x;
  EXPECT_NEAR(editor->Splitter()->GetSashPosition(), width * 0.67, width * 0.05);
  // Without an item the field is empty and read-only; other types show one
  // row with their letter.
  editor->SetCurrent(nullptr, Data().Character(CharacterNamed("body length")));
  EXPECT_FALSE(text->IsEditable());
  EXPECT_EQ(text->GetValue(), "");
  ASSERT_EQ(states->GetItemCount(), 1u);
  EXPECT_EQ(states->RowIcon(0), kCharReal);
  EXPECT_EQ(states->RowText(0), "mm");
  EXPECT_EQ(states->GetSelIndex(), -1);
  host->Select(madidus, colour);
  PumpEvents(10);
  EXPECT_EQ(testsupport::Screenshot("attr_editor_states.png"), 0);
}

TEST_F(AttrEditor, EnterStoresTheTextAndAsksTheHostToMove) {
  FocusText();
  Type("2/3");
  EXPECT_TRUE(text->IsModified());
  Key(WXK_RETURN);
  EXPECT_EQ(Stored(madidus, colour), "2/3");
  ASSERT_EQ(host->moves.size(), 1u);
  EXPECT_EQ(host->moves[0], std::make_pair(false, false));  // along the characters
  EXPECT_EQ(wxWindow::FindFocus(), text);
  EXPECT_EQ(editor->CharacterId(), CharacterNamed("elytral striae"));
  // Down the items, backwards with Shift.
  editor->SetTaxaMode(true);
  Key(WXK_RETURN, wxMOD_SHIFT);
  ASSERT_EQ(host->moves.size(), 2u);
  EXPECT_EQ(host->moves[1], std::make_pair(true, true));
  EXPECT_EQ(editor->ItemId(), ItemNamed("Nebria brevicollis"));
  // Typing that starts in the host goes on in the field.
  host->Items()->SetFocus();
  PumpEvents();
  editor->StartTyping('U');
  PumpEvents();
  EXPECT_EQ(wxWindow::FindFocus(), text);
  EXPECT_TRUE(text->GetValue().Contains("U"));
  // Ctrl+Enter breaks the line and stays.
  Key(WXK_END);
  Key(WXK_RETURN, wxMOD_CONTROL);
  EXPECT_EQ(host->moves.size(), 2u);
  EXPECT_TRUE(text->IsModified());
  EXPECT_NE(text->RtfToText().find("\\line"), std::string::npos);
}

TEST_F(AttrEditor, StoringDoesNotReloadTheFieldAndNonAsciiCommentsSurvive) {
  // A comment in Windows-1252 and beyond, as the stored form has it.
  const int32_t amara = ItemNamed("Amara aenea");
  ASSERT_TRUE(Data().SetAttributeText(Data().Item(amara), Data().Character(colour),
                                      "2<caf\\'e9 \\u937\\'3f>"));
  const std::string before = Stored(amara, colour);
  host->Select(amara, colour);
  EXPECT_EQ(text->GetValue(), wxString::FromUTF8("2<caf\xC3\xA9 \xCE\xA9>"));
  FocusText();
  text->SetInsertionPoint(1);
  Key('x');
  Key(WXK_BACK);
  EXPECT_TRUE(text->IsModified());
  EXPECT_EQ(text->GetInsertionPoint(), 1);
  ASSERT_TRUE(editor->CommitForSave());
  EXPECT_FALSE(text->IsModified());
  EXPECT_EQ(Stored(amara, colour), before);
  EXPECT_EQ(text->GetInsertionPoint(), 1);  // the field was not loaded again
  // A text character's text is stored as a comment; "U" as the mark.
  const int32_t habitat = CharacterNamed("habitat");
  host->Select(amara, habitat);
  EXPECT_EQ(text->GetValue(), "dry open ground");
  FocusText();
  Type("U");
  ASSERT_TRUE(editor->CommitForSave());
  EXPECT_EQ(Stored(amara, habitat), "U");
  Type("sandy \\ places  ");
  ASSERT_TRUE(editor->CommitForSave());
  std::string stored;
  Data().Item(amara)->GetAttributeText(stored, habitat, kTextPlain, nullptr, 0);
  EXPECT_EQ(stored, "sandy \\ places");
}

TEST_F(AttrEditor, AnInvalidTextIsReportedKeepsTheFocusAndIsNotStored) {
  FocusText();
  Type("7");
  Prompt().Expect(kAttrErrorCaption, PromptAnswer::kOk);
  ClickAt(host->Items(), wxPoint(10, 10));
  PumpEvents(10);
  ASSERT_EQ(Prompt().Shown().size(), 1u);
  EXPECT_EQ(Prompt().Shown()[0].text,
            "The attribute you have been editing is not valid:\n"
            "An invalid state number was detected near character position 1.\n\n"
            "Please correct this error before continuing");
  EXPECT_EQ(wxWindow::FindFocus(), text);
  EXPECT_TRUE(text->IsModified());
  EXPECT_EQ(text->GetValue(), "7");
  EXPECT_EQ(Stored(madidus, colour), "1/3");
  EXPECT_FALSE(IsInvalidPending());

  // A click on a state while the text is invalid codes nothing.
  Prompt().Expect(kAttrErrorCaption, PromptAnswer::kOk);
  ClickAt(states, RowPoint(1, true));
  PumpEvents(10);
  EXPECT_EQ(Prompt().Shown().size(), 2u);
  EXPECT_EQ(Stored(madidus, colour), "1/3");
  EXPECT_EQ(wxWindow::FindFocus(), text);

  // Saving is refused without a storage error, and writes nothing.
  const std::string file = ReadWholeFile(DataSetPath());
  EXPECT_TRUE(WxDoc()->IsModified());  // the typing counts as a change
  Prompt().Expect(kAttrErrorCaption, PromptAnswer::kOk);
  EXPECT_FALSE(Shell().Manager()->SaveDocument(WxDoc()));
  PumpEvents(10);
  EXPECT_EQ(Prompt().Shown().size(), 3u);
  EXPECT_EQ(ReadWholeFile(DataSetPath()), file);
  EXPECT_EQ(wxWindow::FindFocus(), text);

  // Corrected, the save stores the typing first.
  Type("2");
  ASSERT_TRUE(Shell().Manager()->SaveDocument(WxDoc()));
  EXPECT_EQ(Stored(madidus, colour), "2");
  EXPECT_NE(ReadWholeFile(DataSetPath()), file);
  EXPECT_FALSE(WxDoc()->IsModified());
}

TEST_F(AttrEditor, AClickOnAStatesBoxCodesItThroughTheDocument) {
  ClickAt(states, RowPoint(1, true));
  EXPECT_EQ(Stored(madidus, colour), "1/2/3");
  EXPECT_EQ(text->GetValue(), "1/2/3");  // reloaded: the list changed it
  EXPECT_EQ(states->RowIcon(1), kIconCoded);
  ClickAt(states, RowPoint(0, true));
  EXPECT_EQ(Stored(madidus, colour), "2/3");
  // A click on the text only selects.
  ClickAt(states, RowPoint(0, false));
  EXPECT_EQ(Stored(madidus, colour), "2/3");
  EXPECT_EQ(states->GetSelIndex(), 0);
  // Space toggles the selected state.
  Key(WXK_SPACE);
  EXPECT_EQ(Stored(madidus, colour), "1/2/3");
}

TEST_F(AttrEditor, AnExclusiveCharacterShowsRadioButtons) {
  const int32_t striae = CharacterNamed("elytral striae");
  int reason = 0;
  ASSERT_TRUE(Data().ToggleCharacterFlag(Data().Character(striae), 1, reason));
  host->Select(madidus, striae);  // coded 3
  EXPECT_EQ(states->RowIcon(2), kIconCoded + kIconRadioOffset);
  EXPECT_EQ(states->RowIcon(0), kIconUncoded + kIconRadioOffset);
  ClickAt(states, RowPoint(0, true));
  EXPECT_EQ(Stored(madidus, striae), "1");  // the new state alone
}

TEST_F(AttrEditor, AltDownWithARepeatCountMovesTheStateOnce) {
  states->SetFocus();
  states->SetSelIndex(0);
  // Three presses arrive before the move is made: one move by three, which
  // stops at the last state.
  for (int i = 0; i < 3; ++i) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DOWN;
    key.m_altDown = true;
    key.SetEventObject(states);
    states->GetEventHandler()->ProcessEvent(key);
  }
  EXPECT_EQ(StateText(colour, 1), "black");
  PumpEvents();
  EXPECT_EQ(StateText(colour, 1), "metallic green");
  EXPECT_EQ(StateText(colour, 2), "reddish brown");
  EXPECT_EQ(StateText(colour, 3), "black");
  EXPECT_EQ(Stored(madidus, colour), "3/2");  // the same states, renumbered
  EXPECT_EQ(states->GetSelIndex(), 2);        // the moved state stays selected
}

TEST_F(AttrEditor, DraggingState1BelowState3MovesIt) {
  const int h = states->RowHeight();
  const wxPoint start = RowPoint(0, false);
  Mouse(wxEVT_LEFT_DOWN, start, true);
  Mouse(wxEVT_MOTION, start + wxPoint(0, 9), true);
  ASSERT_TRUE(states->IsDragging());
  const wxPoint drop(start.x, states->GetItemRect(2).y + h * 3 / 4);
  Mouse(wxEVT_MOTION, drop, true);
  EXPECT_EQ(states->InsertMark(), 3);  // after the last row
  ASSERT_NE(states->DragImageWindow(), nullptr);
  EXPECT_TRUE(states->DragImageText(0, 200).Contains("---black-"));
  Mouse(wxEVT_LEFT_UP, drop, false);
  PumpEvents();
  EXPECT_FALSE(states->IsDragging());
  EXPECT_EQ(states->InsertMark(), -1);
  EXPECT_EQ(StateText(colour, 3), "black");
  EXPECT_EQ(states->GetSelIndex(), 2);
  // Dropped on itself, nothing moves.
  const wxRect row1 = states->GetItemRect(1);
  const wxPoint top(start.x, row1.y + 1);
  Mouse(wxEVT_LEFT_DOWN, top, true);
  Mouse(wxEVT_MOTION, top + wxPoint(0, row1.height - 3), true);
  ASSERT_TRUE(states->IsDragging());
  EXPECT_EQ(states->InsertMark(), -1);
  Mouse(wxEVT_LEFT_UP, top + wxPoint(0, row1.height - 3), false);
  EXPECT_EQ(StateText(colour, 2), "reddish brown");
}

TEST_F(AttrEditor, ADoubleClickOnAStateOpensCharacterEditOnIt) {
  ClickAt(states, RowPoint(1, false));
  wxMouseEvent dbl(wxEVT_LEFT_DCLICK);
  dbl.SetPosition(RowPoint(1, false));
  states->GetEventHandler()->ProcessEvent(dbl);
  EXPECT_EQ(g_charEdit.count, 1);
  EXPECT_EQ(g_charEdit.charId, colour);
  EXPECT_EQ(g_charEdit.stateId, Data().Character(colour)->StateId(2));
  // Not on the picture, nor for a character without states.
  dbl.SetPosition(RowPoint(1, true));
  states->GetEventHandler()->ProcessEvent(dbl);
  host->Select(madidus, CharacterNamed("habitat"));
  dbl.SetPosition(RowPoint(0, false));
  states->GetEventHandler()->ProcessEvent(dbl);
  EXPECT_EQ(g_charEdit.count, 1);
}

TEST_F(AttrEditor, EscGivesTheFocusBackWhileTheWindowExists) {
  FocusText();
  Key(WXK_ESCAPE);
  EXPECT_EQ(wxWindow::FindFocus(), host->Items());
  ASSERT_TRUE(host->focusReports.size() >= 2u);
  EXPECT_EQ(host->focusReports.back(), std::make_pair(false, static_cast<wxWindow*>(text)));
  // A return window that is gone: Esc does nothing.
  auto* gone = new wxListBox(host, wxID_ANY);
  editor->SetReturnFocus(gone);
  delete gone;
  FocusText();
  Key(WXK_ESCAPE);
  EXPECT_EQ(wxWindow::FindFocus(), text);
}

TEST_F(AttrEditor, ARevertMakesTheViewForgetItsRecordsAndCloseWithoutStoring) {
  // The action-sets window keeps the data set open once the attribute
  // views have closed.
  ASSERT_NE(OpenViewByName(WxDoc(), kViewDirFile), nullptr);
  PumpEvents();
  static_cast<wxMDIChildFrame*>(view->GetFrame())->Activate();
  PumpEvents();
  FocusText();
  Type("2");
  EXPECT_TRUE(editor->HoldsUnstoredText());
  ASSERT_TRUE(WxDoc()->RevertDataSet());
  EXPECT_EQ(editor->ItemId(), 0);
  EXPECT_TRUE(editor->IsClosing());
  PumpEvents(10);
  // The host closed; the data set is as it was saved, and no box came.
  for (auto node = WxDoc()->GetViews().GetFirst(); node != nullptr; node = node->GetNext())
    EXPECT_EQ(dynamic_cast<TAttrPaneHostView*>(static_cast<wxView*>(node->GetData())), nullptr);
  EXPECT_EQ(Stored(madidus, colour), "1/3");
  EXPECT_TRUE(Prompt().Shown().empty());
}

TEST_F(AttrEditor, AFailingLookupWhilePaintingIsReportedOnceAfterThePaint) {
  // A list that nobody tells about the deletion of its character.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "states", wxPoint(600, 50), wxSize(300, 200));
  auto* list = new TNivraStateList(frame, wxID_ANY, &Data());
  frame->Show();
  list->SetCharacter(Data().Character(colour), false);
  PumpEvents();
  ASSERT_TRUE(Data().DeleteCharacter(colour, true));
  Prompt().Expect("Error", PromptAnswer::kOk);
  for (int i = 0; i < 3; ++i) {
    list->Refresh();
    list->Update();
    PumpEvents();
  }
  ASSERT_EQ(Prompt().Shown().size(), 1u);
  EXPECT_NE(Prompt().Shown()[0].text.find("not found"), std::string::npos);
  frame->Destroy();
  PumpEvents();
}

}  // namespace
}  // namespace nivra::testing
