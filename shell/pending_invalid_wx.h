// The program's one pending-invalid note: the control whose text was
// rejected as it lost the focus, and which is about to show the error and
// take the focus back (after the event that moved the focus). While the note
// is set, the attribute editors refuse to move, select, toggle states or
// store, and views refuse to save, so that nothing happens on the strength of
// a text the user still has to correct.
//
// The rich-text fields and the trees' value boxes set the note; it is
// cleared when the control has taken the focus back, and it never outlives
// the control (it holds a weak reference).
#pragma once

class wxWindow;

namespace nivra {

// Notes `control` as the one waiting to report. False (and nothing changes)
// when another control is noted already or `control` is null.
bool NotePendingInvalid(wxWindow* control);
// The noted control; null when none is noted or it was destroyed.
wxWindow* PendingInvalidControl();
// A rejection is pending anywhere in the program.
bool IsInvalidPending();
// A rejection is pending for `window` itself or a control inside it.
bool IsInvalidPendingInside(const wxWindow* window);
// Clears the note when it names `control`; a null `control` clears any note.
void ClearPendingInvalid(const wxWindow* control);

}  // namespace nivra
