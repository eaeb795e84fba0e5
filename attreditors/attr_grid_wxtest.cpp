// The attribute grid view on a copy of the sample data set, opened in the
// editor's real shell from the View menu and driven as a user would.
#include "attreditors/attr_grid_wx.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <vector>

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/attr_editors_install_wx.h"
#include "attreditors/grid_frame_wx.h"
#include "attreditors/grid_print_wx.h"
#include "attreditors/nivra_data_source_wx.h"
#include "document/char_record_attr.h"
#include "document/doc_properties.h"
#include "document/item_desc.h"
#include "shell/command_ids.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/popup_menu_wx.h"
#include "shell/printing_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "tests/support/sample_shell_wx.h"
#include "tests/support/screenshot_wx.h"

namespace nivra::testing {
namespace {

// What the stand-ins of the item and character editors were opened on.
struct EditorOpenings {
  int items = 0;
  int characters = 0;
  int32_t itemId = 0;
  int32_t charId = 0;
};
EditorOpenings g_opened;

class StubEditView : public wxView {
 public:
  explicit StubEditView(bool item) : item_(item) {}
  bool OnCreate(wxDocument* doc, long) override {
    TNivraDocument* data = DataSetOf(doc);
    if (item_) {
      ++g_opened.items;
      g_opened.itemId = *data->GetProperty(kPropItemId);
    } else {
      ++g_opened.characters;
      g_opened.charId = *data->GetProperty(kPropCharId);
    }
    return true;
  }
  void OnDraw(wxDC*) override {}
  bool OnClose(bool) override { return true; }

 private:
  bool item_;
};

class AttrGridTest : public SampleShellTest {
 protected:
  void InstallLayers() override {
    InstallAttributeEditors();
    SampleShellTest::InstallLayers();
  }
  void RegisterViewKinds() override {
    RegisterStubViewKind(kViewItemEdit, [] { return new StubEditView(true); });
    RegisterStubViewKind(kViewCharEdit, [] { return new StubEditView(false); });
  }
  void SetUp() override {
    g_opened = EditorOpenings{};
    SampleShellTest::SetUp();
    if (HasFatalFailure())
      return;
    // The View menu's command, as the user picks it.
    wxCommandEvent pick(wxEVT_MENU, cmd::kViewAttrGrid);
    Shell().Frame()->GetEventHandler()->ProcessEvent(pick);
    PumpEvents();
    for (wxView* v : WxDoc()->GetViewsVector())
      if (auto* g = dynamic_cast<TAttrGridView*>(v))
        view = g;
    ASSERT_NE(view, nullptr) << "the grid did not open from the View menu";
    frame = view->Frame();
    ASSERT_NE(frame, nullptr);
    grid = frame->Grid();
    editor = frame->Editor();
    madidus = ItemNamed("Pterostichus madidus");
    problematicus = ItemNamed("Carabus problematicus");
    colour = CharacterNamed("upper surface colour");
    setae = CharacterNamed("setae under the front tarsi");
    wings = CharacterNamed("hind wings");
    pronotum = CharacterNamed("pronotum shape");
    length = CharacterNamed("body length");
    nebria = ItemNamed("Nebria brevicollis");
    ASSERT_TRUE(madidus && problematicus && nebria && colour && setae && wings && pronotum &&
                length);
  }

