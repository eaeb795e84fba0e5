// The checks of the annotation editor's small dialogs, without a window:
// the emulated screen size and the file name of the sound chooser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvarn {

// --- The emulated screen size ---

// The text a size field starts with: the smaller of |given| and |screen|
// (never below 0), in decimal.
std::string EmulatedFieldText(int given, int screen);

// The message for a field whose text is not a whole number from 0 to
// |screen|; nullopt when it is one. An empty field passes (it keeps the old
// size).
std::optional<std::string> EmulatedFieldError(std::string_view text, int screen);

// OK of the dialog: the two texts become the new size only when both are
// numbers above 0; otherwise |width| and |height| stay as they were.
void ApplyEmulatedSize(std::string_view widthText, std::string_view heightText, int& width,
                       int& height);

// --- The sound chooser ---

// The file a name typed or chosen in the sound chooser names: |text| with
// surrounding blanks removed, taken against |folder| when relative. Empty
// for an empty text.
std::string SoundPathOf(std::string_view text, const std::string& folder);

// True when the sound chooser plays |text|: not empty and not a pattern
// beginning with '*'.
bool IsPlayableSoundText(std::string_view text);

}  // namespace kelvarn
