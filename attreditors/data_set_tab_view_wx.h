// A view of a data set in a tab of the main window (a TNivraMDIChild) under
// a caption of its own. Its content is made by Build: when the view is made
// and again at each update of the document, until the data set can show it
// (a data set opened with the view is read after the view is made).
#pragma once

#include <wx/docview.h>

#include "document/view_notify.h"

namespace nivra {

class TNivraDocument;

class TDataSetTabView : public wxView, public TNivraView {
 public:
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}
  void OnUpdate(wxView* sender, wxObject* hint) override;
  // The tab keeps its caption when the data set gets a new name or is saved.
  void OnChangeFilename() override;

 protected:
  explicit TDataSetTabView(const char* caption) : caption_(caption) {}
  // Makes the tab's content when the data set can show it and it is not
  // made yet; otherwise does nothing.
  virtual void Build() = 0;

  TNivraDocument* data_ = nullptr;

 private:
  const char* caption_;
};

}  // namespace nivra
