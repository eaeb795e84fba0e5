/*
 * Lets the user choose which directives files an import reads, or which records an export writes.
 * TSelectionDialogBase builds the shared layout: a folder row, three role rows (edit box and arrow
 * button), an "others" list with program radios, a right-hand list and OK/Cancel/Help.
 * TImportDialog drives a TImportSelection model and TExportDialog a TExportSelection. Each user
 * event updates the model and then refills the controls from it, with `filling_` set so the
 * refill's own events are ignored. Both write the model's rows into the caller's vector only on
 * OK.
 */
#include "directives/dirfile_select_dialog_wx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <algorithm>

#include "directives/action_sets_model.h"
#include "document/nivra_document.h"
#include "platform/utf8_string_wx.h"
#include "shell/utility_dialogs_wx.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// Function-local static, so every dialog shares one chooser. The default opens a TBrowser owned by
// the application's top window (or by no window when there is no application), starting at
// `start`. It returns the chosen path, or an empty string when the browser is cancelled.
FolderChooser& Chooser() {
  static FolderChooser chooser = [](const std::string& prompt, const std::string& title,
                                    const std::string& start, bool allowMakeDir) {
    TBrowser browser(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, prompt, title,
                     allowMakeDir);
    browser.SetStartFolder(start);
    std::string path;
    return browser.Execute(path) ? path : std::string();
  };
  return chooser;
}

// Indexed by role row k; RoleOfControl searches these tables to map an event's id back to its row.
constexpr int kRoleEdits[kRoleRowCount] = {kSelSpecsEdit, kSelCharsEdit, kSelItemsEdit};
constexpr int kRoleButtons[kRoleRowCount] = {kSelSpecsButton, kSelCharsButton, kSelItemsButton};
// In program order: position p is the program index that TickPrograms and TickedProgram use.
constexpr int kRadios[4] = {kSelRadioBrisan, kSelRadioTorvex, kSelRadioMerl, kSelRadioZuk};

}  // namespace

// Replaces the chooser for every later ChooseDirectory call. An empty function makes
// ChooseDirectory return false without asking.
void SetFolderChooser(FolderChooser chooser) {
  Chooser() = std::move(chooser);
}

// One filter for the process's lifetime, shared by every import dialog. It starts as
// kDefaultExcludeFilter and is rewritten only by OnChangeFilter.
std::string& ImportExcludeFilter() {
  static std::string filter(kDefaultExcludeFilter);
  return filter;
}

