/*
 * A modal dialog for editing the list of index file entries, each a data set or a heading.
 * TIndexList in list_ holds the entries, the selection and the changed mark; the list control only
 * shows it, rebuilt by ShowList after every change, with filling_ keeping the rebuild's selection
 * events away from list_. Execute reads the file, opens the entry dialog straight away when the
 * list is empty, and otherwise shows the dialog. Finish writes the file only when changed and
 * hands the selection back through entry_. The insert position is one static value shared by every
 * instance.
 */
#include "annotator/shell/edit_index_dialog_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

#include "annotator/shell/dialog_colour_wx.h"
#include "annotator/shell/index_dialog_resources_wx.h"
#include "annotator/shell/index_entry_dialog_wx.h"
#include "platform/prompt.h"
#include "shell/centered_input_dialog_wx.h"
#include "shell/window_utils_wx.h"

namespace kelvarn {

namespace {

// The longest heading text the input dialog accepts.
constexpr size_t kHeadingMax = 256;
constexpr int kDescriptionColumnWidth = 220;
constexpr int kPathColumnWidth = 320;

// Indexed by the TInsertPosition value, since the checkbox handlers and SetInsertPosition cast the
// index to the enum.
const char* const kInsertBoxes[] = {"ID_INSERT_ABOVE", "ID_INSERT_BELOW", "ID_INSERT_END"};

}  // namespace

TInsertPosition& TEditIndDlg::InsertPosition() {
  // A function-local static, so the chosen position carries over from one dialog to the next; it
  // starts at the end.
  static TInsertPosition position = TInsertPosition::kAtEnd;
  return position;
}

TEditIndDlg::TEditIndDlg(wxWindow* parent, std::string indexPath, int* entry,
                         TScanRootSource& roots)
    : indexPath_(std::move(indexPath)), entry_(entry), roots_(roots) {
  // The resources must be loaded before the dialog is built from them.
  LoadIndexDialogResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "EditIndDialog");
  SetTitle("Edit Index File List");
  ctrl_ = XRCCTRL(*this, "ID_INDEX_LIST", wxListCtrl);
  ctrl_->InsertColumn(0, "Description:", wxLIST_FORMAT_LEFT, kDescriptionColumnWidth);
  ctrl_->InsertColumn(1, "Path:", wxLIST_FORMAT_LEFT, kPathColumnWidth);
  PaintDialogBlue(this);
  SetInsertPosition(InsertPosition());

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(Finish()); }, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmAddDataSet(); }, XRCID("ID_ADD_DATASET"));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmAddHeading(); }, XRCID("ID_ADD_HEADING"));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmModify(); }, XRCID("ID_MODIFY"));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmDelete(); }, XRCID("ID_DELETE"));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmMoveUp(); }, XRCID("ID_MOVE_UP"));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmMoveDown(); }, XRCID("ID_MOVE_DOWN"));
  // The three checkboxes act as a single choice: checking one sets the position and clears the
  // others.
  for (int i = 0; i < 3; ++i) {
    Bind(
        wxEVT_CHECKBOX,
        [this, i](wxCommandEvent&) { SetInsertPosition(static_cast<TInsertPosition>(i)); },
        XRCID(kInsertBoxes[i]));
  }
  Bind(wxEVT_CHAR_HOOK, &TEditIndDlg::OnCharHook, this);
  ctrl_->Bind(wxEVT_LIST_ITEM_SELECTED, &TEditIndDlg::OnItemSelected, this);
  ctrl_->Bind(wxEVT_LIST_ITEM_DESELECTED, &TEditIndDlg::OnItemDeselected, this);
  ctrl_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { CmModify(); });
  Fit();
  // The path column takes the width the description column leaves.
  ctrl_->SetColumnWidth(
      1, std::max(kPathColumnWidth, ctrl_->GetClientSize().x - kDescriptionColumnWidth));
}

