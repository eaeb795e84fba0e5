// The action-sets window (template "DIRFILEDLG"): the data set's action sets
// on four tabs, one per program, with Run, Done, Edit and Delete. A thin
// window over TActionSetLists; it follows the document's notifications of
// added, deleted and changed directives files.
#pragma once

#include <wx/panel.h>

#include <functional>
#include <string>

#include "directives/action_sets_model.h"
#include "document/view_notify.h"

class wxListCtrl;
class wxListEvent;
class wxBookCtrlEvent;
class wxNotebook;
class wxStaticText;

namespace nivra {

class TNivraDocument;

// Control ids of the template.
enum TActionSetsControl : int {
  kAsRun = 1,
  kAsDone = 2,
  kAsLabel = 101,
  kAsTabs = 102,
  kAsList = 103,
  kAsEdit = 104,
  kAsDelete = 105,
  kAsRole = 106,
};

// Texts of the window's questions.
inline constexpr const char* kAsDeleteQuestion =
    "Are you SURE you want to delete this set of directives?";
inline constexpr const char* kAsQueryExport =
    "Do you wish to export your NIVRA directives files associated with this program?\n\nYou "
    "will need to export these files if you have not done so previously, or if you have made "
    "changes to the data since the files were last exported.";
inline constexpr const char* kAsExportFailed =
    "Export of files was either cancelled or unsuccessful. Do you wish to run the program "
    "anyway?";
inline constexpr const char* kAsUnableToRun = "Unable to run program!";

class TActionSetsPanel : public wxPanel, public TNivraView {
 public:
  // What the window asks of its surroundings: the export of one program
  // (true when it succeeded), opening an action set in the text view, and
  // the configured program file of a program (empty: search for it).
  struct Hooks {
    std::function<bool(int32_t program)> exportProgram;
    std::function<void(const TDirFileInfo* row, uint32_t program)> editActionSet;
    std::function<std::string(const std::string& programName)> configuredProgram;
    std::function<void()> done;
  };

  TActionSetsPanel(wxWindow* parent, TNivraDocument& doc, Hooks hooks);
  ~TActionSetsPanel() override;

  void VnNotify(int32_t code, const TViewNotifyArg& arg) override;

  uint32_t CurrentProgram() const { return program_; }
  void SelectProgram(uint32_t program);
  const TActionSetLists& Lists() const { return lists_; }
  // The row shown at `index` of the current list, "[empty]" at its end.
  std::string CellText(long index, long column) const;
  std::string RoleLabel() const;
  wxListCtrl* List(uint32_t program) const { return lists_ctrl_[program]; }
  void SelectRow(long index);

  void CmRun();
  void CmDelete();
  void CmEdit();
  void ClickColumn(int column);

 private:
  class TList;
  std::string CellTextOf(uint32_t program, long index, long column) const;
  void FillList();
  void Refresh(uint32_t program);
  void UpdateRole();
  const TDirFileInfo* SelectedRow() const;
  void OnTab(wxBookCtrlEvent& e);
  void OnSelected(wxListEvent& e);
  void OnColumn(wxListEvent& e);

  TNivraDocument& doc_;
  Hooks hooks_;
  TActionSetLists lists_;
  uint32_t program_ = 0;
  wxNotebook* tabs_ = nullptr;
  wxListCtrl* lists_ctrl_[kListedProgramCount] = {};
  wxStaticText* role_ = nullptr;
};

}  // namespace nivra
