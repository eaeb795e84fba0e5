/*
 * Holds the dialog's rules as plain functions of values, with no window. A switch per overlay kind
 * fills a TOverlayDialogConfig from its defaults, and a name table supplies the title. Typed text
 * is read by hand-written scanners in the anonymous namespace: ScanNumber and ToFloat read value
 * ranges without the locale, and ReadInt reads trimmed integers for heights and coordinates.
 * NextKeywordToken splits keyword strings, and both the sorted keyword list and the prefix
 * matching use it. Heights move between image units (thousandths of the picture height) and line
 * counts stored negative, and UpdateHeight combines the two for the H field.
 */
#include "images/overlay_dialog_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "images/image_layout.h"
#include "store/overlay.h"
#include "util/ascii.h"

namespace nivra {

namespace {

// Returns null for every kind not listed, so OverlayDialogTitle returns none for those kinds; the
// hotspot is handled before this is asked.
const char* KindName(int32_t kind) {
  switch (kind) {
    case kOverlayText:
      return "TEXT";
    case kOverlayItem:
      return "ITEM";
    case kOverlayFeature:
      return "FEATURE";
    case kOverlayState:
      return "STATE";
    case kOverlayValue:
      return "VALUE";
    case kOverlayUnits:
      return "UNITS";
    case kOverlayEnter:
      return "ENTER";
    case kOverlayHeading:
      return "HEADING";
    case kOverlayKeyword:
      return "KEYWORD";
    case kOverlayOk:
      return "OK BUTTON";
    case kOverlayCancel:
      return "CANCEL BUTTON";
    case kOverlayNotes:
      return "NOTES BUTTON";
    case kOverlayImageNotes:
      return "IMAGE NOTES BUTTON";
    case kOverlayButtonBlock:
      return "aligned button block";
    default:
      return nullptr;
  }
}

// A number at the start of |text|: digits with at most one '.', after an
// optional sign. Returns its length (0: none) and counts its decimals.
size_t ScanNumber(std::string_view text, uint8_t& decimals) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    ++i;
  size_t digits = 0;
  size_t point = std::string_view::npos;
  // Stops at the first character that is neither a digit nor the first '.', so a second '.' or a
  // '-' ends the number; "2.5-3" scans 3 characters.
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && point == std::string_view::npos) {
      point = i;
    } else {
      break;
    }
  }
  // A sign or a '.' with no digit is no number, and |decimals| is left as it was.
  if (digits == 0)
    return 0;
  // Counts the characters after the point up to the stop: "10." gives 0 and "3.75" gives 2.
  decimals = point == std::string_view::npos ? 0 : static_cast<uint8_t>(i - point - 1);
  return i;
}

float ToFloat(std::string_view number) {
  // Read by hand so that the locale's decimal point plays no part.
  double value = 0.0;
  double scale = 0.0;
  bool negative = false;
  for (char c : number) {
    // Only ScanNumber's output reaches here, so a '-' can only be the leading sign; a '+' matches
    // no branch and is ignored.
    if (c == '-')
      negative = true;
    else if (c == '.')
      scale = 1.0;
    else if (c >= '0' && c <= '9') {
      // After the point each digit weighs a tenth of the one before: "3.75" adds 3, then 0.7, then
      // 0.05.
      if (scale > 0.0) {
        scale *= 0.1;
        value += (c - '0') * scale;
      } else {
        value = value * 10.0 + (c - '0');
      }
    }
  }
  return static_cast<float>(negative ? -value : value);
}

bool ReadInt(std::string_view text, int32_t& out) {
  // Cuts to the field's 16 characters before trimming, so leading blanks use up that room.
  text = text.substr(0, std::min(text.size(), kNumberFieldLength));
  while (!text.empty() && IsAsciiSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back()))
    text.remove_suffix(1);
  if (text.empty())
    return false;
  bool negative = false;
  size_t i = 0;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  // A lone sign is no number.
  if (i == text.size())
    return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    // Caps the magnitude at 1000000 at each step, so long digit strings never overflow int64 or
    // the int32 cast: "99999999" reads as 1000000.
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), 1000000);
  }
  out = static_cast<int32_t>(negative ? -v : v);
  return true;
}

