#include "annotator/core/file_chooser.h"

namespace kelvarn {

std::string ChooserFilter(std::string_view filter) {
  std::string out;
  size_t field = 0;  // fields alternate: label, patterns, label, ...
  size_t start = 0;
  while (start <= filter.size()) {
    size_t end = filter.find('|', start);
    if (end == std::string_view::npos)
      end = filter.size();
    std::string_view text = filter.substr(start, end - start);
    if (field % 2 == 1) {
      // Patterns: each "*.*" alone becomes "*".
      size_t p = 0;
      while (p <= text.size()) {
        size_t q = text.find(';', p);
        if (q == std::string_view::npos)
          q = text.size();
        const std::string_view pattern = text.substr(p, q - p);
        out += pattern == "*.*" ? std::string_view("*") : pattern;
        if (q < text.size())
          out += ';';
        p = q + 1;
      }
    } else {
      out += text;
    }
    if (end < filter.size())
      out += '|';
    start = end + 1;
    ++field;
  }
  return out;
}

void TScriptedFileChooser::Answer(std::string path, int filterIndex) {
  script_.push_back(TFileChooserResult{std::move(path), filterIndex});
}

void TScriptedFileChooser::Cancel() {
  script_.push_back(std::nullopt);
}

std::optional<TFileChooserResult> TScriptedFileChooser::Choose(const TFileChooserRequest& request) {
  requests_.push_back(request);
  if (script_.empty()) {
    ++unexpected_;
    return std::nullopt;
  }
  std::optional<TFileChooserResult> answer = std::move(script_.front());
  script_.pop_front();
  if (answer && answer->filterIndex == 0)
    answer->filterIndex = request.filterIndex;
  return answer;
}

}  // namespace kelvarn
