/*
 * Scans the chosen roots for the index file name and builds a new index from the files the user
 * accepts. Execute opens the index writer before the dialog is shown; OK starts a TFileSearch, and
 * a timer advances it one slice per tick. On each find the timer stops while TAddDlg asks for a
 * description. Finish runs once, on Cancel, at the end of the search or on Stop, closes the
 * writer, and turns the writer's result into the dialog's return value.
 */
#include "annotator/shell/dir_scan_dialog_wx.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "annotator/core/index_list.h"
#include "annotator/shell/dialog_colour_wx.h"
#include "annotator/shell/index_dialog_resources_wx.h"
#include "platform/prompt.h"
#include "shell/window_utils_wx.h"

namespace kelvarn {

namespace {

constexpr char kScanIntro[] =
    "The program will now search for all occurences of the file TORVEX.INI."
    "\r\nPress the OK button to start the search.";
constexpr char kScanRunning[] =
    "The program is now searching for all occurences of the file TORVEX.INI."
    "\r\nPress the CANCEL button to abort the search.";
constexpr char kScanFileName[] = "torvex.ini";

}  // namespace

TScanRootSource& SystemScanRoots() {
  // One set of system roots serves the whole run and is made on first use.
  static TSystemScanRoots roots;
  return roots;
}

// ---- TAddDlg

TAddDlg::TAddDlg(wxWindow* parent, const std::string& path) : path_(path) {
  LoadIndexDialogResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "AddToIndexDialog");
  SetTitle("File found:");
  XRCCTRL(*this, "ID_FOUND_PATH", wxStaticText)->SetLabel(nivra::WxText(path));
  descriptionField_ = XRCCTRL(*this, "ID_FOUND_DESCRIPTION", wxTextCtrl);
  descriptionField_->SetValue("");
  PaintDialogBlue(this);
  Bind(wxEVT_BUTTON, &TAddDlg::OnOk, this, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kStop); }, XRCID("ID_FOUND_STOP"));
  Fit();
}

int TAddDlg::ShowModal() {
  nivra::CentreWindow(this, GetParent());
  descriptionField_->SetFocus();
  return wxDialog::ShowModal();
}

void TAddDlg::OnOk(wxCommandEvent&) {
  std::optional<std::string> d =
      FoundFileDescription(std::string(descriptionField_->GetValue().utf8_str()), path_);
  if (!d) {
    descriptionField_->SetFocus();
    return;
  }
  description_ = *d;
  EndModal(wxID_OK);
}

// ---- TDirScan

TDirScan::TDirScan(wxWindow* parent, std::string indexPath, TScanRootSource& roots)
    : indexPath_(std::move(indexPath)), roots_(roots.Roots()), timer_(this) {
  LoadIndexDialogResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "DirScanDialog");
  SetTitle("Search for Files");
  list_ = XRCCTRL(*this, "ID_DRIVE_LIST", wxListBox);
  text_ = XRCCTRL(*this, "ID_SCAN_TEXT", wxStaticText);
  progress_ = XRCCTRL(*this, "ID_SCAN_PROGRESS", wxStaticText);
  // Every preselected root is selected, and caret_ remembers the first of them as a fallback.
  for (size_t i = 0; i < roots_.size(); ++i) {
    list_->Append(nivra::WxText(roots_[i].path));
    if (roots_[i].preselected) {
      list_->SetSelection(static_cast<int>(i));
      if (caret_ < 0)
        caret_ = static_cast<int>(i);
    }
  }
  idleText_ = nivra::WxLabel(kScanIntro);
  text_->SetLabel(idleText_);
  progress_->SetLabel("");
  PaintDialogBlue(this);
  list_->SetBackgroundColour(*wxWHITE);
  Bind(wxEVT_BUTTON, &TDirScan::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TDirScan::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_LISTBOX, &TDirScan::OnListSelect, this, list_->GetId());
  Bind(wxEVT_TIMER, &TDirScan::OnTimer, this, timer_.GetId());
  Fit();
}

