// The character editor: one character of the open data set at a time, its
// number, type, mandatory and exclusive flags and feature description, with
// the pages "States" (or "Units"), "Notes", "Images", "Controls" and
// "Controlled by" (chareditors/controls_page_wx.h) in a notebook. Every change goes through the
// data-set document; the editor follows the document's notifications, its own included (OnNotify).
// Before it leaves a character or closes it runs the completeness check of
// chareditors/char_edit_rules.h.
//
// The feature, state-text and notes fields announce every change to the
// other views at once (the document's open-editor record makes readers take
// the field's content) and store the text when they lose the focus.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <string>

#include "chareditors/editor_parts_wx.h"
#include "chareditors/editor_view_wx.h"
#include "document/view_notify.h"
#include "store/active_editor.h"

class wxBookCtrlEvent;
class wxCheckBox;
class wxComboBox;
class wxNotebook;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

namespace nivra {

class TCharEditDialog;
class TControllingPage;
class TControlsPage;
class TFormatBar;
class TImagesPage;
class TNivraCharList;
class TNivraDocument;
class TNivraRichEdit;
class TNivraStateDragList;
class TRichEdit20;
class TVOCharBaseDesc;
class TVOCharTextDesc;

// A rich-text field as the document's open-editor record names it.
class TFieldEditorRef : public TActiveEditor {
 public:
  explicit TFieldEditorRef(TNivraRichEdit* field) : field_(field) {}
  bool IsRichText() const override { return true; }
  std::string GetText(int form) const override;
  bool IsReadOnly() const override;

 private:
  TNivraRichEdit* field_;
};

// Window ids the tests and the user's keys reach.
enum TCharEditIds : int {
  kCharTypeId = 102,
  kExclusiveId = 103,
  kFeatureId = 106,
  kTabsId = 107,
  kMandatoryId = 112,
  kSelectId = 117,
  kCharListId = 118,
  kNumberId = 124,
  kNumberSpinId = 125,
  kStatesLabelId = 108,
  kStateListId = 109,
  kStateTextId = 111,
  kAddStateId = 119,
  kDeleteStateId = 120,
  kImplicitId = 137,
  kNotesTextId = 122,
};

class TStatesPage : public wxPanel {
 public:
  TStatesPage(wxWindow* parent, TCharEditDialog* dialog, TNivraDocument* doc);

  // A character became current: rows, then the state `stateId` (-1: the
  // first) is selected and its text shown.
  void SetCharacter(int32_t stateId);
  // The type-dependent look: numeric types show the units field alone,
  // multistate types everything, other types nothing.
  void UpdateForType(int type);
  void ShowSelectedState();
  void OnStateAdded(uint32_t number);
  void OnStateDeleted(uint32_t number);
  void OnStateMoved();
  // After a state text changed elsewhere (number 0: every row).
  void OnStateTextChanged(int32_t stateId, uint32_t number, const void* sender);
  void OnImplicitChanged();
  // The focus on the first row's text (the "STATES NOT DEFINED" check).
  void FocusFirstRow();
  // Stores the field's text for the current state when it is modified.
  void CommitStateText();
  // The document's open-editor record names the field (for its state).
  void NoteEditor();

  int32_t CurrentState() const { return state_; }
  TNivraStateDragList* List() const { return list_; }
  TNivraRichEdit* Field() const { return text_; }
  wxCheckBox* ImplicitBox() const { return implicit_; }
  wxStaticText* Label() const { return label_; }

 private:
  uint32_t RowCount() const;
  void LoadState(bool keepSelection);
  void SetImplicitBox();
  void OnListSelect(wxCommandEvent& event);
  void OnTextChange(wxCommandEvent& event);
  void OnTextKeyDown(wxKeyEvent& event);
  void OnTextSetFocus(wxFocusEvent& event);
  void OnTextKillFocus(wxFocusEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnImplicit(wxCommandEvent& event);

  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  wxStaticText* label_ = nullptr;
  wxStaticText* textLabel_ = nullptr;
  TNivraStateDragList* list_ = nullptr;
  TNivraRichEdit* text_ = nullptr;
  wxCheckBox* implicit_ = nullptr;
  wxWindow* add_ = nullptr;
  wxWindow* delete_ = nullptr;
  TFieldEditorRef ref_;
  int32_t state_ = -1;
  int type_ = 0;
  bool adding_ = false;
};

class TNotesPage : public wxPanel {
 public:
  TNotesPage(wxWindow* parent, TCharEditDialog* dialog, TNivraDocument* doc);

  void LoadNotes(bool keepSelection);
  void CommitNotes();
  // The document's open-editor record names the field.
  void NoteEditor();
  TNivraRichEdit* Field() const { return text_; }

