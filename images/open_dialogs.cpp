/*
 * Holds the window-less rules of the open dialogs: the URL check, what text is previewed, where a
 * 1-based filter index lands, case-blind filter patterns, and how a chosen file or URL, or a
 * starting URL, moves into and out of TOpenFileData. One helper fills the name, title and offset
 * for both kinds of choice.
 */
#include "images/open_dialogs.h"

#include <algorithm>

#include "images/in_buffer.h"
#include "platform/url_transport.h"
#include "util/file_util.h"

namespace nivra {

bool IsValidUrlText(std::string_view text) {
  std::string scheme;
  return IsUrlName(text, &scheme) && IsServedUrlScheme(scheme) && UrlHasHost(text);
}

std::string PreviewTextFor(bool useUrl, std::string_view url, std::string_view fileName) {
  std::string text(useUrl ? url : fileName);
  if (text.size() > kMaxPreviewText)
    text.resize(kMaxPreviewText);
  if (text.find('*') != std::string::npos)
    return "";
  return text;
}

int FilterPosition(std::string_view filter, int filterIndex) {
  // There are two bars per filter but none after the last: "A|a|B|b" has 3, so (3+1)/2 = 2.
  const long bars = std::count(filter.begin(), filter.end(), '|');
  const long filters = filter.empty() ? 0 : (bars + 1) / 2;
  const int position = std::max(filterIndex, 1) - 1;
  return position < filters ? position : 0;
}

std::string ToolkitFilter(std::string_view filter) {
  std::string out;
  bool pattern = false;  // fields alternate: label, patterns, label, ...
  for (const char c : filter) {
    if (c == '|') {
      pattern = !pattern;
      out += c;
    } else if (pattern && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      // Setting bit 0x20 turns an ASCII capital into its small letter, and subtracting it gives
      // the capital back, so 'G' and 'g' both become "[gG]".
      const char lower = static_cast<char>(c | 0x20);
      out += '[';
      out += lower;
      out += static_cast<char>(lower - 0x20);
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

void SetChosen(TOpenFileData& data, const std::string& name) {
  data.fileName = name;
  if (GetFileNamePart(name, data.fileTitle) != 0)
    data.fileTitle.clear();
  // For example, "/data/images/carabus.gif" (24) less "carabus.gif" (11) gives 13.
  data.fileOffset = name.size() - data.fileTitle.size();
  data.error = 0;
}

}  // namespace

void SetChosenUrl(TOpenFileData& data, const std::string& url) {
  SetChosen(data, url);
}

void SetChosenFile(TOpenFileData& data, const std::string& path, int filterIndex) {
  SetChosen(data, path);
  data.filterIndex = filterIndex;
}

std::string TakeInitialUrl(TOpenFileData& data) {
  if (!IsUrlName(data.fileName))
    return "";
  std::string url = std::move(data.fileName);
  // A moved-from string has an unspecified value, hence the explicit clear.
  data.fileName.clear();
  data.fileTitle.clear();
  data.fileOffset = 0;
  return url;
}

}  // namespace nivra
