// Adding a data set to the index editor's list, or changing one entry: the
// path of its initialisation file (typed or picked with "Browse..."), a short
// description, and in add mode a scan of the current root for data sets not
// yet listed. The dialog changes the editor's list directly.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

#include "annotator/core/dir_scan.h"
#include "annotator/core/index_list.h"

class wxButton;
class wxTextCtrl;

namespace kelvarn {

class TEditIndEntryDialog : public wxDialog {
 public:
  // `modifyIndex` is the data set to change, or -1 to add data sets at
  // `position`. `roots` gives the roots that "Scan drive" chooses from.
  TEditIndEntryDialog(wxWindow* parent, TIndexList& list, int modifyIndex, TInsertPosition position,
                      TScanRootSource& roots);
  ~TEditIndEntryDialog() override;

  // Called after a scan added a data set to the list, so that the editor
  // shows it at once.
  void OnListChanged(std::function<void()> callback) { listChanged_ = std::move(callback); }

  // Shows the dialog. wxID_OK when it ended with OK or when a scan added at
  // least one data set; wxID_CANCEL otherwise.
  int Execute();

  // The root "Scan drive" searches: the listed root that holds the folder
  // of the path field most closely.
  std::string CurrentRoot() const;

  // For tests: the fields, and the state of a scan.
  wxTextCtrl* PathField() const { return path_; }
  wxTextCtrl* DescriptionField() const { return description_; }
  bool Scanning() const { return search_ != nullptr; }
  bool WaitingForAnswer() const { return !waitingPath_.empty(); }
  int FoundCount() const { return found_; }
  int AddedCount() const { return added_; }

  static const char kAddHelp[];
  static const char kModifyHelp[];
  static const char kFoundHelp[];

 private:
  void OnOk(wxCommandEvent& e);
  void OnCancel(wxCommandEvent& e);
  void OnBrowse(wxCommandEvent& e);
  void OnScanOrSkip(wxCommandEvent& e);
  void OnStopScan(wxCommandEvent& e);
  void OnTimer(wxTimerEvent& e);
  // Checks the fields and changes the list; false keeps the dialog open.
  bool Accept();
  void AddWaitingFile();
  void StartScan();
  void Resume();
  void EndScan(bool completed);
  void SetHelp(const std::string& text);
  std::string PathText() const;
  std::string DescriptionText() const;

  TIndexList& list_;
  std::function<void()> listChanged_;
  int modifyIndex_;
  TInsertPosition position_;
  std::vector<TScanRoot> roots_;
  std::string originalPath_;
  std::string originalDescription_;
  // Scanning.
  std::unique_ptr<TFileSearch> search_;
  wxTimer timer_;
  std::string scanRoot_;
  std::string scanPattern_;
  std::string waitingPath_;
  wxString pathBeforeScan_;
  TInsertPosition scanPosition_ = TInsertPosition::kAtEnd;
  int found_ = 0;
  int added_ = 0;
  int addedInScan_ = 0;
  wxTextCtrl* path_;
  wxTextCtrl* description_;
  wxTextCtrl* help_;
  wxButton* ok_;
  wxButton* scan_;
  wxButton* stop_;
  wxButton* browse_;
};

}  // namespace kelvarn
