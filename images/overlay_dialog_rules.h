// The rules of the overlay property dialog, without a window: which of its
// controls each overlay kind shows and enables, its title, how its typed
// values are read (value ranges, keywords, heights in lines or image units,
// coordinates) and the checks that OK and Apply run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

// --- Configuration by kind ---

// How the dialog's controls are set up for one overlay kind. Field 118 (a
// state number, a value or range, or keywords) stands beside the text when
// it is shown.
struct TOverlayDialogConfig {
  bool closes = false;  // the kind has no properties (SUBJECT, SOUND, COMMENT)
  std::string textLabel = "Additional &Text:";
  std::string fieldLabel = "&State number:";
  bool fieldShown = false;      // field 118 and its label
  bool valueFilter = false;     // field 118 takes "-+0-9./" only
  bool keywordField = false;    // field 118 holds the keywords; "&List..." shown
  bool unitsFilter = false;     // X and Y take "0-9~" only
  bool textEnabled = true;      // field 101 and its format bar
  bool centreEnabled = true;    // 102
  bool commentsEnabled = true;  // 103 (the comments-allowed flag)
  bool omitEnabled = true;      // 104
  bool integralEnabled = true;  // 105
  bool widthEnabled = true;
  bool heightEnabled = true;
  bool spacingShown = false;  // "Use &default spacing" (button blocks)
  bool hotspot = false;       // shape, pop-up and colour instead of text and options
};

// The configuration for |kind|; |parentIsImageNotes| for a button block
// whose anchor is the Image notes button (its text is the notes text).
TOverlayDialogConfig ConfigureOverlayDialog(int32_t kind, bool parentIsImageNotes);

// --- Title ---

// "Add " or "Modify ", then " overlay: " and the kind's name; for a hotspot
// "hotspot " and "(State: n)" or "(Value: text)" of its parent overlay
// (parentKind 3 or 4; nothing when n is 0 or the text empty). None for the
// kinds without properties (the caption stays).
std::optional<std::string> OverlayDialogTitle(int32_t kind, bool isNew, int32_t parentKind,
                                              uint32_t parentStateNumber,
                                              const std::string& parentValueText);

// --- Typed values ---

// The room of a typed number: 16 characters.
inline constexpr size_t kNumberFieldLength = 16;

struct TValueRange {
  float low = 0.0f;
  uint8_t lowDecimals = 0;
  float high = 0.0f;
  uint8_t highDecimals = 0;
};

// Reads "low" or "low-high" as a value overlay's range: the leading number,
// its decimals counted after its '.' (always '.', whatever the locale),
// and, when "-" follows it, the high number likewise; otherwise high and
// its decimals 0. At most kNumberFieldLength characters are read.
TValueRange ReadValueText(std::string_view text);

// The next keyword of |text| from |pos| (blanks skipped): a quoted keyword
// runs to the next '"' not preceded by '|' (the quotes kept, its white
// space squeezed), any other to the next white space. Advances |pos|; none
// at the end.
std::optional<std::string> NextKeywordToken(std::string_view text, size_t& pos);
// Runs of white space become one blank; leading and trailing white space
// goes.
std::string SqueezeSpaces(std::string_view text);

// The keyword list's entries: every keyword of |keywordTexts| (the keyword
// texts of the data set's keyword overlays), once, sorted.
std::vector<std::string> KeywordListEntries(const std::vector<std::string>& keywordTexts);
// The entries that the typed keywords name: each keyword must begin exactly
// one entry (letter case ignored); when one does not, nothing is selected.
std::vector<size_t> MatchKeywords(const std::vector<std::string>& entries, std::string_view typed);

// --- Heights ---

struct TLineUnits {
  int32_t lineHeight = 0;   // pixels of one line of the overlay's font
  int32_t imageHeight = 0;  // pixels of the picture
  int32_t border = 1;       // the box's border
};

// The lines a stored height stands for: 0 one line, -n n lines, a height
// in image units the lines that fit into it (at least 1).
int32_t LinesFromHeight(int32_t height, const TLineUnits& u);
// The image units of that many lines, at most 1000.
int32_t UnitsFromLines(int32_t height, const TLineUnits& u);

struct THeightUpdate {
  int16_t height = 0;    // the height to store
  bool changed = false;  // store it and show its absolute value
};

// The H field's text |text| taken into a place whose stored height is
// |stored|: the typed number becomes the height (negative when it counts
// lines: the integral option set and not |force|d, or a line count left
// after the option was cleared); then with the integral option (not for a
// hotspot) minus its lines, otherwise its units. |force| stores and shows
// even an unchanged height (after the integral option changed).
THeightUpdate UpdateHeight(std::string_view text, bool force, bool integral, bool hotspot,
                           int16_t stored, const TLineUnits& u);

// A coordinate typed into X or Y: a number 0 to 1000, or for a units
// overlay "~" (unset, -32768). None for anything else.
std::optional<int16_t> ReadCoordinate(std::string_view text, bool units);
// How X or Y shows a coordinate: "~" for an unset one of a units overlay.
std::string ShowCoordinate(int16_t value, bool units);

// --- Checks ---

enum class TDialogField { kText, kField };

struct TDialogError {
  std::string text;
  TDialogField field;
};

// The required-field check of OK and Apply: a value, keyword or state
// overlay needs field 118, an Image notes overlay (or a block whose anchor
// is the Image notes button) its text.
std::optional<TDialogError> CheckRequired(int32_t kind, bool fieldEmpty, bool textEmpty,
                                          bool parentIsImageNotes);

// The overlay text as stored: "<" and ">" become "\'3c" and "\'3e", so that
// no text holds the angle brackets that delimit overlays in directives.
std::string EscapeAngleBrackets(std::string_view text);

inline constexpr const char* kStateInUseText = "State value is already in use.";
inline constexpr const char* kStateInUseCaption = "Invalid Entry";
// Whether a state overlay may take state |typed|: its own number again, or a
// number no state overlay shows (|firstUnused| is the first free number
// searched from |typed| on).
bool StateNumberAccepted(int32_t typed, int32_t oldNumber, int32_t firstUnused);

}  // namespace nivra
