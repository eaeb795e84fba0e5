// The check of a data set's image path as the user types it: every entry
// must be a URL or an existing folder, judged by the same rules as the
// search of images along the path (FileInfoBlock::FindOnImagePath).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvarn {

inline constexpr const char* kBadPathCaption = "BAD PATH";

// The first entry of the ';'-separated |path| that is neither a URL
// (IsUrlName: accepted without a test) nor an existing folder, a relative
// entry taken from |baseFolder|, '\' read as '/', letter case found as the
// image search finds it; a trailing separator does not count. Empty entries
// are skipped. nullopt when every entry is good.
std::optional<std::string> FindBadImagePathEntry(std::string_view path,
                                                 const std::string& baseFolder);

// The text of the "BAD PATH" box for a failing entry.
std::string BadPathMessage(std::string_view entry);

}  // namespace kelvarn
