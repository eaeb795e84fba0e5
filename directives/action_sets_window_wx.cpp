/*
 * Shows the action sets in a wxWidgets panel: a notebook with one virtual report list per listed
 * program, a role label, and Run, Done, Edit and Delete buttons. Rows live only in the
 * TActionSetLists model. Each list control holds just a count, the model's size plus one for the
 * trailing "[empty]" row, and asks CellTextOf for each cell it draws. program_ names the tab on
 * show, and FillList, SelectRow and UpdateRole keep the control's selection, the model's
 * remembered index and the role text in step. As a document view the panel applies added, deleted
 * and changed record notifications to the model. Actions that leave the panel go through the Hooks
 * callbacks.
 */
#include "directives/action_sets_window_wx.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/nivra_document.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "platform/utf8_string_wx.h"
#include "store/master_desc.h"
#include "util/local_time.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

namespace {

// 100 ns units between 1 January 1601 and 1 January 1970.
constexpr uint64_t kUnixEpochInFileTime = 116444736000000000ull;

std::string FileTimeText(uint64_t fileTime) {
  // No text is returned for a value with a zero high or low 32-bit half, or for a time before
  // 1970.
  if ((fileTime >> 32) == 0 || (fileTime & 0xFFFFFFFFu) == 0 || fileTime < kUnixEpochInFileTime)
    return {};
  // Dividing the 100 ns steps by 10,000,000 gives seconds, e.g. kUnixEpochInFileTime + 10,000,000
  // becomes time_t 1.
  const time_t t = static_cast<time_t>((fileTime - kUnixEpochInFileTime) / 10000000u);
  return LocalDateTimeText(t, false);
}

}  // namespace

// A virtual list over one program's rows and the "[empty]" row.
class TActionSetsPanel::TList : public wxListCtrl {
 public:
  TList(wxWindow* parent, TActionSetsPanel& owner, uint32_t program)
      : wxListCtrl(parent, kAsList, wxDefaultPosition, wxDefaultSize,
                   wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL),
        owner_(owner),
        program_(program) {
    AppendColumn("Action", wxLIST_FORMAT_LEFT, 260);
    AppendColumn("File name", wxLIST_FORMAT_LEFT, 90);
    AppendColumn("Imported/exported", wxLIST_FORMAT_LEFT, 120);
    // The first time the list has its size the columns share its width.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
      e.Skip();
      const int w = e.GetSize().GetWidth();
      // Widths under 100 are skipped, so an early small size event does not fix the columns. After
      // the first fit, later resizes leave the widths alone.
      if (fitted_ || w < 100)
        return;
      fitted_ = true;
      // Gives 60, 15 and 25 percent, each less one pixel; a width of 400 gives 239, 59 and 99.
      SetColumnWidth(0, w * 60 / 100 - 1);
      SetColumnWidth(1, w * 15 / 100 - 1);
      SetColumnWidth(2, w * 25 / 100 - 1);
    });
  }
  wxString OnGetItemText(long item, long column) const override {
    // The virtual list calls this for each visible cell, so texts come from the model and document
    // as they are drawn.
    return WxFromUtf8(owner_.CellTextOf(program_, item, column));
  }

 private:
  TActionSetsPanel& owner_;
  uint32_t program_;
  bool fitted_ = false;
};