// `folder` is the caller's string, held by reference, so changes of folder reach the caller.
// `import` chooses the titles and arrow labels and whether the exclude filter is shown.
TSelectionDialogBase::TSelectionDialogBase(wxWindow* parent, TNivraDocument& doc,
                                           std::string& folder, bool import)
    : wxDialog(parent, wxID_ANY,
               import ? "Select NIVRA files to import" : "Select NIVRA files to export",
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      doc_(doc),
      folder_(folder) {
  SetName("DIRFILESELDLG");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
  folderRow->Add(
      new wxStaticText(this, kSelFolderLabel, import ? "Import directory:" : "Export directory:"),
      0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
  folderText_ = new wxStaticText(this, kSelFolder, "", wxDefaultPosition, wxSize(360, -1),
                                 wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
  folderRow->Add(folderText_, 1, wxALIGN_CENTRE_VERTICAL);
  folderRow->Add(new wxButton(this, kSelChangeFolder, "Chan&ge..."), 0, wxLEFT, 6);
  top->Add(folderRow, 0, wxEXPAND | wxALL, 6);

  auto* columns = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  const char* roleTitles[kRoleRowCount] = {"&Specifications file", "&Characters file",
                                           "&Items file"};
  const char* exportTitles[kRoleRowCount] = {"\"&SPECS\" file", "\"&CHARS\" file",
                                             "\"&ITEMS\" file"};
  // One framed row per role: an edit box for the file name and an arrow button. The arrow takes
  // the right list's selection on import and excludes the role on export.
  for (size_t k = 0; k < kRoleRowCount; ++k) {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, import ? roleTitles[k] : exportTitles[k]);
    edits_[k] =
        new wxTextCtrl(box->GetStaticBox(), kRoleEdits[k], "", wxDefaultPosition, wxSize(180, -1));
    box->Add(edits_[k], 1, wxALL, 3);
    roleButtons_[k] = new wxButton(box->GetStaticBox(), kRoleButtons[k], import ? "<<" : ">>",
                                   wxDefaultPosition, wxSize(40, -1));
    box->Add(roleButtons_[k], 0, wxALL, 3);
    left->Add(box, 0, wxEXPAND | wxBOTTOM, 4);
  }
  auto* othersBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Other &directives files");
  others_ = new wxListBox(othersBox->GetStaticBox(), kSelOthersList, wxDefaultPosition,
                          wxSize(180, 150), 0, nullptr, wxLB_EXTENDED);
  othersBox->Add(others_, 1, wxEXPAND | wxALL, 3);
  auto* mid = new wxBoxSizer(wxVERTICAL);
  // The arrows point the way entries move. On import the left button moves right-list entries into
  // the others list; on export the same button moves others into "Do not export".
  mid->Add(new wxButton(othersBox->GetStaticBox(), kSelLeftButton, import ? "<<" : ">>",
                        wxDefaultPosition, wxSize(40, -1)),
           0, wxBOTTOM, 3);
  mid->Add(new wxButton(othersBox->GetStaticBox(), kSelRightButton, import ? ">>" : "<<",
                        wxDefaultPosition, wxSize(40, -1)),
           0, wxBOTTOM, 6);
  auto* typeBox = new wxStaticBoxSizer(wxVERTICAL, othersBox->GetStaticBox(), "Di&rective type");
  // The box is as wide as its label, which it would otherwise cut.
  wxStaticBox* typeFrame = typeBox->GetStaticBox();
  typeFrame->SetMinSize(wxSize(typeFrame->GetTextExtent("Directive type").x + FromDIP(24), -1));
  const char* radioLabels[4] = {"&Brisan", "T&orvex", "&Merl", "&Zuk"};
  for (int p = 0; p < 4; ++p) {
    radios_[p] = new wxRadioButton(typeFrame, kRadios[p], radioLabels[p], wxDefaultPosition,
                                   wxDefaultSize, p == 0 ? wxRB_GROUP : 0);
    typeBox->Add(radios_[p], 0, wxALL, 1);
  }
  // A radio group always has one button ticked: a hidden fifth one stands
  // for "no program" (nothing selected, or rows of several programs).
  noProgram_ = new wxRadioButton(typeFrame, wxID_ANY, "");
  noProgram_->Hide();
  mid->Add(typeBox, 0, wxEXPAND);
  othersBox->Add(mid, 0, wxALL, 3);
  left->Add(othersBox, 1, wxEXPAND);
  columns->Add(left, 1, wxEXPAND | wxRIGHT, 6);

  auto* rightBox = new wxStaticBoxSizer(wxVERTICAL, this,
                                        import ? "&Possible directives files" : "Do &not export");
  right_ = new wxListBox(rightBox->GetStaticBox(), kSelRightList, wxDefaultPosition,
                         wxSize(180, 300), 0, nullptr, wxLB_EXTENDED);
  rightBox->Add(right_, 1, wxEXPAND | wxALL, 3);
  auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
  auto* filterLabel = new wxStaticText(rightBox->GetStaticBox(), 124, "E&xclude filter:");
  filterRow->Add(filterLabel, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 3);
  filter_ = new wxTextCtrl(rightBox->GetStaticBox(), kSelFilter, "", wxDefaultPosition,
                           wxDefaultSize, wxTE_READONLY);
  filterRow->Add(filter_, 1);
  // As small as its text allows: a fixed width leaves no room for the
  // text within the theme's padding.
  auto* filterButton = new wxButton(rightBox->GetStaticBox(), kSelChangeFilter, "...",
                                    wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  filterRow->Add(filterButton, 0);
  rightBox->Add(filterRow, 0, wxEXPAND | wxALL, 3);
  // Only import lists files by folder scan, so export has no exclude filter.
  if (!import) {
    filterLabel->Hide();
    filter_->Hide();
    filterButton->Hide();
  }
  columns->Add(rightBox, 1, wxEXPAND);
  top->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok, 0, wxALL, 4);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
  auto* help = new wxButton(this, wxID_HELP, "Help");
  // Shown but never enabled; nothing is bound to wxID_HELP.
  help->Disable();
  buttons->Add(help, 0, wxALL, 4);
  top->Add(buttons, 0, wxALIGN_CENTRE);
  SetSizerAndFit(top);
  CentreOnParent();

  // Fills the caller's folder string from the document before the label shows it.
  doc_.GetDataDirectory(folder_, true);
  folderText_->SetLabel(WxFromUtf8(folder_));
}

// Asks the chooser, starting at the current folder. An empty answer (cancelled, or no chooser)
// leaves the folder, the label and the document unchanged and returns false. Otherwise all three
// take the new folder.
bool TSelectionDialogBase::ChooseDirectory(const std::string& prompt, const std::string& title,
                                           bool allowMakeDir) {
  std::string chosen = Chooser() ? Chooser()(prompt, title, folder_, allowMakeDir) : std::string();
  if (chosen.empty())
    return false;
  folder_ = chosen;
  folderText_->SetLabel(WxFromUtf8(folder_));
  doc_.SetDirectivesFolder(folder_);
  return true;
}

// Names of the selected entries, in the order GetSelections gives them.
std::vector<std::string> TSelectionDialogBase::Selected(wxListBox* list) const {
  wxArrayInt sel;
  list->GetSelections(sel);
  std::vector<std::string> out;
  for (int i : sel)
    out.push_back(Utf8FromWx(list->GetString(static_cast<unsigned>(i))));
  return out;
}

// Freeze/Thaw keep the list from redrawing entry by entry. Clear drops the old selection, so only
// names in `select` that still appear (matched case-sensitively) are selected again; absent names
// are ignored.
void TSelectionDialogBase::Fill(wxListBox* list, const std::vector<std::string>& entries,
                                const std::vector<std::string>& select) {
  list->Freeze();
  list->Clear();
  for (const std::string& e : entries)
    list->Append(WxFromUtf8(e));
  for (const std::string& s : select) {
    const int i = list->FindString(WxFromUtf8(s), true);
    if (i != wxNOT_FOUND)
      list->SetSelection(i);
  }
  list->Thaw();
}

// `ticked` stays -1 when no program is ticked, becomes p for exactly one, and -2 for two or more.
// For example, {true, false, true} gives 0 and then -2, so the hidden button takes the tick and no
// visible radio is set. Entries past the fourth are ignored, and missing entries count as
// unticked.
void TSelectionDialogBase::TickPrograms(const std::vector<bool>& ticks) {
  int ticked = -1;
  for (int p = 0; p < 4 && p < static_cast<int>(ticks.size()); ++p) {
    if (!ticks[p])
      continue;
    ticked = ticked == -1 ? p : -2;
  }
  if (ticked >= 0)
    radios_[ticked]->SetValue(true);
  else
    noProgram_->SetValue(true);
}

// -1 when the hidden "no program" button holds the tick.
int TSelectionDialogBase::TickedProgram() const {
  for (int p = 0; p < 4; ++p) {
    if (radios_[p]->GetValue())
      return p;
  }
  return -1;
}

int TSelectionDialogBase::RoleOfControl(int id) {
  for (size_t k = 0; k < kRoleRowCount; ++k) {
    if (id == kRoleEdits[k] || id == kRoleButtons[k])
      return static_cast<int>(k);
  }
  return -1;
}

// ---- Import -------------------------------------------------------------------

TImportDialog::TImportDialog(wxWindow* parent, TNivraDocument& doc, std::string& folder,
                             std::vector<TDirFileInfo>& rows)
    : TSelectionDialogBase(parent, doc, folder, true), rows_(rows) {
  // The caller's rows start as kRoleRowCount empty rows. They stay that way unless OK copies the
  // model's rows in.
  rows_.assign(kRoleRowCount, TDirFileInfo{});
  filter_->ChangeValue(WxFromUtf8(ImportExcludeFilter()));
  TickPrograms({true, false, false, false});
  // Once the data set has characters or items, the specifications row can no longer be changed:
  // its edit is read-only and its button disabled.
  if (HasCharactersOrItems(doc_)) {
    edits_[kRowSpecifications]->SetEditable(false);
    roleButtons_[kRowSpecifications]->Disable();
  }
  for (int id : kRoleEdits)
    Bind(wxEVT_TEXT, &TImportDialog::OnRoleText, this, id);
  for (int id : kRoleButtons)
    Bind(wxEVT_BUTTON, &TImportDialog::OnTakeRole, this, id);
  Bind(wxEVT_BUTTON, &TImportDialog::OnAddOthers, this, kSelLeftButton);
  Bind(wxEVT_LISTBOX_DCLICK, &TImportDialog::OnAddOthers, this, kSelRightList);
  Bind(wxEVT_BUTTON, &TImportDialog::OnRemoveOthers, this, kSelRightButton);
  Bind(wxEVT_LISTBOX_DCLICK, &TImportDialog::OnRemoveOthers, this, kSelOthersList);
  Bind(wxEVT_RADIOBUTTON, &TImportDialog::OnProgram, this, kSelRadioBrisan, kSelRadioZuk);
  Bind(wxEVT_LISTBOX, &TImportDialog::OnOthersSelected, this, kSelOthersList);
  Bind(wxEVT_BUTTON, &TImportDialog::OnChangeFilter, this, kSelChangeFilter);
  Bind(wxEVT_BUTTON, &TImportDialog::OnChangeFolder, this, kSelChangeFolder);
  Bind(wxEVT_BUTTON, &TImportDialog::OnOk, this, wxID_OK);
  // Only one list keeps a selection at a time. On focus, the radios show the programs of the
  // selected other files.
  others_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    right_->DeselectAll();
    TickPrograms(model_.ProgramsOf(Selected(others_)));
    e.Skip();
  });
  // The right list has no programs of its own, so the radios show `program_`, the program that
  // OnAddOthers gives to entries it adds.
  right_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    others_->DeselectAll();
    std::vector<bool> ticks(4, false);
    ticks[program_] = true;
    TickPrograms(ticks);
    e.Skip();
  });
}