  int Row(int32_t itemId) { return static_cast<int>(Data().ItemNumber(itemId)) - 1; }
  int Col(int32_t charId) { return static_cast<int>(Data().CharacterNumber(charId)) - 1; }
  TGridCell Cell(int row, int col) {
    TGridCell cell;
    grid->Source()->Cell(col, row, cell);
    return cell;
  }
  // "Hind wings: reduced to stubs" makes the pronotum shape inapplicable
  // (Pterostichus madidus has reduced wings).
  void AddControllingAttribute() {
    TVOControllingDesc* ca =
        Data().CreateControllingAttribute(wings, {Data().GetStateId(wings, 2)}, 0, "");
    ASSERT_NE(ca, nullptr);
    ASSERT_TRUE(Data().AddDependency(ca, Data().Character(pronotum)));
    PumpEvents();
  }
  void FocusGrid() {
    grid->GetGridWindow()->SetFocus();
    PumpEvents();
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    PumpEvents();
  }
  std::string Stored(int32_t itemId, int32_t charId) {
    TAttribute a;
    if (!Data().Item(itemId)->GetAttribute(a, charId))
      return "(none)";
    TAttrCharRecord info(*Data().Character(charId));
    return a.Format(&info);
  }
  // A mouse event on a heading window at `p`, the given buttons held.
  void LabelMouse(bool columns, wxEventType type, const wxPoint& p, bool left, bool right) {
    wxWindow* w = columns ? grid->GetGridColLabelWindow() : grid->GetGridRowLabelWindow();
    wxMouseEvent e(type);
    e.SetPosition(p);
    e.m_leftDown = left;
    e.m_rightDown = right;
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
  }
  // A point inside column `col`'s heading, `fraction` of its width across.
  wxPoint ColumnPoint(int col, double fraction) {
    const wxRect r = grid->CellToRect(0, col);
    int x = 0, y = 0;
    grid->CalcScrolledPosition(r.x, 0, &x, &y);
    return wxPoint(x + static_cast<int>(r.width * fraction), grid->GetColLabelSize() / 2);
  }
  wxPoint RowPoint(int row) {
    const wxRect r = grid->CellToRect(row, 0);
    int x = 0, y = 0;
    grid->CalcScrolledPosition(0, r.y, &x, &y);
    return wxPoint(grid->GetRowLabelSize() / 2, y + r.height / 2);
  }

