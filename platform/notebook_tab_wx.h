// A close button on a tab of the main window's tabbed client. On GTK the
// MDI children are the pages of a notebook whose tabs have no button of
// their own; this gives a page's tab a label and a close button.
#pragma once

#include <functional>

class wxString;
class wxWindow;

namespace nivra {

// Makes the tab of `page` show `title` and a close button that calls
// `onClose` (the page itself decides whether it closes). Call it again
// whenever the title changes. Does nothing when `page` is not the page of a
// notebook (for instance before it is shown in one).
void SetTabWithCloseButton(wxWindow* page, const wxString& title, std::function<void()> onClose);

// Clicks the close button of the tab of `page`, as a user does; false when
// the tab has none. For tests.
bool PressTabCloseButton(wxWindow* page);

}  // namespace nivra
