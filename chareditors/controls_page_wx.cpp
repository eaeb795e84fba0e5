/*
 * Implements the two wx pages of the character edit dialog that handle controlling attributes,
 * plus the redefine dialog. TControlsPage shows the attributes defined on the current character in
 * a combo, the states defining the shown one, and the characters it makes inapplicable beside the
 * list of all characters. TControllingPage shows the attributes that make the character
 * inapplicable beside every attribute, and shares the controls page's attribute ids. Commands go
 * through the rules in cont_attr_rules (PlanDefine with a TPageAsker, then ApplyDefinePlan) and
 * through the document's dependency calls. The page state is then rebuilt in the On... handlers,
 * which keep the selections with the row upkeep rules.
 */
#include "chareditors/controls_page_wx.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

#include "chareditors/char_edit_dialog_wx.h"
#include "chareditors/char_edit_resources_wx.h"
#include "chareditors/cont_attr_lists_wx.h"
#include "chareditors/cont_attr_rules.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "shell/centered_input_dialog_wx.h"
#include "store/char_base_desc.h"
#include "store/controlling_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// The transfer button's labels: kToOwn while the list of every record is active (adding), kFromOwn
// while the page's own list is active (removing).
constexpr const char* kToOwn = "&<<";
constexpr const char* kFromOwn = "&>>";

// The Define command's questions, asked with the page's boxes and dialogs.
class TPageAsker : public TDefineAsker {
 public:
  explicit TPageAsker(wxWindow* page) : page_(page) {}
  bool AskYesNo(const std::string& text, const char* caption) override {
    return AskUser(text, caption, PromptButtons::kYesNo, PromptIcon::kQuestion, page_) ==
           PromptAnswer::kYes;
  }
  // TContAttrDialog writes `label` and `defineNew` only in its OnOk, so on Cancel both keep what
  // they held.
  bool AskRedefine(std::string& label, bool& defineNew) override {
    TContAttrDialog dialog(page_, label, defineNew);
    return dialog.ShowModal() == wxID_OK;
  }
  bool AskLabel(std::string& label) override {
    // The input box is limited to kMaxAttributeLabel characters, the same limit as the offered
    // labels.
    TCenteredInputDialog dialog(page_, kLabelTitle, kLabelPrompt, label, kMaxAttributeLabel);
    return dialog.ShowModal() == wxID_OK;
  }

 private:
  wxWindow* page_;
};

void TellCycle(wxWindow* owner) {
  AskUser(kCycleText, kCycleCaption, PromptButtons::kOk, PromptIcon::kError, owner);
}

// Checked before a transfer so that, when the button started it, focus is given back to the source
// list afterwards.
bool FocusIsOn(const wxWindow* w) {
  return wxWindow::FindFocus() == w;
}

// The row of `id` in `ids`; -1 when it is not there.
int RowOf(const std::vector<int32_t>& ids, int32_t id) {
  const auto it = std::find(ids.begin(), ids.end(), id);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

// Selects `row` of `list` when it has such a row, else nothing.
void SelectRow(wxVListBox* list, int row) {
  // An out-of-range or negative row clears the selection through wxNOT_FOUND instead of selecting
  // a missing item.
  list->SetSelection(row >= 0 && static_cast<size_t>(row) < list->GetItemCount() ? row
                                                                                 : wxNOT_FOUND);
}

// After the vector of an own list changed: the row of `keptId` (0: none)
// is selected again, or else the same row, moved up when it is now past
// the end.
void Reselect(wxVListBox* list, const std::vector<int32_t>& ids, int32_t keptId, int oldRow) {
  // If the kept id is gone, the old row is reused, clamped to the last row. For example, 3 ids and
  // old row 3 give row 2. An empty vector gives -1, which clears the selection.
  int row = keptId != 0 ? RowOf(ids, keptId) : -1;
  if (row < 0 && oldRow >= 0)
    row = std::min(oldRow, static_cast<int>(ids.size()) - 1);
  SelectRow(list, row);
}

// The id at the selected row of an own list; 0 when none.
int32_t SelectedId(const wxVListBox* list, const std::vector<int32_t>& ids) {
  const int row = list->GetSelection();
  return row >= 0 && static_cast<size_t>(row) < ids.size() ? ids[static_cast<size_t>(row)] : 0;
}

// Record `id` moved from `oldNumber` to `newNumber` of the data set's
// `order`: the list of every record (`all`) follows it when it was
// selected; an own list (`own`, showing `ids`) that holds it is sorted
// again and its selection follows the record.
void FollowMove(wxVListBox* all, wxVListBox* own, std::vector<int32_t>& ids, int32_t id,
                uint32_t oldNumber, uint32_t newNumber, const std::vector<int32_t>& order) {
  // Notification numbers are 1-based, list rows 0-based; the all list is only changed when the
  // moved record was the selected one.
  if (all->GetSelection() == static_cast<int>(oldNumber) - 1)
    SelectRow(all, static_cast<int>(newNumber) - 1);
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
    // The selected id is read before sorting so the selection follows that record to its new row
    // rather than staying on the old row.
    const int32_t selectedId = SelectedId(own, ids);
    SortByOrder(ids, order);
    if (selectedId != 0)
      SelectRow(own, RowOf(ids, selectedId));
  }
  own->RefreshAll();
  all->RefreshAll();
}

}  // namespace

