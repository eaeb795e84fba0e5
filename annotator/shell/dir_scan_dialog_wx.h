// The scan of the disks for data sets that builds a new index: TDirScan lets
// the user pick the roots to search and runs the search a step at a time
// from a timer; TAddDlg asks for the description of each file found.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>
#include <string>
#include <vector>

#include "annotator/core/dir_scan.h"
#include "annotator/core/index_file.h"

class wxListBox;
class wxStaticText;
class wxTextCtrl;

namespace kelvarn {

// The roots of this computer (home folder, mounted volumes, "/").
TScanRootSource& SystemScanRoots();

// The found-file dialog: shows the path, asks for a short description.
class TAddDlg : public wxDialog {
 public:
  // ShowModal's result for Stop (Ok is wxID_OK, Skip is wxID_CANCEL).
  static constexpr int kStop = 104;

  TAddDlg(wxWindow* parent, const std::string& path);
  // wxID_OK (Description() holds the text, or the path when the text
  // starts with a blank), wxID_CANCEL for Skip, or kStop.
  int ShowModal() override;
  const std::string& Description() const { return description_; }

  wxTextCtrl* DescriptionField() const { return descriptionField_; }

 private:
  void OnOk(wxCommandEvent& e);
  std::string path_;
  std::string description_;
  wxTextCtrl* descriptionField_;
};

class TDirScan : public wxDialog {
 public:
  TDirScan(wxWindow* parent, std::string indexPath, TScanRootSource& roots);
  ~TDirScan() override;

  // Makes the temporary index next to the index ("Unable to open index file
  // for writing!" and wxID_CANCEL when it cannot), then shows the dialog.
  // wxID_OK when at least one data set was added and the index was
  // replaced; wxID_CANCEL otherwise, with the index as it was.
  int Execute();

  // The roots listed, in list order.
  const std::vector<TScanRoot>& Roots() const { return roots_; }
  bool Searching() const { return search_ != nullptr; }

 private:
  void OnOk(wxCommandEvent& e);
  void OnCancel(wxCommandEvent& e);
  void OnListSelect(wxCommandEvent& e);
  void OnTimer(wxTimerEvent& e);
  // Asks about one found file; false when the user stopped the scan.
  bool AskAbout(const std::string& path);
  void Finish();

  std::string indexPath_;
  std::vector<TScanRoot> roots_;
  TScanIndexWriter writer_;
  std::unique_ptr<TFileSearch> search_;
  wxTimer timer_;
  int caret_ = -1;
  bool finished_ = false;
  wxString idleText_;
  wxListBox* list_;
  wxStaticText* text_;
  wxStaticText* progress_;
};

}  // namespace kelvarn
