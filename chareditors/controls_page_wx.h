// The character editor's "Controls" and "Controlled by" pages.
//
// "Controls": the controlling attributes defined on the current (multistate)
// character. An attribute (or "[new]") is picked in a combo, its states are
// selected in a state list, and one button defines, redefines, relabels or
// deletes it (the decisions are PlanDefine's, chareditors/cont_attr_rules.h);
// the characters it makes inapplicable are moved between two lists by the
// transfer button, a double click or a drag.
//
// "Controlled by": the attributes of other characters that can make the
// current character inapplicable, moved to and from the list of every
// attribute of the data set the same ways.
//
// Every change goes through the data-set document; the pages follow its
// notifications through the editor (TCharEditDialog::OnNotify). A
// dependency that would make a character depend on itself is refused with
// a box.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chareditors/char_lists_wx.h"

class wxButton;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace nivra {

class TCharEditDialog;
class TNivraContAttrCombo;
class TNivraContAttrList;
class TNivraDocument;
class TVOControllingDesc;

// Window ids of the two pages that the tests and the user's keys reach.
enum TControlsPageIds : int {
  kAppliedListId = 128,
  kAvailableListId = 130,
  kControllingTransferId = 131,
  kControllingEditId = 132,
  kControlsStateListId = 133,
  kAttrComboId = 135,
  kDefineId = 136,
  kControlledListId = 138,
  kAllCharsListId = 139,
  kControlsTransferId = 140,
  kMakesInapplicableLabelId = 141,
};

// Asks whether a changed set of states redefines the current attribute or
// defines a new one; the label can be edited at the same time.
class TContAttrDialog : public wxDialog {
 public:
  // `label` and `defineNew` are given back on OK only.
  TContAttrDialog(wxWindow* parent, std::string& label, bool& defineNew);

 private:
  void OnOk(wxCommandEvent& event);

  std::string& label_;
  bool& defineNew_;
  wxTextCtrl* field_ = nullptr;
  wxRadioButton* redefine_ = nullptr;
};

class TControlsPage : public wxPanel, public TDependencyPair {
 public:
  TControlsPage(wxWindow* parent, TCharEditDialog* dialog, TNivraDocument* doc);

  // A character became current (its record may be null).
  void SetCharacter();
  // The page's controls are shown for a multistate character only.
  void ShowContents(bool shown);
  // Shows the attribute picked in the combo: its states selected, its
  // dependent characters listed; Define disabled.
  void SelectControllingAttribute();
  // The Define button and the dependency controls after the selection of
  // states changed.
  void UpdateDefineButton();
  // The Define button.
  void Define();
  // The transfer button: removes from the list of dependent characters or
  // adds from the list of every character, whichever had the focus last.
  void Transfer();

  // After the document's notifications.
  void OnCharacterInserted(uint32_t number);
  void OnCharacterDeleted(uint32_t number, int32_t id);
  void OnCharacterMoved(uint32_t oldNumber, uint32_t newNumber);
  void OnStateAdded(uint32_t number);
  void OnStateDeleted(uint32_t number);
  void OnStateMoved(uint32_t oldNumber, uint32_t newNumber);
  // An attribute of the current character was created, deleted, moved, or
  // its states changed (114 to 117): the attribute list and the combo
  // follow.
  void OnAttributesChanged(int32_t code, int32_t attrId);
  // A dependency of the current attribute came or went (119, 120).
  void OnDependencyChanged(uint32_t charNumber);
  // A feature or state text changed: the rows are drawn again.
  void RefreshTexts();

  // The attributes defined on the current character, in the data set's
  // order.
  const std::vector<int32_t>& AttributeIds() const { return attrIds_; }
  int32_t CurrentAttributeId() const { return currentId_; }
  const std::vector<int32_t>& ControlledIds() const { return controlled_; }

  TNivraContAttrCombo* Combo() const { return combo_; }
  TNivraStateDragList* StateList() const { return states_; }
  TNivraCharList* ControlledList() const { return controlledList_; }
  TNivraCharList* CharacterList() const { return allList_; }
  wxButton* DefineButton() const { return define_; }
  wxButton* TransferButton() const { return transfer_; }

  // ---- TDependencyPair
  const wxWindow* PartnerOf(const wxWindow* from) const override;
  bool CanDropAcross(const wxWindow* from, int row) override;
  void DropAcross(const wxWindow* from, int row) override;

 private:
  TVOControllingDesc* Current() const;
  std::vector<int32_t> SelectedStates() const;
  void SelectStates(const std::vector<int>& rows);
  std::vector<int> SelectedRows() const;
  void ReadAttributeIds();
  void ReadControlled();
  void EnableDependencyControls(bool on);
  // The transfer button for the list that had the focus last.
  void UpdateTransfer();
  bool RemoveDependent(int row);
  bool AddDependent(int row);
  void OnListFocus(bool controlled);

  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  std::vector<int32_t> attrIds_;
  std::vector<int32_t> controlled_;
  int32_t currentId_ = 0;

  TNivraContAttrCombo* combo_ = nullptr;
  TNivraStateDragList* states_ = nullptr;
  TNivraCharList* controlledList_ = nullptr;
  TNivraCharList* allList_ = nullptr;
  wxButton* define_ = nullptr;
  wxButton* transfer_ = nullptr;
  wxStaticText* controlledLabel_ = nullptr;
};

class TControllingPage : public wxPanel, public TDependencyPair {
 public:
  TControllingPage(wxWindow* parent, TCharEditDialog* dialog, TNivraDocument* doc);

  // A character became current (its record may be null).
  void SetCharacter();
  void OnAttributeCreated(uint32_t number);
  void OnAttributeDeleted();
  void OnAttributeMoved(uint32_t oldNumber, uint32_t newNumber);
  // An attribute's label changed (or the texts it is built from).
  void RefreshTexts();
  // A dependency of the current character came or went (119, 120).
  void OnDependencyChanged();
  void Transfer();

  const std::vector<int32_t>& AppliedIds() const { return applied_; }
  TNivraContAttrList* AppliedList() const { return appliedList_; }
  TNivraContAttrList* AvailableList() const { return availableList_; }
  wxButton* TransferButton() const { return transfer_; }
  wxButton* EditButton() const { return edit_; }

  // ---- TDependencyPair
  const wxWindow* PartnerOf(const wxWindow* from) const override;
  bool CanDropAcross(const wxWindow* from, int row) override;
  void DropAcross(const wxWindow* from, int row) override;

 private:
  void ReadApplied();
  void UpdateTransfer();
  bool Remove(int row);
  bool Add(int row);
  void OnListFocus(bool applied);

  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  std::vector<int32_t> applied_;
  TNivraContAttrList* appliedList_ = nullptr;
  TNivraContAttrList* availableList_ = nullptr;
  wxButton* transfer_ = nullptr;
  wxButton* edit_ = nullptr;
};

}  // namespace nivra
