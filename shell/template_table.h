// The nine document templates of the editor, one per view kind, all over the
// data-set document and the ".nvr" file type. Only the first is offered to
// the user when a data set is created or opened; the others are found by
// their view name. The window layer registers a view factory for each kind
// that exists; a kind without one is never offered or created.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

inline constexpr std::string_view kTemplateDescription = "NIVRA project";
inline constexpr std::string_view kTemplateExtension = "nvr";
inline constexpr std::string_view kTemplateFilter = "*.nvr";

// Flags of a template (written into no file; kept as the design numbers them).
inline constexpr uint32_t kTplDeleteOnLastView = 0x40000000;
inline constexpr uint32_t kTplUpdateDirectory = 0x04000000;
inline constexpr uint32_t kTplOverwritePrompt = 0x00000002;
inline constexpr uint32_t kTplHidden = 0x02000000;
inline constexpr uint32_t kTplVisibleFlags = 0x44000002;
inline constexpr uint32_t kTplHiddenFlags = 0x46000002;

// View names (other parts of the program open views by these).
inline constexpr std::string_view kViewAttrTrees = "Attribute edit (trees)";
inline constexpr std::string_view kViewAttrGrid = "Attribute edit (grid)";
inline constexpr std::string_view kViewCharEdit = "Character edit";
inline constexpr std::string_view kViewItemEdit = "Item edit";
inline constexpr std::string_view kViewImageSettings = "Image settings";
inline constexpr std::string_view kViewDirFile = "DirFile View";
inline constexpr std::string_view kViewImage = "Image";
inline constexpr std::string_view kViewRichEdit = "Rich Edit View";
inline constexpr std::string_view kViewDirFileEdit = "DirFileEdit View";

struct TemplateDef {
  std::string_view viewName;
  uint32_t flags;
  bool Visible() const { return (flags & kTplHidden) == 0; }
};

// The nine templates in list order (this order decides which template a
// search by file name finds first).
std::span<const TemplateDef> TemplateTable();

// The index of the first template shown to users whose filter matches
// `path`, or -1. Hidden templates are never matched. Only templates for which
// `available(index)` holds are considered.
template <typename Available>
int FindTemplateForPath(std::string_view path, Available available);

// The view names offered in the view pick list: the names of the available
// templates in list order, stopping before "Rich Edit View" (the text views
// and all after them are not offered).
template <typename Available>
std::vector<std::string> ViewTypeChoices(Available available);

bool TemplateFilterMatches(std::string_view path);

template <typename Available>
int FindTemplateForPath(std::string_view path, Available available) {
  auto table = TemplateTable();
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i].Visible() || !available(static_cast<int>(i)))
      continue;
    if (TemplateFilterMatches(path))
      return static_cast<int>(i);
  }
  return -1;
}

template <typename Available>
std::vector<std::string> ViewTypeChoices(Available available) {
  std::vector<std::string> out;
  auto table = TemplateTable();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].viewName == kViewRichEdit)
      break;
    if (available(static_cast<int>(i)))
      out.emplace_back(table[i].viewName);
  }
  return out;
}

}  // namespace nivra