// Without a document path or directives folder, a folder is asked for first. If the folder is
// still empty afterwards, the dialog is never shown and the result is wxID_CANCEL.
int TImportDialog::Run() {
  if (doc_.GetDocPath().empty() && doc_.DirectivesFolder().empty()) {
    ChooseDirectory("Please select the directory from which you wish to import NIVRA directives.",
                    "Browse for import directory", false);
    if (doc_.DirectivesFolder().empty())
      return wxID_CANCEL;
  }
  Refresh();
  return ShowModal();
}

// Ids whose record the document cannot find are skipped. The model combines the folder scan, the
// names the filter excludes, and these known records.
void TImportDialog::Refresh() {
  std::vector<TKnownRecord> records;
  if (TVONivraMasterDesc* m = doc_.Master()) {
    for (int32_t id : m->dir_files()) {
      // Names stored relative to the data set's folder are found there; a
      // data set without a file looks for them in the import folder.
      if (TVODirFileDesc* r = doc_.DirFile(id, false))
        records.push_back(
            {doc_.GetDocPath().empty() ? r->FileName() : doc_.DirectivesFilePath(r->FileName()), id,
             r->Kind()});
    }
  }
  model_.Refresh(folder_, ScanDirectivesFolder(folder_),
                 ExcludedNames(folder_, ImportExcludeFilter()), records);
  RefillLists();
}

