/*
 * Shows one data set's attribute grid above an attribute editor in a splitter panel, and joins
 * that panel to the document through a wxView. The view builds the frame once the data set is open
 * and has a master record, registers itself for the document's notifications and passes each one
 * to the frame, which updates grid rows, columns, cells and the editor. Grid cursor moves reach
 * the editor through ShowCurrentAttribute. The frame's closing flag makes notifications and
 * updates that arrive during a revert or teardown do nothing. The view also stores or reports the
 * editor's unstored text for saves, closes its window on a revert and makes printouts of the grid.
 */
#include "attreditors/grid_frame_wx.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include <set>

#include "attreditors/attr_edit_frame_wx.h"
#include "attreditors/attr_grid_wx.h"
#include "attreditors/grid_print_wx.h"
#include "attreditors/state_list_wx.h"
#include "directives/directives_app_wx.h"
#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "shell/close_after_event_wx.h"
#include "shell/doc_template_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// The share of the height the grid has at first.
constexpr double kGridShare = 0.7;
// Notifications that no editor sent.
constexpr const void* kNoSender = nullptr;

// True when w is ancestor or any of w's parents is; a null w gives false, so no focused window at
// all counts as outside.
bool IsInside(const wxWindow* w, const wxWindow* ancestor) {
  for (; w != nullptr; w = w->GetParent())
    if (w == ancestor)
      return true;
  return false;
}

// A property the document does not hold reads as 0, which callers treat as no id or no number.
int32_t Prop(TNivraDocument& doc, int index) {
  return doc.GetProperty(index).value_or(0);
}

}  // namespace

// ---- TGridFrame ---------------------------------------------------------------------

TGridFrame::TGridFrame(wxWindow* parent, TNivraDocument* doc)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      doc_(doc) {
  // The grid takes the top pane and the editor the bottom one; both are children of the splitter,
  // not of this panel.
  split_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxSP_LIVE_UPDATE | wxSP_3DSASH);
  // Dragging the bar only resizes: no pane is ever removed.
  split_->SetMinimumPaneSize(20);
  // When the splitter is resized, the grid pane takes this share of the change, so the split keeps
  // about its starting proportion.
  split_->SetSashGravity(kGridShare);
  grid_ = new TAttrGrid(split_, doc, this);
  editor_ = new TAttributeEditFrame(split_, doc);
  split_->SplitHorizontally(grid_, editor_);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(split_, 1, wxEXPAND);
  SetSizer(sizer);
  Bind(wxEVT_SIZE, &TGridFrame::OnSize, this);
  // Skip lets the usual focus handling run; the weak reference clears itself if the focused window
  // is destroyed, so RestoreFocus never reaches a destroyed window.
  Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
    e.Skip();
    lastFocus_ = wxWindow::FindFocus();
  });

  if (SharedWindowFont().IsOk())
    ApplyFont(SharedWindowFont());
  // The cursor starts on the first cell and the editor shows its attribute, so the editor is
  // filled before the first move.
  grid_->PlaceCursor(0, 0);
  ShowCurrentAttribute(0, 0);
  // When the editor hands the focus back, it goes to the grid's cell window.
  editor_->SetReturnFocus(grid_->GetGridWindow());
}

TGridFrame::~TGridFrame() {
  // Set first so that any notification or cursor move reaching the frame during teardown is
  // ignored.
  closing_ = true;
}

// The editor drops its records before the window goes, and closing_ makes Notify and
// ShowCurrentAttribute return early until the deferred wx destruction is done.
bool TGridFrame::Destroy() {
  closing_ = true;
  if (editor_ != nullptr)
    editor_->ForgetRecords();
  return wxPanel::Destroy();
}

// The sash is placed once, on the first size event with a height of at least 100 pixels; smaller
// early sizes are ignored. The call is deferred past this event so the splitter has taken its new
// size first; for a height of 500 the sash goes to 350.
void TGridFrame::OnSize(wxSizeEvent& e) {
  e.Skip();
  if (sashPlaced_ || e.GetSize().GetHeight() < 100)
    return;
  sashPlaced_ = true;
  const int h = e.GetSize().GetHeight();
  CallAfter([this, h] { split_->SetSashPosition(static_cast<int>(h * kGridShare)); });
}

// The remembered window is focused only if it still exists, lies within this frame, is shown on
// screen and the frame is not closing.
void TGridFrame::RestoreFocus() {
  wxWindow* w = lastFocus_.get();
  if (!closing_ && w != nullptr && IsInside(w, this) && w->IsShownOnScreen())
    w->SetFocus();
}