// ---- TContAttrDialog ------------------------------------------------------------------

TContAttrDialog::TContAttrDialog(wxWindow* parent, std::string& label, bool& defineNew)
    : label_(label), defineNew_(defineNew) {
  // The char-editor resources must be loaded before LoadDialog can find "CONTATTRCHANGE".
  LoadCharEditResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "CONTATTRCHANGE");
  SetName("CONTATTRCHANGE");
  field_ = XRCCTRL(*this, "ID_CA_LABEL", wxTextCtrl);
  redefine_ = XRCCTRL(*this, "ID_CA_REDEFINE", wxRadioButton);
  // ChangeValue sets the text without sending a text-change event.
  field_->ChangeValue(wxString::FromUTF8(label));
  // Redefine is preselected, so a plain OK means redefine the shown attribute (defineNew false).
  redefine_->SetValue(true);
  Fit();
  CentreOnParent();
  if (wxWindow* ok = FindWindow(wxID_OK))
    ok->SetFocus();
  // Only OK is bound; Cancel ends the dialog the default way, without touching the referenced
  // label and flag.
  Bind(wxEVT_BUTTON, &TContAttrDialog::OnOk, this, wxID_OK);
}

void TContAttrDialog::OnOk(wxCommandEvent&) {
  // Any choice but the redefine radio button means a new attribute is to be defined.
  defineNew_ = !redefine_->GetValue();
  label_ = field_->GetValue().utf8_string();
  EndModal(wxID_OK);
}

// ---- TControlsPage --------------------------------------------------------------------

