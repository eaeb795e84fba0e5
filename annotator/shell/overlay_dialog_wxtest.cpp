// The overlay property dialog driven as a user would, under Xvfb, over a
// figure window faked by a small site: the checks of OK with their boxes,
// heights in lines, the keyword list, an @units place that follows the
// @enter, and a hotspot's pop-up mark, colour and shape on its outline.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "annotator/core/test_util.h"
#include "annotator/shell/default_properties_dialog_wx.h"
#include "annotator/shell/overlay_dialog_wx.h"
#include "platform/scripted_prompt.h"
#include "tests/support/dialog_script_wx.h"
#include "tests/support/screenshot_wx.h"
#include "tests/support/window_test_wx.h"

namespace kelvarn {
namespace {

using nivra::PromptAnswer;
using nivra::testsupport::Click;
using nivra::testsupport::DialogScript;

// A site over the test's frame with fixed measures (text height 13, image height 400) and fixed
// item, heading and description texts. It records each pen and shape the dialog sends, so tests
// can check what reached the figure.
class FakeSite : public TOverlayDialogSite {
 public:
  explicit FakeSite(wxWindow* window) : window_(window) {}
  wxWindow* SiteWindow() override { return window_; }
  int32_t OverlayTextHeight(int) const override { return 13; }
  wxFont OverlayFont(int) const override { return wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT); }
  int32_t ImageHeight() const override { return 400; }
  int ButtonAlignment() const override { return alignment; }
  std::optional<std::string> ItemText(const TOverlay&) override { return "Carabus"; }
  // A negative number gives nullopt. Otherwise it gives the number, the fixed text and, when the
  // overlay has text, a space and that text: 2 with "(male)" gives "2. elytra striate (male)".
  std::optional<std::string> DescriptionText(const TOverlay& o, int32_t n) override {
    if (n < 0)
      return std::nullopt;
    return std::to_string(n) + ". elytra striate" + (o.text ? " " + *o.text : "");
  }
  std::optional<std::string> HeadingText(const TOverlay&) override { return "Beetles"; }
  std::optional<std::string> KeywordText(const TOverlay& o) override { return o.valueText; }
  // Scans upward from state + 1 and wraps to 1: from 1 it gives 3, and from 3 it finds no free
  // state up to 4 and gives 1. The bool is ignored.
  int32_t NextFreeState(int32_t state, bool) override {
    // States 2 and 4 of 4 have overlays.
    for (int32_t s = state + 1; s <= 4; ++s)
      if (s != 2 && s != 4)
        return s;
    return 1;
  }
  void SetHotspotPen(int32_t linkId, const TOutlinePen& p, bool xorMode, bool redraw) override {
    pens.push_back({linkId, p, xorMode, redraw});
  }
  void SetHotspotShape(int32_t, int32_t shape, bool) override { shapes.push_back(shape); }

  struct Pen {
    int32_t linkId;
    TOutlinePen pen;
    bool xorMode;
    bool redraw;
  };
  std::vector<Pen> pens;
  std::vector<int32_t> shapes;
  int alignment = 0;

