/*
 * A name-keyed registry of view factories feeds template creation. RegisterViewKind and
 * RegisterStandInViewKind fill the registry. RegisterTemplates then walks the template table,
 * looks up each row's view name and builds one TNivraDocTemplate for each row that has a factory
 * or is visible. Every template creates a TNivraWxDocument and asks its own copy of the factory
 * for views, so registrations made after RegisterTemplates do not reach existing templates.
 */
#include "shell/doc_template_wx.h"

#include <map>
#include <string>

#include "shell/doc_rules.h"
#include "shell/nivra_document_wx.h"
#include "shell/template_table.h"

namespace nivra {

namespace {

struct ViewKind {
  ViewFactory factory;
  bool standIn = false;
};

// The map is a function-local static built on first use; std::less<> lets find take a string_view
// without building a std::string.
std::map<std::string, ViewKind, std::less<>>& Factories() {
  static std::map<std::string, ViewKind, std::less<>> f;
  return f;
}

wxString Wx(std::string_view s) {
  return wxString::FromUTF8(s.data(), s.size());
}

}  // namespace

void RegisterViewKind(std::string_view viewName, ViewFactory factory) {
  Factories()[std::string(viewName)] = ViewKind{std::move(factory), false};
}

void RegisterStandInViewKind(std::string_view viewName, ViewFactory factory) {
  Factories()[std::string(viewName)] = ViewKind{std::move(factory), true};
}

void UnregisterViewKind(std::string_view viewName) {
  auto it = Factories().find(viewName);
  if (it != Factories().end())
    Factories().erase(it);
}

bool ViewKindRegistered(std::string_view viewName) {
  return Factories().find(viewName) != Factories().end();
}

TNivraDocTemplate::TNivraDocTemplate(wxDocManager* manager, int tableIndex, ViewFactory factory,
                                     bool standIn)
    : wxDocTemplate(
          manager, Wx(kTemplateDescription), Wx(kTemplateFilter), wxString(),
          Wx(kTemplateExtension), "TNivraDocument", Wx(TemplateTable()[tableIndex].viewName),
          nullptr, nullptr,
          TemplateTable()[tableIndex].Visible() ? wxTEMPLATE_VISIBLE : wxTEMPLATE_INVISIBLE),
      tableIndex_(tableIndex),
      factory_(std::move(factory)),
      standIn_(standIn) {}

bool TNivraDocTemplate::IsHidden() const {
  return !TemplateTable()[tableIndex_].Visible();
}

bool TNivraDocTemplate::FileMatchesTemplate(const wxString& path) {
  // Every template uses the same filter string, so only hidden or visible tells them apart here.
  return !IsHidden() && MatchFilter(std::string(path.utf8_str()), kTemplateFilter);
}

wxDocument* TNivraDocTemplate::DoCreateDocument() {
  return new TNivraWxDocument();
}

wxView* TNivraDocTemplate::DoCreateView() {
  // A visible row registered without a factory holds an empty one, so its documents open with no
  // view.
  return factory_ ? factory_() : nullptr;
}

void RegisterTemplates(wxDocManager* manager) {
  auto table = TemplateTable();
  for (size_t i = 0; i < table.size(); ++i) {
    auto it = Factories().find(table[i].viewName);
    ViewKind kind = it != Factories().end() ? it->second : ViewKind{};
    // A hidden view kind that is not built gets no template at all, so that
    // nothing can ask for it; the visible one always exists.
    if (!kind.factory && !table[i].Visible())
      continue;
    // The wxDocTemplate constructor associates the template with the manager, so the pointer is
    // not kept here.
    new TNivraDocTemplate(manager, static_cast<int>(i), std::move(kind.factory), kind.standIn);
  }
}

}  // namespace nivra