int TGridFrame::CurrentRow() const {
  return grid_->GetGridCursorRow();
}

int TGridFrame::CurrentColumn() const {
  return grid_->GetGridCursorCol();
}

// Grid positions count from 0 and document numbers from 1: column 0, row 2 asks for character
// number 1 and item number 3. An id of 0 clears the editor instead; the answer is the editor's, so
// false means it kept its text.
bool TGridFrame::ShowCurrentAttribute(int column, int row) {
  if (doc_ == nullptr || column < 0 || row < 0 || editor_ == nullptr || closing_ ||
      doc_->Master() == nullptr)
    return true;
  const int32_t charId = doc_->CharacterIdAt(static_cast<uint32_t>(column) + 1);
  const int32_t itemId = doc_->ItemIdAt(static_cast<uint32_t>(row) + 1);
  if (charId == 0 || itemId == 0)
    return editor_->SetCurrent(nullptr, nullptr);
  return editor_->SetCurrent(doc_->Item(itemId), doc_->Character(charId));
}

void TGridFrame::ApplyFont(const wxFont& font) {
  grid_->ApplyFont(font, true);
  editor_->SetEditFont(font);
}

// closing_ is set before the records are dropped so nothing reaches them afterwards; with doc_
// null, ShowCurrentAttribute and Notify stay idle.
void TGridFrame::ForgetDocument() {
  closing_ = true;
  editor_->ForgetRecords();
  grid_->ForgetDocument();
  doc_ = nullptr;
}

// The current cell is repainted when the focus leaves the frame altogether, or when a control
// outside the grid gains it, so the cell's frame follows the focus.
void TGridFrame::OnEditorFocus(bool gained, wxWindow* control) {
  if (grid_ == nullptr)
    return;
  // The current cell's frame shows where the focus went.
  if (!gained) {
    if (!IsInside(wxWindow::FindFocus(), this))
      grid_->RefreshCurrentCell();
  } else if (!IsInside(control, grid_)) {
    grid_->RefreshCurrentCell();
  }
}

// Passes 1 to step along items and 0 along characters, and moves forward unless backwards is set.
bool TGridFrame::MoveToNext(bool items, bool backwards) {
  return grid_->MoveToNextCell(items ? 1 : 0, !backwards);
}

// Updates the grid after an item (row) or character (column) was inserted, deleted or moved. The
// number property holds the changed entry's 1-based number, and count is the list's length after
// the change.
void TGridFrame::ItemsOrCharactersChanged(int32_t code, bool columns) {
  TNivraDocument& doc = *doc_;
  const int number = Prop(doc, columns ? kPropCharNumber : kPropItemNumber);
  const int current = columns ? CurrentColumn() : CurrentRow();
  const int other = columns ? CurrentRow() : CurrentColumn();
  TVONivraMasterDesc* m = doc.Master();
  if (m == nullptr)
    return;
  const int count = static_cast<int>(columns ? m->chars().size() : m->items().size());
  auto place = [&](int index) {
    if (columns)
      grid_->PlaceCursor(other, index);
    else
      grid_->PlaceCursor(index, other);
  };
  grid_->BeginBatch();
  const int shown = columns ? grid_->GetNumberCols() : grid_->GetNumberRows();
  // Unless an insert, delete or move rule says otherwise, the cursor stays where it was and the
  // editor is not refreshed.
  TCurrentAfter after{current, false};
  if (code == vnItemInserted || code == vnCharInserted) {
    after = CurrentAfterInsert(current, number, count);
    // The new row (column) goes in at its place, so that widths follow.
    if (count > shown && number >= 1) {
      // Only the missing rows or columns are announced, at the changed entry's index capped at the
      // end: with 5 columns shown, 6 characters and number 3, one column goes in at index 2.
      wxGridTableMessage msg(
          grid_->GetTable(),
          columns ? wxGRIDTABLE_NOTIFY_COLS_INSERTED : wxGRIDTABLE_NOTIFY_ROWS_INSERTED,
          std::min(number - 1, shown), count - shown);
      grid_->ProcessTableMessage(msg);
    }
  } else if (code == vnItemDeleted || code == vnCharDeleted) {
    after = CurrentAfterDelete(current, number, count);
    // At least one row or column stays even when the list becomes empty. With 4 shown, 3 left and
    // number 2, one is removed at index 1; a number beyond the shown ones removes nothing here.
    const int left = std::max(count, 1);
    if (left < shown && number >= 1 && number <= shown) {
      wxGridTableMessage msg(
          grid_->GetTable(),
          columns ? wxGRIDTABLE_NOTIFY_COLS_DELETED : wxGRIDTABLE_NOTIFY_ROWS_DELETED, number - 1,
          shown - left);
      grid_->ProcessTableMessage(msg);
    }
  } else {
    // For a move, the number property is the old position and the id's present number the new one,
    // both made 0-based; a column's width moves with its column.
    const int32_t id = Prop(doc, columns ? kPropCharId : kPropItemId);
    const int to = static_cast<int>(columns ? doc.CharacterNumber(id) : doc.ItemNumber(id)) - 1;
    const int from = number - 1;
    if (to >= 0 && from >= 0) {
      after.current = CurrentAfterMove(current, from, to);
      if (columns)
        grid_->MoveColumnWidth(from, to);
    }
  }
  // The counts are synced after the table messages and before the cursor is placed, all inside one
  // batch so the grid repaints once.
  grid_->SyncCounts();
  place(after.current);
  grid_->EndBatch();
  grid_->ForceRefresh();
  if (after.showEditor)
    ShowCurrentAttribute(CurrentColumn(), CurrentRow());
}