// Only edits whose text differs are rewritten. `filling_` makes OnRoleText ignore any text events
// raised during the refill.
void TImportDialog::RefillLists(const std::vector<std::string>& selectOthers) {
  filling_ = true;
  for (size_t k = 0; k < kRoleRowCount; ++k) {
    const wxString name = WxFromUtf8(model_.RoleName(k));
    if (edits_[k]->GetValue() != name)
      edits_[k]->ChangeValue(name);
  }
  Fill(right_, model_.Possible());
  Fill(others_, model_.OtherEntries(), selectOthers);
  filling_ = false;
}

// Typing a role name updates the model. The right list is refilled with its selection kept by
// name.
void TImportDialog::OnRoleText(wxCommandEvent& e) {
  if (filling_)
    return;
  const int k = RoleOfControl(e.GetId());
  if (k < 0)
    return;
  const auto selected = Selected(right_);
  model_.RoleChanged(static_cast<size_t>(k), Utf8FromWx(edits_[k]->GetValue()));
  filling_ = true;
  Fill(right_, model_.Possible(), selected);
  filling_ = false;
}

// SetValue, unlike ChangeValue, raises wxEVT_TEXT, so OnRoleText passes the name to the model.
// Nothing happens when TakeRole returns no name.
void TImportDialog::OnTakeRole(wxCommandEvent& e) {
  const int k = RoleOfControl(e.GetId());
  const std::string name = TImportSelection::TakeRole(Selected(right_));
  if (k < 0 || name.empty())
    return;
  edits_[k]->SetValue(WxFromUtf8(name));  // runs OnRoleText
}