  TAttrGridView* view = nullptr;
  TGridFrame* frame = nullptr;
  TAttrGrid* grid = nullptr;
  TAttributeEditFrame* editor = nullptr;
  int32_t madidus = 0, problematicus = 0, nebria = 0;
  int32_t colour = 0, setae = 0, wings = 0, pronotum = 0, length = 0;
};

TEST_F(AttrGridTest, OpensOnTheFirstCellWithHeadingsAndTheImplicitStateInGrey) {
  EXPECT_EQ(grid->GetNumberRows(), 6);
  EXPECT_EQ(grid->GetNumberCols(), 8);
  EXPECT_EQ(grid->GetGridCursorRow(), 0);
  EXPECT_EQ(grid->GetGridCursorCol(), 0);
  EXPECT_EQ(editor->ItemId(), Data().ItemIdAt(1));
  EXPECT_EQ(editor->CharacterId(), Data().CharacterIdAt(1));
  EXPECT_NE(grid->CurrentFocusStyle(), TAttrGrid::FocusStyle::kBlack);
  // No controlling attribute yet: the implicit "1" in grey.
  const TGridCell implicit = Cell(Row(problematicus), Col(setae));
  EXPECT_EQ(implicit.text, "1");
  ASSERT_TRUE(implicit.textColour.has_value());
  EXPECT_EQ(*implicit.textColour, kImplicitText);
  EXPECT_EQ(grid->Source()->GetValue(Row(madidus), -1), "Pterostichus madidus");
  EXPECT_EQ(grid->Source()->GetValue(-1, Col(colour)), "upper surface colour");
  EXPECT_EQ(grid->Source()->GetValue(-2, Col(colour)), "2");
}

TEST_F(AttrGridTest, TypingStartsTheEditorAndEnterStoresAndMovesAsTheDirectionSays) {
  ASSERT_TRUE(Data().DeleteAttribute(Data().Item(madidus), Data().Character(length)));
  ASSERT_TRUE(grid->GoTo(Row(madidus), Col(length)));
  FocusGrid();
  EXPECT_EQ(grid->CurrentFocusStyle(), TAttrGrid::FocusStyle::kBlack);
  Key('5');
  EXPECT_EQ(wxWindow::FindFocus(), editor->TextControl());
  EXPECT_EQ(editor->TextControl()->GetValue(), "5");
  EXPECT_EQ(grid->CurrentFocusStyle(), TAttrGrid::FocusStyle::kGrey);
  // Back in the grid a space only moves the focus.
  FocusGrid();
  editor->TextControl()->SelectAll();
  Key(' ');
  EXPECT_EQ(wxWindow::FindFocus(), editor->TextControl());

  // "Taxa": Enter goes down, Shift+Enter up.
  editor->SetTaxaMode(true);
  FocusGrid();
  Key(WXK_RETURN);
  EXPECT_EQ(grid->GetGridCursorRow(), Row(madidus) + 1);
  Key(WXK_RETURN, wxMOD_SHIFT);
  EXPECT_EQ(grid->GetGridCursorRow(), Row(madidus));

  // "Characters": along the row, over the inapplicable pronotum shape.
  AddControllingAttribute();
  EXPECT_NE(Cell(Row(madidus), Col(pronotum)).flags & kCellInapplicable, 0u);
  EXPECT_EQ(Cell(Row(nebria), Col(pronotum)).flags & kCellInapplicable, 0u);
  editor->SetTaxaMode(false);
  ASSERT_TRUE(grid->GoTo(Row(madidus), Col(wings)));
  FocusGrid();
  Key(WXK_RETURN);
  EXPECT_EQ(grid->GetGridCursorCol(), Col(pronotum) + 1);
  Key(WXK_RETURN, wxMOD_SHIFT);
  EXPECT_EQ(grid->GetGridCursorCol(), Col(wings));
  // Past the last character nothing moves.
  ASSERT_TRUE(grid->GoTo(Row(madidus), grid->GetNumberCols() - 1));
  EXPECT_FALSE(grid->MoveToNextCell(0, true));
}

TEST_F(AttrGridTest, TypedTextIsStoredBeforeASaveAndShownInTheGrid) {
  ASSERT_TRUE(Data().DeleteAttribute(Data().Item(madidus), Data().Character(length)));
  ASSERT_TRUE(grid->GoTo(Row(madidus), Col(length)));
  FocusGrid();
  Key('2');
  ASSERT_EQ(editor->TextControl()->GetValue(), "2");
  EXPECT_TRUE(Data().IsDirty());
  // Save from the File menu while the field still has the focus.
  wxCommandEvent save(wxEVT_MENU, cmd::kFileSave);
  Shell().Frame()->GetEventHandler()->ProcessEvent(save);
  PumpEvents();
  EXPECT_EQ(Stored(madidus, length), "2");
  EXPECT_FALSE(WxDoc()->IsModified());
  EXPECT_EQ(Cell(Row(madidus), Col(length)).text, "2");
}

TEST_F(AttrGridTest, TheGridFollowsInsertsDeletesAndMovesOfItemsAndCharacters) {
  // Insert above the current item: the same item stays current.
  ASSERT_TRUE(grid->GoTo(Row(madidus), Col(colour)));
  const int before = grid->GetGridCursorRow();
  ASSERT_NE(Data().InsertItem("New beetle", 1), 0);
  PumpEvents();
  EXPECT_EQ(grid->GetNumberRows(), 7);
  EXPECT_EQ(grid->GetGridCursorRow(), before + 1);
  EXPECT_EQ(editor->ItemId(), madidus);

  // Move the current item from its place to the top: it stays current.
  ASSERT_TRUE(Data().MoveItem(Data().ItemNumber(madidus), 1));
  PumpEvents();
  EXPECT_EQ(grid->GetGridCursorRow(), 0);
  EXPECT_EQ(editor->ItemId(), madidus);

  // Delete the current item through the heading menu's command, confirmed.
  Prompt().Expect("CONFIRM", PromptAnswer::kOk);
  grid->CmDeleteItem();
  PumpEvents();
  EXPECT_EQ(ItemNamed("Pterostichus madidus"), 0);
  EXPECT_EQ(grid->GetNumberRows(), 6);
  EXPECT_EQ(grid->GetGridCursorRow(), 0);
  EXPECT_EQ(editor->ItemId(), Data().ItemIdAt(1));
  // Cancel deletes nothing.
  Prompt().Expect("CONFIRM", PromptAnswer::kCancel);
  grid->CmDeleteCharacter();
  PumpEvents();
  EXPECT_EQ(grid->GetNumberCols(), 8);

  // Insert a character before the current one opens the character editor.
  ASSERT_TRUE(grid->GoTo(0, 3));
  grid->CmInsertCharacter();
  PumpEvents();
  EXPECT_EQ(grid->GetNumberCols(), 9);
  EXPECT_EQ(Data().CharacterNumber(g_opened.charId), 4u);
  EXPECT_EQ(grid->GetGridCursorCol(), 4);
  // Append always adds at the end.
  grid->CmAppendItem();
  PumpEvents();
  EXPECT_EQ(Data().ItemNumber(g_opened.itemId), 7u);
  EXPECT_EQ(grid->GetNumberRows(), 7);
}

TEST_F(AttrGridTest, HeadingDragsMoveAndCopyThroughTheDocument) {
  // A left drag of column 2 (index 1) to past the middle of column 4.
  const int32_t moved = Data().CharacterIdAt(2);
  LabelMouse(true, wxEVT_LEFT_DOWN, ColumnPoint(1, 0.5), true, false);
  LabelMouse(true, wxEVT_MOTION, ColumnPoint(2, 0.5), true, false);
  EXPECT_TRUE(grid->HeadingDrag().dragging);
  LabelMouse(true, wxEVT_MOTION, ColumnPoint(3, 0.75), true, false);
  LabelMouse(true, wxEVT_LEFT_UP, ColumnPoint(3, 0.75), false, false);
  PumpEvents();
  EXPECT_EQ(Data().CharacterNumber(moved), 4u);
  EXPECT_EQ(grid->GetGridCursorCol(), 3) << "the moved character stays current";
  ASSERT_TRUE(Data().MoveCharacter(4, 2));
  PumpEvents();

  // A right drag of column index 1 to the boundary of the fourth and fifth
  // columns opens the menu; "&Copy here" inserts at position 5.
  std::vector<TMenuEntries> menus;
  int answer = cmd::kCopyCharacterHere;
  ScopedMenuChooser chooser([&](const TMenuEntries& entries) {
    menus.push_back(entries);
    return answer;
  });
  LabelMouse(true, wxEVT_RIGHT_DOWN, ColumnPoint(1, 0.5), false, true);
  LabelMouse(true, wxEVT_MOTION, ColumnPoint(3, 0.75), false, true);
  LabelMouse(true, wxEVT_RIGHT_UP, ColumnPoint(3, 0.75), false, false);
  PumpEvents();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].front().id, cmd::kMoveCharacterHere);
  EXPECT_EQ(grid->GetNumberCols(), 9);
  std::string feature;
  Data().GetCharacterText(feature, Data().CharacterIdAt(5), -1, 0, kTextPlain);
  EXPECT_EQ(feature, "(copy of) upper surface colour");
  EXPECT_EQ(grid->GetGridCursorCol(), 4);

