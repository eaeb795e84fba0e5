// Pieces the character and item editors share: the number field with its
// spin button, the images page's part of the document's notifications,
// closing the editor's tab, and the panel both editors are made on.
#pragma once

#include <wx/panel.h>

#include <cstdint>

#include "chareditors/editor_view_wx.h"
#include "document/view_notify.h"

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;
class wxToggleButton;
class wxWindow;

namespace nivra {

class TDragList;
class TImagesPage;
class TNivraDocument;

// Whether the focus is on `window` or inside it.
bool HasFocusIn(const wxWindow* window);

// Closes the tab (the MDI child) that holds `inside`.
void CloseEditorTab(wxWindow* inside);

// The number field of an editor and its spin button (range 1 to count + 1).
// The editor's own writes are fenced by the guard, so that the change they
// cause is not taken as the user's.
class TNumberEntry {
 public:
  TNumberEntry(wxTextCtrl* field, wxSpinButton* spin) : field_(field), spin_(spin) {}

  // Writes `number`, keeping the caret where it was.
  void Set(uint32_t number);
  void SetRange(uint32_t count);
  // Writes `current` back when the field holds another number or nothing.
  void Resync(uint32_t current);
  bool Guarded() const { return guard_; }
  // The spin's position goes into the field, which takes the field's way.
  void TakeSpin(int position);

 private:
  wxTextCtrl* field_;
  wxSpinButton* spin_;
  bool guard_ = false;
};

// The panel of an editor of one record at a time (a character, an item): a
// number field with its spin button, a "Select..." button that shows the
// list of the records in place of the record's name field, Escape and the
// Done button to close, and the close check (the list hides first, then the
// pending typing is stored and the record checked).
class TRecordEditorPanel : public wxPanel, public TEditorPanel {
 public:
  bool CanClose() override;
  bool CommitFocused() override;

  bool IsClosing() const;
  // Closes the editor's window when it may close.
  void CloseEditor();

 protected:
  explicit TRecordEditorPanel(TNivraDocument* doc) : doc_(doc) {}

  // Stores the fields whose typing is pending; false when a field's text is
  // invalid (it is reported).
  virtual bool SettleFields() = 0;
  // The current record's check; false when the user was told what is wrong.
  virtual bool CheckRecord(bool deleteEmpty) = 0;
  virtual TDragList* RecordList() const = 0;
  virtual bool RecordListShown() const = 0;
  // The record list shown (the name field hidden) or the other way round.
  virtual void ShowRecordList(bool show) = 0;

  void OnSpin(wxSpinEvent& event);
  void OnSelectButton(wxCommandEvent& event);
  // Return, Enter, Escape, Space or a letter close the list (over the
  // current row).
  void OnListKey(wxKeyEvent& event);
  void OnListKillFocus(wxFocusEvent& event);
  void OnCharHook(wxKeyEvent& event);

  TNivraDocument* doc_;
  bool closing_ = false;
  wxToggleButton* select_ = nullptr;
  TNumberEntry numberEntry_{nullptr, nullptr};
};

// The images page's part of a notification for an editor whose current
// holder is `holderId`: images added, deleted, changed or moved reload the
// page; overlays of its current image reload the field that shows them
// (subjects and notes only when not `sentFromInside` the editor).
void PassImageNotification(TImagesPage& page, TNivraDocument& doc, int ownerKind, int32_t holderId,
                           int32_t code, bool sentFromInside);

}  // namespace nivra
