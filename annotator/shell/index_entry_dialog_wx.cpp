/*
 * Implements the dialog that adds TORVEX data sets to an index list or changes one listed entry,
 * editing the shared TIndexList in place. The constructor picks modify or add mode from whether
 * the given index falls inside the list. OK runs Accept, which checks the fields, confirms the
 * path and then replaces or inserts the entry. In add mode Scan drive creates a TFileSearch that a
 * wxTimer advances one slice per tick; each new match stops the timer and waits, with OK
 * relabelled Add and Scan relabelled Skip, until AddWaitingFile or Resume restarts it. EndScan
 * tears the search down, restores the controls and the pre-scan path, and reports counts, while
 * Scanning() and WaitingForAnswer() derive the scan state from search_ and waitingPath_ alone.
 */
#include "annotator/shell/index_entry_dialog_wx.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <chrono>

#include "annotator/core/local_path.h"
#include "annotator/shell/dialog_colour_wx.h"
#include "annotator/shell/index_dialog_resources_wx.h"
#include "platform/prompt.h"
#include "platform/utf8_string_wx.h"
#include "shell/window_utils_wx.h"
#include "util/cp1252.h"

namespace kelvarn {

// Shown in add mode and put back by EndScan after every scan.
const char TEditIndEntryDialog::kAddHelp[] =
    "To add a new TORVEX data set, first locate its initialization file, then enter a brief "
    "description of the data set, and press OK.\r\nPress the SCAN DRIVE button to scan all "
    "directories on the current drive for files which match the currently specified file name "
    "but which are not already on the list.";
// Shown only in modify mode, where the scan buttons are hidden.
const char TEditIndEntryDialog::kModifyHelp[] =
    "To modify this entry, edit its description or locate a different initialization file. "
    "After you have made your changes, press OK to save them.";
// Shown while a found file waits for a description, Add or Skip.
const char TEditIndEntryDialog::kFoundHelp[] =
    "If you wish to add this file to the index, enter a brief description and press ADD.\r\n "
    "Press SKIP to ignore the file but continue scanning.\r\n Press STOP SCAN at any time to "
    "abort the scanning process entirely.";

namespace {

// EndScan restores one of these two titles after a scan, chosen by modifyIndex_.
constexpr char kAddCaption[] = "Add TORVEX data set(s)";
constexpr char kModifyCaption[] = "Modify TORVEX Initialization file data";
// Scan pattern used when the path field has no file-name part.
constexpr char kDefaultPattern[] = "TORVEX.INI";
// Filter for the Browse file dialog: label and semicolon-separated patterns alternate, separated
// by '|', with both letter cases listed for the INI names.
constexpr char kFileFilter[] =
    "TORVEX.INI files|torvex.ini;TORVEX.INI|All initialization files (*.INI)|*.ini;*.INI|"
    "All files|*";
constexpr size_t kDescriptionMax = 257;

using nivra::Utf8FromWx;

// Upper-cases only ASCII a-z and leaves every other byte, including those of UTF-8 sequences, as
// it is; e.g. "torvex.ini" becomes "TORVEX.INI".
std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The current folder, or the root when it cannot be read.
std::string WorkingFolderOrRoot() {
  const std::string cwd = WorkingFolder();
  return cwd.empty() ? std::string("/") : cwd;
}

}  // namespace

// Controls come from the XRC resource, so the resources must be loaded and the dialog built before
// any XRCCTRL lookup below.
TEditIndEntryDialog::TEditIndEntryDialog(wxWindow* parent, TIndexList& list, int modifyIndex,
                                         TInsertPosition position, TScanRootSource& roots)
    : list_(list),
      modifyIndex_(modifyIndex),
      position_(position),
      roots_(roots.Roots()),
      timer_(this) {
  LoadIndexDialogResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "EditIndEntryDialog");
  path_ = XRCCTRL(*this, "ID_PATH", wxTextCtrl);
  description_ = XRCCTRL(*this, "ID_DESCRIPTION", wxTextCtrl);
  help_ = XRCCTRL(*this, "ID_ENTRY_HELP", wxTextCtrl);
  ok_ = XRCCTRL(*this, "wxID_OK", wxButton);
  scan_ = XRCCTRL(*this, "ID_SCAN_DRIVE", wxButton);
  stop_ = XRCCTRL(*this, "ID_STOP_SCAN", wxButton);
  browse_ = XRCCTRL(*this, "ID_BROWSE", wxButton);
  description_->SetMaxLength(kDescriptionMax);
  // Set here because StartScan turns the label into Add and EndScan turns it back.
  ok_->SetLabel("OK");
  // An index outside 0..Count()-1 falls back to add mode; with 5 entries, both -1 and 5 add.
  const bool modify = modifyIndex_ >= 0 && modifyIndex_ < list_.Count();
  if (modify) {
    // The stored strings are kept so PathText and DescriptionText can return them unchanged while
    // the fields still show them.
    const TIndexEntry& e = list_.Entries()[static_cast<size_t>(modifyIndex_)];
    originalPath_ = e.path;
    originalDescription_ = e.description;
    SetTitle(kModifyCaption);
    path_->SetValue(nivra::WxText(e.path));
    description_->SetValue(nivra::WxText(e.description));
    SetHelp(kModifyHelp);
    scan_->Hide();
    stop_->Hide();
  } else {
    // Normalised so every later test can rely on modifyIndex_ >= 0 alone.
    modifyIndex_ = -1;
    SetTitle(kAddCaption);
    description_->SetValue("");
    SetHelp(kAddHelp);
    // Stop is enabled only while a scan runs.
    stop_->Disable();
  }
  PaintDialogBlue(this, {help_});
  Bind(wxEVT_BUTTON, &TEditIndEntryDialog::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TEditIndEntryDialog::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_BUTTON, &TEditIndEntryDialog::OnBrowse, this, browse_->GetId());
  Bind(wxEVT_BUTTON, &TEditIndEntryDialog::OnScanOrSkip, this, scan_->GetId());
  Bind(wxEVT_BUTTON, &TEditIndEntryDialog::OnStopScan, this, stop_->GetId());
  // The timer drives the scan and is not started until StartScan.
  Bind(wxEVT_TIMER, &TEditIndEntryDialog::OnTimer, this, timer_.GetId());
  Fit();
}