  // A right click without a drag offers the item commands; from the
  // corner nothing starts.
  answer = 0;
  LabelMouse(false, wxEVT_RIGHT_DOWN, RowPoint(2), false, true);
  LabelMouse(false, wxEVT_RIGHT_UP, RowPoint(2), false, false);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[1].front().id, cmd::kEditItem);
  EXPECT_EQ(grid->GetGridCursorRow(), 2);
}

TEST_F(AttrGridTest, ALargerFontScalesRowsAndColumnsAndKeepsADoubledColumnDoubled) {
  const TGridSizes before = grid->Sizes();
  grid->SetColSize(2, 2 * before.columnWidth);
  grid->chooseFont = [](const wxFont& f) { return f.Scaled(2.0f); };
  grid->CmChooseFont();
  const TGridSizes after = grid->Sizes();
  EXPECT_GT(after.rowHeight, before.rowHeight);
  EXPECT_GT(after.columnWidth, before.columnWidth);
  EXPECT_EQ(grid->GetColSize(2), 2 * after.columnWidth);
  EXPECT_EQ(grid->GetColSize(1), after.columnWidth);
  EXPECT_EQ(grid->GetRowSize(4), after.rowHeight);
  EXPECT_EQ(grid->GetColLabelSize(), after.numberStrip + after.featureStrip);

  // The main window's "Set font" reaches the open grid.
  Shell().Frame()->ApplySharedFont(wxFont(wxFontInfo(14).FaceName("Arial")));
  EXPECT_EQ(grid->GridFont().GetPointSize(), 14);
  Shell().Frame()->ApplySharedFont(wxFont(wxFontInfo(10).FaceName("Arial")));
}

