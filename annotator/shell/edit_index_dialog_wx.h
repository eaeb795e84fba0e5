// The index editor: the entries of the index in two columns (description
// and path), commands to add data sets and headings, change, delete, move,
// copy and paste entries, and OK, which writes the index back keeping the
// previous file as its backup.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "annotator/core/dir_scan.h"
#include "annotator/core/index_list.h"

class wxListCtrl;
class wxListEvent;

namespace kelvarn {

class TEditIndDlg : public wxDialog {
 public:
  // `entry` gives the entry to select first and receives the entry selected
  // at OK (-1 when none).
  TEditIndDlg(wxWindow* parent, std::string indexPath, int* entry, TScanRootSource& roots);

  // Reads the index and shows the editor; with an empty index the entry
  // dialog comes first, and when it adds something the index is written at
  // once. wxID_OK when the index was written (or left unchanged) with OK,
  // wxID_CANCEL otherwise (also when writing failed: "Error opening or
  // writing index file!", with the old index untouched).
  int Execute();

  // Where new entries go; one setting for the whole program.
  static TInsertPosition& InsertPosition();

  // The commands of the buttons and keys.
  void CmAddDataSet();
  void CmAddHeading();
  void CmModify();
  void CmDelete();
  void CmMoveUp();
  void CmMoveDown();
  void CmCopy();
  void CmPaste();
  void CmCut();
  void SetInsertPosition(TInsertPosition position);

  // For tests.
  const TIndexList& List() const { return list_; }
  wxListCtrl* ListCtrl() const { return ctrl_; }
  void SelectEntry(int index);

 private:
  void ShowList();
  void UpdateButtons();
  void EnableButton(int id, bool enable);
  // Writes the index when something changed; the dialog's result.
  int Finish();
  void OnCharHook(wxKeyEvent& e);
  void OnItemSelected(wxListEvent& e);
  void OnItemDeselected(wxListEvent& e);

  std::string indexPath_;
  int* entry_;
  TScanRootSource& roots_;
  TIndexList list_;
  bool emptyAtStart_ = false;
  bool filling_ = false;
  wxListCtrl* ctrl_;
};

}  // namespace kelvarn