TEditIndEntryDialog::~TEditIndEntryDialog() {
  // Stops ticks so no OnTimer arrives for a dialog being destroyed.
  timer_.Stop();
}

int TEditIndEntryDialog::Execute() {
  // Warns about a missing file before the dialog opens, but still lets the user correct the entry.
  if (modifyIndex_ >= 0 && !IsListableFile(originalPath_))
    ShowEntryProblem(TEntryProblem::kNoSuchFile, GetParent());
  nivra::CentreWindow(this, GetParent());
  int rc = ShowModal();
  // Data sets added by a scan are already in the list, so the caller gets wxID_OK even when the
  // dialog was then cancelled or closed by EndScan.
  return rc == wxID_OK || added_ > 0 ? wxID_OK : wxID_CANCEL;
}

void TEditIndEntryDialog::SetHelp(const std::string& text) {
  help_->SetValue(nivra::WxLabel(text));
}

std::string TEditIndEntryDialog::PathText() const {
  wxString value = path_->GetValue();
  // Returns the stored bytes while the field is unchanged, instead of a round trip through
  // wxString; an empty original always goes through Utf8FromWx.
  if (!originalPath_.empty() && value == nivra::WxText(originalPath_))
    return originalPath_;
  return Utf8FromWx(value);
}

std::string TEditIndEntryDialog::DescriptionText() const {
  wxString value = description_->GetValue();
  if (!originalDescription_.empty() && value == nivra::WxText(originalDescription_))
    return originalDescription_;
  return Utf8FromWx(value);
}

std::string TEditIndEntryDialog::CurrentRoot() const {
  std::string path = PathText();
  // An absolute path gives its own folder; a relative or empty path falls back to the working
  // folder, or "/".
  std::string folder = !path.empty() && path[0] == '/' ? FolderOf(path) : WorkingFolderOrRoot();
  return RootHolding(roots_, folder);
}

