// The rules of the annotation editor's overlay property dialog, without a
// window: which controls each overlay type shows and enables, the caption,
// the ranges and character sets of its fields, how the height field turns
// into lines or image units, how X, Y and W are read at OK, the checks that
// OK runs, and the keyword-set list's word reader and joined result.
//
// The editor's overlay dialog (images/overlay_dialog_rules.h) shares several
// of these rules; they are called from there with this program's limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "annotator/core/figure_model.h"

namespace kelvarn {

// What the edit window passes with the overlay: a number whose meaning
// depends on the overlay's type (the character's state count for @state,
// bit 1 "the figure has an @enter" for @units, the owner's type for a
// hotspot, the default spacing for the button block), and for @keyword the
// keyword-set names of the figure's kind.
struct TOverlayDialogContext {
  int32_t value = 0;
  const KeywordList* keywords = nullptr;
};
inline constexpr int32_t kContextHasEnter = 2;

// The button block as the dialog edits it, and its id when it holds the
// image-notes button.
inline constexpr int32_t kButtonBlockType = -3;
inline constexpr int32_t kButtonBlockImageNotesId = 11;

// A field's check when OK is pressed: a number in a range, or characters
// from a set.
struct TFieldRule {
  enum Kind { kNone, kRange, kChars } kind = kNone;
  long min = 0;
  long max = 0;
  std::string chars;  // the characters allowed, ranges written "0-9"

  static TFieldRule Range(long low, long high) { return {kRange, low, high, {}}; }
  static TFieldRule Chars(std::string set) { return {kChars, 0, 0, std::move(set)}; }
};

inline constexpr const char* kRangeMessage = "Value is not in the range %ld to %ld.";
inline constexpr const char* kBadCharacterMessage = "Invalid character in input";

// The message for |text| under |rule| (UTF-8), none when it passes. A range
// takes an optional sign and digits with blanks around them.
std::optional<std::string> CheckField(const TFieldRule& rule, std::string_view text);
// Whether every character of |utf8| can be stored in a directives file
// (the data set keeps Windows-1252 bytes).
bool StorableText(std::string_view utf8);

// How the dialog's page is set up for one overlay.
struct TOverlayPage {
  bool closes = false;   // no page: the dialog ends with Cancel at once
  bool preview = false;  // the type has a display text
  bool text = true;      // edit 101 and its label
  bool centre = true;    // check box 102
  bool comments = true;  // 103 (restored by 104)
  bool omit = true;      // 104
  bool lines = true;     // 105 and the unit label of H
  bool field = false;    // field 118 and its label
  bool list = false;     // the keyword list and "&List..."
  bool width = true;     // W and its label
  bool height = true;    // H and its label
  bool hotspot = false;  // shape, pop-up and colour instead of the options
  bool spacing = false;  // "&Default spacing"
  std::string textLabel = "Additional &Text:";
  std::string fieldLabel = "&State number:";
  TFieldRule fieldRule;  // field 118
  TFieldRule xyRule = TFieldRule::Range(0, 1000);
};

// The page for |overlay| with |context|; |alignment| is the program's
// push-button alignment (0 none, 1 vertical, 2 horizontal), which takes W
// (vertical) or H (horizontal) from a button block.
TOverlayPage OverlayPage(const TOverlay& overlay, const TOverlayDialogContext& context,
                         int alignment);

// "Add " or "Modify " and the type's text; for a hotspot its state number
// or its value text (the owner's type in |context|), cut so that the
// caption has at most 48 characters. Empty for a type without a page.
std::string OverlayDialogCaption(const TOverlay& overlay, bool adding, int32_t context);

// The text X or Y shows: "~" for an unset coordinate of an @units overlay
// (its own box or the second box) when the figure has an @enter.
std::string ShownCoordinate(const TOverlay& overlay, bool isX, int32_t context);

// The number at the start of the first 9 characters of |text| (blanks and
// a sign allowed before it), 0 when none stands there.
int32_t LeadingNumber(std::string_view text);

// X, Y and W at OK: each typed text that was edited goes into the box. For
// an @units overlay "~" unsets the coordinate; a number sets the second
// box's x to 0, and for Y its y to 0 when its x is not 0, otherwise the
// second box and the boxes behind it go.
void StoreTypedPlace(TOverlay& overlay, const std::optional<std::string>& x,
                     const std::optional<std::string>& y, const std::optional<std::string>& w);

// --- Heights ---

struct TLineMetrics {
  int32_t textHeight = 0;   // pixels of a line of the overlay's font
  int32_t imageHeight = 0;  // pixels of the picture; 0 when it did not load
  int32_t border = 1;       // the system's border height
};

// The H field's range: 1 to 50 lines, or -100 to 1000 image units.
TFieldRule HeightRule(bool inLines);

struct THeightTaken {
  int32_t height = 0;  // the box's new h
  bool show = false;   // H shows |height|
};

// Takes the H field's |text| into a box whose height is |stored|, with the
// height-in-lines option |inLines|: after the option changed
// (|modeChanged|) or when H lost the focus. A line count is stored as a
// negative height; without the option a negative height turns into image
// units, unless the picture has no height (the height then stays).
THeightTaken TakeHeight(std::string_view text, bool modeChanged, bool inLines, int32_t stored,
                        const TLineMetrics& m);
// The number H shows for a stored height: its lines with the option, else
// the height.
int32_t ShownHeight(int32_t stored, bool inLines, const TLineMetrics& m);

// --- OK ---

enum class TOverlayField { kText, kField };
struct TOverlayDialogError {
  std::string text;
  std::string caption;
  TOverlayField field;
};

// The required entries of OK: field 118 of @state, @value and @keyword;
// the text of @imagenotes and of a button block holding the image-notes
// button.
std::optional<TOverlayDialogError> CheckRequiredEntry(const TOverlay& overlay, bool fieldEmpty,
                                                      bool textEmpty);
// A @state overlay whose number changed from |stateAtOpen| must take a free
// number: |nextFree| is the figure's next free state searched forward from
// the number less one.
std::optional<TOverlayDialogError> CheckStateInUse(int32_t number, int32_t stateAtOpen,
                                                   int32_t nextFree);

// --- Keyword list ---

// A keyword-set name as the list shows it: no leading or trailing white
// space, every run of white space inside one blank.
std::string NormaliseKeywordName(std::string_view name);
// The words of a keyword string: quoted words (to the next '"' not after a
// '|') without their quotes and normalised, other words to the next white
// space.
std::vector<std::string> KeywordWords(std::string_view text);
// The list entries the typed string selects: each word must begin exactly
// one entry (letter case ignored); a word that begins none or several
// selects nothing at all.
std::vector<size_t> SelectKeywordNames(const std::vector<std::string>& entries,
                                       std::string_view typed);
// The selected names joined by blanks, a name holding a blank in quotes.
std::string JoinKeywordNames(const std::vector<std::string>& names);

}  // namespace kelvarn