// Compares bytes after lowering their case; an empty prefix matches every entry.
bool StartsWithNoCase(std::string_view entry, std::string_view prefix) {
  if (prefix.size() > entry.size())
    return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(entry[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

}  // namespace

// Starts from the struct's defaults (every control enabled, field 118 hidden) and changes only
// what differs for the kind; a kind not listed sets only closes.
TOverlayDialogConfig ConfigureOverlayDialog(int32_t kind, bool parentIsImageNotes) {
  TOverlayDialogConfig c;
  switch (kind) {
    case kOverlayText:
      c.textLabel = "&Text";
      c.commentsEnabled = false;
      c.omitEnabled = false;
      break;
    case kOverlayItem:
    case kOverlayFeature:
      break;
    case kOverlayState:
      c.fieldShown = true;
      break;
    case kOverlayValue:
      c.fieldShown = true;
      c.valueFilter = true;
      c.fieldLabel = "&Value or range:";
      break;
    case kOverlayUnits:
      c.omitEnabled = false;
      c.unitsFilter = true;
      break;
    case kOverlayEnter:
      c.textEnabled = false;
      c.centreEnabled = false;
      c.commentsEnabled = false;
      c.omitEnabled = false;
      break;
    case kOverlayHeading:
      c.commentsEnabled = false;
      break;
    case kOverlayKeyword:
      c.fieldShown = true;
      c.keywordField = true;
      c.fieldLabel = "&Keyword(s):";
      c.commentsEnabled = false;
      break;
    case kOverlayOk:
    case kOverlayCancel:
    case kOverlayNotes:
    case kOverlayImageNotes:
      // Of the four buttons only Image notes keeps its text. None of them keeps centre, comments,
      // omit, integral, width or height.
      c.textEnabled = kind == kOverlayImageNotes;
      if (kind == kOverlayImageNotes)
        c.textLabel = "Image notes &text";
      c.centreEnabled = c.commentsEnabled = c.omitEnabled = c.integralEnabled = false;
      c.widthEnabled = c.heightEnabled = false;
      break;
    case kOverlayButtonBlock:
      // A block's text is enabled only when its anchor is Image notes. Unlike a single button, a
      // block keeps width and height and shows the spacing option.
      c.textEnabled = parentIsImageNotes;
      if (parentIsImageNotes)
        c.textLabel = "Image notes &text";
      c.centreEnabled = c.commentsEnabled = c.omitEnabled = c.integralEnabled = false;
      c.spacingShown = true;
      break;
    case kOverlayHotspot:
      // A hotspot keeps centre, comments, width and height but loses text, omit and integral.
      c.hotspot = true;
      c.textEnabled = false;
      c.omitEnabled = false;
      c.integralEnabled = false;
      break;
    default:
      c.closes = true;
      break;
  }
  return c;
}

std::optional<std::string> OverlayDialogTitle(int32_t kind, bool isNew, int32_t parentKind,
                                              uint32_t parentStateNumber,
                                              const std::string& parentValueText) {
  // Joins "Add " or "Modify " directly to " overlay: ", so a kind's title holds two blanks, as in
  // "Add  overlay: TEXT".
  std::string title = isNew ? "Add " : "Modify ";
  if (kind == kOverlayHotspot) {
    title += "hotspot ";
    // Names the parent only for a state with a non-zero number or a value with non-empty text.
    // Otherwise the title ends in "hotspot " with its trailing blank.
    if (parentKind == kOverlayState && parentStateNumber != 0)
      title += "(State: " + std::to_string(parentStateNumber) + ")";
    else if (parentKind == kOverlayValue && !parentValueText.empty())
      title += "(Value: " + parentValueText + ")";
    return title;
  }
  const char* name = KindName(kind);
  if (name == nullptr)
    return std::nullopt;
  return title + " overlay: " + name;
}

TValueRange ReadValueText(std::string_view text) {
  // Blanks are skipped only before the low number. A blank before the '-' ends the range, so "2 -
  // 3" gives low 2 and high 0.
  text = text.substr(0, std::min(text.size(), kNumberFieldLength));
  size_t at = 0;
  while (at < text.size() && IsAsciiSpace(text[at]))
    ++at;
  TValueRange r;
  uint8_t decimals = 0;
  const size_t n = ScanNumber(text.substr(at), decimals);
  // Without a leading number the whole range stays zero, as for "" or "abc".
  if (n == 0)
    return r;
  r.low = ToFloat(text.substr(at, n));
  r.lowDecimals = decimals;
  at += n;
  // Only a '-' right after the low number starts the high one: "-1.5--0.25" gives -1.5 with 1
  // decimal, then -0.25 with 2. A '-' followed by no number leaves high at 0.
  if (at < text.size() && text[at] == '-') {
    ++at;
    const size_t m = ScanNumber(text.substr(at), decimals);
    if (m != 0) {
      r.high = ToFloat(text.substr(at, m));
      r.highDecimals = decimals;
    }
  }
  return r;
}

std::string SqueezeSpaces(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (IsAsciiSpace(c)) {
      // A blank is owed only after something has been written, so leading white space vanishes. It
      // is written only before the next character, so trailing white space vanishes too.
      blank = !out.empty();
      continue;
    }
    if (blank)
      out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::optional<std::string> NextKeywordToken(std::string_view text, size_t& pos) {
  while (pos < text.size() && IsAsciiSpace(text[pos]))
    ++pos;
  if (pos >= text.size())
    return std::nullopt;
  const size_t start = pos;
  // A quoted keyword runs to the first '"' whose previous character is not '|'. Without a closing
  // quote it takes the rest of the text.
  if (text[pos] == '"') {
    size_t end = pos + 1;
    while (end < text.size() && !(text[end] == '"' && text[end - 1] != '|'))
      ++end;
    // Steps past the closing quote, capped at the text's size when the quote is unterminated.
    pos = std::min(end + 1, text.size());
    return SqueezeSpaces(text.substr(start, pos - start));
  }
  while (pos < text.size() && !IsAsciiSpace(text[pos]))
    ++pos;
  return std::string(text.substr(start, pos - start));
}

std::vector<std::string> KeywordListEntries(const std::vector<std::string>& keywordTexts) {
  // The std::set drops duplicates and sorts by byte value, so a quoted keyword comes before
  // capitals and capitals before lower case.
  std::set<std::string> all;
  for (const std::string& t : keywordTexts) {
    size_t pos = 0;
    while (std::optional<std::string> k = NextKeywordToken(t, pos))
      all.insert(*k);
  }
  return {all.begin(), all.end()};
}

std::vector<size_t> MatchKeywords(const std::vector<std::string>& entries, std::string_view typed) {
  std::vector<size_t> selected;
  size_t pos = 0;
  // Each typed keyword must begin exactly one entry, else the whole result is empty. Indices keep
  // the typed order, and a repeat is kept once. Empty typed text also gives an empty result.
  while (std::optional<std::string> k = NextKeywordToken(typed, pos)) {
    size_t found = entries.size();
    int matches = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (StartsWithNoCase(entries[i], *k)) {
        // Remembers only the first match; the count alone decides rejection.
        if (matches++ == 0)
          found = i;
      }
    }
    if (matches != 1)
      return {};
    if (std::find(selected.begin(), selected.end(), found) == selected.end())
      selected.push_back(found);
  }
  return selected;
}

int32_t LinesFromHeight(int32_t height, const TLineUnits& u) {
  if (height == 0)
    return 1;
  if (height < 0)
    return -height;
  // Without a measured line height there is nothing to divide by, so one line.
  if (u.lineHeight <= 0)
    return 1;
  // Converts units to pixels (at least 2), takes off both borders and adds half a line before
  // dividing. With 16 px lines, a 400 px picture and border 1, height 100 gives 40 px, then (8 +
  // 40 - 2 - 1) / 16 = 2 lines.
  const int32_t p = std::max(2, RoundToInt32(height * u.imageHeight * 0.001));
  return std::max(1, (u.lineHeight / 2 + p - 2 * u.border - 1) / u.lineHeight);
}

int32_t UnitsFromLines(int32_t height, const TLineUnits& u) {
  // Without a picture height no units can be derived, so 0.
  if (u.imageHeight <= 0)
    return 0;
  const int64_t lines = LinesFromHeight(height, u);
  // Adds both borders and one pixel to the lines' pixels, then takes thousandths of the picture.
  // Two 16 px lines on 400 px give 35 * 1000 / 400 = 87.5, rounded to 88; large counts stop at
  // 1000.
  return static_cast<int32_t>(std::min<int64_t>(
      1000, RoundToInt32(static_cast<double>(u.lineHeight * lines + 2 * u.border + 1) * 1000.0 /
                         u.imageHeight)));
}

THeightUpdate UpdateHeight(std::string_view text, bool force, bool integral, bool hotspot,
                           int16_t stored, const TLineUnits& u) {
  // An empty or non-numeric field keeps the stored height.
  int32_t height = stored;
  int32_t typed = 0;
  if (ReadInt(text, typed)) {
    height = std::clamp(typed, -32767, 32767);
    // The typed number counts lines (negated) when exactly one of force and integral is set. That
    // is a number typed while the option stays set, or the lines shown just before it was cleared.
    // When the option was just set, the typed units stay positive so they can be converted.
    if (!hotspot && force != integral)
      height = -height;
  }
  int32_t fresh;
  // With the option, "100" forced on 16 px lines and a 400 px picture becomes -2. Without it, "2"
  // forced becomes 88 units.
  if (!hotspot && integral)
    fresh = -LinesFromHeight(height, u);
  else
    fresh = height < 0 ? UnitsFromLines(height, u) : height;
  THeightUpdate out;
  out.height = static_cast<int16_t>(std::clamp(fresh, -32767, 32767));
  // A forced update counts as changed even when the value is the same.
  out.changed = force || out.height != stored;
  return out;
}

std::optional<int16_t> ReadCoordinate(std::string_view text, bool units) {
  std::string_view t = text;
  while (!t.empty() && IsAsciiSpace(t.front()))
    t.remove_prefix(1);
  while (!t.empty() && IsAsciiSpace(t.back()))
    t.remove_suffix(1);
  // Accepts '~' only for a units overlay.
  if (units && t == "~")
    return kUnsetCoordinate;
  int32_t v = 0;
  // Refuses anything outside 0 to 1000 before the narrowing to int16, and ReadInt's cap keeps long
  // digit strings out.
  if (!ReadInt(t, v) || v < 0 || v > 1000)
    return std::nullopt;
  return static_cast<int16_t>(v);
}

std::string ShowCoordinate(int16_t value, bool units) {
  if (units && value == kUnsetCoordinate)
    return "~";
  return std::to_string(value);
}

std::optional<TDialogError> CheckRequired(int32_t kind, bool fieldEmpty, bool textEmpty,
                                          bool parentIsImageNotes) {
  // The field check runs first, so its error wins when both apply.
  if (fieldEmpty) {
    if (kind == kOverlayValue)
      return TDialogError{"A value or range MUST be specified for a \"VALUE\" overlay.",
                          TDialogField::kField};
    if (kind == kOverlayKeyword)
      return TDialogError{"A keyword string MUST be specifed for a \"KEYWORD\" overlay.",
                          TDialogField::kField};
    if (kind == kOverlayState)
      return TDialogError{"A state number MUST be specifed for a \"STATE\" overlay.",
                          TDialogField::kField};
  }
  if (textEmpty &&
      (kind == kOverlayImageNotes || (kind == kOverlayButtonBlock && parentIsImageNotes)))
    return TDialogError{"Text MUST be provided for an \"IMAGE NOTES\" overlay",
                        TDialogField::kText};
  return std::nullopt;
}

std::string EscapeAngleBrackets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each '<' or '>' becomes four characters: a backslash, an apostrophe and the byte's two hex
  // digits.
  for (char c : text) {
    if (c == '<')
      out += "\\'3c";
    else if (c == '>')
      out += "\\'3e";
    else
      out += c;
  }
  return out;
}

bool StateNumberAccepted(int32_t typed, int32_t oldNumber, int32_t firstUnused) {
  // firstUnused equals typed only when typed itself is free. With own number 2 and first free 3,
  // typed 3 is accepted and typed 1 is refused.
  return typed == oldNumber || firstUnused == typed;
}

}  // namespace nivra
