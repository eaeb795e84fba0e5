// The document manager's and the MDI children's decisions, as plain
// functions: which file pattern a path matches, what name Save As writes to,
// whether two paths are one file, and the caption of a view's window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nivra {

// The wildcard rule of the file filters, without regard to ASCII case: '*'
// matches everything from there on (the rest of the pattern is ignored), '?'
// matches any one character but not the end of the text, any other character
// must equal the text's. The match succeeds when both end together.
bool WildcardMatch(std::string_view text, std::string_view pattern);

// Matches the file-name part of `path` against one pattern such as "*.nvr":
// the name without its extension against the pattern's part before its last
// '.', the extension (without '.', empty when the name has none) against the
// part after it (empty when the pattern has no '.'). A path that ends in '/'
// (no file name) never matches.
bool MatchPattern(std::string_view path, std::string_view pattern);

// Tries each ';'-separated pattern of `filter`; true at the first match.
bool MatchFilter(std::string_view path, std::string_view filter);

// The file-name part of `path`: what follows its last '/'. Empty when the
// path is empty or ends in '/'.
std::string FileNamePart(std::string_view path);

// The data-set extension rule of Save As: with the first filter of the dialog
// ("NIVRA files") in force, ".nvr" is appended unless the chosen file name
// already ends in ".nvr" (any case). With another filter the name stays.
std::string SaveAsTargetName(const std::string& chosen, bool firstFilter);

// The caption of a view's MDI child:
//   document name, then " [index]" when index > 0, then " - title" when the
//   child has a title, then " (label)" for a text view, then " popupTitle"
//   for a view with a window of its own.
// Returns nothing for a negative index (the caller only asks whether the
// window takes a caption; nothing changes).
struct CaptionParts {
  std::string documentName;
  int index = 0;
  std::string childTitle;
  std::optional<std::string> fileLabel;
  std::optional<std::string> popupTitle;
};
std::optional<std::string> BuildChildCaption(const CaptionParts& parts);

// The file label of a log view: its file name, or "*UNSAVED*" without one.
std::string RichTextFileLabel(const std::string& fileName);
// The file label of a directives-file view: "Copy of " and the action set's
// name, or "*Unsaved directives file*" when it has none.
std::string DirFileLabel(const std::string& sourceName);

// The main window's caption: the application name, and " - " and the
// document title while a document is current.
std::string MainCaption(const std::string& appName, const std::string& docTitle);

// Whether Save is enabled: a current document that is not read-only, and
// either the save-always mode of the manager or a changed document.
bool SaveEnabled(bool haveDocument, bool readOnly, bool saveAlways, bool dirty);

}  // namespace nivra