TEST_F(AttrGridTest, CopyTakesTheSelectedBlockAsTabSeparatedText) {
  grid->SelectBlock(Row(madidus), 1, Row(madidus) + 1, 2);
  const wxString text = grid->SelectedCellsText();
  EXPECT_EQ(text, "1/3\t3\r\n2\t2\r\n");
}

TEST_F(AttrGridTest, PrintsTheWholeGridOrTheSelectedBlockWithHeadings) {
  TNivraPrinter printer(*ToolkitPrinterProbe());
  TGridPrintout whole(printer, *grid, "t");
  EXPECT_EQ(whole.Block(), (TCellBlock{0, 0, 7, 5}));
  // One selected cell prints the whole grid too.
  grid->SelectBlock(1, 2, 1, 2);
  EXPECT_EQ(TGridPrintout(printer, *grid, "t").Block(), whole.Block());
  grid->SelectBlock(1, 2, 3, 4);
  TGridPrintout block(printer, *grid, "t");
  EXPECT_EQ(block.Block(), (TCellBlock{2, 1, 4, 3}));
  EXPECT_EQ(block.PageCount(), 1);
  EXPECT_GE(whole.PageCount(), block.PageCount());
  // Wide columns spread the whole grid over pages across.
  grid->ClearSelection();
  for (int c = 0; c < grid->GetNumberCols(); ++c)
    grid->SetColSize(c, 300);
  TGridPrintout wide(printer, *grid, "t");
  EXPECT_GT(wide.PageCount(), whole.PageCount());

  // The preview from the main window's command.
  TRichEd20PreviewFrame* preview = Shell().Frame()->PrintPreviewActiveView(false);
  ASSERT_NE(preview, nullptr);
  PumpEvents();
  EXPECT_EQ(preview->Preview()->GetMaxPage(), wide.PageCount());
  EXPECT_EQ(testsupport::Screenshot("grid_print_preview.png"), 0);
  preview->Close(true);
  PumpEvents();
}

TEST_F(AttrGridTest, Screenshot) {
  Shell().Frame()->SetSize(1200, 900);
  PumpEvents(10);
  AddControllingAttribute();
  ASSERT_TRUE(grid->GoTo(Row(madidus), Col(colour)));
  FocusGrid();
  grid->Refresh();
  grid->Update();
  PumpEvents(10);
  EXPECT_EQ(grid->CurrentFocusStyle(), TAttrGrid::FocusStyle::kBlack);
  EXPECT_EQ(editor->ItemId(), madidus);
  EXPECT_EQ(editor->CharacterId(), colour);
  EXPECT_EQ(testsupport::Screenshot("grid_beetles.png"), 0);
}

}  // namespace
}  // namespace nivra::testing
