/*
 * Shares the record-editor behaviour of the character and item editors. The panel sends keys and
 * focus so that the record list hides before anything else happens: Escape, list keys and a lost
 * focus hide it, and Escape closes the tab only when the list does not hold the focus. The close
 * check stores pending typing before checking the record, and both steps are skipped once the
 * panel is closing. The number entry keeps one number in a text field and a spin button, with a
 * guard around its own writes so the spin's echo is not taken back into the field. Image
 * notifications are filtered by holder and then sent to the images page.
 */
#include "chareditors/editor_parts_wx.h"

#include <wx/mdi.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

#include "chareditors/char_edit_rules.h"
#include "chareditors/images_page_wx.h"
#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "shell/drag_list_wx.h"
#include "vocabulary/overlay_kinds.h"

namespace nivra {

bool HasFocusIn(const wxWindow* window) {
  // Walks from the focused window up through its parents, so a focused child of `window` counts
  // too; with no focus the loop ends at once and the answer is false.
  for (wxWindow* w = wxWindow::FindFocus(); w != nullptr; w = w->GetParent())
    if (w == window)
      return true;
  return false;
}

void CloseEditorTab(wxWindow* inside) {
  // The editor's tab, not the main window.
  for (wxWindow* w = inside != nullptr ? inside->GetParent() : nullptr; w != nullptr;
       w = w->GetParent()) {
    if (auto* child = dynamic_cast<wxMDIChildFrame*>(w)) {
      child->Close();
      return;
    }
  }
}

bool TRecordEditorPanel::IsClosing() const {
  // A panel with no document, or one being destroyed, counts as closing, so the checks below never
  // reach an editor that is going away.
  return closing_ || doc_ == nullptr || IsBeingDeleted();
}

void TRecordEditorPanel::CloseEditor() {
  CloseEditorTab(this);
}

bool TRecordEditorPanel::CanClose() {
  if (IsClosing())
    return true;
  // A close request while the list has the focus only hides the list and refuses; a later request
  // then goes on to the checks.
  if (RecordListShown() && HasFocusIn(RecordList())) {
    ShowRecordList(false);
    return false;
  }
  // Pending typing is stored first so that the record check sees it; when storing fails, the check
  // is not run.
  return SettleFields() && CheckRecord(true);
}

bool TRecordEditorPanel::CommitFocused() {
  if (IsClosing())
    return true;
  return SettleFields();
}

void TRecordEditorPanel::OnSpin(wxSpinEvent& event) {
  numberEntry_.TakeSpin(event.GetPosition());
}

void TRecordEditorPanel::OnSelectButton(wxCommandEvent&) {
  ShowRecordList(!RecordListShown());
}

void TRecordEditorPanel::OnListKey(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  // Combinations with Alt or Control pass through; letters here are only the key codes A to Z.
  if (!event.AltDown() && !event.ControlDown() &&
      (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE || key == WXK_SPACE ||
       (key >= 'A' && key <= 'Z'))) {
    ShowRecordList(false);
    return;
  }
  event.Skip();
}

void TRecordEditorPanel::OnListKillFocus(wxFocusEvent& event) {
  event.Skip();
  // The select button toggles the list itself.
  CallAfter([this] {
    wxWindow* focus = wxWindow::FindFocus();
    TDragList* list = RecordList();
    // The check runs after the kill-focus event, once the new focus is known; the list stays open
    // when the focus moved to the list or to the toggle button, or while a drag is in progress.
    if (!IsClosing() && RecordListShown() && focus != list && focus != select_ &&
        !list->IsDragging())
      ShowRecordList(false);
  });
}

void TRecordEditorPanel::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
    // Escape with the list focused hides the list instead of closing the editor.
    if (RecordListShown() && HasFocusIn(RecordList())) {
      ShowRecordList(false);
      return;
    }
    CloseEditor();
    return;
  }
  event.Skip();
}

void TNumberEntry::Set(uint32_t number) {
  // The guard stays up across the spin update, so any spin event raised meanwhile is not written
  // back into the field.
  guard_ = true;
  const long from = field_->GetInsertionPoint();
  field_->ChangeValue(std::to_string(number));
  // The caret is clamped to the new text's length: a caret at 4 in "1234" becomes 1 after "7" is
  // written.
  field_->SetInsertionPoint(std::min(from, field_->GetLastPosition()));
  spin_->SetValue(static_cast<int>(number));
  guard_ = false;
}

void TNumberEntry::SetRange(uint32_t count) {
  guard_ = true;
  // The upper bound is one past the count: 5 records give a spin range of 1 to 6.
  spin_->SetRange(1, static_cast<int>(count) + 1);
  guard_ = false;
}

void TNumberEntry::Resync(uint32_t current) {
  const TNumberTarget typed =
      ReadCharacterNumber(field_->GetValue().ToStdString(), current, UINT32_MAX);
  if (typed.move || field_->IsEmpty())
    Set(current);
}

void TNumberEntry::TakeSpin(int position) {
  // SetValue, unlike ChangeValue, raises the field's change event, so a spin step is handled as if
  // it were typed.
  if (!guard_)
    field_->SetValue(std::to_string(position));
}

void PassImageNotification(TImagesPage& page, TNivraDocument& doc, int ownerKind, int32_t holderId,
                           int32_t code, bool sentFromInside) {
  const auto prop = [&doc](int index, int32_t fallback) {
    return doc.GetProperty(index).value_or(fallback);
  };
  // A notification for another holder, or any notification while no holder is set (id 0), is
  // ignored.
  if (holderId == 0 || prop(kPropItemId, 0) != holderId)
    return;
  switch (code) {
    case vnImageAdded:
    case vnImageDeleted:
    case vnImageFileChanged:
      page.SetHolder(ownerKind, holderId);
      break;
    case vnImageMoved: {
      // The selected image id is kept across the reload and selected again, so a move keeps the
      // selection.
      const int32_t current = page.CurrentImageId();
      page.SetHolder(ownerKind, holderId);
      page.SelectImageById(current);
      break;
    }
    case vnOverlayWritten:
    case vnOverlayAdded:
    case vnOverlayDeleted:
      // Only overlays of the page's current image matter; with no current image (id 0) nothing
      // reloads.
      if (page.CurrentImageId() != 0 && prop(kPropImageId, 0) == page.CurrentImageId()) {
        const int kind = prop(kPropOverlayType, -1);
        // Sound overlays always reload; subject and comment texts reload only when the change came
        // from outside the editor.
        if (kind == kOverlaySound ||
            ((kind == kOverlaySubject || kind == kOverlayComment) && !sentFromInside))
          page.LoadOverlayTexts(kind);
      }
      break;
    default:
      break;
  }
}

}  // namespace nivra
