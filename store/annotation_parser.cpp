// Parser of the overlay annotation text.
//
// The text is walked once, character by character. Blanks, tabs and line
// breaks are passed over but stay part of any text they lie in. "|" in front
// of "<", ">" or "@" takes away their special meaning and is not kept: the
// stored texts and comments hold what the user sees. Inside an overlay's
// text, rich-text markup ("{", "}", control words) is counted so that error
// positions refer to the text as the user sees it.
#include "store/annotation_parser.h"

#include <charconv>

#include "util/exception.h"

namespace nivra {
namespace {

constexpr int32_t kErrNoState = 1;
constexpr int32_t kErrUnmatchedClose = 2;
constexpr int32_t kErrIncompleteBox = 5;
constexpr int32_t kErrDimensionTwice = 6;
constexpr int32_t kErrMissing = 7;
constexpr int32_t kErrWrongOwner = 8;
constexpr int32_t kErrNoOwner = 9;
constexpr int32_t kErrHotspotKey = 10;
constexpr int32_t kErrUnexpected = 11;

// Bits for the four box dimensions. A box is complete when all four are set (15); setting one bit
// a second time raises kErrDimensionTwice.
constexpr unsigned kDimX = 1, kDimY = 2, kDimW = 4, kDimH = 8, kAllDims = 15;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexDigit(char c) {
  if (IsDigit(c)) {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}
// Appends `from` without the '|' that escapes each '<', '>' and '@' in it.
void AppendUnescaped(std::string& to, std::string_view from) {
  // A '|' is dropped only when the next character is '<', '>' or '@'. At the end of `from` the
  // next character counts as '\0', so a trailing bar stays. For "||>" the first bar is kept and
  // the second dropped, which gives "|>".
  for (size_t i = 0; i < from.size(); ++i) {
    const char next = i + 1 < from.size() ? from[i + 1] : '\0';
    if (from[i] == '|' && (next == '<' || next == '>' || next == '@')) {
      continue;
    }
    to.push_back(from[i]);
  }
}
// ASCII-only upper-casing, so that keys such as x and X are read alike.
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A one-shot parser. Run walks the text through Step, which keeps a bracket depth (0 outside
// groups, 1 inside a group, 2 and more inside comments) and a mode telling whether keys, overlay
// text or nothing is being read. One overlay is built at a time in cur_, own_, pending_ and
// hotspots_, and Finish moves it to out_.
class Parser {
 public:
  Parser(std::string_view text, const TAnnotationOwner& owner) : t_(text), owner_(owner) {}

  // Every path of Step, and of the helpers it calls, advances i_ by at least one character unless
  // it throws, so the loop ends.
  std::vector<TImageOverlay> Run() {
    while (i_ < t_.size()) {
      Step();
    }
    // An overlay standing outside any group ends with the text; one inside a
    // group that was never closed is dropped.
    if (depth_ == 0) {
      Finish(t_.size());
    }
    return std::move(out_);
  }

 private:
  enum class Mode { kBetween, kKeys, kText, kSoundName };

  // Positions leave out the rich-text markup skipped so far. An error at index 48 after 9 markup
  // characters is reported at 39.
  int32_t Pos(size_t at) const { return static_cast<int32_t>(at) - markup_; }
  [[noreturn]] void Fail(int32_t code, size_t at) const { throw TImageParseEx(code, Pos(at)); }
  bool Escaped() const { return i_ > 0 && t_[i_ - 1] == '|'; }
  bool AtEnd(size_t at) const { return at >= t_.size(); }
  size_t SkipBlanks(size_t at) const {
    while (at < t_.size() && IsBlank(t_[at])) {
      ++at;
    }
    return at;
  }

  void Step() {
    const char c = t_[i_];
    const bool escaped = Escaped();
    if (depth_ >= 2) {  // inside a comment only the brackets count
      if (c == '<' && !escaped) {
        ++depth_;
      } else if (c == '>' && !escaped) {
        // Leaving the outermost comment returns to depth 1 and adds the comment to the overlay.
        if (--depth_ == 1) {
          EndComment();
        }
      }
      ++i_;
      return;
    }
    // Markup is skipped only in overlay text inside a group, not in a sound name. The characters
    // stay in t_ and so in the stored text, but markup_ counts them so that later positions ignore
    // them.
    if (mode_ == Mode::kText && depth_ == 1) {
      if (c == '{' || c == '}') {
        ++markup_;
        ++i_;
        return;
      }
      if (c == '\\') {
        const size_t n = ControlLength(i_);
        markup_ += static_cast<int32_t>(n);
        i_ += n;
        return;
      }
    }
    // An unescaped '<' opens a group at depth 0 and a comment at depth 1. A comment first closes
    // any open text segment.
    if (c == '<' && !escaped) {
      if (++depth_ == 2) {
        BeginComment();
      }
      ++i_;
      return;
    }
    // Only depth 0 or 1 reaches here, since deeper levels returned above. Closing the group
    // finishes its overlay; a '>' outside any group raises error 2.
    if (c == '>' && !escaped) {
      if (depth_ == 0) {
        Fail(kErrUnmatchedClose, i_);
      }
      --depth_;
      Finish(i_);
      ++i_;
      return;
    }
    // An unescaped '@' ends the current overlay, even outside a group, and reads the keyword of
    // the next one. Start moves i_ past the keyword.
    if (c == '@' && !escaped) {
      Finish(i_);
      Start();
      return;
    }
    // Blanks are stepped over in every mode. In text mode they still end up in the text, because a
    // segment is cut out of t_ by its start and end.
    if (IsBlank(c)) {
      ++i_;
      return;
    }
    // In key mode a comma only separates keys; any other character must start a key.
    if (mode_ == Mode::kKeys) {
      if (c == ',') {
        ++i_;
      } else {
        Key();
      }
      return;
    }
    // Outside a group only '@', '<', blanks and keys may appear. Stray text such as "abc" before
    // the first group fails at index 0.
    if (depth_ == 0) {
      Fail(kErrUnexpected, i_);
    }
    if (mode_ == Mode::kBetween) {
      // A plain phrase inside a group is a comment overlay.
      Begin(kOverlayComment);
      // A comment overlay has no box keys, so all dimensions count as given and Finish does not
      // ask for them.
      haveDims_ = kAllDims;
      StartText(i_, Mode::kText);
    }
    ++i_;
  }

  // The length of the markup that starts with the backslash at `at`: a
  // control word with its number and the one blank that ends it, a hex
  // escape, or a control symbol.
  size_t ControlLength(size_t at) const {
    // Example lengths: "\b0 " is 4, "\'e9" is 4, "\{" is 2, and a backslash before anything else
    // is 1.
    size_t j = at + 1;
    if (j < t_.size() && IsLetter(t_[j])) {
      while (j < t_.size() && IsLetter(t_[j])) {
        ++j;
      }
      // A minus sign belongs to the control word only when a digit follows it.
      if (j + 1 < t_.size() && t_[j] == '-' && IsDigit(t_[j + 1])) {
        ++j;
      }
      while (j < t_.size() && IsDigit(t_[j])) {
        ++j;
      }
      if (j < t_.size() && t_[j] == ' ') {
        ++j;
      }
      return j - at;
    }
    if (j < t_.size() && t_[j] == '\'') {
      ++j;
      for (int k = 0; k < 2 && j < t_.size() && HexDigit(t_[j]) >= 0; ++k) {
        ++j;
      }
      return j - at;
    }
    if (j < t_.size() && (t_[j] == '\\' || t_[j] == '{' || t_[j] == '}')) {
      return 2;
    }
    return 1;
  }

  void StartText(size_t at, Mode mode) {
    mode_ = mode;
    segStart_ = at;
    inSegment_ = true;
  }

  // Cuts the text between segStart_ and `at` into the overlay's text. A text interrupted by
  // comments is built from several segments joined without a separator. Text read while no overlay
  // is open is dropped.
  void EndSegment(size_t at) {
    if ((mode_ == Mode::kText || mode_ == Mode::kSoundName) && inSegment_) {
      if (haveOverlay_) {
        AppendUnescaped(cur_.text, t_.substr(segStart_, at - segStart_));
      }
      inSegment_ = false;
    }
  }

  void BeginComment() {
    EndSegment(i_);
    commentStart_ = i_ + 1;
  }

  // Several comments of one overlay are joined by one blank. Nested brackets stay in the comment,
  // so "<c <d> e>" gives "c <d> e".
  void EndComment() {
    if (haveOverlay_) {
      if (!cur_.comment.empty()) {
        cur_.comment += ' ';
      }
      AppendUnescaped(cur_.comment, t_.substr(commentStart_, i_ - commentStart_));
    }
    // The text resumes after the comment's '>', so "abc <c> def" keeps "abc " and " def".
    if (mode_ == Mode::kText || mode_ == Mode::kSoundName) {
      segStart_ = i_ + 1;
      inSegment_ = true;
    }
  }

  // Resets all per-overlay state. Keys are read next unless Start switches to text.
  void Begin(int32_t kind) {
    haveOverlay_ = true;
    cur_ = TImageOverlay(kind);
    own_ = TOverlayLoc();
    hotspots_.clear();
    havePending_ = false;
    haveDims_ = 0;
    pendingDims_ = 0;
    mode_ = Mode::kKeys;
  }

  // Called at each '@', at each group close, and at the end of a text left outside a group. With
  // no overlay open it only resets the state.
  void Finish(size_t at) {
    EndSegment(at);
    if (haveOverlay_) {
      const int32_t kind = cur_.kind;
      // Subject, sound and comment overlays have no box. Every other kind needs X, Y, W and H on
      // its own box, else error 5 at the finishing character.
      if (kind != kOverlaySubject && kind != kOverlaySound && kind != kOverlayComment &&
          haveDims_ != kAllDims) {
        Fail(kErrIncompleteBox, at);
      }
      if (havePending_) {
        hotspots_.push_back(pending_);
      }
      // The own box comes first, and the hotspots follow in text order.
      cur_.locations.push_back(own_);
      for (TOverlayLoc& h : hotspots_) {
        cur_.locations.push_back(h);
      }
      // ids_ lives for the whole parse, so no two places in the text get the same id.
      for (TOverlayLoc& loc : cur_.locations) {
        loc.id = ids_.NewId(kind, true);
      }
      out_.push_back(std::move(cur_));
    }
    haveOverlay_ = false;
    havePending_ = false;
    hotspots_.clear();
    mode_ = Mode::kBetween;
  }

  bool OwnerIs(int32_t kind) const { return owner_.kind == kind; }

  // Reads the letters after the '@' as the keyword and prepares an overlay of that kind. An owner
  // kind that does not fit raises error 8 at the '@'.
  void Start() {
    const size_t at = i_;
    size_t j = i_ + 1;
    while (j < t_.size() && IsLetter(t_[j])) {
      ++j;
    }
    int32_t kind = OverlayKindFromKeyword(t_.substr(at + 1, j - at - 1));
    i_ = j;
    if (kind == kOverlayNone) {
      // Any other word: a comment overlay whose text begins at the "@".
      Begin(kOverlayComment);
      haveDims_ = kAllDims;
      StartText(at, Mode::kText);
      return;
    }
    // The notes keyword means the character notes only on a character's image; for any other owner
    // it becomes image notes.
    if (kind == kOverlayNotes && !OwnerIs(kOwnerCharacter)) {
      kind = kOverlayImageNotes;
    }
    Begin(kind);
    switch (kind) {
      case kOverlayItem:
        if (!OwnerIs(kOwnerItem)) {
          Fail(kErrWrongOwner, at);
        }
        break;
      case kOverlayFeature:
      case kOverlayUnits:
      case kOverlayEnter:
        if (!OwnerIs(kOwnerCharacter)) {
          Fail(kErrWrongOwner, at);
        }
        break;
      case kOverlayHeading:
        // Headings are allowed only on images whose owner is neither an item nor a character.
        if (OwnerIs(kOwnerItem) || OwnerIs(kOwnerCharacter)) {
          Fail(kErrWrongOwner, at);
        }
        break;
      case kOverlayState:
        StartState(at);
        break;
      case kOverlayValue:
        if (!OwnerIs(kOwnerCharacter)) {
          Fail(kErrWrongOwner, at);
        }
        ReadValueRange();
        break;
      case kOverlaySubject:
      case kOverlaySound:
      case kOverlayComment: {
        // The text starts at the first non-blank character; a text that ends before one raises
        // error 7 at the end. A sound name is read in its own mode, so backslashes and braces in
        // it are not counted as markup.
        const size_t k = SkipBlanks(i_);
        if (AtEnd(k)) {
          Fail(kErrMissing, k);
        }
        haveDims_ = kAllDims;
        i_ = k;
        StartText(k, kind == kOverlaySound ? Mode::kSoundName : Mode::kText);
        break;
      }
      case kOverlayKeyword:
        ReadKeywordString();
        break;
      case kOverlayOk:
      case kOverlayCancel:
      case kOverlayNotes:
      case kOverlayImageNotes:
        // Buttons and notes take only X and Y. Width and height are set to unset and counted as
        // given, so a W or H key raises error 6.
        own_.width = kUnsetCoordinate;
        own_.height = kUnsetCoordinate;
        haveDims_ = kDimW | kDimH;
        break;
      default:
        break;
    }
  }

  // The number after @state is 1-based and read without '='. A missing lookup raises 9 at the '@'.
  // An unknown character raises 9 and a missing state raises 1, both at the number. For "<@state 7
  // ..." with states 1-3 that is error 1 at 8.
  void StartState(size_t at) {
    if (!OwnerIs(kOwnerCharacter)) {
      Fail(kErrWrongOwner, at);
    }
    if (!owner_.lookupState) {
      Fail(kErrNoOwner, at);
    }
    size_t numberAt = 0;
    const int32_t number = ReadNumber(false, false, false, &numberAt);
    const TStateLookup found = owner_.lookupState(number);
    if (!found.characterFound) {
      Fail(kErrNoOwner, numberAt);
    }
    if (!found.stateId) {
      Fail(kErrNoState, numberAt);
    }
    cur_.state = *found.stateId;
  }

  // A decimal number at i_ with its count of decimals; false (i_ unchanged)
  // when none can be read.
  bool ReadDecimal(float* value, uint8_t* decimals) {
    // Accepts an optional sign, then digits, then an optional '.' with digits, as in "1.5", "3",
    // "5." or ".5". A sign or a '.' without any digit reads nothing.
    size_t j = i_;
    if (j < t_.size() && (t_[j] == '-' || t_[j] == '+')) {
      ++j;
    }
    size_t digits = 0;
    while (j < t_.size() && IsDigit(t_[j])) {
      ++j;
      ++digits;
    }
    size_t after = 0;
    if (j < t_.size() && t_[j] == '.') {
      size_t k = j + 1;
      while (k < t_.size() && IsDigit(t_[k])) {
        ++k;
        ++after;
      }
      if (digits + after > 0) {
        j = k;
      }
    }
    if (digits + after == 0) {
      return false;
    }
    size_t start = i_;
    if (t_[start] == '+') {
      ++start;  // from_chars takes no plus sign
    }
    float v = 0.0f;
    const auto r = std::from_chars(t_.data() + start, t_.data() + j, v);
    // A value out of float range is read as 0, but i_ still moves past it.
    if (r.ec == std::errc::result_out_of_range) {
      v = 0.0f;
    }
    *value = v;
    *decimals = static_cast<uint8_t>(after > 255 ? 255 : after);
    i_ = j;
    return true;
  }

  // A low value, optionally followed by '-' and a high value: "1.5-3" gives 1.5 with 1 decimal and
  // 3 with 0. When no number follows, the fields keep their defaults and the characters are read
  // as keys.
  void ReadValueRange() {
    const size_t k = SkipBlanks(i_);
    if (AtEnd(k)) {
      Fail(kErrMissing, k);
    }
    i_ = k;
    if (!ReadDecimal(&cur_.lowValue, &cur_.lowDecimals)) {
      return;
    }
    if (i_ < t_.size() && t_[i_] == '-') {
      const size_t dash = i_;
      ++i_;
      if (!ReadDecimal(&cur_.highValue, &cur_.highDecimals)) {
        i_ = dash + 1;  // a lone "-" is passed over like a key separator
      }
    }
  }

  // A quoted keyword runs to the next '"' or to the end of the text, and the closing quote is
  // consumed. An unquoted keyword runs to the next blank.
  void ReadKeywordString() {
    size_t k = SkipBlanks(i_);
    if (AtEnd(k)) {
      Fail(kErrMissing, k);
    }
    size_t end;
    if (t_[k] == '"') {
      ++k;
      end = t_.find('"', k);
      if (end == std::string_view::npos) {
        end = t_.size();
      }
      cur_.keywordText.assign(t_.substr(k, end - k));
      i_ = end < t_.size() ? end + 1 : end;
    } else {
      end = k;
      while (end < t_.size() && !IsBlank(t_[end])) {
        ++end;
      }
      cur_.keywordText.assign(t_.substr(k, end - k));
      i_ = end;
    }
  }

  // A number for a key: blanks, where allowed one "=" and blanks, then "~"
  // where allowed or an optionally signed integer. `where` receives the index
  // at which the number was expected.
  int32_t ReadNumber(bool allowEquals, bool allowTilde, bool hex, size_t* where = nullptr) {
    size_t j = SkipBlanks(i_);
    if (allowEquals && j < t_.size() && t_[j] == '=') {
      j = SkipBlanks(j + 1);
    }
    if (where != nullptr) {
      *where = j;
    }
    if (AtEnd(j)) {
      Fail(kErrMissing, j);
    }
    // '~' stands for kUnsetCoordinate. It is allowed only for X and Y of a units overlay.
    if (allowTilde && t_[j] == '~') {
      i_ = j + 1;
      return kUnsetCoordinate;
    }
    const size_t start = j;
    bool negative = false;
    if (t_[j] == '-' || t_[j] == '+') {
      negative = t_[j] == '-';
      ++j;
    }
    const int base = hex ? 16 : 10;
    uint32_t v = 0;
    size_t digits = 0;
    while (j < t_.size()) {
      // Digits accumulate in unsigned 32-bit arithmetic. The sign is applied by negating modulo
      // 2^32 before the cast, so "-5" gives -5.
      const int d = hex ? HexDigit(t_[j]) : (IsDigit(t_[j]) ? t_[j] - '0' : -1);
      if (d < 0) {
        break;
      }
      v = v * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
      ++j;
      ++digits;
    }
    // A sign or a non-digit where the number should be raises error 11 at that character, as "X=a"
    // does at the 'a'.
    if (digits == 0) {
      Fail(kErrUnexpected, start);
    }
    i_ = j;
    return static_cast<int32_t>(negative ? 0u - v : v);
  }

  bool HasHotspots() const {
    return cur_.kind == kOverlayState || cur_.kind == kOverlayValue || cur_.kind == kOverlayKeyword;
  }

  void Key() {
    const size_t at = i_;
    const char key = Upper(t_[i_]);
    switch (key) {
      case 'X':
      case 'Y':
      case 'W':
      case 'H': {
        ++i_;
        // Dimensions go to the hotspot being built, if there is one, else to the own box.
        unsigned* dims = havePending_ ? &pendingDims_ : &haveDims_;
        // Once the current box has all four dimensions, a further X, Y, W or H starts a new
        // rectangular hotspot and pushes the previous one. For kinds without hotspots it raises
        // error 6 instead. In "X=1 Y=2 W=3 H=4 X=5" the second X opens the first hotspot.
        if (HasHotspots() && *dims == kAllDims) {
          if (havePending_) {
            hotspots_.push_back(pending_);
          }
          pending_ = TOverlayLoc();
          pending_.shape = kShapeRectangle;
          pending_.options = kHotspotBox;
          havePending_ = true;
          pendingDims_ = 0;
          dims = &pendingDims_;
        }
        const unsigned bit = key == 'X' ? kDimX : key == 'Y' ? kDimY : key == 'W' ? kDimW : kDimH;
        if ((*dims & bit) != 0) {
          Fail(kErrDimensionTwice, at);
        }
        const bool tilde = cur_.kind == kOverlayUnits && (key == 'X' || key == 'Y');
        // Only the low 16 bits of the number are kept, as a signed coordinate.
        const int16_t value =
            static_cast<int16_t>(static_cast<uint16_t>(ReadNumber(true, tilde, false)));
        TOverlayLoc& box = havePending_ ? pending_ : own_;
        (key == 'X' ? box.x : key == 'Y' ? box.y : key == 'W' ? box.width : box.height) = value;
        // A height of zero or less on the own box sets kOptIntegralHeight, as H=0 and H=-2 do.
        if (key == 'H' && !havePending_ && value <= 0) {
          own_.options |= kOptIntegralHeight;
        }
        *dims |= bit;
        return;
      }
      // N, C and M set options on the own box, even while a hotspot is being built.
      case 'N':
        own_.options |= kOptOmitText;
        break;
      case 'C':
        own_.options |= kOptKeepComments;
        break;
      case 'M':
        own_.options |= kOptCentre;
        break;
      // E makes the pending hotspot an ellipse and P makes it a popup. Without a pending hotspot
      // they raise error 10.
      case 'E':
      case 'P':
        if (!havePending_) {
          Fail(kErrHotspotKey, at);
        }
        if (key == 'E') {
          pending_.shape = kShapeEllipse;
        } else {
          pending_.options |= kHotspotPopup;
        }
        break;
      case 'F': {
        ++i_;
        // The colour is read in hex and kept only by a pending hotspot; otherwise it is read and
        // dropped. F=ff8000 sets kHotspotOwnColour plus the masked colour.
        const uint32_t colour = static_cast<uint32_t>(ReadNumber(true, false, true));
        if (havePending_) {
          pending_.options = (pending_.options & ~kHotspotColourMask) | kHotspotOwnColour |
                             (colour & kHotspotColourMask);
        }
        return;
      }
      // T ends the key list. Everything after the optional '=' and blanks, up to the next
      // unescaped '>' or '@', is text, with comments cut out.
      case 'T': {
        size_t k = SkipBlanks(i_ + 1);
        if (k < t_.size() && t_[k] == '=') {
          k = SkipBlanks(k + 1);
        }
        i_ = k;
        StartText(k, Mode::kText);
        return;
      }
      default:
        Fail(kErrUnexpected, at);
    }
    ++i_;
  }

  std::string_view t_;
  const TAnnotationOwner& owner_;
  size_t i_ = 0;
  int depth_ = 0;
  // Count of markup characters skipped since the start of the text. It is never reset, so it
  // covers every overlay before the current position.
  int32_t markup_ = 0;
  Mode mode_ = Mode::kBetween;
  // Start of the current text segment in t_; inSegment_ tells whether a segment is open.
  size_t segStart_ = 0;
  bool inSegment_ = false;
  size_t commentStart_ = 0;

  // Overlay under construction. In Finish, cur_ receives the own box own_ and the hotspots.
  // pending_ is the hotspot whose dimensions are being read, with its own dimension bits in
  // pendingDims_.
  bool haveOverlay_ = false;
  TImageOverlay cur_;
  TOverlayLoc own_;
  unsigned haveDims_ = 0;
  std::vector<TOverlayLoc> hotspots_;
  TOverlayLoc pending_;
  bool havePending_ = false;
  unsigned pendingDims_ = 0;

  TLocationIdSet ids_;
  std::vector<TImageOverlay> out_;
};

}  // namespace

// A new Parser for each call, so no state carries over between texts.
std::vector<TImageOverlay> ParseAnnotation(std::string_view text, const TAnnotationOwner& owner) {
  return Parser(text, owner).Run();
}

}  // namespace nivra