TActionSetsPanel::TActionSetsPanel(wxWindow* parent, TNivraDocument& doc, Hooks hooks)
    : wxPanel(parent, wxID_ANY),
      doc_(doc),
      hooks_(std::move(hooks)),
      lists_(ActionSetOrder::ForDocument(&doc)) {
  SetName("DIRFILEDLG");
  std::vector<TDirFileInfo> records;
  if (TVONivraMasterDesc* m = doc_.Master()) {
    // Runs only when the document has a master. An id whose record is not found is left out of the
    // lists.
    doc_.EnsureStandardDirectivesFiles();
    for (int32_t id : m->dir_files()) {
      if (TVODirFileDesc* r = doc_.DirFile(id, false)) {
        // The name shown and compared is the file-name part of the stored path.
        records.push_back({StoredFileName(r->FileName()), id, r->Kind()});
      }
    }
  }
  lists_.Build(records);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* roleRow = new wxBoxSizer(wxHORIZONTAL);
  roleRow->Add(new wxStaticText(this, kAsLabel, "&Action set:"), 0, wxRIGHT, 6);
  role_ =
      new wxStaticText(this, kAsRole, "", wxDefaultPosition, wxSize(280, -1), wxST_NO_AUTORESIZE);
  roleRow->Add(role_, 1);
  left->Add(roleRow, 0, wxEXPAND | wxALL, 6);
  tabs_ = new wxNotebook(this, kAsTabs);
  for (uint32_t p = 0; p < kListedProgramCount; ++p) {
    auto* list = new TList(tabs_, *this, p);
    lists_ctrl_[p] = list;
    // All four lists share these handlers, which act on program_, the tab on show.
    list->Bind(wxEVT_LIST_ITEM_SELECTED, &TActionSetsPanel::OnSelected, this);
    list->Bind(wxEVT_LIST_COL_CLICK, &TActionSetsPanel::OnColumn, this);
    tabs_->AddPage(list, WxFromUtf8(std::string(ProgramTabLabel(p))));
  }
  left->Add(tabs_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  top->Add(left, 1, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(new wxButton(this, kAsRun, "&Run"), 0, wxEXPAND | wxALL, 4);
  buttons->Add(new wxButton(this, kAsDone, "Do&ne"), 0, wxEXPAND | wxALL, 4);
  buttons->Add(new wxButton(this, kAsEdit, "E&dit"), 0, wxEXPAND | wxALL, 4);
  // "E&dit" and "&Delete" would share Alt+D.
  buttons->Add(new wxButton(this, kAsDelete, "De&lete"), 0, wxEXPAND | wxALL, 4);
  top->Add(buttons, 0, wxTOP, 6);
  SetSizer(top);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmRun(); }, kAsRun);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (hooks_.done)
          hooks_.done();
      },
      kAsDone);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmEdit(); }, kAsEdit);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { CmDelete(); }, kAsDelete);
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &TActionSetsPanel::OnTab, this);
  // Ctrl+PgUp and Ctrl+PgDn step through the programs' tabs wherever the
  // focus is in the window.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    // Only Ctrl alone with PgUp or PgDn is taken; other keys go on through Skip.
    if (e.GetModifiers() != wxMOD_CONTROL || (key != WXK_PAGEUP && key != WXK_PAGEDOWN)) {
      e.Skip();
      return;
    }
    const uint32_t n = kListedProgramCount;
    // Steps wrap: PgDn from Zuk (3) goes to 0, and PgUp from 0 goes to 3. Adding n - 1 keeps the
    // unsigned value from going below zero.
    SelectProgram(key == WXK_PAGEDOWN ? (program_ + 1) % n : (program_ + n - 1) % n);
  });

  // Registering makes VnNotify receive record changes; the destructor unregisters.
  doc_.AddView(this);
  // Every list gets its count before FillList selects a row on the shown tab.
  for (uint32_t p = 0; p < kListedProgramCount; ++p)
    Refresh(p);
  FillList();
}

TActionSetsPanel::~TActionSetsPanel() {
  doc_.RemoveView(this);
}

std::string TActionSetsPanel::CellTextOf(uint32_t program, long index, long column) const {
  const auto& rows = lists_.List(program);
  // The index equal to the row count is "[empty]", with text only in column 0; any larger index
  // gives empty text.
  if (index < 0)
    return {};
  if (static_cast<size_t>(index) == rows.size())
    return column == 0 ? "[empty]" : "";
  if (static_cast<size_t>(index) > rows.size())
    return {};
  const TDirFileInfo& row = rows[static_cast<size_t>(index)];
  switch (column) {
    case 0: {
      std::string title = GetActionSetTitle(row, &doc_, false);
      // The name has its own column, so the title is shown without it; a record with no title
      // shows "[Not specified]".
      return title.empty() ? "[Not specified]" : title;
    }
    case 1:
      return row.name;
    case 2: {
      // A missing record or an invalid file time shows an empty date.
      TVODirFileDesc* r = doc_.DirFile(row.id, false);
      return r != nullptr ? FileTimeText(r->FileTime()) : std::string();
    }
    default:
      return {};
  }
}

