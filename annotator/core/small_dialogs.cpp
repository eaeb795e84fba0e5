/*
 * Holds the checks and conversions behind the emulated-screen-size and sound-chooser dialogs, with
 * no window involved. TrimBlanks strips spaces and tabs at both ends. WholeNumber accepts only
 * unsigned decimal digits that fill the trimmed text and fit in a long, and the size functions
 * build on it to clamp, validate and apply the two fields. The sound functions turn typed text
 * into a normalised path and tell patterns apart from playable names.
 */
#include "annotator/core/small_dialogs.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace kelvarn {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // Empty or all-blank text gives an empty view, so callers can test emptiness to mean blank.
  if (first == std::string_view::npos)
    return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The number |text| holds, when it is all decimal digits (blanks around it
// allowed) and fits.
std::optional<long> WholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty())
    return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow gives an error code, trailing non-digits leave end short (for example "12a"), and a
  // leading sign is refused; each of these gives nullopt.
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+')
    return std::nullopt;
  return value;
}

}  // namespace

std::string EmulatedFieldText(int given, int screen) {
  // Given 1024 on an 800 screen, the result is "800"; given -5, it is "0".
  return std::to_string(std::max(0, std::min(given, screen)));
}

std::optional<std::string> EmulatedFieldError(std::string_view text, int screen) {
  // A blank field passes; it keeps the old size.
  if (TrimBlanks(text).empty())
    return std::nullopt;
  const std::optional<long> value = WholeNumber(text);
  // WholeNumber never yields a negative value, so only the upper bound needs checking: "1025"
  // against 1024 gets the message.
  if (value && *value <= screen)
    return std::nullopt;
  return "The value must be a whole number from 0 to " + std::to_string(screen) + ".";
}

void ApplyEmulatedSize(std::string_view widthText, std::string_view heightText, int& width,
                       int& height) {
  const std::optional<long> w = WholeNumber(widthText);
  const std::optional<long> h = WholeNumber(heightText);
  // The sizes are kept in 16 bits.
  if (w && h && *w > 0 && *h > 0 && *w <= 0xFFFF && *h <= 0xFFFF) {
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
  }
}

std::string SoundPathOf(std::string_view text, const std::string& folder) {
  text = TrimBlanks(text);
  if (text.empty())
    return {};
  std::filesystem::path path{std::string(text)};
  // With an empty folder, a relative name stays relative.
  if (path.is_relative() && !folder.empty())
    path = std::filesystem::path(folder) / path;
  // The path is normalised without touching the disk: " ../snd/Bird.WAV " under "/data/set"
  // becomes "/data/snd/Bird.WAV".
  return path.lexically_normal().string();
}

bool IsPlayableSoundText(std::string_view text) {
  text = TrimBlanks(text);
  // Blanks are trimmed first, so " *.WAV" is also refused.
  return !text.empty() && text[0] != '*';
}

}  // namespace kelvarn
