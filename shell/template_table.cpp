/*
 * Holds the nine templates in a constant table, with only the first lacking the hidden bit, and
 * matches paths against the single shared filter.
 */
#include "shell/template_table.h"

#include <array>

#include "shell/doc_rules.h"

namespace nivra {

namespace {

// The order matters: searches return the first match, and the pick list stops at the Rich Edit
// entry.
constexpr std::array<TemplateDef, 9> kTemplates = {{
    {kViewAttrTrees, kTplVisibleFlags},
    {kViewAttrGrid, kTplHiddenFlags},
    {kViewCharEdit, kTplHiddenFlags},
    {kViewItemEdit, kTplHiddenFlags},
    {kViewImageSettings, kTplHiddenFlags},
    {kViewDirFile, kTplHiddenFlags},
    {kViewImage, kTplHiddenFlags},
    {kViewRichEdit, kTplHiddenFlags},
    {kViewDirFileEdit, kTplHiddenFlags},
}};

}  // namespace

std::span<const TemplateDef> TemplateTable() {
  return kTemplates;
}

bool TemplateFilterMatches(std::string_view path) {
  return MatchFilter(path, kTemplateFilter);
}

}  // namespace nivra