std::string TActionSetsPanel::CellText(long index, long column) const {
  return CellTextOf(program_, index, column);
}

void TActionSetsPanel::Refresh(uint32_t program) {
  wxListCtrl* list = lists_ctrl_[program];
  // One more than the rows, for "[empty]" at the end.
  list->SetItemCount(static_cast<long>(lists_.List(program).size() + 1));
  list->Refresh();
}

void TActionSetsPanel::FillList() {
  const int sel = tabs_->GetSelection();
  // A tab index outside the four programs, such as no selection, falls back to program 0.
  program_ =
      sel >= 0 && sel < static_cast<int>(kListedProgramCount) ? static_cast<uint32_t>(sel) : 0;
  Refresh(program_);
  SelectRow(lists_.Selection(program_));
}

void TActionSetsPanel::SelectProgram(uint32_t program) {
  if (program < kListedProgramCount)
    tabs_->SetSelection(program);  // sends the page-changed event
  // FillList also runs when `program` is out of range and no tab changes.
  FillList();
}

void TActionSetsPanel::SelectRow(long index) {
  wxListCtrl* list = lists_ctrl_[program_];
  // Out-of-range indexes leave both the control and the remembered selection as they are.
  if (index < 0 || index >= list->GetItemCount())
    return;
  list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list->EnsureVisible(index);
  // The model's remembered index is set too, then the role text is recomputed.
  lists_.SetSelection(program_, static_cast<int>(index));
  UpdateRole();
}

const TDirFileInfo* TActionSetsPanel::SelectedRow() const {
  const long i = lists_ctrl_[program_]->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  const auto& rows = lists_.List(program_);
  // No selection and the "[empty]" row both give null.
  if (i < 0 || static_cast<size_t>(i) >= rows.size())
    return nullptr;
  return &rows[static_cast<size_t>(i)];
}

std::string TActionSetsPanel::RoleLabel() const {
  return std::string(role_->GetLabel().utf8_str());
}

void TActionSetsPanel::UpdateRole() {
  const TDirFileInfo* row = SelectedRow();
  std::string keywords;
  // Only a BRISAN row without roles needs its action keywords. If its record is gone, the label is
  // left unchanged.
  if (row != nullptr && program_ == kProgramBrisan && RolesOfKind(row->kind) == 0) {
    TVODirFileDesc* r = doc_.DirFile(row->id, false);
    if (r == nullptr)
      return;
    keywords = BrisanKeywords(r->GetActionDirective());
  }
  role_->SetLabel(WxFromUtf8(RoleText(program_, row, keywords)));
}

void TActionSetsPanel::OnTab(wxBookCtrlEvent& e) {
  e.Skip();
  FillList();
}

void TActionSetsPanel::OnSelected(wxListEvent& e) {
  // An "[empty]" index is remembered like any other.
  lists_.SetSelection(program_, static_cast<int>(e.GetIndex()));
  UpdateRole();
}

void TActionSetsPanel::OnColumn(wxListEvent& e) {
  ClickColumn(e.GetColumn());
}

void TActionSetsPanel::ClickColumn(int column) {
  lists_.ClickColumn(column);
  // Every list is refreshed because the model re-sorts all of them, not just the shown one.
  for (uint32_t p = 0; p < kListedProgramCount; ++p)
    Refresh(p);
  SelectRow(lists_.Selection(program_));
}

