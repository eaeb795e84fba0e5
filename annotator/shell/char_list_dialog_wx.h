// TCharListDialog: the chooser of a character or an item ("CharListDialog")
// with its owner-drawn list TCharListBox. Entries read "number. name"; a
// character or item with figures is bold; an excluded character is never
// shown selected and never chosen. "&Find:" selects the next entry whose
// name holds the text; the radio buttons show the illustrated, the
// unillustrated or all entries, a choice kept for the rest of the run and
// shared by the character and item lists.
#pragma once

#include <wx/font.h>
#include <wx/vlbox.h>

#include <vector>

#include "annotator/core/char_list.h"
#include "annotator/shell/centered_dialog_wx.h"

class wxButton;
class wxComboBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace kelvarn {

class TCharListBox : public wxVListBox {
 public:
  // |kind| kCharacterList or kItemList; |dataSet| is borrowed.
  TCharListBox(wxWindow* parent, wxWindowID id, int kind, FileInfoBlock& dataSet);

  // Shows the entries under |filter| and selects the first, unless
  // |filter| is the one in force and |force| is false. The filter becomes
  // the one in force (CharacterFilter).
  void Fill(int filter, bool force);

  const std::vector<NumberedText>& Entries() const { return entries_; }
  int Kind() const { return kind_; }
  FileInfoBlock& DataSetOf() const { return dataSet_; }

  // Whether the list draws entry |n| bold (for tests).
  bool DrawsBold(size_t n) const;

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;

 private:
  bool ShownSelected(size_t n) const;

  int kind_;
  FileInfoBlock& dataSet_;
  std::vector<NumberedText> entries_;
  std::vector<bool> bold_;
  wxFont normal_;
  wxFont boldFont_;
};

class TCharListDialog : public TCenteredDialog {
 public:
  // |caption| "Select Character" or "Select Item"; |label| "Character
  // &list:" or "Item &list:".
  TCharListDialog(wxWindow* parent, int kind, FileInfoBlock& dataSet, const wxString& caption,
                  const wxString& label);

  // Shows the dialog; the chosen number (1-based), or 0 after Cancel, with
  // nothing chosen, or for an excluded character.
  int32_t Execute();

  // The filter of the chooser for the run: kListAll, kListWithFigures or
  // kListWithoutFigures.
  static int& CharacterFilter();

  TCharListBox* List() const { return list_; }
  wxTextCtrl* FindText() const { return find_; }
  wxButton* FindNextButton() const { return findNext_; }
  wxComboBox* ShowCombo() const { return combo_; }
  wxRadioButton* FilterButton(int filter) const;
  // The number OK gives for the selection now.
  int32_t Chosen() const;

 private:
  void OnFindText(wxCommandEvent& event);
  void OnFindNext(wxCommandEvent& event);
  void OnFilter(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  // Selects the first match of the find text from entry |start|.
  void FindFrom(int start);

  TCharListBox* list_ = nullptr;
  wxTextCtrl* find_ = nullptr;
  wxButton* findNext_ = nullptr;
  wxComboBox* combo_ = nullptr;
  wxRadioButton* illustrated_ = nullptr;
  wxRadioButton* unillustrated_ = nullptr;
  wxRadioButton* both_ = nullptr;
  int32_t chosen_ = 0;
};

// Loads the main menu's dialog resources once; false when they cannot be
// parsed.
bool LoadMainDialogResources();

}  // namespace kelvarn