TControlsPage::TControlsPage(wxWindow* parent, TCharEditDialog* dialog, TNivraDocument* doc)
    : wxPanel(parent, wxID_ANY), dialog_(dialog), doc_(doc) {
  auto* comboLabel = new wxStaticText(this, wxID_ANY, "Co&ntrolling attribute");
  // The combo reads attrIds_ through this pointer, so each change to attrIds_ must be followed by
  // Refill.
  combo_ = new TNivraContAttrCombo(this, kAttrComboId, dialog, doc, &attrIds_);
  auto* statesLabel = new wxStaticText(this, wxID_ANY, "Defined by st&ates:");
  define_ = new wxButton(this, kDefineId, "&Define");
  // The state list asks for currentId_ through this lambda each time, so it always sees the
  // attribute currently shown.
  states_ = new TNivraStateDragList(this, kControlsStateListId, dialog, doc,
                                    [this] { return currentId_; });
  controlledLabel_ = new wxStaticText(this, kMakesInapplicableLabelId, "Makes &inapplicable:");
  // Both character lists read controlled_. The flag marks the own list (true) against the list of
  // all characters (false). The page itself is handed over as the owner of PartnerOf,
  // CanDropAcross and DropAcross for drags between them.
  controlledList_ =
      new TNivraCharList(this, kControlledListId, dialog, doc, &controlled_, true, this);
  transfer_ = new wxButton(this, kControlsTransferId, kToOwn, wxDefaultPosition, wxDefaultSize,
                           wxBU_EXACTFIT);
  auto* allLabel = new wxStaticText(this, wxID_ANY, "&Character list:");
  allList_ = new TNivraCharList(this, kAllCharsListId, dialog, doc, &controlled_, false, this);

  auto* stateRow = new wxBoxSizer(wxHORIZONTAL);
  stateRow->Add(statesLabel, 1, wxALIGN_CENTER_VERTICAL);
  stateRow->Add(define_, 0);
  auto* left = new wxStaticBoxSizer(wxVERTICAL, this);
  left->Add(comboLabel);
  left->Add(combo_, 0, wxEXPAND | wxBOTTOM, 4);
  left->Add(stateRow, 0, wxEXPAND | wxBOTTOM, 2);
  left->Add(states_, 1, wxEXPAND);
  auto* middle = new wxBoxSizer(wxVERTICAL);
  middle->Add(controlledLabel_);
  middle->Add(controlledList_, 1, wxEXPAND);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(allLabel);
  right->Add(allList_, 1, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 5, wxEXPAND | wxRIGHT, 8);
  row->Add(middle, 4, wxEXPAND);
  row->Add(transfer_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  row->Add(right, 4, wxEXPAND);
  auto* page = new wxBoxSizer(wxVERTICAL);
  page->Add(row, 1, wxEXPAND | wxALL, 4);
  SetSizer(page);

  combo_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { SelectControllingAttribute(); });
  states_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateDefineButton(); });
  define_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Define(); });
  transfer_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Transfer(); });
  controlledList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateTransfer(); });
  // A double-click is a transfer: on the own list it removes the character, on the all list it
  // adds it.
  controlledList_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
    RemoveDependent(controlledList_->GetSelection());
  });
  // Skip lets the default focus handling run; the page only switches which list is active.
  controlledList_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    OnListFocus(true);
  });
  allList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateTransfer(); });
  allList_->Bind(wxEVT_LISTBOX_DCLICK,
                 [this](wxCommandEvent&) { AddDependent(allList_->GetSelection()); });
  allList_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    OnListFocus(false);
  });
  // No attribute is shown yet, so the dependency controls and Define start disabled.
  EnableDependencyControls(false);
  define_->Disable();
}

TVOControllingDesc* TControlsPage::Current() const {
  // currentId_ 0 means the "[new]" row, which has no attribute record.
  return currentId_ != 0 ? doc_->Controlling(currentId_, false) : nullptr;
}

void TControlsPage::ReadAttributeIds() {
  attrIds_.clear();
  if (TVOCharBaseDesc* ch = dialog_->Character()) {
    ch->GetControls(attrIds_);
    // Sorted into the data set's attribute order so the combo rows follow it; row attrIds_.size()
    // is then the "[new]" row.
    SortByOrder(attrIds_, doc_->Master()->controlling());
  }
}

void TControlsPage::ReadControlled() {
  controlled_.clear();
  if (TVOControllingDesc* ca = Current()) {
    ca->GetControlledChars(controlled_);
    // Sorted into the data set's character order, the order the own list shows them in.
    SortByOrder(controlled_, doc_->Master()->chars());
  }
}

void TControlsPage::SetCharacter() {
  TVOCharBaseDesc* ch = dialog_->Character();
  // A new character clears the old state selection before the state list is resized to the new
  // character's state count.
  states_->DeselectAll();
  states_->SetItemCount(ch != nullptr ? static_cast<size_t>(ch->hdr.stateCount) : 0);
  states_->RefreshAll();
  const size_t count = doc_->Master() != nullptr ? doc_->Master()->chars().size() : 0;
  if (allList_->GetItemCount() != count)
    allList_->SetItemCount(count);
  ReadAttributeIds();
  combo_->Refill();
  // Row 0 is the first attribute, or the "[new]" row when the character has none.
  combo_->SetSelection(0);
  SelectControllingAttribute();
}

void TControlsPage::ShowContents(bool shown) {
  for (wxWindow* w : GetChildren())
    w->Show(shown);
  Layout();
}

std::vector<int> TControlsPage::SelectedRows() const {
  std::vector<int> rows;
  // The cookie walks the multiple-selection list from its first selected row to its last.
  unsigned long cookie = 0;
  for (int r = states_->GetFirstSelected(cookie); r != wxNOT_FOUND;
       r = states_->GetNextSelected(cookie))
    rows.push_back(r);
  return rows;
}