void TImportDialog::OnAddOthers(wxCommandEvent&) {
  model_.AddOthers(Selected(right_), program_);
  RefillLists();
}

void TImportDialog::OnRemoveOthers(wxCommandEvent&) {
  model_.RemoveOthers(Selected(others_));
  RefillLists();
}

// The program index is the id's offset from kSelRadioBrisan, which relies on the four radio ids
// being consecutive, as the Bind range also does. The model returns the names it changed, and the
// refill selects them again.
void TImportDialog::OnProgram(wxCommandEvent& e) {
  program_ = static_cast<uint32_t>(e.GetId() - kSelRadioBrisan);
  std::vector<bool> ticks(4, false);
  ticks[program_] = true;
  TickPrograms(ticks);
  const auto changed = model_.SetProgram(Selected(others_), program_);
  if (!changed.empty())
    RefillLists(changed);
}

void TImportDialog::OnOthersSelected(wxCommandEvent&) {
  TickPrograms(model_.ProgramsOf(Selected(others_)));
}

// The length limit is twice the current filter's length plus 2, but at least 260; for example, a
// 200-byte filter allows 402. Cancel changes nothing. OK stores the shared filter, applies its
// exclusions to the model, and keeps the others selection.
void TImportDialog::OnChangeFilter(wxCommandEvent&) {
  wxTextEntryDialog dlg(
      this,
      "Enter wildcards patterns matching those filenames you wish to exclude.\n\nMultiple "
      "patterns should be separated with a semicolon (;). There should be no spaces between "
      "patterns.",
      "Change File Filter", WxFromUtf8(ImportExcludeFilter()));
  dlg.SetMaxLength(
      static_cast<unsigned long>(std::max<size_t>(ImportExcludeFilter().size() * 2 + 2, 260)));
  if (dlg.ShowModal() != wxID_OK)
    return;
  ImportExcludeFilter() = Utf8FromWx(dlg.GetValue());
  filter_->ChangeValue(dlg.GetValue());
  model_.ApplyExcluded(ExcludedNames(folder_, ImportExcludeFilter()));
  RefillLists(Selected(others_));
}

// Lists are rebuilt only when a new folder was actually chosen.
void TImportDialog::OnChangeFolder(wxCommandEvent&) {
  if (ChooseDirectory("Please select the directory from which you wish to import NIVRA directives.",
                      "Browse for import directory", false))
    Refresh();
}

// The caller's rows change only here; Cancel leaves them as the constructor set them.
void TImportDialog::OnOk(wxCommandEvent&) {
  rows_ = model_.Rows();
  EndModal(wxID_OK);
}

// ---- Export -------------------------------------------------------------------