bool TEditIndEntryDialog::Accept() {
  std::string full;
  std::string description = DescriptionText();
  // CheckEntryFields fills full with the path it accepted; on any problem the dialog stays open
  // with focus on the field at fault.
  TEntryProblem problem = CheckEntryFields(PathText(), description, &full);
  if (problem != TEntryProblem::kNone) {
    ShowEntryProblem(problem, this);
    if (problem == TEntryProblem::kNeedDescription)
      description_->SetFocus();
    else
      path_->SetFocus();
    return false;
  }
  // A false result keeps the dialog open and the list unchanged.
  if (!ConfirmNewPath(list_.Entries(), full, modifyIndex_, this))
    return false;
  TIndexEntry entry = TIndexEntry::DataSet(SingleLineDescription(description), full);
  // Modify replaces in place; add inserts where position_ and the list's current selection put it.
  if (modifyIndex_ >= 0)
    list_.Replace(modifyIndex_, std::move(entry));
  else
    list_.Insert(std::move(entry), InsertIndex(position_, list_.Selection(), list_.Count()));
  return true;
}

void TEditIndEntryDialog::OnOk(wxCommandEvent&) {
  // While a find waits, OK is the Add button.
  if (WaitingForAnswer()) {
    AddWaitingFile();
    return;
  }
  // Between finds OK does nothing, so Accept never runs during a scan.
  if (Scanning())
    return;
  if (Accept())
    EndModal(wxID_OK);
}

void TEditIndEntryDialog::OnCancel(wxCommandEvent&) {
  // Cancel during a scan stops the scan instead of closing; EndScan's question then decides
  // whether the dialog closes.
  if (Scanning()) {
    EndScan(false);
    return;
  }
  EndModal(wxID_CANCEL);
}

void TEditIndEntryDialog::OnBrowse(wxCommandEvent&) {
  std::string path = PathText();
  std::string folder = !path.empty() && path[0] == '/' ? FolderOf(path) : WorkingFolderOrRoot();
  // rfind gives npos when there is no '/', and npos + 1 wraps to 0, so the whole text is the name;
  // "/d/a/TORVEX.INI" gives "TORVEX.INI", while "x.ini" stays "x.ini".
  std::string name = path.empty() ? "" : path.substr(path.rfind('/') + 1);
  wxFileDialog dlg(this, GetTitle(), nivra::WxText(folder), nivra::WxText(name), kFileFilter,
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dlg.ShowModal() == wxID_OK) {
    // Focus moves on to the description, the next field to fill.
    path_->SetValue(dlg.GetPath());
    description_->SetFocus();
  }
}

void TEditIndEntryDialog::OnScanOrSkip(wxCommandEvent&) {
  if (!Scanning()) {
    StartScan();
    return;
  }
  // Skip leaves the waiting file unlisted and restarts the search.
  if (WaitingForAnswer())  // Skip
    Resume();
}

void TEditIndEntryDialog::OnStopScan(wxCommandEvent&) {
  if (Scanning())
    EndScan(false);
}

void TEditIndEntryDialog::StartScan() {
  std::string path = PathText();
  // Same npos wrap as in OnBrowse; an empty path, or one ending in '/', gives an empty name and so
  // the default pattern.
  std::string name = path.substr(path.rfind('/') + 1);
  // E.g. "/d/torvex.ini" scans for "TORVEX.INI".
  scanPattern_ = UpperAscii(name.empty() ? kDefaultPattern : name);
  scanRoot_ = CurrentRoot();
  // Kept as wxString so EndScan can put back exactly what the field showed.
  pathBeforeScan_ = path_->GetValue();
  // AddWaitingFile changes only this copy, so position_ stays as it was for Accept.
  scanPosition_ = position_;
  addedInScan_ = 0;
  // Add stays disabled until OnTimer finds a file.
  ok_->SetLabel("&Add");
  ok_->Disable();
  scan_->SetLabel("&Skip");
  stop_->Enable();
  // Stop becomes the default button, so Enter aborts the scan instead of adding.
  stop_->SetDefault();
  browse_->Disable();
  SetTitle(wxString::Format("Scanning drive for %s...", nivra::WxText(scanPattern_)));
  // The search covers only the one root picked by CurrentRoot.
  search_ = std::make_unique<TFileSearch>(std::vector<std::string>{scanRoot_}, scanPattern_);
  // Each tick advances the search by one slice, so the dialog keeps handling events between
  // slices.
  timer_.Start(kSearchTickMs);
}

