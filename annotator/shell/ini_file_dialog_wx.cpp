/*
 * Implements the data-set chooser, which lists index entries by description and shows headings as
 * rows that cannot be chosen. Execute loads the entries through LoadChooserEntries, which may run
 * a TDirScan, and shows nothing when no entry results. Every selection change goes through
 * OnSelect, which uses StepOffHeading with last_, the row selected before, to move off heading
 * rows. filling_ blocks that handler whenever the code itself changes the list. Choose copies the
 * path and description of a non-heading row and closes with wxID_OK, and Edit list re-reads the
 * index after the editor reports wxID_OK.
 */
#include "annotator/shell/ini_file_dialog_wx.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/xrc/xmlres.h>

#include "annotator/core/index_chooser.h"
#include "annotator/shell/dialog_colour_wx.h"
#include "annotator/shell/dir_scan_dialog_wx.h"
#include "annotator/shell/edit_index_dialog_wx.h"
#include "annotator/shell/index_dialog_resources_wx.h"
#include "shell/window_utils_wx.h"

namespace kelvarn {

TIniFileDlg::TIniFileDlg(wxWindow* parent, std::string indexPath, TScanRootSource& roots)
    : indexPath_(std::move(indexPath)), roots_(roots) {
  LoadIndexDialogResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "DLG_INIFILE");
  SetTitle("Select data set");
  list_ = XRCCTRL(*this, "ID_INI_LIST", wxListCtrl);
  // One untitled column, which Fill sizes to the list's width.
  list_->InsertColumn(0, "");
  PaintDialogBlue(this);
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, &TIniFileDlg::OnSelect, this);
  // Activation goes through Choose, like the OK button, so headings are refused the same way.
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Choose(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Choose(); }, wxID_OK);
  Bind(wxEVT_BUTTON, &TIniFileDlg::OnEditList, this, XRCID("ID_EDIT_LIST"));
  Fit();
}

int TIniFileDlg::Execute() {
  wxWindow* owner = GetParent();
  // The callback runs the drive scan and reports whether that scan ended with wxID_OK.
  std::vector<TIndexEntry> entries = LoadChooserEntries(
      indexPath_,
      [this, owner] {
        TDirScan scan(owner, indexPath_, roots_);
        return scan.Execute() == wxID_OK;
      },
      owner);
  // With no entries the chooser is never shown.
  if (entries.empty())
    return wxID_CANCEL;
  Fill(std::move(entries));
  Select(FirstSelectable(Headings()));
  list_->SetFocus();
  nivra::CentreWindow(this, GetParent());
  return ShowModal();
}

std::vector<bool> TIniFileDlg::Headings() const {
  std::vector<bool> h;
  for (const TIndexEntry& e : entries_)
    h.push_back(e.heading);
  return h;
}

void TIniFileDlg::Fill(std::vector<TIndexEntry> entries) {
  // filling_ silences OnSelect while rows are deleted and inserted.
  filling_ = true;
  entries_ = std::move(entries);
  list_->DeleteAllItems();
  const int listWidth = list_->GetClientSize().x;
  list_->SetColumnWidth(0, listWidth);
  wxClientDC dc(list_);
  dc.SetFont(list_->GetFont());
  // Heading rows are rebuilt by ChooserHeadingRow from the list width, the text width and the
  // width of one dash, all in pixels of the list's font.
  const int dashWidth = dc.GetTextExtent("-").x;
  long row = 0;
  for (const TIndexEntry& e : entries_) {
    wxString text = nivra::WxText(e.description);
    if (e.heading) {
      const int textWidth = dc.GetTextExtent(text).x;
      text = nivra::WxText(ChooserHeadingRow(e.description, listWidth, textWidth, dashWidth));
    }
    list_->InsertItem(row++, text);
  }
  // Reset because row numbers from the old contents no longer apply.
  last_ = -1;
  filling_ = false;
}

int TIniFileDlg::Selection() const {
  return static_cast<int>(list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

void TIniFileDlg::Select(int index) {
  filling_ = true;
  const int old = Selection();
  // The old row is cleared so only index stays selected.
  if (old >= 0 && old != index)
    list_->SetItemState(old, 0, wxLIST_STATE_SELECTED);
  if (index >= 0) {
    list_->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list_->EnsureVisible(index);
  }
  // An index of -1 clears last_ as well.
  last_ = index;
  filling_ = false;
}

void TIniFileDlg::SelectEntry(int index) {
  filling_ = true;
  list_->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  filling_ = false;
  // The event is built by hand because filling_ suppressed any event the state change raised, so
  // OnSelect runs once, as for a click.
  wxListEvent e(wxEVT_LIST_ITEM_SELECTED, list_->GetId());
  e.m_itemIndex = index;
  OnSelect(e);
}

void TIniFileDlg::OnSelect(wxListEvent& e) {
  if (filling_)
    return;
  const int index = static_cast<int>(e.GetIndex());
  // A non-heading row comes back as itself; any other result is selected instead, and -1 clears
  // the selection.
  const int target = StepOffHeading(Headings(), index, last_);
  if (target != index) {
    if (target >= 0) {
      Select(target);
    } else {
      filling_ = true;
      list_->SetItemState(index, 0, wxLIST_STATE_SELECTED);
      filling_ = false;
    }
  }
  // last_ follows the outcome, including -1.
  last_ = target;
}

void TIniFileDlg::Choose() {
  int index = Selection();
  // With nothing selected, the last remembered row is used.
  if (index < 0)
    index = last_;
  // Out-of-range and heading rows are refused with a bell, and the dialog stays open.
  if (index < 0 || index >= static_cast<int>(entries_.size()) ||
      entries_[static_cast<size_t>(index)].heading) {
    wxBell();
    return;
  }
  chosenPath_ = entries_[static_cast<size_t>(index)].path;
  chosenDescription_ = entries_[static_cast<size_t>(index)].description;
  EndModal(wxID_OK);
}

void TIniFileDlg::OnEditList(wxCommandEvent&) {
  int entry = Selection();
  if (entry < 0)
    entry = last_;
  // entry is passed by pointer, and the value it holds after the editor closes decides the row
  // reselected below.
  TEditIndDlg editor(this, indexPath_, &entry, roots_);
  if (editor.Execute() == wxID_OK) {
    // The index is read again after the editor returns; a failed read leaves the list empty.
    std::optional<TIndexContents> contents = ReadIndexFile(indexPath_);
    if (contents)
      ReportMalformedLines(*contents, indexPath_, this);
    Fill(contents ? std::move(contents->entries) : std::vector<TIndexEntry>{});
    // -1 stands for no previous row; when no row results, the first selectable row is used.
    int target = StepOffHeading(Headings(), entry, -1);
    if (target < 0)
      target = FirstSelectable(Headings());
    Select(target);
  }
  list_->SetFocus();
  // Restores OK as the default button after the editor has run.
  if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK)))
    ok->SetDefault();
}

}  // namespace kelvarn
