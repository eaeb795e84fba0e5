// The window parts that the attribute, character and item editors share:
// the drag-list base, the format bar, the state pictures and the
// pending-invalid note.
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "platform/scripted_prompt.h"
#include "shell/command_ids.h"
#include "shell/drag_list_wx.h"
#include "shell/format_bar_wx.h"
#include "shell/pending_invalid_wx.h"
#include "shell/rich_edit_wx.h"
#include "shell/state_icons.h"
#include "shell/state_icons_wx.h"
#include "store/desc_ref.h"
#include "tests/support/window_test_wx.h"

namespace nivra {
namespace {

using nivra::testing::PumpEvents;

// Fifty rows of 20 pixels; notes what the base asks of it.
class TestList : public TDragList {
 public:
  // Rows are 20 pixels high and the frame is 160 pixels high, so only a few of the fifty rows show
  // and the list can scroll.
  explicit TestList(wxWindow* parent) : TDragList(parent, wxID_ANY) { SetItemCount(50); }

  std::vector<std::string> log;
  // When set, every row reports a failure instead of drawing.
  bool failDrawing = false;

 protected:
  void DrawRow(wxDC& dc, const wxRect& r, size_t n) const override {
    if (failDrawing) {
      // Each painted row reports; the base shows only the first report, so several rows over
      // several paints still give one box.
      ReportDrawFailure(TInternalErrorEx("row record not found"));
      return;
    }
    dc.DrawText(wxString::Format("row %d", static_cast<int>(n)), r.x + 2, r.y + 2);
  }
  // Every row is 20 pixels high, which the pixel positions in the tests depend on: unscrolled, row
  // n spans y = 20n to 20n + 19.
  wxCoord OnMeasureItem(size_t) const override { return 20; }
  // Always accepts the drag and logs the row, so the tests can see that a drag began and on which
  // row.
  bool OnBeginDrag(int row, const wxPoint&) override {
    log.push_back("begin " + std::to_string(row));
    return true;
  }
  wxString DragLabel(int row) const override { return wxString::Format("row %d", row); }
  void OnDrop(int dragged, const TDropTarget& t, wxWindow* over, const wxPoint&) override {
    // Logs the dragged row, the target row, "after" when the target is below that row, and whether
    // the pointer was over this list: dropping 2 on the lower half of 5 over the list logs "drop 2
    // on 5 after here".
    log.push_back("drop " + std::to_string(dragged) + " on " + std::to_string(t.row) +
                  (t.after ? " after" : "") + (over == this ? " here" : " elsewhere"));
  }
  void OnCancelDrag(int dragged) override { log.push_back("cancel " + std::to_string(dragged)); }
  void OnMoveKeys(int row, int steps) override {
    log.push_back("move " + std::to_string(row) + " by " + std::to_string(steps));
  }
};

class DragListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame gets a place on screen so that screen points can be matched to the list and to the
    // text control.
    frame = new wxFrame(nullptr, wxID_ANY, "drag list", wxPoint(40, 40), wxSize(300, 160));
    list = new TestList(frame);
    other = new wxTextCtrl(frame, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(list, 1, wxEXPAND);
    // The text control stands to the right of the list, so a point past the list's right edge
    // lands on another window of the program.
    sizer->Add(other, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    frame->Layout();
    // Lets the layout and the first paint happen before a test sends any event.
    PumpEvents();
  }
  void TearDown() override {
    // Destroy only schedules the deletion; pumping lets the frame and its children go before the
    // next test.
    frame->Destroy();
    PumpEvents(2);
  }
  void Mouse(wxEventType type, const wxPoint& p, bool leftDown) {
    testing::SendMouse(list, type, p, leftDown);
  }
  // Presses row `row` and moves far enough to start dragging it.
  void StartDragging(int row) {
    const wxRect r = list->GetItemRect(static_cast<size_t>(row));
    // x = 20 is well inside the list and r.y + 10 is the middle of the row.
    const wxPoint p(20, r.y + 10);
    Mouse(wxEVT_LEFT_DOWN, p, true);
    // Moving 9 pixels keeps the pointer inside the pressed row (10 + 9 = 19, under 20) while going
    // past the few pixels that start a drag.
    Mouse(wxEVT_MOTION, p + wxPoint(0, 9), true);
  }
  void AltKey(int key) {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    // The fields are set by hand and the event is processed at once rather than queued, so each
    // call is one press that arrives before any posted call runs.
    e.m_keyCode = key;
    e.m_altDown = true;
    e.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(e);
  }

  wxFrame* frame = nullptr;
  TestList* list = nullptr;
  wxTextCtrl* other = nullptr;
  // While scope lives, every prompt goes to this scripted prompt, which the tests fill with the
  // answers they expect to be asked for.
  ScriptedPrompt prompt;
  ScopedPrompt scope{prompt};
};

TEST_F(DragListTest, ADragFollowsThePointerAndDropsOnTheTarget) {
  StartDragging(2);
  ASSERT_TRUE(list->IsDragging());
  EXPECT_EQ(list->DraggedRow(), 2);
  EXPECT_TRUE(list->HasCapture());
  // Onto the lower half of row 5: the mark goes below it.
  Mouse(wxEVT_MOTION, wxPoint(20, 5 * 20 + 15), true);
  EXPECT_EQ(list->CurrentDropTarget(), (TDropTarget{5, true}));
  // The boundary below row 5 is 6, since the boundary before row n is n.
  EXPECT_EQ(list->InsertMark(), 6);
  wxWindow* image = list->DragImageWindow();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsShown());
  // The image is one row: the list's client width by the 20-pixel row height.
  EXPECT_EQ(image->GetSize(), wxSize(list->GetClientSize().x, 20));
  // With no indent the text starts with "---", then the label, then "-" up to the width.
  EXPECT_TRUE(list->DragImageText(2, 200).StartsWith("---row 2-"));
  // Beside the list the image hides and there is no target.
  Mouse(wxEVT_MOTION, wxPoint(list->GetClientSize().x + 30, 40), true);
  EXPECT_FALSE(image->IsShown());
  EXPECT_EQ(list->CurrentDropTarget(), TDropTarget{});
  EXPECT_EQ(list->InsertMark(), -1);
  // Coming back inside shows the same window again: outside it was only hidden, not destroyed.
  Mouse(wxEVT_MOTION, wxPoint(20, 5 * 20 + 15), true);
  EXPECT_TRUE(image->IsShown());
  // The release ends the drag and destroys the image, so `image` must not be used after this line.
  Mouse(wxEVT_LEFT_UP, wxPoint(20, 5 * 20 + 15), false);
  EXPECT_FALSE(list->IsDragging());
  EXPECT_FALSE(list->HasCapture());
  EXPECT_EQ(list->DragImageWindow(), nullptr);
  EXPECT_EQ(list->InsertMark(), -1);
  EXPECT_EQ(list->log, (std::vector<std::string>{"begin 2", "drop 2 on 5 after here"}));
  // Dropped beside the list: no target within it.
  list->log.clear();
  StartDragging(1);
  // Released over the text control: there is no target within the list, which the log prints as
  // row -1, and the window under the pointer is not the list, so the log says "elsewhere".
  Mouse(wxEVT_LEFT_UP, wxPoint(list->GetClientSize().x + 30, 40), false);
  EXPECT_EQ(list->log, (std::vector<std::string>{"begin 1", "drop 1 on -1 elsewhere"}));
}

TEST_F(DragListTest, HeldAboveTheListItScrollsOneRowPerTick) {
  // Starting at row 30 leaves rows above to scroll to.
  list->ScrollToRow(30);
  PumpEvents();
  // After the scroll, row 31 is the second row shown, so StartDragging finds it on screen.
  StartDragging(31);
  const size_t top = list->GetVisibleRowsBegin();
  Mouse(wxEVT_MOTION, wxPoint(20, -40), true);  // 40 pixels above: a row every 60 ms
  EXPECT_TRUE(list->IsAutoScrolling());
  // Above the list there is no target, so no mark is shown.
  EXPECT_EQ(list->InsertMark(), -1);
  const wxLongLong start = wxGetLocalTimeMillis();
  // The timer fires only while events are pumped; at 60 ms a row, 700 ms gives about eleven rows,
  // and the bounds below leave room for a slow or busy machine.
  while (wxGetLocalTimeMillis() - start < 700)
    PumpEvents(1);
  const size_t now = list->GetVisibleRowsBegin();
  EXPECT_LT(now, top - 2);   // kept on scrolling while the pointer stayed
  EXPECT_GT(now, top - 20);  // a row per tick, not all at once
  // Back inside: the scrolling stops.
  Mouse(wxEVT_MOTION, wxPoint(20, 30), true);
  EXPECT_FALSE(list->IsAutoScrolling());
  const size_t stopped = list->GetVisibleRowsBegin();
  // Twenty pumps with no motion: once the scrolling has stopped, no further tick may move the
  // list.
  PumpEvents(20);
  EXPECT_EQ(list->GetVisibleRowsBegin(), stopped);
  // Ends the drag before TearDown destroys the frame.
  Mouse(wxEVT_LEFT_UP, wxPoint(20, 30), false);
}

TEST_F(DragListTest, LosingTheMouseCancelsTheDrag) {
  StartDragging(3);
  // y = 100 is inside row 5 of the unscrolled list, so a mark is shown before the mouse is lost.
  Mouse(wxEVT_MOTION, wxPoint(20, 100), true);
  ASSERT_NE(list->InsertMark(), -1);
  // Delivered through the list's handler, as when another window takes the mouse.
  wxMouseCaptureLostEvent lost(list->GetId());
  lost.SetEventObject(list);
  list->GetEventHandler()->ProcessEvent(lost);
  EXPECT_FALSE(list->IsDragging());
  EXPECT_EQ(list->DragImageWindow(), nullptr);
  EXPECT_EQ(list->InsertMark(), -1);
  // Losing the mouse calls OnCancelDrag and never OnDrop.
  EXPECT_EQ(list->log, (std::vector<std::string>{"begin 3", "cancel 3"}));
}

TEST_F(DragListTest, AltArrowsArrivingTogetherMoveOnceByTheirCount) {
  // Alt+arrows act on the selected row, here row 4.
  list->SetSelection(4);
  AltKey(WXK_DOWN);
  AltKey(WXK_DOWN);
  AltKey(WXK_DOWN);
  EXPECT_TRUE(list->log.empty());  // after the keys, not inside them
  PumpEvents();
  // The three presses make one move of 3.
  EXPECT_EQ(list->log, (std::vector<std::string>{"move 4 by 3"}));
  list->log.clear();
  AltKey(WXK_UP);
  AltKey(WXK_DOWN);  // the other way: the pending move is made first
  PumpEvents();
  // The change of direction makes the -1 at once, during the Down press; the 1 waits for the
  // posted call.
  EXPECT_EQ(list->log, (std::vector<std::string>{"move 4 by -1", "move 4 by 1"}));
}

TEST_F(DragListTest, AFailedRowIsReportedOnceAfterThePaint) {
  list->failDrawing = true;
  // Only one "Error" box is scripted; any further box would show up in Unexpected.
  prompt.Expect("Error", PromptAnswer::kOk);
  for (int i = 0; i < 3; ++i) {
    // Refresh and Update force a paint each time round, so the rows fail three times over.
    list->Refresh();
    list->Update();
    PumpEvents();
  }
  // RearmDrawReport is never called here, so only the first failure is shown.
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].text, "row record not found");
  EXPECT_TRUE(prompt.Unexpected().empty());
}