int TEditIndDlg::Execute() {
  std::optional<TIndexContents> contents = ReadIndexFile(indexPath_);
  // An unreadable file leaves the list empty, which is handled like an empty file.
  if (contents) {
    ReportMalformedLines(*contents, indexPath_, GetParent());
    list_ = TIndexList(std::move(contents->entries));
  }
  if (list_.Count() == 0) {
    // emptyAtStart_ makes CmAddDataSet close the dialog after the first entry is added.
    emptyAtStart_ = true;
    TEditIndEntryDialog add(GetParent(), list_, -1, InsertPosition(), roots_);
    // For a list that was empty, OK in the entry dialog finishes without ever showing this dialog.
    if (add.Execute() == wxID_OK)
      return Finish();
  } else {
    // The caller's entry index becomes the selection; no caller index means no selection.
    list_.Select(entry_ != nullptr ? *entry_ : -1);
  }
  ShowList();
  ctrl_->SetFocus();
  nivra::CentreWindow(this, GetParent());
  return ShowModal();
}

void TEditIndDlg::ShowList() {
  // filling_ stops the events raised by clearing and refilling from changing list_'s selection.
  filling_ = true;
  ctrl_->Freeze();
  ctrl_->DeleteAllItems();
  const std::vector<TIndexEntry>& entries = list_.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const TIndexEntry& e = entries[i];
    long row = ctrl_->InsertItem(
        static_cast<long>(i),
        nivra::WxText(e.heading ? EditorHeadingRow(e.description) : e.description));
    ctrl_->SetItem(row, 1, nivra::WxText(e.heading ? HeadingMarker() : e.path));
  }
  const int selection = list_.Selection();
  if (selection >= 0) {
    ctrl_->SetItemState(selection, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    ctrl_->EnsureVisible(selection);
  }
  ctrl_->Thaw();
  filling_ = false;
  UpdateButtons();
}

void TEditIndDlg::EnableButton(int id, bool enable) {
  wxWindow* button = FindWindow(id);
  if (button == nullptr || button->IsEnabled() == enable)
    return;
  // Before the focused button is disabled, focus and the default go to OK, so the keyboard is
  // never left on a disabled button.
  if (!enable && FindFocus() == button) {
    auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK));
    ok->SetFocus();
    ok->SetDefault();
  }
  button->Enable(enable);
}

void TEditIndDlg::UpdateButtons() {
  EnableButton(XRCID("ID_MODIFY"), list_.CanModify());
  EnableButton(XRCID("ID_DELETE"), list_.CanModify());
  EnableButton(XRCID("ID_MOVE_UP"), list_.CanMoveUp());
  EnableButton(XRCID("ID_MOVE_DOWN"), list_.CanMoveDown());
}

void TEditIndDlg::SelectEntry(int index) {
  list_.Select(index);
  ShowList();
}

void TEditIndDlg::OnItemSelected(wxListEvent& e) {
  if (filling_)
    return;
  list_.Select(static_cast<int>(e.GetIndex()));
  UpdateButtons();
}

void TEditIndDlg::OnItemDeselected(wxListEvent& e) {
  if (filling_)
    return;
  // The selection is cleared only when the deselected row is the selected one, so the old row's
  // deselect event after a new row is chosen keeps the new selection.
  if (list_.Selection() == static_cast<int>(e.GetIndex()))
    list_.Select(-1);
  UpdateButtons();
}

void TEditIndDlg::SetInsertPosition(TInsertPosition position) {
  InsertPosition() = position;
  for (int i = 0; i < 3; ++i)
    XRCCTRL(*this, kInsertBoxes[i], wxCheckBox)->SetValue(i == static_cast<int>(position));
}

void TEditIndDlg::CmAddDataSet() {
  TEditIndEntryDialog add(this, list_, -1, InsertPosition(), roots_);
  // The list is redrawn both as the entry dialog changes it and once more after it closes.
  add.OnListChanged([this] { ShowList(); });
  int rc = add.Execute();
  ShowList();
  // When the list started empty, the first OK here also closes this dialog, provided it is running
  // modally.
  if (rc == wxID_OK && emptyAtStart_ && IsModal())
    EndModal(Finish());
}

void TEditIndDlg::CmAddHeading() {
  std::string text;
  nivra::TCenteredInputDialog input(this, "Add Heading", "Heading text:", text, kHeadingMax);
  PaintDialogBlue(&input);
  if (input.ShowModal() != wxID_OK)
    return;
  // The heading is made single-line and placed by the chosen insert position relative to the
  // selection.
  list_.Insert(TIndexEntry::Heading(SingleLineDescription(text)),
               InsertIndex(InsertPosition(), list_.Selection(), list_.Count()));
  ShowList();
}