// A character id of 0 repaints the item's whole row, kPropItemName repaints its row heading, and
// any other id repaints the one cell, plus the cells of dependent characters when the character
// has controls. The editor is refreshed when its current cell is among them, with the sender
// passed on.
void TGridFrame::AttributeChanged(const TViewNotifyArg& arg) {
  TNivraDocument& doc = *doc_;
  const int i = Prop(doc, kPropItemNumber);
  const int c = Prop(doc, kPropCharNumber);
  const int32_t charId = Prop(doc, kPropCharId);
  if (charId == 0) {
    grid_->RefreshRowAt(i - 1);
  } else if (charId == kPropItemName) {
    grid_->RefreshRowName(i - 1);
  } else {
    grid_->RefreshCellAt(i - 1, c - 1);
    TVOCharBaseDesc* ch = doc.Character(charId, false);
    if (ch != nullptr && ch->hdr.controlsCount > 0) {
      // The dependants' marks of this item appear or vanish at once.
      std::set<int32_t> dependants;
      doc.GetDependentCharacters(ch, dependants, true);
      for (int32_t id : dependants) {
        const int u = static_cast<int>(doc.CharacterNumber(id));
        // A dependent character without a number is not in the grid and is skipped.
        if (u <= 0)
          continue;
        grid_->RefreshCellAt(i - 1, u - 1);
        if (u - 1 == CurrentColumn() && i - 1 == CurrentRow())
          editor_->Refresh(false, arg.sender);
      }
    }
  }
  if (CurrentRow() == i - 1 && (charId == 0 || CurrentColumn() == c - 1))
    editor_->Refresh(false, arg.sender);
}

void TGridFrame::Notify(int32_t code, const TViewNotifyArg& arg) {
  if (doc_ == nullptr || grid_ == nullptr || editor_ == nullptr || closing_)
    return;
  // The 0-based column of the character named in the properties, -1 when there is none.
  const int col = Prop(*doc_, kPropCharNumber) - 1;
  switch (code) {
    case vnItemInserted:
    case vnItemDeleted:
    case vnItemMoved:
      ItemsOrCharactersChanged(code, false);
      break;
    case vnCharInserted:
    case vnCharDeleted:
    case vnCharMoved:
      ItemsOrCharactersChanged(code, true);
      break;
    case vnCharTypeChanged:
      grid_->RefreshColumnAt(col);
      editor_->Refresh(false, kNoSender);
      break;
    case vnFeatureChanged:
      grid_->RefreshFeature(col);
      break;
    case vnStateAdded:
    case vnStateDeleted:
    case vnStateMoved:
    case vnImplicitStateChanged:
      grid_->RefreshColumnAt(col);
      if (col == CurrentColumn())
        editor_->Refresh(true, kNoSender);
      break;
    case vnStateTextChanged:
      if (col == CurrentColumn() && editor_->StateList() != nullptr)
        editor_->StateList()->Refresh();
      break;
    case vnDependencyAdded:
    case vnDependencyRemoved:
      grid_->RefreshColumnAt(col);
      if (col == CurrentColumn())
        editor_->Refresh(false, kNoSender);
      break;
    case vnAttributeChanged:
      AttributeChanged(arg);
      break;
    default:
      break;
  }
}