TEST(FormatBarTest, ButtonsFollowTheFocusedFieldsSelection) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "format", wxPoint(40, 40), wxSize(400, 200));
  TRichEdit20* field = nullptr;
  // The getter captures `field` by reference, so the bar sees the field that is created two lines
  // below.
  auto* bar = new TFormatBar(frame, wxID_ANY, [&field]() -> TRichEdit20* { return field; });
  bar->Realize();
  field = new TRichEdit20(frame, wxID_ANY);
  auto* other = new wxTextCtrl(frame, wxID_ANY);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(bar, 0, wxEXPAND);
  sizer->Add(field, 1, wxEXPAND);
  sizer->Add(other, 0, wxEXPAND);
  frame->SetSizer(sizer);
  frame->Show();
  frame->Layout();
  // The bar acts only on the field that has the focus, so the focus is given before the clicks.
  field->SetFocus();
  PumpEvents();
  field->WriteText("ab");
  field->SetSelection(0, 1);
  // Each click is sent as a tool event and followed by UpdateWindowUI, so the buttons' pressed and
  // enabled states are fresh straight after it.
  auto click = [&](int id) {
    wxCommandEvent e(wxEVT_TOOL, id);
    e.SetEventObject(bar);
    bar->GetEventHandler()->ProcessEvent(e);
    bar->UpdateWindowUI();
  };
  click(cmd::kFormatBold);
  click(cmd::kFormatSuperscript);
  // The selected first character is bold now.
  EXPECT_EQ(field->GetEffectState(TTextEffect::kBold), kEffectOn);
  EXPECT_TRUE(bar->GetToolEnabled(cmd::kFormatBold));
  EXPECT_TRUE(bar->GetToolState(cmd::kFormatBold));
  EXPECT_TRUE(bar->GetToolState(cmd::kFormatSuperscript));
  EXPECT_FALSE(bar->GetToolState(cmd::kFormatItalic));
  // A selection only partly bold shows the button pressed too.
  field->SetSelection(0, 2);
  bar->UpdateWindowUI();
  EXPECT_TRUE(bar->GetToolState(cmd::kFormatBold));
  // Subscript takes the place of superscript.
  field->SetSelection(0, 1);
  click(cmd::kFormatSubscript);
  EXPECT_FALSE(bar->GetToolState(cmd::kFormatSuperscript));
  EXPECT_TRUE(bar->GetToolState(cmd::kFormatSubscript));
  // The format changes were recorded, so Undo is enabled.
  EXPECT_TRUE(bar->GetToolEnabled(cmd::kEditUndo));
  click(cmd::kEditUndo);
  // Undoing the subscript brings superscript back on.
  EXPECT_EQ(field->GetEffectState(TTextEffect::kSuperscript), kEffectOn);
  // Without the focus the buttons are off and do nothing.
  other->SetFocus();
  PumpEvents();
  bar->UpdateWindowUI();
  EXPECT_FALSE(bar->GetToolEnabled(cmd::kFormatBold));
  EXPECT_FALSE(bar->GetToolEnabled(cmd::kEditUndo));
  click(cmd::kFormatItalic);
  // Italic stays off: without the focus the click reached no field.
  EXPECT_EQ(field->GetEffectState(TTextEffect::kItalic), kEffectOff);
  frame->Destroy();
  PumpEvents(2);
}

