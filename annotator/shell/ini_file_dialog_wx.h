// The data-set chooser: lists the data sets of the index by description and
// returns the chosen one's initialisation file. Builds the index by a scan
// of the disks first when it is missing or holds no data set; its "Edit
// list..." button runs the index editor.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

#include "annotator/core/dir_scan.h"
#include "annotator/core/index_file.h"

class wxListCtrl;
class wxListEvent;

namespace kelvarn {

class TIniFileDlg : public wxDialog {
 public:
  // `indexPath` is the index's full path; `roots` gives the scan its roots.
  TIniFileDlg(wxWindow* parent, std::string indexPath, TScanRootSource& roots);

  // Reads the index (scanning first when needed) and shows the chooser.
  // wxID_OK with ChosenPath() and ChosenDescription() set, or wxID_CANCEL
  // (also without showing the chooser when there is no data set to list).
  int Execute();

  const std::string& ChosenPath() const { return chosenPath_; }
  const std::string& ChosenDescription() const { return chosenDescription_; }

  // For tests: the list and the entries it shows.
  wxListCtrl* List() const { return list_; }
  // The list entry selected, -1 when none.
  int Selection() const;
  const std::vector<TIndexEntry>& Entries() const { return entries_; }
  // Selects list entry `index` as a click or arrow key would.
  void SelectEntry(int index);

 private:
  void Fill(std::vector<TIndexEntry> entries);
  void OnSelect(wxListEvent& e);
  void Select(int index);
  void Choose();
  void OnEditList(wxCommandEvent& e);
  std::vector<bool> Headings() const;

  std::string indexPath_;
  TScanRootSource& roots_;
  std::vector<TIndexEntry> entries_;
  int last_ = -1;
  std::string chosenPath_;
  std::string chosenDescription_;
  bool filling_ = false;
  wxListCtrl* list_;
};

}  // namespace kelvarn
