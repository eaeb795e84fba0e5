// The import and export selection dialogs (template "DIRFILESELDLG"): thin
// windows over TImportSelection and TExportSelection. They return the rows
// and the folder; the caller runs the import or export.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "directives/dir_file_info.h"
#include "directives/dirfile_select_model.h"

class wxButton;
class wxListBox;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace nivra {

class TNivraDocument;

// Control ids of the template.
enum TSelectionControl : int {
  kSelFolderLabel = 101,
  kSelFolder = 102,
  kSelChangeFolder = 103,
  kSelRightList = 104,
  kSelSpecsEdit = 106,
  kSelSpecsButton = 107,
  kSelCharsEdit = 109,
  kSelCharsButton = 110,
  kSelItemsEdit = 112,
  kSelItemsButton = 113,
  kSelOthersList = 115,
  kSelLeftButton = 116,   // "<<" (import), ">>" (export)
  kSelRightButton = 117,  // ">>" (import), "<<" (export)
  kSelRadioBrisan = 119,
  kSelRadioTorvex = 120,
  kSelRadioMerl = 121,
  kSelRadioZuk = 122,
  kSelFilter = 125,
  kSelChangeFilter = 126,
};

// Picks a folder: (prompt, title, start folder, allow making folders) ->
// the chosen folder, or empty when cancelled. Tests replace it.
using FolderChooser = std::function<std::string(const std::string& prompt, const std::string& title,
                                                const std::string& start, bool allowMakeDir)>;
void SetFolderChooser(FolderChooser chooser);

// The exclude filter of the import dialogs, for the whole run of the program.
std::string& ImportExcludeFilter();

class TSelectionDialogBase : public wxDialog {
 protected:
  TSelectionDialogBase(wxWindow* parent, TNivraDocument& doc, std::string& folder, bool import);
  // Asks for the folder; true when one was chosen (it becomes the folder
  // and the data set's directives folder).
  bool ChooseDirectory(const std::string& prompt, const std::string& title, bool allowMakeDir);
  std::vector<std::string> Selected(wxListBox* list) const;
  void Fill(wxListBox* list, const std::vector<std::string>& entries,
            const std::vector<std::string>& select = {});
  // Ticks the radio button of the one program that `ticks` holds; none when
  // it holds none or several (a mixed selection).
  void TickPrograms(const std::vector<bool>& ticks);
  // The program whose radio button is ticked, or -1.
  int TickedProgram() const;
  wxTextCtrl* RoleEdit(size_t k) const { return edits_[k]; }
  static int RoleOfControl(int id);

  TNivraDocument& doc_;
  std::string& folder_;
  wxStaticText* folderText_ = nullptr;
  wxTextCtrl* edits_[kRoleRowCount] = {};
  wxButton* roleButtons_[kRoleRowCount] = {};
  wxListBox* others_ = nullptr;
  wxListBox* right_ = nullptr;
  wxRadioButton* radios_[4] = {};
  wxRadioButton* noProgram_ = nullptr;  // hidden: ticked when none is
  wxTextCtrl* filter_ = nullptr;
};

class TImportDialog : public TSelectionDialogBase {
 public:
  // `rows` becomes three empty rows; OK leaves the choice in it.
  TImportDialog(wxWindow* parent, TNivraDocument& doc, std::string& folder,
                std::vector<TDirFileInfo>& rows);
  // Runs the dialog; an untitled data set never imported into asks for the
  // folder first and is cancelled when none is chosen.
  int Run();
  TImportSelection& Model() { return model_; }
  void Refresh();

 private:
  void RefillLists(const std::vector<std::string>& selectOthers = {});
  void OnRoleText(wxCommandEvent& e);
  void OnTakeRole(wxCommandEvent& e);
  void OnAddOthers(wxCommandEvent&);
  void OnRemoveOthers(wxCommandEvent&);
  void OnProgram(wxCommandEvent& e);
  void OnOthersSelected(wxCommandEvent&);
  void OnChangeFilter(wxCommandEvent&);
  void OnChangeFolder(wxCommandEvent&);
  void OnOk(wxCommandEvent&);

  std::vector<TDirFileInfo>& rows_;
  TImportSelection model_;
  uint32_t program_ = 0;
  bool filling_ = false;
};

class TExportDialog : public TSelectionDialogBase {
 public:
  // `rows`: the offered rows; OK leaves the rows to write in it.
  TExportDialog(wxWindow* parent, TNivraDocument& doc, std::string& folder,
                std::vector<TDirFileInfo>& rows);
  int Run();
  TExportSelection& Model() { return *model_; }

 private:
  void RefillAll();
  void OnRoleText(wxCommandEvent& e);
  void OnExcludeRole(wxCommandEvent& e);
  void OnInclude(wxCommandEvent&);
  void OnExcludeOthers(wxCommandEvent&);
  void OnOthersSelected(wxCommandEvent&);
  void OnChangeFolder(wxCommandEvent&);
  void OnOk(wxCommandEvent&);

  std::vector<TDirFileInfo>& rows_;
  std::unique_ptr<TExportSelection> model_;
  bool filling_ = false;
};

}  // namespace nivra