 private:
  wxWindow* window_;
};

// A missing control, or one of another type, records a failure naming it and returns null.
template <typename T>
T* Ctrl(wxWindow* d, const char* name) {
  T* c = dynamic_cast<T*>(d->FindWindow(wxXmlResource::GetXRCID(name)));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

wxTextCtrl* Text(wxWindow* d, const char* name) {
  return Ctrl<wxTextCtrl>(d, name);
}

// SetValue alone sends no checkbox event, so the event is built and processed by hand to run the
// dialog's handler as a click would.
void Tick(wxWindow* d, const char* name, bool on) {
  auto* box = Ctrl<wxCheckBox>(d, name);
  box->SetValue(on);
  wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
  e.SetEventObject(box);
  e.SetInt(on);
  box->GetEventHandler()->ProcessEvent(e);
}

// Leaves H as the user's Tab would.
void LeaveH(wxWindow* d) {
  // The event goes straight to H's handler, so the dialog reacts at once without the real focus
  // moving.
  wxFocusEvent e(wxEVT_KILL_FOCUS);
  e.SetEventObject(Text(d, "ID_OL_H"));
  Text(d, "ID_OL_H")->GetEventHandler()->ProcessEvent(e);
}

class OverlayDialogTest : public ::testing::Test {
 protected:
  // The frame is shown so that the modal dialog has a visible parent to disable and enable again.
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "figure", wxPoint(100, 100), wxSize(640, 480));
    frame->Show();
    site = std::make_unique<FakeSite>(frame);
  }
  void TearDown() override {
    EXPECT_TRUE(prompt.Unexpected().empty())
        << prompt.Unexpected().size() << " unexpected: " << prompt.Unexpected().front().text;
    // Destroy on a top-level window is deferred, so the events are pumped to finish it before the
    // next test makes its own frame.
    frame->Destroy();
    nivra::testing::PumpEvents();
  }
  // Runs the dialog on |o| with |steps| against it.
  int Run(TOverlay& o, TOverlayDialogContext context, bool adding,
          std::function<void(wxDialog*)> steps, uint32_t popupColour = 0x80000000) {
    TModifyOLDialog dialog(frame, *site, o, context, adding, popupColour);
    // The steps are started before Run because Run returns only when the dialog closes; the steps
    // act on the open dialog and must end it themselves.
    DialogScript script;
    script.Then("ModifyOLDialog", std::move(steps));
    script.Start();
    const int result = dialog.Run();
    // A modal run disables its parent, so the frame must be enabled again once the dialog has
    // closed.
    EXPECT_TRUE(frame->IsEnabled());
    return result;
  }

  wxFrame* frame = nullptr;
  std::unique_ptr<FakeSite> site;
  // Declared before |scoped|, so it is built first and outlives it. Prompts raised during a test
  // are answered by Expect, recorded in Shown, and checked against unexpected ones in TearDown.
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scoped{prompt};
};

TEST_F(OverlayDialogTest, TypesWithoutAPageEndAtOnce) {
  // No script is started, so for these types Run must return Cancel without showing a dialog, or
  // the test would wait in the modal loop.
  for (int32_t type : {kOverlaySubject, kOverlaySound, kOverlayComment}) {
    TOverlay o;
    o.type = type;
    TModifyOLDialog dialog(frame, *site, o, {}, false, 0x80000000);
    EXPECT_EQ(dialog.Run(), wxID_CANCEL) << type;
  }
}

