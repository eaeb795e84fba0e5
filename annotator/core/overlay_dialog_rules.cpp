/*
 * Holds the overlay dialog's rules as plain functions with no window. OverlayPage asks
 * nivra::ConfigureOverlayDialog for one overlay type's switches and adjusts them with this
 * program's context and button alignment. CheckField applies the page's TFieldRule values to typed
 * text when OK is pressed. StoreTypedPlace and TakeHeight write typed X, Y, W and H back into the
 * overlay's boxes, and ShownCoordinate and ShownHeight turn stored values back into field text.
 * The keyword functions split typed keyword strings into words, match them to list entries and
 * join chosen names back.
 */
#include "annotator/core/overlay_dialog_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "images/overlay_dialog_rules.h"
#include "util/ascii.h"
#include "util/cp1252.h"

namespace kelvarn {

namespace {

using nivra::IsAsciiSpace;

// Strips only ASCII white space from both ends; an all-blank view becomes empty.
std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsAsciiSpace(t.front()))
    t.remove_prefix(1);
  while (!t.empty() && IsAsciiSpace(t.back()))
    t.remove_suffix(1);
  return t;
}

// Whether |c| is in a set written as characters and ranges ("0-9~").
bool InSet(char32_t c, std::string_view set) {
  // Reads the set left to right, and a '-' between two characters makes an inclusive byte range.
  // In "0-9+-" the scan takes the range '0'..'9', then '+', and then the last '-' as a plain
  // character, because no third character follows it. A '-' that comes first, as in "-+0-9./", is
  // also plain.
  for (size_t i = 0; i < set.size(); ++i) {
    const auto low = static_cast<unsigned char>(set[i]);
    if (i + 2 < set.size() && set[i + 1] == '-') {
      const auto high = static_cast<unsigned char>(set[i + 2]);
      if (c >= low && c <= high)
        return true;
      i += 2;
    } else if (c == low) {
      return true;
    }
  }
  return false;
}

// The code points of UTF-8 text; a broken sequence gives U+FFFD.
std::u32string CodePoints(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte alone sets the sequence length: 1 for ASCII, 2, 3 or 4 for the multibyte lead
    // patterns, and 0 for a continuation or invalid byte.
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A bad lead byte, or a sequence running past the end, gives U+FFFD and advances one byte, so
    // decoding always goes on and ends.
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // 0x7F >> n keeps the lead byte's payload bits (0x1F, 0x0F or 0x07). Each following byte adds
    // six bits: for example, 0xD0 0x90 gives (0x10 << 6) | 0x10 = 0x410.
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

// Indexed by type number. A null entry marks a type with no caption, so OverlayDialogCaption
// returns an empty string for it.
const char* TypeText(int32_t type) {
  static constexpr const char* kTexts[] = {"overlay: TEXT",
                                           "overlay: ITEM",
                                           "overlay: FEATURE",
                                           "overlay: STATE",
                                           "overlay: VALUE",
                                           "overlay: UNITS",
                                           "overlay: ENTER",
                                           nullptr,
                                           nullptr,
                                           "overlay: HEADING",
                                           "overlay: KEYWORD",
                                           "overlay: OK BUTTON",
                                           "overlay: CANCEL BUTTON",
                                           "overlay: NOTES BUTTON",
                                           "overlay: IMAGE NOTES BUTTON",
                                           nullptr};
  if (type >= 0 && type < kOverlayKeywordCount)
    return kTexts[type];
  // The button block and the hotspot lie outside the indexed range and are matched by value.
  if (type == kButtonBlockType)
    return "aligned button block";
  if (type == kOverlayPlacing)
    return "hotspot";
  return nullptr;
}

// Repacks the metrics into the struct that the nivra height functions take.
nivra::TLineUnits Units(const TLineMetrics& m) {
  return {m.textHeight, m.imageHeight, m.border};
}

bool IsUnitsOverlay(const TOverlay& o) {
  return o.type == kOverlayUnits;
}

}  // namespace

