/*
 * Rewrites a chooser filter of alternating label and pattern fields, turning each "*.*" pattern
 * into "*". Supplies a scripted chooser that records every request and replays queued answers or
 * cancels.
 */
#include "annotator/core/file_chooser.h"

namespace kelvarn {

std::string ChooserFilter(std::string_view filter) {
  std::string out;
  bool patterns = false;  // fields alternate: label, patterns, label, ...
  size_t start = 0;
  // The loop runs to i == size, so the final token is flushed. For example, "All|*.*;*.txt"
  // becomes "All|*;*.txt".
  for (size_t i = 0; i <= filter.size(); ++i) {
    const bool end = i == filter.size();
    if (!end && filter[i] != '|' && !(patterns && filter[i] == ';'))
      continue;
    const std::string_view token = filter.substr(start, i - start);
    out += patterns && token == "*.*" ? std::string_view("*") : token;
    if (!end) {
      out += filter[i];
      if (filter[i] == '|')
        patterns = !patterns;
    }
    start = i + 1;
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
  // An empty script counts as unexpected and answers like a cancel.
  if (script_.empty()) {
    ++unexpected_;
    return std::nullopt;
  }
  std::optional<TFileChooserResult> answer = std::move(script_.front());
  script_.pop_front();
  // An answer with filter index 0 takes the index from the request.
  if (answer && answer->filterIndex == 0)
    answer->filterIndex = request.filterIndex;
  return answer;
}

}  // namespace kelvarn
