// The MDI child that holds one view of a data set (a tab on GTK). It builds
// its caption from the document's name, the view's number among the
// document's captioned views and, for text views, the file label.
#pragma once

#include <wx/docmdi.h>

#include <optional>
#include <string>

namespace nivra {

class TNivraMDIChild : public wxDocMDIChildFrame {
 public:
  TNivraMDIChild(wxDocument* doc, wxView* view, wxMDIParentFrame* parent);

  // Sets the caption from the document name and the view's index (0: no
  // number); a negative index changes nothing. Always true. A view whose
  // window is elsewhere (the image view) captions that window too.
  virtual bool SetDocTitle(const std::string& docName, int index);

  // The text of the last caption set.
  wxString Caption() const { return GetTitle(); }
  // The caption, shown on the child's tab with a close button that closes
  // the view with its usual questions.
  void SetTitle(const wxString& title) override;
  // A caption of the view's own (an editor's name): the document's name
  // and the views' numbering leave it alone.
  void SetFixedTitle(const wxString& title);
  bool HasFixedTitle() const { return fixedTitle_; }

 private:
  void OnActivate(wxActivateEvent& e);
  bool fixedTitle_ = false;
};

// Interface of views that add a file label to their child's caption.
class TCaptionedView {
 public:
  virtual ~TCaptionedView() = default;
  virtual std::optional<std::string> FileLabel() const = 0;
};

// Views that drop their content when the data set is reverted.
class TRevertAware {
 public:
  virtual ~TRevertAware() = default;
  virtual void OnDocumentReverted() = 0;
};

// Views that hold text of their own (logs, action sets): before their data
// set closes they ask whether to save a changed text.
class TTextOwnerView {
 public:
  virtual ~TTextOwnerView() = default;
  // True when the view may go: the text is unchanged, saved, or the user
  // chose to drop it; false when the user cancelled.
  virtual bool CanClear() = 0;
};

// Re-titles every view of `doc`: views are numbered from 1 in order when the
// document has two or more, and carry no number when it has one.
// `leaving` (when given) is a view on its way out and is not counted.
void UpdateViewTitles(wxDocument* doc, wxView* leaving = nullptr);

}  // namespace nivra