void TEditIndDlg::CmModify() {
  const int index = list_.Selection();
  if (index < 0)
    return;
  const TIndexEntry& e = list_.Entries()[static_cast<size_t>(index)];
  // Headings are edited in place through a text dialog; data set entries go to the entry dialog,
  // which changes list_ itself.
  if (e.heading) {
    std::string text = e.description;
    nivra::TCenteredInputDialog input(this, "Modify Heading", "Heading text:", text, kHeadingMax);
    PaintDialogBlue(&input);
    if (input.ShowModal() != wxID_OK)
      return;
    list_.Replace(index, TIndexEntry::Heading(SingleLineDescription(text)));
  } else {
    TEditIndEntryDialog modify(this, list_, index, InsertPosition(), roots_);
    modify.Execute();
  }
  ShowList();
}

void TEditIndDlg::CmDelete() {
  if (list_.Delete())
    ShowList();
}

void TEditIndDlg::CmMoveUp() {
  if (list_.MoveUp())
    ShowList();
}

void TEditIndDlg::CmMoveDown() {
  if (list_.MoveDown())
    ShowList();
}

void TEditIndDlg::CmCopy() {
  list_.Copy();
}

void TEditIndDlg::CmPaste() {
  if (list_.Paste(this))
    ShowList();
}

void TEditIndDlg::CmCut() {
  if (list_.Cut())
    ShowList();
}

int TEditIndDlg::Finish() {
  // The file is written only when the list changed; a failed write warns and returns cancel,
  // leaving *entry_ unchanged.
  if (list_.Changed() && !WriteIndexFile(indexPath_, list_.Entries())) {
    nivra::AskUser(kIndexWriteError, "KELVARON", nivra::PromptButtons::kOk,
                   nivra::PromptIcon::kWarning, this);
    return wxID_CANCEL;
  }
  if (entry_ != nullptr)
    *entry_ = list_.Selection();
  return wxID_OK;
}

void TEditIndDlg::OnCharHook(wxKeyEvent& e) {
  const int key = e.GetKeyCode();
  const int mods = e.GetModifiers();
  const bool listFocused =
      FindFocus() == ctrl_ || (FindFocus() != nullptr && FindFocus()->GetParent() == ctrl_);
  // Insert and Delete are consumed with any modifiers, even combinations that trigger no command.
  if (key == WXK_INSERT || key == WXK_NUMPAD_INSERT) {
    if (mods == wxMOD_NONE)
      CmAddDataSet();
    else if (mods == wxMOD_CONTROL)
      CmCopy();
    else if (mods == wxMOD_SHIFT)
      CmPaste();
    return;
  }
  if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) {
    if (mods == wxMOD_NONE)
      CmDelete();
    else if (mods == wxMOD_SHIFT)
      CmCut();
    return;
  }
  if (mods == wxMOD_CONTROL && (key == 'C' || key == 'V' || key == 'X')) {
    if (key == 'C')
      CmCopy();
    else if (key == 'V')
      CmPaste();
    else
      CmCut();
    return;
  }
  // Enter in the list means OK, as in the rest of the dialog; a double
  // click still modifies the entry.
  if (listFocused && mods == wxMOD_NONE && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
    EndModal(Finish());
    return;
  }
  // The list's movement keys work wherever the focus is.
  if (!listFocused && mods == wxMOD_NONE && list_.Count() > 0) {
    const int count = list_.Count();
    // A page is one row fewer than the visible rows, but at least one row.
    const int page = std::max(1, ctrl_->GetCountPerPage() - 1);
    const int current = list_.Selection();
    // -2 marks a key that is not a movement key; such keys fall through to Skip.
    int target = -2;
    switch (key) {
      case WXK_UP:
        // With no selection the current index is -1, so Up and Down both land on row 0, and
        // PageDown lands on the page size.
        target = std::max(0, current - 1);
        break;
      case WXK_DOWN:
        target = std::min(count - 1, current + 1);
        break;
      case WXK_PAGEUP:
        target = std::max(0, current - page);
        break;
      case WXK_PAGEDOWN:
        target = std::min(count - 1, std::max(current, 0) + page);
        break;
      case WXK_HOME:
        target = 0;
        break;
      case WXK_END:
        target = count - 1;
        break;
      default:
        break;
    }
    if (target >= 0) {
      SelectEntry(target);
      return;
    }
  }
  e.Skip();
}

}  // namespace kelvarn