void TControlsPage::SelectStates(const std::vector<int>& rows) {
  states_->DeselectAll();
  for (int r : rows)
    if (r >= 0 && static_cast<size_t>(r) < states_->GetItemCount())
      states_->Select(static_cast<size_t>(r));
  states_->RefreshAll();
}

std::vector<int32_t> TControlsPage::SelectedStates() const {
  std::vector<int32_t> ids;
  TVOCharBaseDesc* ch = dialog_->Character();
  if (ch == nullptr)
    return ids;
  for (int r : SelectedRows())
    if (r < ch->hdr.stateCount)
      ids.push_back(ch->StateId(static_cast<uint32_t>(r + 1)));
  // Sorted so that the ids can be compared with attribute definitions whatever order the rows were
  // selected in.
  std::sort(ids.begin(), ids.end());
  return ids;
}

void TControlsPage::SelectControllingAttribute() {
  // A row past attrIds_ is the "[new]" row: currentId_ stays 0 and the states are left deselected.
  // wxNOT_FOUND leaves the state selection untouched.
  const int row = combo_->GetSelection();
  currentId_ = 0;
  controlled_.clear();
  if (row != wxNOT_FOUND) {
    states_->DeselectAll();
    if (static_cast<size_t>(row) < attrIds_.size()) {
      TVOControllingDesc* ca = doc_->Controlling(attrIds_[static_cast<size_t>(row)]);
      currentId_ = ca->UniqueId();
      ReadControlled();
      std::vector<int32_t> stateIds;
      ca->GetStates(stateIds);
      std::vector<int> rows;
      if (TVOCharBaseDesc* ch = dialog_->Character())
        for (int32_t s : stateIds)
          if (const uint32_t n = ch->StateNumber(s); n > 0)
            rows.push_back(static_cast<int>(n) - 1);
      SelectStates(rows);
    }
  }
  states_->RefreshAll();
  controlledList_->Reload();
  allList_->RefreshAll();
  EnableDependencyControls(currentId_ != 0);
  // Define stays disabled until the selection differs from what is shown; its label names the
  // action for a shown attribute.
  define_->Disable();
  define_->SetLabel(currentId_ != 0 ? "Re&define" : "&Define");
}

void TControlsPage::EnableDependencyControls(bool on) {
  controlledLabel_->Enable(on);
  controlledList_->Enable(on);
  // Selects the own list's first row, or clears the selection when the list is empty.
  SelectRow(controlledList_, 0);
  controlledList_->RefreshAll();
  transfer_->Enable(on);
  if (on)
    UpdateTransfer();
}

void TControlsPage::UpdateDefineButton() {
  TVOCharBaseDesc* ch = dialog_->Character();
  if (ch == nullptr)
    return;
  std::vector<int32_t> current;
  if (TVOControllingDesc* ca = Current())
    ca->GetStates(current);
  const TDefineButtonState s =
      DecideDefineButton(SelectedStates(), currentId_ != 0 ? &current : nullptr,
                         static_cast<uint32_t>(ch->hdr.stateCount));
  EnableDependencyControls(s.dependencyControls);
  define_->Enable(s.define);
  states_->RefreshAll();
}

void TControlsPage::Define() {
  TVOCharBaseDesc* ch = dialog_->Character();
  // Nothing is done while the dialog is closing or when SettleFields fails.
  if (ch == nullptr || dialog_->IsClosing() || !dialog_->SettleFields())
    return;
  TPageAsker asker(this);
  const int32_t charId = ch->UniqueId();
  const TDefinePlan plan =
      PlanDefine(*doc_, charId, currentId_, SelectedStates(), attrIds_, kTextUtf8, asker);
  // Only kCreate returns an attribute. A refused command re-enables the buttons for the unchanged
  // selection. Deletes and redefines are shown through OnAttributesChanged.
  TVOControllingDesc* created = ApplyDefinePlan(*doc_, charId, plan);
  if (created == nullptr) {
    if (plan.kind == TDefinePlan::kNothing)
      UpdateDefineButton();  // the selection stays as the user left it
    return;
  }
  // The creation's notification has read the attribute into the list.
  const int row = RowOf(attrIds_, created->UniqueId());
  if (row >= 0)
    combo_->SetSelection(row);
  SelectControllingAttribute();
}

