/*
 * Plain-string rules behind the document manager and MDI children. MatchFilter splits a filter at
 * each ';' and hands every pattern to MatchPattern, which splits both the file name and the
 * pattern at their last '.' and runs WildcardMatch on the two halves. FileNamePart supplies the
 * name both for matching and for Save As naming; the caption and label builders only join strings.
 */
#include "shell/doc_rules.h"

namespace nivra {

namespace {

// ASCII only: bytes outside 'a'..'z', UTF-8 sequences included, must match exactly.
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool WildcardMatch(std::string_view text, std::string_view pattern) {
  size_t t = 0, p = 0;
  while (p < pattern.size()) {
    // A '*' ends the match at once as a success, so "ab*x" accepts "abzzz": nothing after the star
    // is checked.
    if (pattern[p] == '*')
      return true;
    if (t >= text.size())
      return false;
    if (pattern[p] != '?' && Upper(pattern[p]) != Upper(text[t]))
      return false;
    ++t;
    ++p;
  }
  // Both strings must be used up: "abc" against "ab" stops with t at 2 of 3 and fails.
  return t == text.size();
}

std::string FileNamePart(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name);
}

bool MatchPattern(std::string_view path, std::string_view pattern) {
  std::string file = FileNamePart(path);
  if (file.empty())
    return false;
  // The last dot splits, so "set.nvr.bak" gives name "set.nvr" and extension "bak".
  size_t dot = file.rfind('.');
  std::string_view name = file, ext;
  if (dot != std::string::npos) {
    name = std::string_view(file).substr(0, dot);
    ext = std::string_view(file).substr(dot + 1);
  }
  size_t pdot = pattern.rfind('.');
  std::string_view pname = pattern, pext;
  if (pdot != std::string_view::npos) {
    pname = pattern.substr(0, pdot);
    pext = pattern.substr(pdot + 1);
  }
  return WildcardMatch(name, pname) && WildcardMatch(ext, pext);
}

bool MatchFilter(std::string_view path, std::string_view filter) {
  size_t pos = 0;
  // The <= lets the last piece run when there is no trailing ';'. Empty pieces from ";;" or a
  // trailing ';' are skipped, and an empty filter matches nothing.
  while (pos <= filter.size()) {
    size_t semi = filter.find(';', pos);
    if (semi == std::string_view::npos)
      semi = filter.size();
    std::string_view pat = filter.substr(pos, semi - pos);
    if (!pat.empty() && MatchPattern(path, pat))
      return true;
    pos = semi + 1;
  }
  return false;
}

std::string SaveAsTargetName(const std::string& chosen, bool firstFilter) {
  if (!firstFilter)
    return chosen;
  std::string file = FileNamePart(chosen);
  if (file.empty())
    return chosen;
  size_t dot = file.rfind('.');
  // Only the last extension counts, so "set.txt" becomes "set.txt.nvr".
  if (dot != std::string::npos) {
    std::string ext = file.substr(dot);
    for (char& c : ext)
      c = Upper(c);
    if (ext == ".NVR")
      return chosen;
  }
  return chosen + ".nvr";
}

std::optional<std::string> BuildChildCaption(const CaptionParts& parts) {
  if (parts.index < 0)
    return std::nullopt;
  std::string c = parts.documentName;
  if (parts.index > 0)
    c += " [" + std::to_string(parts.index) + "]";
  if (!parts.childTitle.empty())
    c += " - " + parts.childTitle;
  if (parts.fileLabel)
    c += " (" + *parts.fileLabel + ")";
  if (parts.popupTitle)
    c += " " + *parts.popupTitle;
  return c;
}

std::string RichTextFileLabel(const std::string& fileName) {
  return fileName.empty() ? std::string("*UNSAVED*") : fileName;
}

std::string DirFileLabel(const std::string& sourceName) {
  return sourceName.empty() ? std::string("*Unsaved directives file*") : "Copy of " + sourceName;
}

std::string MainCaption(const std::string& appName, const std::string& docTitle) {
  return docTitle.empty() ? appName : appName + " - " + docTitle;
}

bool SaveEnabled(bool haveDocument, bool readOnly, bool saveAlways, bool dirty) {
  return haveDocument && !readOnly && (saveAlways || dirty);
}

}  // namespace nivra
