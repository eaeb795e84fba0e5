/*
 * Builds the chooser's entry list from the index, using the caller's scan to create or fill the
 * index when needed.
 */
#include "annotator/core/index_chooser.h"

#include <optional>

#include "platform/prompt.h"

namespace kelvarn {

namespace {

// Malformed lines are reported on every read, so a read after a scan reports them again.
std::optional<TIndexContents> ReadAndReport(const std::string& indexPath, void* owner) {
  std::optional<TIndexContents> contents = ReadIndexFile(indexPath);
  if (contents)
    ReportMalformedLines(*contents, indexPath, owner);
  return contents;
}

void Inform(const char* text, void* owner) {
  nivra::AskUser(text, "Information", nivra::PromptButtons::kOk, nivra::PromptIcon::kInformation,
                 owner);
}

}  // namespace

std::vector<TIndexEntry> LoadChooserEntries(const std::string& indexPath,
                                            const std::function<bool()>& runScan, void* owner) {
  std::optional<TIndexContents> contents = ReadAndReport(indexPath, owner);
  // A scan that creates a missing index still faces the empty-index check below, which may run a
  // second scan.
  if (!contents) {
    Inform(kNoIndexText, owner);
    if (!runScan())
      return {};
    contents = ReadAndReport(indexPath, owner);
    if (!contents)
      return {};
  }
  if (!contents->HasDataSet()) {
    Inform(kEmptyIndexText, owner);
    if (!runScan())
      return {};
    contents = ReadAndReport(indexPath, owner);
    if (!contents || !contents->HasDataSet())
      return {};
  }
  return std::move(contents->entries);
}

}  // namespace kelvarn