TEST(StateIconsTest, TwentyThreePicturesAndTheirSlashedForms) {
  wxImageList& icons = StateIcons();
  // Each picture has its slashed form kIconCount places after it.
  ASSERT_EQ(icons.GetImageCount(), 2 * kIconCount);
  EXPECT_EQ(icons.GetSize(), wxSize(kStateIconWidth, kStateIconHeight));
  auto image = [&](int i) { return icons.GetBitmap(i).ConvertToImage(); };
  // Counts opaque, strongly red pixels: alpha over 128, red over 200, green and blue under 80.
  auto reddish = [](const wxImage& im) {
    int n = 0;
    for (int y = 0; y < im.GetHeight(); ++y)
      for (int x = 0; x < im.GetWidth(); ++x)
        n += im.HasAlpha() && im.GetAlpha(x, y) > 128 && im.GetRed(x, y) > 200 &&
             im.GetGreen(x, y) < 80 && im.GetBlue(x, y) < 80;
    return n;
  };
  auto same = [](const wxImage& a, const wxImage& b) {
    // Compares the RGB data only, three bytes per pixel; alpha takes no part.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
  };
  // The plain uncoded picture has no red in it, while its slashed form and the slash on its own
  // do.
  EXPECT_EQ(reddish(image(kIconUncoded)), 0);
  EXPECT_GT(reddish(image(kIconUncoded + kIconSlashed)), 5);
  EXPECT_GT(reddish(image(kIconSlash)), 5);
  // The coding states and their radio forms are all told apart.
  for (int a = kIconCoded; a < kIconSlash; ++a)
    for (int b = a + 1; b < kIconSlash; ++b)
      EXPECT_FALSE(same(image(a), image(b))) << a << " and " << b;
  // Outside its drawing a picture is transparent.
  EXPECT_EQ(image(kIconCoded).GetAlpha(0, 0), 0);
  // All of them, three times their size, for a person to look at.
  wxBitmap sheet(kIconCount * (kStateIconWidth + 4), 2 * (kStateIconHeight + 4));
  {
    // Each picture gets 2 pixels of margin on every side; the first row of the sheet holds the
    // plain forms and the second the slashed ones.
    wxMemoryDC dc(sheet);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    for (int i = 0; i < 2 * kIconCount; ++i)
      icons.Draw(i, dc, (i % kIconCount) * (kStateIconWidth + 4) + 2,
                 (i / kIconCount) * (kStateIconHeight + 4) + 2, wxIMAGELIST_DRAW_TRANSPARENT);
  }
  // The PNG handler is added only when none is there yet, so it is never registered twice.
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
    wxImage::AddHandler(new wxPNGHandler);
  wxImage big = sheet.ConvertToImage();
  // Nearest-neighbour scaling keeps each pixel a sharp 3 by 3 block.
  big.Rescale(big.GetWidth() * 3, big.GetHeight() * 3, wxIMAGE_QUALITY_NEAREST);
  // The sheet goes to the build directory; a failed save fails the test.
  EXPECT_TRUE(big.SaveFile(std::string(NIVRA_BINARY_DIR) + "/state_icons.png", wxBITMAP_TYPE_PNG));
}