void TEditIndEntryDialog::OnTimer(wxTimerEvent&) {
  // A tick that arrives after the timer stopped, or while a find is pending, is ignored.
  if (!Scanning() || WaitingForAnswer())
    return;
  // Files already listed are passed over.
  auto isNew = [this](const std::string& path) { return FindDuplicate(list_.Entries(), path) < 0; };
  // The filter checks the list as it is now, so files added earlier in this same scan are skipped
  // too.
  switch (search_->Advance(kSearchSlice, isNew)) {
    case TFileSearch::TStep::kEnd:
      EndScan(true);
      return;
    case TFileSearch::TStep::kFound:
      // The timer stays stopped until Resume, so the search does not move on while the user
      // decides.
      timer_.Stop();
      ++found_;
      waitingPath_ = search_->Found();
      path_->SetValue(nivra::WxText(waitingPath_));
      // The found path is read-only; Resume and EndScan make the field editable again.
      path_->SetEditable(false);
      SetHelp(kFoundHelp);
      ok_->Enable();
      ok_->SetDefault();
      description_->SetValue("");
      description_->SetFocus();
      return;
    case TFileSearch::TStep::kBusy:
      // Reports progress without pausing the timer.
      SetHelp("\r\n Scanning: " + search_->CurrentFolder());
      return;
  }
}

void TEditIndEntryDialog::AddWaitingFile() {
  std::string description = DescriptionText();
  // A description that is empty or starts with a space or tab is refused, and the file stays
  // waiting.
  if (description.empty() || description[0] == ' ' || description[0] == '\t') {
    ShowEntryProblem(TEntryProblem::kNeedDescription, this);
    description_->SetFocus();
    return;
  }
  list_.Insert(TIndexEntry::DataSet(SingleLineDescription(description), waitingPath_),
               InsertIndex(scanPosition_, list_.Selection(), list_.Count()));
  // added_ feeds Execute's result and is never reset; addedInScan_ counts only this scan for the
  // report.
  ++added_;
  ++addedInScan_;
  // The callback is optional; when it is unset, nothing is notified.
  if (listChanged_)
    listChanged_();
  // Later finds of this scan follow the one just added.
  scanPosition_ = TInsertPosition::kBelow;
  Resume();
}

void TEditIndEntryDialog::Resume() {
  // Clearing waitingPath_ ends WaitingForAnswer, so OnTimer advances again.
  waitingPath_.clear();
  path_->SetEditable(true);
  path_->SetValue("");
  description_->SetValue("");
  ok_->Disable();
  stop_->SetDefault();
  SetHelp("\r\n Scanning: " + search_->CurrentFolder());
  timer_.Start(kSearchTickMs);
}

void TEditIndEntryDialog::EndScan(bool completed) {
  // Stopping the timer and resetting search_ first makes Scanning() false before any control
  // changes or the question below.
  timer_.Stop();
  search_.reset();
  waitingPath_.clear();
  SetTitle(modifyIndex_ >= 0 ? kModifyCaption : kAddCaption);
  ok_->SetLabel("OK");
  ok_->Enable();
  ok_->SetDefault();
  scan_->SetLabel("&Scan drive");
  stop_->Disable();
  browse_->Enable();
  path_->SetEditable(true);
  // Puts back the path typed before the scan, replacing the last found file.
  path_->SetValue(pathBeforeScan_);
  description_->SetValue("");
  SetHelp(kAddHelp);
  // With found_ 3 and addedInScan_ 1, the report reads "3 files found." and "1 files added to
  // list.".
  std::string text = "Scan of drive " + nivra::ShownUtf8(scanRoot_) +
                     (completed ? " completed" : " aborted") + ".\r\n\r\n\t\t" +
                     std::to_string(found_) + " files found.\r\n\t\t" +
                     std::to_string(addedInScan_) +
                     " files added to list.\r\n\r\nDo you wish to look for additional datasets "
                     "(e.g., on another drive)?";
  // found_ is cleared only after the text is built, so each report counts its own scan, while
  // added_ keeps growing.
  found_ = 0;
  // No closes the dialog with wxID_CANCEL, and Execute still returns wxID_OK if anything was
  // added; Yes leaves it open for another scan.
  if (nivra::AskUser(text, "Scan results", nivra::PromptButtons::kYesNo,
                     nivra::PromptIcon::kInformation, this) == nivra::PromptAnswer::kNo)
    EndModal(wxID_CANCEL);
}

}  // namespace kelvarn