void TControlsPage::OnListFocus(bool controlled) {
  // The active list decides the transfer direction, so the button's label and state follow the
  // focus.
  controlledList_->SetActive(controlled);
  allList_->SetActive(!controlled);
  transfer_->SetLabel(controlled ? kFromOwn : kToOwn);
  UpdateTransfer();
}

void TControlsPage::UpdateTransfer() {
  bool valid = false;
  // Transfers need a shown attribute and enabled dependency controls. On the own list, any valid
  // row can be removed; on the all list, CanAddControlledChar decides.
  if (currentId_ != 0 && controlledList_->IsEnabled()) {
    if (controlledList_->IsActive()) {
      const int row = controlledList_->GetSelection();
      valid = row >= 0 && static_cast<size_t>(row) < controlled_.size();
    } else {
      valid = CanAddControlledChar(allList_->IdAt(allList_->GetSelection()), dialog_->CharacterId(),
                                   controlled_);
    }
  }
  transfer_->Enable(valid);
}

bool TControlsPage::RemoveDependent(int row) {
  TVOControllingDesc* ca = Current();
  if (ca == nullptr || !controlledList_->IsEnabled() || row < 0 ||
      static_cast<size_t>(row) >= controlled_.size())
    return false;
  // Read before the document call, which may move the focus or disable the button.
  const bool onButton = FocusIsOn(transfer_);
  // controlled_ is not edited here; OnDependencyChanged reads it again from the attribute.
  if (!doc_->RemoveDependencyByCharId(ca, controlled_[static_cast<size_t>(row)]))
    return false;
  if (onButton)
    controlledList_->SetFocus();
  UpdateTransfer();
  return true;
}

bool TControlsPage::AddDependent(int row) {
  TVOControllingDesc* ca = Current();
  const int32_t id = allList_->IdAt(row);
  if (ca == nullptr || !controlledList_->IsEnabled() ||
      !CanAddControlledChar(id, dialog_->CharacterId(), controlled_))
    return false;
  const bool onButton = FocusIsOn(transfer_);
  bool cycle = false;
  // A dependency that would make a character depend on itself is reported to the user and returns
  // false. Any other exception passes on to the caller.
  const bool added = AddRefusingCycles([&] { return doc_->AddDependencyByCharId(ca, id); }, cycle);
  if (cycle)
    TellCycle(this);
  if (!added)
    return false;
  if (onButton)
    allList_->SetFocus();
  UpdateTransfer();
  return true;
}

void TControlsPage::Transfer() {
  // The button acts on whichever list was focused last; with neither active it does nothing.
  if (controlledList_->IsActive())
    RemoveDependent(controlledList_->GetSelection());
  else if (allList_->IsActive())
    AddDependent(allList_->GetSelection());
}

const wxWindow* TControlsPage::PartnerOf(const wxWindow* from) const {
  if (from == controlledList_)
    return allList_;
  if (from == allList_)
    return controlledList_;
  return nullptr;
}

bool TControlsPage::CanDropAcross(const wxWindow* from, int row) {
  // The same conditions as UpdateTransfer, checked for the dragged row instead of the selected
  // one.
  if (currentId_ == 0 || !controlledList_->IsEnabled())
    return false;
  if (from == controlledList_)
    return row >= 0 && static_cast<size_t>(row) < controlled_.size();
  return from == allList_ &&
         CanAddControlledChar(allList_->IdAt(row), dialog_->CharacterId(), controlled_);
}

void TControlsPage::DropAcross(const wxWindow* from, int row) {
  if (from == controlledList_)
    RemoveDependent(row);
  else if (from == allList_)
    AddDependent(row);
}

// ---- Upkeep after the document's notifications ----------------------------------------

void TControlsPage::OnCharacterInserted(uint32_t number) {
  // The all list is resized to the data set's character count, and its selection is shifted past
  // the inserted number.
  controlledList_->RefreshAll();
  const int sel = allList_->GetSelection();
  allList_->SetItemCount(doc_->Master()->chars().size());
  SelectRow(allList_, RowAfterInsert(sel, number));
  allList_->RefreshAll();
}