 private:
  TCharEditDialog* dialog_;
  TNivraDocument* doc_;
  TNivraRichEdit* text_ = nullptr;
  TFieldEditorRef ref_;
};

class TCharEditDialog : public TRecordEditorPanel {
 public:
  TCharEditDialog(wxWindow* parent, TNivraDocument* doc);
  ~TCharEditDialog() override;

  // Shows the character of document property 9 (a character no longer
  // listed: the first) and selects property 11's state; gives the first
  // focus. False without a master record (the caller closes the view).
  bool Start() override;

  // Makes character `id` current (0, or an id not listed: the first; with
  // no character a new untyped one is made), selecting state `stateId`.
  bool ShowCharacter(int32_t id, int32_t stateId);
  // The completeness check; false when the user was told what is missing.
  bool CheckCharacter(bool deleteEmpty);
  // The editor closes: the last check, its result ignored.
  void PrepareClose() override;
  // The data set is reverted: nothing is stored, checked or deleted from
  // now on.
  void Forget() override;
  // The document's notification.
  void OnNotify(int32_t code, const TViewNotifyArg& arg) override;
  // The focused field of the editor holds typing not stored yet.
  bool HoldsUnstoredText() const override;

  int32_t CharacterId() const { return charId_; }
  // The current character's record, null when none (or closing).
  TVOCharBaseDesc* Character() const;
  TVOCharTextDesc* TextRecord() const;
  uint32_t CurrentNumber() const;
  int CurrentType() const { return type_; }
  bool IsNewCharacter() const { return newChar_; }
  // The rich-text field of the editor that has the focus, or null.
  TRichEdit20* FocusedField() const;
  // Stores the field whose typing is pending before the editor moves; false
  // when the field's text is invalid (it is reported).
  bool SettleFields() override;
  // The selector shown (the feature hidden) or the other way round.
  void ShowCharList(bool show);
  bool CharListShown() const;

  wxTextCtrl* NumberField() const { return number_; }
  wxComboBox* TypeBox() const { return typeBox_; }
  wxCheckBox* ExclusiveBox() const { return exclusive_; }
  wxCheckBox* MandatoryBox() const { return mandatory_; }
  TNivraRichEdit* Feature() const { return feature_; }
  TNivraCharList* CharList() const { return charList_; }
  wxNotebook* Tabs() const { return tabs_; }
  TStatesPage* StatesPage() const { return states_; }
  TNotesPage* NotesPage() const { return notes_; }
  TImagesPage* ImagesPage() const { return images_; }
  TControlsPage* ControlsPage() const { return controls_; }
  TControllingPage* ControllingPage() const { return controlling_; }
  wxWindow* DoneButton() const { return done_; }

  // The type box's choice is taken (the list closed, or the box lost the
  // focus after a choice with the keys).
  void TakeTypeChoice();

 private:
  bool CheckRecord(bool deleteEmpty) override { return CheckCharacter(deleteEmpty); }
  TDragList* RecordList() const override;
  bool RecordListShown() const override { return CharListShown(); }
  void ShowRecordList(bool show) override { ShowCharList(show); }
  void UpdateForType();
  // Whether a notification's sender is the editor or one of its pages.
  bool SentFromInside(const void* sender) const;
  void SetNumberText(uint32_t number);
  void ResyncNumber();
  void SetSpinRange();
  void CommitFeature();
  void SelectCharacterRow(int row);
  void ShowTypeEntry();
  void OnNumberText(wxCommandEvent& event);
  void OnListSelect(wxCommandEvent& event);
  void OnFeatureChange(wxCommandEvent& event);
  void OnFeatureSetFocus(wxFocusEvent& event);
  void OnFeatureKillFocus(wxFocusEvent& event);
  void OnExclusive(wxCommandEvent& event);
  void OnMandatory(wxCommandEvent& event);
  void OnPageChanging(wxBookCtrlEvent& event);

  int32_t charId_ = 0;
  int type_ = 0;
  int previousType_ = 8;
  bool newChar_ = false;
  bool typeListOpen_ = false;

  wxStaticText* featureLabel_ = nullptr;
  wxTextCtrl* number_ = nullptr;
  wxSpinButton* spin_ = nullptr;
  wxComboBox* typeBox_ = nullptr;
  wxCheckBox* mandatory_ = nullptr;
  wxCheckBox* exclusive_ = nullptr;
  TNivraRichEdit* feature_ = nullptr;
  TNivraCharList* charList_ = nullptr;
  wxNotebook* tabs_ = nullptr;
  TStatesPage* states_ = nullptr;
  TNotesPage* notes_ = nullptr;
  TImagesPage* images_ = nullptr;
  TControlsPage* controls_ = nullptr;
  TControllingPage* controlling_ = nullptr;
  TFormatBar* bar_ = nullptr;
  wxWindow* done_ = nullptr;
  TFieldEditorRef featureRef_;
};

}  // namespace nivra
