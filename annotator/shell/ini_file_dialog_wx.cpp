#include "annotator/shell/ini_file_dialog_wx.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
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
  list_ = XRCCTRL(*this, "ID_INI_LIST", wxListBox);
  PaintDialogBlue(this);
  Bind(wxEVT_LISTBOX, &TIniFileDlg::OnSelect, this, list_->GetId());
  Bind(wxEVT_LISTBOX_DCLICK, &TIniFileDlg::OnOk, this, list_->GetId());
  Bind(wxEVT_BUTTON, &TIniFileDlg::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TIniFileDlg::OnEditList, this, XRCID("ID_EDIT_LIST"));
  Fit();
  nivra::CentreWindow(this, parent);
}

int TIniFileDlg::Execute() {
  wxWindow* owner = GetParent();
  std::vector<TIndexEntry> entries = LoadChooserEntries(
      indexPath_,
      [this, owner] {
        TDirScan scan(owner, indexPath_, roots_);
        return scan.Execute() == wxID_OK;
      },
      owner);
  if (entries.empty())
    return wxID_CANCEL;
  Fill(std::move(entries));
  last_ = FirstSelectable(Headings());
  list_->SetSelection(last_);
  list_->SetFocus();
  return ShowModal();
}

std::vector<bool> TIniFileDlg::Headings() const {
  std::vector<bool> h;
  for (const TIndexEntry& e : entries_)
    h.push_back(e.heading);
  return h;
}

void TIniFileDlg::Fill(std::vector<TIndexEntry> entries) {
  entries_ = std::move(entries);
  list_->Clear();
  wxClientDC dc(list_);
  dc.SetFont(list_->GetFont());
  const int listWidth = list_->GetClientSize().x;
  const int dashWidth = dc.GetTextExtent("-").x;
  for (const TIndexEntry& e : entries_) {
    if (!e.heading) {
      list_->Append(nivra::WxText(e.description));
      continue;
    }
    const int textWidth = dc.GetTextExtent(nivra::WxText(e.description)).x;
    list_->Append(nivra::WxText(ChooserHeadingRow(e.description, listWidth, textWidth, dashWidth)));
  }
}

void TIniFileDlg::SelectEntry(int index) {
  list_->SetSelection(index);
  wxCommandEvent e(wxEVT_LISTBOX, list_->GetId());
  e.SetEventObject(list_);
  e.SetInt(index);
  OnSelect(e);
}

void TIniFileDlg::OnSelect(wxCommandEvent&) {
  int index = list_->GetSelection();
  if (index == wxNOT_FOUND)
    return;
  int target = StepOffHeading(Headings(), index, last_);
  if (target != index) {
    if (target >= 0)
      list_->SetSelection(target);
    else
      list_->SetSelection(wxNOT_FOUND);
  }
  last_ = target;
}

void TIniFileDlg::OnOk(wxCommandEvent&) {
  int index = list_->GetSelection();
  if (index == wxNOT_FOUND)
    index = last_;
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
  int entry = list_->GetSelection();
  if (entry == wxNOT_FOUND)
    entry = last_;
  TEditIndDlg editor(this, indexPath_, &entry, roots_);
  if (editor.Execute() == wxID_OK) {
    std::optional<TIndexContents> contents = ReadIndexFile(indexPath_);
    if (contents)
      ReportMalformedLines(*contents, indexPath_, this);
    Fill(contents ? std::move(contents->entries) : std::vector<TIndexEntry>{});
    last_ = -1;
    int target = StepOffHeading(Headings(), entry, -1);
    if (target < 0)
      target = FirstSelectable(Headings());
    last_ = target;
    list_->SetSelection(target >= 0 ? target : wxNOT_FOUND);
  }
  list_->SetFocus();
  if (auto* ok = dynamic_cast<wxButton*>(FindWindow(wxID_OK)))
    ok->SetDefault();
}

}  // namespace kelvarn
