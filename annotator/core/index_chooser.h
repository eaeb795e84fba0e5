// What the data-set chooser lists: the index read, and built by a drive
// scan first when it is missing or holds no data set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "annotator/core/index_file.h"

namespace kelvarn {

inline constexpr char kNoIndexText[] = "There is no index file. One will now be created.";
inline constexpr char kEmptyIndexText[] =
    "The index file is currently empty. The program will now search your system for TORVEX "
    "data sets.";

// Reads the index at `indexPath`, reporting its malformed lines. When there
// is no index, says so ("Information") and runs `runScan`; when the index
// holds no data set, says that it is empty and runs `runScan`; after a scan
// that returns true (something was added) the index is read again. Returns
// the entries to list, or nothing when the index still holds no data set
// (the chooser then ends with Cancel). Boxes go through the current prompt.
std::vector<TIndexEntry> LoadChooserEntries(const std::string& indexPath,
                                            const std::function<bool()>& runScan,
                                            void* owner = nullptr);

}  // namespace kelvarn