TExportDialog::TExportDialog(wxWindow* parent, TNivraDocument& doc, std::string& folder,
                             std::vector<TDirFileInfo>& rows)
    : TSelectionDialogBase(parent, doc, folder, false),
      rows_(rows),
      model_(std::make_unique<TExportSelection>(rows)) {
  // The model was built from the caller's rows before these bindings, so RefillAll below shows
  // them at once.
  for (int id : kRoleEdits)
    Bind(wxEVT_TEXT, &TExportDialog::OnRoleText, this, id);
  for (int id : kRoleButtons)
    Bind(wxEVT_BUTTON, &TExportDialog::OnExcludeRole, this, id);
  Bind(wxEVT_BUTTON, &TExportDialog::OnInclude, this, kSelRightButton);
  Bind(wxEVT_LISTBOX_DCLICK, &TExportDialog::OnInclude, this, kSelRightList);
  Bind(wxEVT_BUTTON, &TExportDialog::OnExcludeOthers, this, kSelLeftButton);
  Bind(wxEVT_LISTBOX_DCLICK, &TExportDialog::OnExcludeOthers, this, kSelOthersList);
  Bind(wxEVT_LISTBOX, &TExportDialog::OnOthersSelected, this, kSelOthersList);
  // The radios only show the program of the selected rows.
  Bind(
      wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) { OnOthersSelected(e); }, kSelRadioBrisan,
      kSelRadioZuk);
  Bind(wxEVT_BUTTON, &TExportDialog::OnChangeFolder, this, kSelChangeFolder);
  Bind(wxEVT_BUTTON, &TExportDialog::OnOk, this, wxID_OK);
  others_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    right_->DeselectAll();
    TickPrograms(model_->ProgramsOf(Selected(others_)));
    e.Skip();
  });
  // Entries in "Do not export" show no program: the hidden button takes the tick.
  right_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    others_->DeselectAll();
    TickPrograms({});
    e.Skip();
  });
  TickPrograms({});
  RefillAll();
}

// Unlike import, the browser may make a new folder, and there is no Refresh, because the lists
// come from the rows, not from a folder scan.
int TExportDialog::Run() {
  if (doc_.GetDocPath().empty() && doc_.DirectivesFolder().empty()) {
    ChooseDirectory("Please select the directory to which you wish to export NIVRA directives.",
                    "Browse for export directory", true);
    if (doc_.DirectivesFolder().empty())
      return wxID_CANCEL;
  }
  return ShowModal();
}

// The model also decides, row by row, whether each role's edit may be typed into.
void TExportDialog::RefillAll() {
  filling_ = true;
  for (size_t k = 0; k < kRoleRowCount; ++k) {
    const wxString text = WxFromUtf8(model_->EditText(k));
    if (edits_[k]->GetValue() != text)
      edits_[k]->ChangeValue(text);
    edits_[k]->SetEditable(!model_->EditReadOnly(k));
  }
  Fill(right_, model_->NotExported());
  Fill(others_, model_->OtherEntries());
  filling_ = false;
}

// The edit's editability can change with its own text, so it is reapplied after the model takes
// the new name.
void TExportDialog::OnRoleText(wxCommandEvent& e) {
  if (filling_)
    return;
  const int k = RoleOfControl(e.GetId());
  if (k < 0)
    return;
  model_->RoleChanged(static_cast<size_t>(k), Utf8FromWx(edits_[k]->GetValue()));
  filling_ = true;
  edits_[k]->SetEditable(!model_->EditReadOnly(static_cast<size_t>(k)));
  Fill(right_, model_->NotExported());
  filling_ = false;
}

void TExportDialog::OnExcludeRole(wxCommandEvent& e) {
  const int k = RoleOfControl(e.GetId());
  if (k < 0)
    return;
  model_->ExcludeRole(static_cast<size_t>(k));
  RefillAll();
}

void TExportDialog::OnInclude(wxCommandEvent&) {
  model_->IncludeSelected(Selected(right_));
  RefillAll();
}

void TExportDialog::OnExcludeOthers(wxCommandEvent&) {
  model_->ExcludeOthers(Selected(others_));
  RefillAll();
}

void TExportDialog::OnOthersSelected(wxCommandEvent&) {
  TickPrograms(model_->ProgramsOf(Selected(others_)));
}

// The lists do not depend on the folder, so only the folder itself changes.
void TExportDialog::OnChangeFolder(wxCommandEvent&) {
  ChooseDirectory("Please select the directory to which you wish to export NIVRA directives.",
                  "Browse for export directory", true);
}

// Copies the model's rows into the caller's vector and closes with wxID_OK.
void TExportDialog::OnOk(wxCommandEvent&) {
  rows_ = model_->Rows();
  EndModal(wxID_OK);
}

}  // namespace nivra