// A result with no value means the text passes. A present result is the message to show.
std::optional<std::string> CheckField(const TFieldRule& rule, std::string_view text) {
  switch (rule.kind) {
    case TFieldRule::kNone:
      return std::nullopt;
    case TFieldRule::kChars:
      // Checks whole code points, so a multibyte character is tested once against the set and
      // fails unless its value lies in a listed range.
      for (char32_t c : CodePoints(text)) {
        if (!InSet(c, rule.chars))
          return std::string(kBadCharacterMessage);
      }
      return std::nullopt;
    case TFieldRule::kRange: {
      // Blanks may surround the number, but after trimming every character must be a digit or a
      // sign. A blank inside therefore gives the bad-character message, not the range message.
      const std::string_view t = Trim(text);
      for (char c : t) {
        if (!InSet(static_cast<unsigned char>(c), "0-9+-"))
          return std::string(kBadCharacterMessage);
      }
      size_t i = 0;
      bool negative = false;
      // Only one leading sign is taken. A second sign, or one after the digits, stops the digit
      // loop, so i != t.size() then reports the range message.
      if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
      long long value = 0;
      bool digits = false;
      for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        // Capping at 2^40 keeps value * 10 from overflowing long long on long digit runs, while
        // still leaving the value outside any long range that the rules use.
        value = std::min<long long>(value * 10 + (t[i] - '0'), 1LL << 40);
        digits = true;
      }
      if (negative)
        value = -value;
      // Empty text, or a lone sign, has no digits and so gets the range message rather than
      // passing.
      if (!digits || i != t.size() || value < rule.min || value > rule.max) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, kRangeMessage, rule.min, rule.max);
        return std::string(buffer);
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool StorableText(std::string_view utf8) {
  for (char32_t c : CodePoints(utf8)) {
    // A broken sequence counts as not storable, and so does any code point for which
    // nivra::UnicodeToCp1252 returns a negative value.
    if (c == 0xFFFD || nivra::UnicodeToCp1252(c) < 0)
      return false;
  }
  return true;
}

TOverlayPage OverlayPage(const TOverlay& overlay, const TOverlayDialogContext& context,
                         int alignment) {
  const int32_t type = overlay.type;
  // A button block needs the notes switch only when its id is the image-notes one. Another block
  // id leaves the text controls off.
  const bool blockWithNotes = type == kButtonBlockType && overlay.id == kButtonBlockImageNotesId;
  // The editor's dialog has the same switches per kind (its hotspot and
  // block kinds carry the same numbers).
  const nivra::TOverlayDialogConfig c = nivra::ConfigureOverlayDialog(type, blockWithNotes);
  TOverlayPage p;
  p.closes = c.closes;
  // A closing type returns the default page with only closes set, and nothing else is read from
  // the config.
  if (p.closes)
    return p;
  // This depends on the type numbers from kOverlayText to kOverlayEnter being contiguous.
  p.preview = (type >= kOverlayText && type <= kOverlayEnter) || type == kOverlayHeading ||
              type == kOverlayKeyword;
  p.text = c.textEnabled;
  p.centre = c.centreEnabled;
  p.comments = c.commentsEnabled;
  p.omit = c.omitEnabled;
  p.lines = c.integralEnabled;
  p.field = c.fieldShown && !c.keywordField;
  p.list = c.keywordField;
  p.width = c.widthEnabled;
  p.height = c.heightEnabled;
  p.hotspot = c.hotspot;
  // The spacing control appears only when the context carries a non-zero default spacing. For a
  // button block with context 25 it is shown; with 0 it is not.
  p.spacing = c.spacingShown && context.value != 0;
  p.textLabel = c.textLabel;
  p.fieldLabel = c.fieldLabel;
  // For @state, the context value is the character's state count, so the field accepts 1 to that
  // count. A count of 3 turns "4" into "Value is not in the range 1 to 3.".
  if (type == kOverlayState)
    p.fieldRule = TFieldRule::Range(1, context.value);
  else if (c.valueFilter)
    p.fieldRule = TFieldRule::Chars("-+0-9./");
  if (c.unitsFilter)
    p.xyRule = TFieldRule::Chars("0-9~");
  // Applied after the config so that alignment 1 (vertical) drops W and alignment 2 (horizontal)
  // drops H; alignment 0 keeps both.
  if (type == kButtonBlockType) {
    if (alignment == 1)
      p.width = false;
    else if (alignment == 2)
      p.height = false;
  }
  return p;
}

std::string OverlayDialogCaption(const TOverlay& overlay, bool adding, int32_t context) {
  const char* text = TypeText(overlay.type);
  if (text == nullptr)
    return {};
  std::string caption = std::string(adding ? "Add " : "Modify ") + text;
  if (overlay.type != kOverlayPlacing)
    return caption;
  // A positive state number takes precedence over any value text.
  if (overlay.stateNumber > 0)
    return caption + " (State: " + std::to_string(overlay.stateNumber) + ")";
  if (!overlay.valueText)
    return caption;
  caption += context == kOverlayKeyword ? " (Keyword: " : " (Value: ";
  constexpr size_t kMost = 48;
  // Keeps one character free for the closing ')' so the caption never exceeds 48 bytes. With
  // "Modify hotspot (Keyword: " at 25 bytes, room is 47 - 25 = 22 bytes of value text, and 25 + 22
  // + 1 = 48.
  const size_t room = kMost - 1 > caption.size() ? kMost - 1 - caption.size() : 0;
  return caption + overlay.valueText->substr(0, room) + ")";
}

std::string ShownCoordinate(const TOverlay& overlay, bool isX, int32_t context) {
  auto of = [isX](const TBox& b) { return isX ? b.x : b.y; };
  const int32_t value = of(overlay.box());
  // "~" appears only for @units when the context has the kContextHasEnter bit, and only when this
  // coordinate of the overlay's own box or of the second box is kUnset. Otherwise the stored
  // number is shown, kUnset included.
  if (IsUnitsOverlay(overlay) && (context & kContextHasEnter) != 0 &&
      (value == kUnset || (overlay.boxes.size() > 1 && of(overlay.boxes[1]) == kUnset)))
    return "~";
  return std::to_string(value);
}

int32_t LeadingNumber(std::string_view text) {
  // Blanks and the sign count toward the 9 characters, so "12345678999" reads as 123456789 and "
  // 450" as 450.
  text = text.substr(0, std::min<size_t>(text.size(), 9));
  size_t i = 0;
  while (i < text.size() && IsAsciiSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  int32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');  // at most 9 digits: no overflow
  return negative ? -value : value;
}

void StoreTypedPlace(TOverlay& overlay, const std::optional<std::string>& x,
                     const std::optional<std::string>& y, const std::optional<std::string>& w) {
  const bool units = IsUnitsOverlay(overlay);
  // Only @units reads a leading '~' (after trimming the first 9 characters) as unset. Other types
  // pass "~" to LeadingNumber and store 0.
  auto unset = [units](const std::string& t) {
    const std::string_view v = Trim(std::string_view(t).substr(0, 9));
    return units && !v.empty() && v.front() == '~';
  };
  if (x) {
    if (unset(*x)) {
      overlay.box().x = kUnset;
    } else {
      overlay.box().x = LeadingNumber(*x);
      // A typed X clears the second box's x. A Y typed later (even in this same call, since X is
      // handled first) then drops that box.
      if (units && overlay.boxes.size() > 1)
        overlay.boxes[1].x = 0;
    }
  }
  if (y) {
    if (unset(*y)) {
      overlay.box().y = kUnset;
    } else {
      overlay.box().y = LeadingNumber(*y);
      // If the second box still has a non-zero x, only its y is zeroed. Otherwise it is removed
      // together with every box after it.
      if (units && overlay.boxes.size() > 1) {
        if (overlay.boxes[1].x != 0)
          overlay.boxes[1].y = 0;
        else
          overlay.boxes.resize(1);
      }
    }
  }
  if (w)
    overlay.box().w = LeadingNumber(*w);
}

TFieldRule HeightRule(bool inLines) {
  return inLines ? TFieldRule::Range(1, 50) : TFieldRule::Range(-100, 1000);
}

THeightTaken TakeHeight(std::string_view text, bool modeChanged, bool inLines, int32_t stored,
                        const TLineMetrics& m) {
  // This path does the work itself so that no conversion divides by a picture height of 0.
  if (!inLines && m.imageHeight <= 0) {
    // Without a picture a line count cannot become image units: the typed
    // height is kept as it stands.
    int32_t height = stored;
    // Text outside ±32767, or with bad characters, leaves the stored height unchanged. When the
    // option was just turned off, the typed count is a line count and is stored negated.
    if (!CheckField(TFieldRule::Range(-32767, 32767), text))
      height = modeChanged ? -LeadingNumber(Trim(text)) : LeadingNumber(Trim(text));
    return {height, modeChanged || height != stored};
  }
  const nivra::THeightUpdate u =
      nivra::UpdateHeight(text, modeChanged, inLines, false,
                          static_cast<int16_t>(std::clamp(stored, -32767, 32767)), Units(m));
  return {u.height, u.changed};
}

int32_t ShownHeight(int32_t stored, bool inLines, const TLineMetrics& m) {
  // With the option on, the stored height is turned into lines through the same unit conversion
  // that TakeHeight uses.
  return inLines ? nivra::LinesFromHeight(stored, Units(m)) : stored;
}

std::optional<TOverlayDialogError> CheckRequiredEntry(const TOverlay& overlay, bool fieldEmpty,
                                                      bool textEmpty) {
  const std::optional<nivra::TDialogError> e = nivra::CheckRequired(
      overlay.type, fieldEmpty, textEmpty, overlay.id == kButtonBlockImageNotesId);
  if (!e)
    return std::nullopt;
  // The text comes from nivra, but the caption is fixed. A nivra text field maps to kText, and
  // every other field maps to kField.
  return TOverlayDialogError{
      e->text, "Overlay Error",
      e->field == nivra::TDialogField::kText ? TOverlayField::kText : TOverlayField::kField};
}

std::optional<TOverlayDialogError> CheckStateInUse(int32_t number, int32_t stateAtOpen,
                                                   int32_t nextFree) {
  // The acceptance decision rests entirely with nivra::StateNumberAccepted; this function only
  // wraps a refusal into the dialog's error form.
  if (nivra::StateNumberAccepted(number, stateAtOpen, nextFree))
    return std::nullopt;
  return TOverlayDialogError{nivra::kStateInUseText, nivra::kStateInUseCaption,
                             TOverlayField::kField};
}

std::string NormaliseKeywordName(std::string_view name) {
  return nivra::SqueezeSpaces(name);
}

std::vector<std::string> KeywordWords(std::string_view text) {
  std::vector<std::string> words;
  size_t pos = 0;
  // Reads tokens until NextKeywordToken has none left, with pos carrying the reader's place
  // between calls.
  while (std::optional<std::string> w = nivra::NextKeywordToken(text, pos)) {
    if (!w->empty() && w->front() == '"') {
      // The reader keeps the quotes; a word without its closing quote is
      // not a quoted word.
      const bool closed = w->size() > 1 && w->back() == '"';
      // A closed quoted word loses both quotes and is normalised. An unclosed one loses only its
      // opening quote and is kept as typed. A lone '"' gives an empty word.
      std::string inner = w->substr(1, w->size() - (closed ? 2 : 1));
      words.push_back(closed ? NormaliseKeywordName(inner) : inner);
    } else {
      words.push_back(std::move(*w));
    }
  }
  return words;
}

std::vector<size_t> SelectKeywordNames(const std::vector<std::string>& entries,
                                       std::string_view typed) {
  // Matches a case-insensitive prefix byte by byte. An empty word is a prefix of every entry.
  auto startsWith = [](const std::string& entry, const std::string& prefix) {
    return prefix.size() <= entry.size() &&
           std::equal(prefix.begin(), prefix.end(), entry.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  std::vector<size_t> selected;
  for (const std::string& word : KeywordWords(typed)) {
    size_t found = entries.size();
    int matches = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      // Counts every entry the word begins but records only the first one.
      if (startsWith(entries[i], word) && matches++ == 0)
        found = i;
    }
    // A word that matches no entry or several entries empties the whole result, not just its own
    // part.
    if (matches != 1)
      return {};
    // A name picked by two words is listed once, and the sort returns indices in list order
    // whatever order the words were typed in.
    if (std::find(selected.begin(), selected.end(), found) == selected.end())
      selected.push_back(found);
  }
  std::sort(selected.begin(), selected.end());
  return selected;
}

std::string JoinKeywordNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) {
    if (!out.empty())
      out += ' ';
    // Only a blank triggers quoting. Normalised names hold no other white space, so KeywordWords
    // can read the joined text back as the same names.
    if (n.find(' ') != std::string::npos)
      out += '"' + n + '"';
    else
      out += n;
  }
  return out;
}

}  // namespace kelvarn