void TControlsPage::OnCharacterDeleted(uint32_t number, int32_t id) {
  const int sel = allList_->GetSelection();
  allList_->SetItemCount(doc_->Master()->chars().size());
  // No selection is kept as none here; RowAfterDelete alone would turn it into row 0.
  SelectRow(allList_, sel == wxNOT_FOUND ? sel : RowAfterDelete(sel, number));
  allList_->RefreshAll();
  // A deleted character that the shown attribute controlled leaves controlled_. The own list then
  // keeps the same row, clamped to its new last row, or -1 when empty.
  const auto it = std::find(controlled_.begin(), controlled_.end(), id);
  if (it != controlled_.end()) {
    const int row = controlledList_->GetSelection();
    controlled_.erase(it);
    controlledList_->Reload();
    SelectRow(controlledList_, std::min(row, static_cast<int>(controlled_.size()) - 1));
  }
  controlledList_->RefreshAll();
  UpdateTransfer();
}

void TControlsPage::OnCharacterMoved(uint32_t oldNumber, uint32_t newNumber) {
  // The notification comes after the move, so the record is found at its new number.
  FollowMove(allList_, controlledList_, controlled_, doc_->CharacterIdAt(newNumber), oldNumber,
             newNumber, doc_->Master()->chars());
}

void TControlsPage::OnStateAdded(uint32_t number) {
  // The selected rows are read before the count changes, then shifted past the inserted state.
  const std::vector<int> rows = SelectedRows();
  TVOCharBaseDesc* ch = dialog_->Character();
  states_->SetItemCount(ch != nullptr ? static_cast<size_t>(ch->hdr.stateCount) : 0);
  SelectStates(RowsAfterInsert(rows, number));
}

void TControlsPage::OnStateDeleted(uint32_t number) {
  const std::vector<int> rows = SelectedRows();
  TVOCharBaseDesc* ch = dialog_->Character();
  states_->SetItemCount(ch != nullptr ? static_cast<size_t>(ch->hdr.stateCount) : 0);
  SelectStates(RowsAfterDelete(rows, number));
  // Deleting a state can change whether the selection matches the definition, so the buttons are
  // decided again.
  UpdateDefineButton();
}

void TControlsPage::OnStateMoved(uint32_t oldNumber, uint32_t newNumber) {
  SelectStates(RowsAfterMove(SelectedRows(), oldNumber, newNumber));
}

void TControlsPage::OnAttributesChanged(int32_t code, int32_t attrId) {
  switch (code) {
    // After a creation or move the combo keeps the shown attribute, or the "[new]" row (index
    // attrIds_.size()) when none is shown.
    case vnContAttrCreated:
    case vnContAttrMoved:
      ReadAttributeIds();
      combo_->Refill();
      combo_->SetSelection(currentId_ != 0 ? RowOf(attrIds_, currentId_)
                                           : static_cast<int>(attrIds_.size()));
      states_->RefreshAll();
      break;
    case vnContAttrDeleted:
      // Deleting the shown attribute switches the page to the "[new]" row before the ids are
      // reread.
      if (attrId == currentId_) {
        currentId_ = 0;
        controlled_.clear();
      }
      ReadAttributeIds();
      combo_->Refill();
      combo_->SetSelection(currentId_ != 0 ? RowOf(attrIds_, currentId_)
                                           : static_cast<int>(attrIds_.size()));
      SelectControllingAttribute();
      break;
    case vnContAttrStatesChanged:
      // New states on the shown attribute are read back into the state selection and the buttons.
      if (attrId == currentId_)
        SelectControllingAttribute();
      states_->RefreshAll();
      break;
    default:
      break;
  }
}

void TControlsPage::OnDependencyChanged(uint32_t) {
  // The selected id is read before reloading so the same character stays selected if it is still
  // there.
  const int row = controlledList_->GetSelection();
  const int32_t keptId = SelectedId(controlledList_, controlled_);
  ReadControlled();
  controlledList_->Reload();
  Reselect(controlledList_, controlled_, keptId, row);
  allList_->RefreshAll();
  UpdateTransfer();
}