void TActionSetsPanel::VnNotify(int32_t code, const TViewNotifyArg&) {
  if (code != vnDirFileAdded && code != vnDirFileDeleted && code != vnDirFilesChanged)
    return;
  // The record's id and kind come from document properties, not from the argument; a missing value
  // counts as 0.
  const int32_t id = doc_.GetProperty(kPropDirFileId).value_or(0);
  const uint32_t kind = static_cast<uint32_t>(doc_.GetProperty(kPropDirFileFlags).value_or(0));
  const uint32_t program = ProgramOfKind(kind);
  if (program >= kListedProgramCount)
    return;
  if (code == vnDirFileAdded) {
    TVODirFileDesc* r = doc_.DirFile(id, false);
    if (r == nullptr)
      return;
    // Insert shifts the remembered selection when the new row lands at or before it.
    lists_.Insert({StoredFileName(r->FileName()), id, r->Kind()});
    Refresh(program);
    // The selected row keeps its selection where the new row pushed it.
    if (program == program_)
      SelectRow(lists_.Selection(program));
  } else if (code == vnDirFileDeleted) {
    const int old = lists_.Remove(program, id);
    if (old < 0)
      return;
    Refresh(program);
    // Remove leaves the remembered index unchanged. When it was the removed row's index, the row
    // now at that place, or "[empty]", is selected.
    if (program == program_ && old == lists_.Selection(program))
      SelectRow(old);
  } else {
    // A change only resets the count and redraws; rows are not re-sorted.
    Refresh(program);
  }
}

void TActionSetsPanel::CmDelete() {
  const TDirFileInfo* row = SelectedRow();
  if (row == nullptr)
    return;
  // The id is kept as a value, so the delete below does not depend on the row pointer into the
  // model's list.
  const int32_t id = row->id;
  if (AskUser(kAsDeleteQuestion, "CONFIRM DELETE", PromptButtons::kYesNo, PromptIcon::kQuestion,
              this) != PromptAnswer::kYes)
    return;
  doc_.DeleteDirectivesFile(id, true);
}

void TActionSetsPanel::CmEdit() {
  // A selected "[empty]" row still counts, and the hook then receives a null row.
  const long i = lists_ctrl_[program_]->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (i < 0 || !hooks_.editActionSet)
    return;
  hooks_.editActionSet(SelectedRow(), program_);
}

void TActionSetsPanel::CmRun() {
  // program_ is copied once, so every later step uses the same program.
  const uint32_t program = program_;
  const std::string exe(ProgramExecutable(program));
  const TDirFileInfo* row = SelectedRow();
  // With "[empty]" or no selection, the program gets an empty argument.
  const std::string argument = row != nullptr ? row->name : std::string();
  const PromptAnswer a = AskUser(kAsQueryExport, "Query Export", PromptButtons::kYesNoCancel,
                                 PromptIcon::kQuestion, this);
  // Yes exports first, No runs without exporting, Cancel stops.
  if (a == PromptAnswer::kCancel)
    return;
  if (a == PromptAnswer::kYes) {
    // A missing export hook counts as a failed export.
    const bool ok =
        hooks_.exportProgram ? hooks_.exportProgram(static_cast<int32_t>(program)) : false;
    // After a failed export, answering Yes still runs the program.
    if (!ok && AskUser(kAsExportFailed, "Export failed", PromptButtons::kYesNo,
                       PromptIcon::kQuestion, this) != PromptAnswer::kYes)
      return;
  }
  std::string folder;
  // The data directory becomes the started program's working folder.
  doc_.GetDataDirectory(folder, true);
  const std::string configured =
      hooks_.configuredProgram ? hooks_.configuredProgram(exe) : std::string();
  const TProgramSearch search = ProgramSearchFromEnvironment(configured);
  const std::string path = FindProgram(exe, search);
  std::string why;
  // The box's text is built by appending: GCC 12 warns (-Warray-bounds)
  // about the standard library's own copy when a temporary string is moved
  // through operator+ here, a known false positive of that compiler.
  std::string text(kAsUnableToRun);
  text += "\n\n";
  if (path.empty()) {
    // The box says where the program was looked for.
    text += DescribeProgramSearch(exe, search);
    AskUser(text, exe, PromptButtons::kOk, PromptIcon::kError, this);
  } else if (!StartDetached(ProgramArguments(path, argument), folder, &why)) {
    text += path;
    text += ": ";
    text += why;
    AskUser(text, exe, PromptButtons::kOk, PromptIcon::kError, this);
  }
}

}  // namespace nivra