TDirScan::~TDirScan() {
  timer_.Stop();
}

int TDirScan::Execute() {
  if (!writer_.Open(indexPath_)) {
    nivra::AskUser("Unable to open index file for writing!", "File Open Error",
                   nivra::PromptButtons::kOk, nivra::PromptIcon::kWarning, GetParent());
    return wxID_CANCEL;
  }
  nivra::CentreWindow(this, GetParent());
  return ShowModal();
}

void TDirScan::OnListSelect(wxCommandEvent& e) {
  if (e.GetInt() >= 0)
    caret_ = e.GetInt();
}

void TDirScan::OnOk(wxCommandEvent&) {
  // A second OK while searching, or after finishing, is ignored.
  if (search_ != nullptr || finished_)
    return;
  wxArrayInt selected;
  list_->GetSelections(selected);
  std::vector<std::string> roots;
  for (int i : selected)
    roots.push_back(roots_[static_cast<size_t>(i)].path);
  // With nothing selected, the last clicked root (or the first preselected one) is searched when
  // caret_ is a valid index.
  if (roots.empty() && caret_ >= 0 && caret_ < static_cast<int>(roots_.size()))
    roots.push_back(roots_[static_cast<size_t>(caret_)].path);
  text_->SetLabel(nivra::WxLabel(kScanRunning));
  // OK and the list are disabled so that the roots cannot change during the search.
  FindWindow(wxID_OK)->Disable();
  list_->Disable();
  search_ = std::make_unique<TFileSearch>(std::move(roots), kScanFileName);
  timer_.Start(kSearchTickMs);
}

void TDirScan::OnCancel(wxCommandEvent&) {
  Finish();
}

void TDirScan::OnTimer(wxTimerEvent&) {
  if (search_ == nullptr)
    return;
  // Each tick runs one slice of the search and then returns to the event loop.
  switch (search_->Advance(kSearchSlice)) {
    case TFileSearch::TStep::kEnd:
      Finish();
      return;
    case TFileSearch::TStep::kFound:
      // The timer is stopped so that no tick advances the search while the modal question is open.
      timer_.Stop();
      if (!AskAbout(search_->Found())) {
        Finish();
        return;
      }
      timer_.Start(kSearchTickMs);
      return;
    case TFileSearch::TStep::kBusy:
      break;
  }
  // Only a busy step gets here; the folder is shown with a trailing slash, so "/home" reads
  // "/home/".
  std::string folder = search_->CurrentFolder();
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  progress_->SetLabel(nivra::WxText("Searching:  " + folder));
}

bool TDirScan::AskAbout(const std::string& path) {
  TAddDlg dlg(this, path);
  // Skip and closing the question both let the search go on; only Stop ends it.
  switch (dlg.ShowModal()) {
    case wxID_OK:
      writer_.Add(TIndexEntry::DataSet(dlg.Description(), path));
      return true;
    case TAddDlg::kStop:
      return false;
    default:
      return true;
  }
}

void TDirScan::Finish() {
  // finished_ makes a second call a no-op, so the writer is finished once.
  if (finished_)
    return;
  finished_ = true;
  timer_.Stop();
  // The search is dropped before the writer finishes, and the intro text comes back.
  search_.reset();
  text_->SetLabel(idleText_);
  TScanIndexWriter::TResult result = writer_.Finish();
  if (result == TScanIndexWriter::TResult::kFailed)
    nivra::AskUser(kIndexWriteError, "KELVARON", nivra::PromptButtons::kOk,
                   nivra::PromptIcon::kWarning, this);
  // Only kWritten returns wxID_OK; an empty or failed result returns wxID_CANCEL.
  EndModal(result == TScanIndexWriter::TResult::kWritten ? wxID_OK : wxID_CANCEL);
}

}  // namespace kelvarn