// ---- TAttrGridView ------------------------------------------------------------------

bool TAttrGridView::OnCreate(wxDocument* doc, long) {
  data_ = DataSetOf(doc);
  // The application's top window has to be an MDI parent frame; without it, or without a data set,
  // creation fails.
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (data_ == nullptr || parent == nullptr)
    return false;
  auto* child = new TNivraMDIChild(doc, this, parent);
  child->SetTitle(kGridCaption);
  SetFrame(child);
  // Build does nothing until the data set is open; OnUpdate calls it again once the data set is
  // read.
  Build();
  child->Show();
  Activate(true);
  return true;
}

// Runs at most once per view, since an existing frame stops it. The view registers with the data
// set only after the frame exists, so each notification it passes on finds a frame.
void TAttrGridView::Build() {
  auto* child = dynamic_cast<wxWindow*>(GetFrame());
  if (frame_.get() != nullptr || data_ == nullptr || child == nullptr || !data_->IsOpen() ||
      data_->Master() == nullptr)
    return;
  auto* frame = new TGridFrame(child, data_);
  frame_ = frame;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(frame, 1, wxEXPAND);
  child->SetSizer(sizer);
  child->Layout();
  data_->AddView(this);
}

bool TAttrGridView::OnClose(bool) {
  // Closing the view by itself stores the typing first (or refuses); when
  // the data set closes, it has decided already.
  TGridFrame* frame = frame_.get();
  if (frame != nullptr && data_ != nullptr && data_->IsOpen() && !frame->Editor()->CommitForSave())
    return false;
  // When this is the document's only view, closing it closes the document, and a refused document
  // close keeps the view open too.
  wxDocument* doc = GetDocument();
  if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
    return false;
  Drop();
  return true;
}

void TAttrGridView::OnActivateView(bool activate, wxView*, wxView*) {
  if (!activate || frame_.get() == nullptr)
    return;
  // After the tab's own handling, which may have taken the focus.
  wxWeakRef<TGridFrame> frame(frame_.get());
  // The weak reference lets the deferred call do nothing if the frame is destroyed before it runs.
  wxTheApp->CallAfter([frame] {
    if (TGridFrame* f = frame.get())
      f->RestoreFocus();
  });
}

TAttrGridView::~TAttrGridView() {
  Drop();
}

// The view leaves the data set's list before the frame is destroyed, so no notification reaches a
// frame on its way out. frame_ is cleared, so the destructor after OnClose finds no frame to
// destroy again.
void TAttrGridView::Drop() {
  if (data_ != nullptr)
    data_->RemoveView(this);
  if (TGridFrame* frame = frame_.get()) {
    frame->Destroy();
    frame_ = nullptr;
  }
}

void TAttrGridView::VnNotify(int32_t code, const TViewNotifyArg& arg) {
  if (TGridFrame* frame = frame_.get())
    frame->Notify(code, arg);
}

// With no frame there is no unstored text, so the commit succeeds.
bool TAttrGridView::VnCommit(bool) {
  TGridFrame* frame = frame_.get();
  return frame == nullptr || frame->Editor()->CommitForSave();
}

bool TAttrGridView::VnRevert(bool) {
  if (TGridFrame* frame = frame_.get()) {
    frame->ForgetDocument();
    // The window closes after the current event, without a question.
    CloseAfterEvent(dynamic_cast<wxWindow*>(GetFrame()));
  }
  return true;
}

bool TAttrGridView::VnIsDirty() {
  TGridFrame* frame = frame_.get();
  return frame != nullptr && frame->Editor()->HoldsUnstoredText();
}

// The printout keeps a reference to the grid, so it has to be used while this view's frame exists.
wxPrintout* TAttrGridView::CreatePrintout(TNivraPrinter& printer, const wxString& title) {
  TGridFrame* frame = frame_.get();
  if (frame == nullptr)
    return nullptr;
  return new TGridPrintout(printer, *frame->Grid(), title);
}

void TAttrGridView::ApplySharedFont(const wxFont& font) {
  if (TGridFrame* frame = frame_.get())
    frame->ApplyFont(font);
}

void RegisterAttrGridView() {
  RegisterViewKind(kViewAttrGrid, [] { return new TAttrGridView(); });
}

}  // namespace nivra
