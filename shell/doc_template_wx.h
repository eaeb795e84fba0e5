// The document templates on wx: one TNivraDocTemplate per row of the
// template table whose view kind exists, all over TNivraWxDocument. A view
// kind exists when a factory for it has been registered; the visible
// template is always made, so that data sets can be created and opened even
// before its view kind is built (they then open without a window).
#pragma once

#include <wx/docview.h>

#include <functional>
#include <string_view>

namespace nivra {

using ViewFactory = std::function<wxView*()>;

// Registers the factory of the view kind called `viewName`. Call before
// RegisterTemplates.
void RegisterViewKind(std::string_view viewName, ViewFactory factory);
// Registers a stand-in for a view kind that is not built yet: data sets
// open in it, but the View menu does not offer it (its command stays
// disabled). A later RegisterViewKind of the real kind replaces it.
void RegisterStandInViewKind(std::string_view viewName, ViewFactory factory);
bool ViewKindRegistered(std::string_view viewName);
// Forgets the factory of a view kind (tests that registered stand-ins);
// templates made before keep theirs.
void UnregisterViewKind(std::string_view viewName);

class TNivraDocTemplate : public wxDocTemplate {
 public:
  TNivraDocTemplate(wxDocManager* manager, int tableIndex, ViewFactory factory,
                    bool standIn = false);

  int TableIndex() const { return tableIndex_; }
  bool ViewKindExists() const { return static_cast<bool>(factory_); }
  // Whether the View menu offers this kind: it exists and is no stand-in.
  bool ViewKindOffered() const { return ViewKindExists() && !standIn_; }
  bool IsHidden() const;

  // Our wildcard rule instead of wx's.
  bool FileMatchesTemplate(const wxString& path) override;

 protected:
  wxDocument* DoCreateDocument() override;
  wxView* DoCreateView() override;

 private:
  int tableIndex_;
  ViewFactory factory_;
  bool standIn_;
};

// Makes the templates of the table for `manager`, in table order.
void RegisterTemplates(wxDocManager* manager);

}  // namespace nivra