void TControlsPage::RefreshTexts() {
  combo_->Refresh();
  states_->RefreshAll();
  controlledList_->RefreshAll();
  allList_->RefreshAll();
}

// ---- TControllingPage -----------------------------------------------------------------

TControllingPage::TControllingPage(wxWindow* parent, TCharEditDialog* dialog, TNivraDocument* doc)
    : wxPanel(parent, wxID_ANY), dialog_(dialog), doc_(doc) {
  auto* appliedLabel = new wxStaticText(this, wxID_ANY, "Made &inapplicable by:");
  appliedList_ = new TNivraContAttrList(this, kAppliedListId, dialog, doc, &applied_,
                                        &dialog->ControlsPage()->AttributeIds(), true, this);
  transfer_ = new wxButton(this, kControllingTransferId, kToOwn);
  edit_ = new wxButton(this, kControllingEditId, "Edit");
  auto* availableLabel = new wxStaticText(this, wxID_ANY, "Defined &controlling attributes:");
  availableList_ = new TNivraContAttrList(this, kAvailableListId, dialog, doc, &applied_,
                                          &dialog->ControlsPage()->AttributeIds(), false, this);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(appliedLabel);
  left->Add(appliedList_, 1, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(transfer_, 0, wxEXPAND | wxBOTTOM, 12);
  buttons->Add(edit_, 0, wxEXPAND);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(availableLabel);
  right->Add(availableList_, 1, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 4, wxEXPAND);
  row->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
  row->Add(right, 5, wxEXPAND);
  auto* page = new wxBoxSizer(wxVERTICAL);
  page->Add(row, 1, wxEXPAND | wxALL, 4);
  SetSizer(page);

  transfer_->Disable();
  edit_->Disable();  // it has no command
  transfer_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Transfer(); });
  appliedList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateTransfer(); });
  appliedList_->Bind(wxEVT_LISTBOX_DCLICK,
                     [this](wxCommandEvent&) { Remove(appliedList_->GetSelection()); });
  appliedList_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    OnListFocus(true);
  });
  availableList_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateTransfer(); });
  availableList_->Bind(wxEVT_LISTBOX_DCLICK,
                       [this](wxCommandEvent&) { Add(availableList_->GetSelection()); });
  availableList_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    OnListFocus(false);
  });
}

void TControllingPage::ReadApplied() {
  applied_.clear();
  if (TVOCharBaseDesc* ch = dialog_->Character()) {
    ch->GetControlledBy(applied_);
    // Sorted into the data set's attribute order so the rows line up with the available list's
    // order.
    SortByOrder(applied_, doc_->Master()->controlling());
  }
}

void TControllingPage::SetCharacter() {
  ReadApplied();
  // The available list holds every attribute in the data set, so its count is the data set's
  // attribute count.
  const size_t count = doc_->Master() != nullptr ? doc_->Master()->controlling().size() : 0;
  if (availableList_->GetItemCount() != count)
    availableList_->SetItemCount(count);
  appliedList_->Reload();
  SelectRow(appliedList_, 0);
  availableList_->RefreshAll();
  UpdateTransfer();
}

void TControllingPage::OnListFocus(bool applied) {
  appliedList_->SetActive(applied);
  availableList_->SetActive(!applied);
  transfer_->SetLabel(applied ? kFromOwn : kToOwn);
  // Edit is only offered with a row selected in the available list.
  edit_->Enable(!applied && availableList_->GetSelection() != wxNOT_FOUND);
  UpdateTransfer();
}

void TControllingPage::UpdateTransfer() {
  bool valid = false;
  if (dialog_->Character() != nullptr) {
    if (appliedList_->IsActive()) {
      const int row = appliedList_->GetSelection();
      valid = row >= 0 && static_cast<size_t>(row) < applied_.size();
    } else {
      valid = CanApplyAttribute(availableList_->IdAt(availableList_->GetSelIndex()), applied_,
                                dialog_->ControlsPage()->AttributeIds());
    }
  }
  transfer_->Enable(valid);
}