TEST_F(OverlayDialogTest, StateOverlayChecksAtOk) {
  TOverlay o(kOverlayState, 250, 450, 500, 0, 12, 7);
  o.stateNumber = 2;
  // Queued in the order in which the four refusals below raise them, each answered with OK.
  prompt.Expect("Overlay Error", PromptAnswer::kOk);
  prompt.Expect("Invalid Entry", PromptAnswer::kOk);
  prompt.Expect("Invalid Entry", PromptAnswer::kOk);
  prompt.Expect("Invalid Entry", PromptAnswer::kOk);
  const int result = Run(o, {4, nullptr}, true, [&](wxDialog* d) {
    EXPECT_EQ(d->GetTitle(), "Add overlay: STATE");
    wxTextCtrl* field = Text(d, "ID_OL_FIELD");
    EXPECT_TRUE(field->IsShown());
    EXPECT_TRUE(nivra::testing::PumpEventsUntil([&] { return wxWindow::FindFocus() == field; }));
    EXPECT_EQ(Ctrl<TPreviewBox>(d, "ID_OL_PREVIEW")->Text(), "2. elytra striate");
    // SetValue, unlike ChangeValue, sends a text event, so the overlay's text and the preview
    // follow at once.
    Text(d, "ID_OL_TEXT")->SetValue("(male)");
    EXPECT_EQ(o.text, "(male)");
    EXPECT_EQ(Ctrl<TPreviewBox>(d, "ID_OL_PREVIEW")->Text(), "2. elytra striate (male)");
    // The screenshot is for a person: let the dialog paint first.
    // The preview is a window of its own: wait for its own paint.
    d->Refresh();
    d->Update();
    TPreviewBox* preview = Ctrl<TPreviewBox>(d, "ID_OL_PREVIEW");
    // The count is read before Refresh, so the wait below ends only on a paint that came after it.
    const int paints = preview->PaintCount();
    preview->Refresh();
    EXPECT_TRUE(nivra::testing::PumpEventsUntil([&] { return preview->PaintCount() > paints; }));
    nivra::testing::PumpEvents();
    nivra::testsupport::Screenshot("kv_overlay_dialog.png");

    // Each refusal at OK shows one box and leaves the dialog open for the next attempt.
    field->SetValue("");
    Click(d, wxID_OK);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "A state number MUST be specifed for a \"STATE\" overlay.");
    EXPECT_TRUE(nivra::testing::PumpEventsUntil([&] { return wxWindow::FindFocus() == field; }));
    field->SetValue("4");  // another @state has it
    Click(d, wxID_OK);
    ASSERT_EQ(prompt.Shown().size(), 2u);
    EXPECT_EQ(prompt.Shown()[1].text, "State value is already in use.");
    field->SetValue("5");  // beyond the four states
    Click(d, wxID_OK);
    ASSERT_EQ(prompt.Shown().size(), 3u);
    EXPECT_EQ(prompt.Shown()[2].text, "Value is not in the range 1 to 4.");
    // A text the data set cannot store.
    field->SetValue("2");
    // The state number is valid again, so only the text check can fail here.
    Text(d, "ID_OL_TEXT")->SetValue(wxString::FromUTF8("\xE2\x86\x92"));
    Click(d, wxID_OK);
    ASSERT_EQ(prompt.Shown().size(), 4u);
    EXPECT_EQ(prompt.Shown()[3].text, "Invalid character in input");
    Text(d, "ID_OL_TEXT")->SetValue("male");
    Text(d, "ID_OL_X")->SetValue("300");
    Click(d, wxID_OK);  // its own number again passes
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(o.stateNumber, 2);
  EXPECT_EQ(o.text, "male");
  EXPECT_EQ(o.box().x, 300);
  // The first refusal has its own caption; the three later ones were queued as "Invalid Entry".
  EXPECT_EQ(prompt.Shown()[0].caption, "Overlay Error");
}

TEST_F(OverlayDialogTest, HeightInLinesAndBack) {
  TOverlay o(kOverlayText, 250, 450, 500, 100, 0, 3);
  const int result = Run(o, {}, false, [&](wxDialog* d) {
    EXPECT_EQ(d->GetTitle(), "Modify overlay: TEXT");
    EXPECT_EQ(Ctrl<wxStaticText>(d, "ID_OL_TEXT_LABEL")->GetLabel(), "&Text");
    EXPECT_FALSE(Text(d, "ID_OL_FIELD")->IsShown());
    // A height in lines is kept negated in the box. Ticking turns the height into -3 and shows 3
    // with the unit "lines"; unticking turns it back into pixels, here 105, from the site's
    // measures.
    Tick(d, "ID_OL_LINES", true);
    EXPECT_EQ(o.box().h, -3);
    EXPECT_EQ(Text(d, "ID_OL_H")->GetValue(), "3");
    EXPECT_EQ(Ctrl<wxStaticText>(d, "ID_OL_H_UNIT")->GetLabel(), "lines");
    Tick(d, "ID_OL_LINES", false);
    EXPECT_EQ(o.box().h, 105);
    EXPECT_EQ(Text(d, "ID_OL_H")->GetValue(), "105");
    Tick(d, "ID_OL_LINES", true);
    // A count of lines beyond 50 is refused at OK.
    Text(d, "ID_OL_H")->ChangeValue("60");
    prompt.Expect("Invalid Entry", PromptAnswer::kOk);
    Click(d, wxID_OK);
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text, "Value is not in the range 1 to 50.");
    Text(d, "ID_OL_H")->ChangeValue("2");
    // Leaving H stores the typed count, negated, in the box.
    LeaveH(d);
    EXPECT_EQ(o.box().h, -2);
    Click(d, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(o.flags & kOptHeightInLines, kOptHeightInLines);
}

TEST_F(OverlayDialogTest, UnitsBesideAnEnterShowAndTakeTilde) {
  TOverlay o(kOverlayUnits, 500, 600, 100, 0, 12, 4);
  o.boxes.push_back({kUnset, kUnset, 0, 0});
  // With an @enter in the context an unset place shows as "~", and "~" typed back leaves it unset
  // instead of 0.
  const int result = Run(o, {kContextHasEnter, nullptr}, true, [&](wxDialog* d) {
    EXPECT_EQ(Text(d, "ID_OL_X")->GetValue(), "~");
    EXPECT_EQ(Text(d, "ID_OL_Y")->GetValue(), "~");
    Text(d, "ID_OL_X")->SetValue("~");
    Text(d, "ID_OL_Y")->SetValue("620");
    Click(d, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(o.box().x, kUnset);
  EXPECT_EQ(o.box().y, 620);
  ASSERT_EQ(o.boxes.size(), 2u);  // its x is unset, not 0: it stays
  EXPECT_EQ(o.boxes[1].y, 0);
}

TEST_F(OverlayDialogTest, KeywordList) {
  KeywordList sets;
  // Names are stored trimmed, with inner runs of spaces cut to one, as the list's first entry
  // shows.
  sets.Add("  Large   beetles ");
  sets.Add("Larvae");
  sets.Add("Small beetles");
  TOverlay o(kOverlayKeyword, 250, 450, 500, 0, 12, 5);
  // Holds a quoted phrase that matches regardless of case and the prefix "sm"; each selects one
  // name when the list opens.
  o.valueText = "\"large beetles\" sm";
  const int result = Run(o, {0, &sets}, false, [&](wxDialog* d) {
    auto* list = Ctrl<wxListBox>(d, "ID_OL_KEYWORDS");
    EXPECT_EQ(list->GetString(0), "Large beetles");
    EXPECT_FALSE(list->IsShown());
    // While the list is open the centre box is hidden, and OK and Cancel act on the list, not on
    // the dialog.
    Click(d, "ID_OL_LIST_BUTTON");
    EXPECT_TRUE(list->IsShown());
    EXPECT_FALSE(Ctrl<wxCheckBox>(d, "ID_OL_CENTRE")->IsShown());
    wxArrayInt selected;
    list->GetSelections(selected);
    EXPECT_EQ(selected.size(), 2u);
    // In this multiple-selection list SetSelection adds Larvae to the two names already chosen.
    list->SetSelection(1);
    Click(d, wxID_OK);  // accepts the list only
    EXPECT_FALSE(list->IsShown());
    EXPECT_TRUE(Ctrl<wxCheckBox>(d, "ID_OL_CENTRE")->IsShown());
    // Accepting writes the chosen names in list order and quotes each name that holds a space.
    EXPECT_EQ(Text(d, "ID_OL_FIELD")->GetValue(), "\"Large beetles\" Larvae \"Small beetles\"");
    // "La" begins two names: nothing selected; Cancel closes the list only.
    Text(d, "ID_OL_FIELD")->SetValue("La");
    Click(d, "ID_OL_LIST_BUTTON");
    list->GetSelections(selected);
    EXPECT_TRUE(selected.empty());
    Click(d, wxID_CANCEL);
    EXPECT_FALSE(list->IsShown());
    EXPECT_EQ(Text(d, "ID_OL_FIELD")->GetValue(), "La");
    Text(d, "ID_OL_FIELD")->SetValue("");
    // An empty keyword is refused at OK with one box; the Cancel after it ends the dialog, since
    // the list is closed.
    prompt.Expect("Overlay Error", PromptAnswer::kOk);
    Click(d, wxID_OK);
    Click(d, wxID_CANCEL);
  });
  EXPECT_EQ(result, wxID_CANCEL);
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text, "A keyword string MUST be specifed for a \"KEYWORD\" overlay.");
}

TEST_F(OverlayDialogTest, HotspotPopUpColourAndShape) {
  TOverlay o(kOverlayPlacing, 400, 400, 200, 200, 0, 9);
  // The box's own colour 0x00FF00 sits in the low bits of its flags, beside the hotspot, pop-up
  // and own-colour bits.
  o.box().flags = kBoxHotspot | kBoxPopup | kBoxOwnColour | 0x00FF00;
  o.box().shape = kShapeRectangle;
  o.stateNumber = 3;
  // Every colour choice in this test gives 0x0000FF; the earlier chooser is restored once Run
  // returns.
  const auto previous = SetColourChooser([](wxWindow*, uint32_t) { return 0x0000FFu; });
  const int result = Run(
      o, {kOverlayState, nullptr}, false,
      [&](wxDialog* d) {
        EXPECT_EQ(d->GetTitle(), "Modify hotspot (State: 3)");
        EXPECT_EQ(Ctrl<wxCheckBox>(d, "ID_OL_CENTRE")->GetLabel(), "&Pop up");
        // This box follows kBoxOwnColour in the flags, as unticking it below shows.
        EXPECT_TRUE(Ctrl<wxCheckBox>(d, "ID_OL_COMMENTS")->GetValue());
        EXPECT_FALSE(Text(d, "ID_OL_TEXT")->IsShown());
        EXPECT_TRUE(Ctrl<wxRadioButton>(d, "ID_OL_RECTANGLE")->GetValue());
        // Unticking "Pop up" hides the colour controls and gives the stock pen.
        Tick(d, "ID_OL_CENTRE", false);
        EXPECT_FALSE(Ctrl<wxCheckBox>(d, "ID_OL_COMMENTS")->IsShown());
        EXPECT_FALSE(Ctrl<wxButton>(d, "ID_OL_COLOUR")->IsShown());
        ASSERT_EQ(site->pens.size(), 1u);
        EXPECT_EQ(site->pens[0].linkId, 9);
        EXPECT_EQ(site->pens[0].pen, (TOutlinePen{*wxBLACK, 1}));
        EXPECT_FALSE(site->pens[0].xorMode);
        EXPECT_FALSE(site->pens[0].redraw);  // a rectangle
        // Ticking it again takes the settings' red.
        Tick(d, "ID_OL_CENTRE", true);
        EXPECT_TRUE(Ctrl<wxButton>(d, "ID_OL_COLOUR")->IsShown());
        // The pop-up colour given to Run replaces the box's own 0x00FF00 in the colour bits, and
        // the pen widens to 2.
        EXPECT_EQ(o.box().flags & kBoxColourMask, 0x0000FFu);
        EXPECT_EQ(site->pens.back().pen, (TOutlinePen{*wxRED, 2}));
        // Clearing own colour makes the outline pen draw in xor mode.
        Tick(d, "ID_OL_COMMENTS", false);
        EXPECT_EQ(o.box().flags & kBoxOwnColour, 0u);
        EXPECT_TRUE(site->pens.back().xorMode);
        Click(d, "ID_OL_COLOUR");  // disabled, but the chooser still answers
        EXPECT_NE(o.box().flags & kBoxOwnColour, 0u);
        auto* ellipse = Ctrl<wxRadioButton>(d, "ID_OL_ELLIPSE");
        // SetValue sends no radio event, so the event is processed by hand as in Tick.
        ellipse->SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, ellipse->GetId());
        e.SetEventObject(ellipse);
        ellipse->GetEventHandler()->ProcessEvent(e);
        EXPECT_EQ(site->shapes, std::vector<int32_t>{kShapeEllipse});
        Click(d, wxID_CANCEL);
      },
      0x000000FF);
  SetColourChooser(previous);
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(o.box().shape, kShapeEllipse);  // the copy holds it; the caller discards it
}

TEST_F(OverlayDialogTest, DefaultPropertiesSaveAndRestore) {
  testing::TempDir dir;
  const std::string file = dir.File("nivra.ini");
  // Each save must keep this [Programs] section as written.
  dir.Write("nivra.ini", "[Programs]\nZUKQW=/opt/zuk\n");
  uint32_t flags = 12;
  uint32_t colour = 0x80000000;
  const auto previous = SetColourChooser([](wxWindow*, uint32_t) { return 0x0000FFu; });
  TDefaultPropertiesDialog dialog(frame, &flags, &colour, file);
  dialog.Load(true);  // no settings yet: the first-start values
  EXPECT_EQ(flags, 12u);
  EXPECT_EQ(colour, 0x80000000u);
  DialogScript script;
  script.Then("DefaultPropertiesDialog", [&](wxDialog* d) {
    EXPECT_EQ(d->GetTitle(), "Default properties");
    EXPECT_FALSE(Ctrl<wxButton>(d, "ID_DP_COLOUR")->IsShown());
    // Ticking custom shows the colour button, which then takes the chooser's 0x0000FF.
    Tick(d, "ID_DP_CUSTOM", true);
    EXPECT_TRUE(Ctrl<wxButton>(d, "ID_DP_COLOUR")->IsShown());
    Click(d, "ID_DP_COLOUR");
    Click(d, "ID_DP_SAVE");
    EXPECT_NE(dir.Read("nivra.ini").find("PopupColour=000000FF"), std::string::npos);
    // Unticking keeps the chosen low bits and sets the top bit again, so 000000FF is saved as
    // 800000FF.
    Tick(d, "ID_DP_CUSTOM", false);
    Click(d, "ID_DP_SAVE");
    const std::string text = dir.Read("nivra.ini");
    EXPECT_NE(text.find("PopupColour=800000FF"), std::string::npos);
    EXPECT_NE(text.find("[Programs]\nZUKQW=/opt/zuk\n"), std::string::npos);
    Tick(d, "ID_DP_CUSTOM", true);
    // Restore unticks custom and hides the button, undoing the tick just made.
    Click(d, "ID_DP_RESTORE");
    EXPECT_FALSE(Ctrl<wxCheckBox>(d, "ID_DP_CUSTOM")->GetValue());
    EXPECT_FALSE(Ctrl<wxButton>(d, "ID_DP_COLOUR")->IsShown());
    // Ticking OMIT disables COMMENTS, and OK then adds kOptNoDataText to the flags.
    Tick(d, "ID_DP_OMIT", true);
    EXPECT_FALSE(Ctrl<wxCheckBox>(d, "ID_DP_COMMENTS")->IsEnabled());
    Click(d, wxID_OK);
  });
  script.Start();
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  SetColourChooser(previous);
  EXPECT_EQ(flags, 12u | kOptNoDataText);
  EXPECT_EQ(colour, 0x800000FFu);

  // A file whose folder cannot be made: the box names it, nothing counts as
  // saved.
  dir.Write("taken", "x");
  TDefaultPropertiesDialog failing(frame, &flags, &colour, dir.File("taken") + "/nivra.ini");
  prompt.Expect("KELVARON", PromptAnswer::kOk);
  EXPECT_FALSE(failing.Save());
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_NE(prompt.Shown()[0].text.find(dir.File("taken") + "/nivra.ini"), std::string::npos);
  EXPECT_FALSE(failing.SettingsPresent());
}

}  // namespace
}  // namespace kelvarn
