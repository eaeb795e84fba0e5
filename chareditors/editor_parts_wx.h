// Pieces the character and item editors share: the number field with its
// spin button, the images page's part of the document's notifications, and
// closing the editor's tab.
#pragma once

#include <cstdint>

#include "document/view_notify.h"

class wxSpinButton;
class wxTextCtrl;
class wxWindow;

namespace nivra {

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

// The images page's part of a notification for an editor whose current
// holder is `holderId`: images added, deleted, changed or moved reload the
// page; overlays of its current image reload the field that shows them
// (subjects and notes only when not `sentFromInside` the editor).
void PassImageNotification(TImagesPage& page, TNivraDocument& doc, int ownerKind, int32_t holderId,
                           int32_t code, bool sentFromInside);

}  // namespace nivra