bool TControllingPage::Remove(int row) {
  TVOCharBaseDesc* ch = dialog_->Character();
  if (ch == nullptr || dialog_->IsClosing() || row < 0 ||
      static_cast<size_t>(row) >= applied_.size())
    return false;
  const bool onButton = FocusIsOn(transfer_);
  // The document is told to remove the attribute's dependency on this character; applied_ is then
  // reread in OnDependencyChanged.
  if (!doc_->RemoveDependencyById(applied_[static_cast<size_t>(row)], ch))
    return false;
  if (onButton)
    appliedList_->SetFocus();
  UpdateTransfer();
  return true;
}

bool TControllingPage::Add(int row) {
  TVOCharBaseDesc* ch = dialog_->Character();
  const int32_t id = availableList_->IdAt(row);
  if (ch == nullptr || dialog_->IsClosing() ||
      !CanApplyAttribute(id, applied_, dialog_->ControlsPage()->AttributeIds()))
    return false;
  const bool onButton = FocusIsOn(transfer_);
  bool cycle = false;
  // A cycle is reported and refused; any other exception passes on.
  const bool added = AddRefusingCycles([&] { return doc_->AddDependencyById(id, ch); }, cycle);
  if (cycle)
    TellCycle(this);
  if (!added)
    return false;
  if (onButton)
    availableList_->SetFocus();
  UpdateTransfer();
  return true;
}

void TControllingPage::Transfer() {
  if (appliedList_->IsActive())
    Remove(appliedList_->GetSelection());
  else if (availableList_->IsActive())
    Add(availableList_->GetSelection());
}

const wxWindow* TControllingPage::PartnerOf(const wxWindow* from) const {
  if (from == appliedList_)
    return availableList_;
  if (from == availableList_)
    return appliedList_;
  return nullptr;
}

bool TControllingPage::CanDropAcross(const wxWindow* from, int row) {
  if (dialog_->Character() == nullptr)
    return false;
  if (from == appliedList_)
    return row >= 0 && static_cast<size_t>(row) < applied_.size();
  // Drags follow the transfer rules: any valid applied row may leave; an available attribute
  // enters only when CanApplyAttribute allows it.
  return from == availableList_ && CanApplyAttribute(availableList_->IdAt(row), applied_,
                                                     dialog_->ControlsPage()->AttributeIds());
}

void TControllingPage::DropAcross(const wxWindow* from, int row) {
  if (from == appliedList_)
    Remove(row);
  else if (from == availableList_)
    Add(row);
}

void TControllingPage::OnAttributeCreated(uint32_t number) {
  appliedList_->RefreshAll();
  const int sel = availableList_->GetSelection();
  // The number is the new attribute's 1-based place in the data set order; the selection moves
  // down when at or after it.
  availableList_->SetItemCount(doc_->Master()->controlling().size());
  SelectRow(availableList_, RowAfterInsert(sel, number));
  availableList_->RefreshAll();
}

void TControllingPage::OnAttributeDeleted() {
  // Its dependencies went before it (notification 120 for each).
  const int sel = availableList_->GetSelection();
  availableList_->SetItemCount(doc_->Master()->controlling().size());
  // The old row is kept, clamped to the new last row; no selection stays -1.
  SelectRow(availableList_, std::min(sel, static_cast<int>(availableList_->GetItemCount()) - 1));
  appliedList_->RefreshAll();
  availableList_->RefreshAll();
  UpdateTransfer();
}

void TControllingPage::OnAttributeMoved(uint32_t oldNumber, uint32_t newNumber) {
  // The moved attribute is read at its new row, as the move has already happened.
  FollowMove(availableList_, appliedList_, applied_,
             availableList_->IdAt(static_cast<int>(newNumber) - 1), oldNumber, newNumber,
             doc_->Master()->controlling());
}

void TControllingPage::OnDependencyChanged() {
  // Kept by id so that the selection follows the attribute through rereading and resorting.
  const int row = appliedList_->GetSelection();
  const int32_t keptId = SelectedId(appliedList_, applied_);
  ReadApplied();
  appliedList_->Reload();
  Reselect(appliedList_, applied_, keptId, row);
  availableList_->RefreshAll();
  UpdateTransfer();
}

void TControllingPage::RefreshTexts() {
  appliedList_->RefreshAll();
  availableList_->RefreshAll();
}

}  // namespace nivra