TEST(PendingInvalidTest, OneControlAtATimeAskedAnywhereOrInsideAWindow) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "pending");
  auto* panel = new wxPanel(frame);
  auto* control = new wxTextCtrl(panel, wxID_ANY);
  auto* second = new wxTextCtrl(frame, wxID_ANY);
  EXPECT_FALSE(IsInvalidPending());
  // Noting succeeds only while no control is waiting.
  EXPECT_TRUE(NotePendingInvalid(control));
  EXPECT_FALSE(NotePendingInvalid(second));  // one waits already
  EXPECT_EQ(PendingInvalidControl(), control);
  // Inside means the noted control is the window or lies under it, so both its panel and the frame
  // count.
  EXPECT_TRUE(IsInvalidPendingInside(panel));
  EXPECT_TRUE(IsInvalidPendingInside(frame));
  EXPECT_FALSE(IsInvalidPendingInside(second));
  // Clearing a control that is not the noted one leaves the note as it is.
  ClearPendingInvalid(second);  // not the noted one
  EXPECT_TRUE(IsInvalidPending());
  ClearPendingInvalid(control);
  EXPECT_FALSE(IsInvalidPending());
  // A noted control that goes takes the note with it.
  EXPECT_TRUE(NotePendingInvalid(second));
  // Deleting the control outright, not through Destroy, drops the note at once.
  delete second;
  EXPECT_FALSE(IsInvalidPending());
  frame->Destroy();
  PumpEvents(2);
}

}  // namespace
}  // namespace nivra
