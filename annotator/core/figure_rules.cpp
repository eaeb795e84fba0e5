/*
 * Enforces the rules an image's overlays must keep and derives what a figure window shows and
 * stores. CheckOverlays walks an overlay list against the figure kind and the data set, reporting
 * each problem in a warning box and, when asked, disabling the failing overlay; InsertOverlay runs
 * it on a trial list and restores the list when it fails. TFigureSet holds one subject's figures
 * with a current index and a changed flag, and StoreFigures writes them back to the data set,
 * which MoveToSubject calls before it loads the next subject. The text, caption and menu functions
 * build strings from the data set and the figure's overlays.
 */
#include "annotator/core/figure_rules.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "annotator/core/figure_geometry.h"
#include "annotator/core/formatted_text.h"
#include "platform/prompt.h"

namespace kelvarn {

namespace {

bool StartsWithPunctuation(const std::string& text) {
  return !text.empty() && std::strchr(".,;:!", text.front()) != nullptr;
}

// The overlay's own text after |result|: a space between them unless the
// text starts with a punctuation mark (|alwaysSpace| false: and only when
// the result is not empty).
void AppendOwnText(std::string& result, const TOverlay& overlay, bool alwaysSpace) {
  if (!overlay.text)
    return;
  const std::string& own = *overlay.text;
  // With result "Leaf", own text "blade" gives "Leaf blade" and ", blade" gives "Leaf, blade";
  // with an empty result, "blade" gives " blade" when |alwaysSpace| is set and "blade" when it is
  // not.
  if (!StartsWithPunctuation(own) && (alwaysSpace || !result.empty()))
    result += ' ';
  result += own;
}

bool IsMultistate(int32_t type) {
  // The sign of a character type is ignored, so -1 and 1 are both multistate; 3 and 4, of either
  // sign, count as numeric.
  const int32_t t = std::abs(type);
  return t == 1 || t == 2;
}

bool IsNumeric(int32_t type) {
  const int32_t t = std::abs(type);
  return t == 3 || t == 4;
}

int FindLater(const std::vector<TOverlay>& list, size_t from, int32_t type) {
  // The first index after |from| holding |type|, or -1; |from| itself is not examined.
  for (size_t j = from + 1; j < list.size(); ++j) {
    if (list[j].type == type)
      return static_cast<int>(j);
  }
  return -1;
}

void Fail(TOverlay& overlay, bool remove) {
  // Without |remove| the overlay is left as it is and only the caller's result records the
  // failure. A removed overlay gets type -1, so later passes skip it; its boxes, value text and
  // comment stay.
  if (!remove)
    return;
  overlay.type = kOverlayNone;
  overlay.text.reset();
}

}  // namespace

void ShowKelvaronBox(const std::string& text) {
  // A modal warning box with one OK button under the program's caption; the answer is not used.
  nivra::AskUser(text, kKelvaronCaption, nivra::PromptButtons::kOk, nivra::PromptIcon::kWarning);
}

// --- Checks ---

bool CheckOverlays(std::vector<TOverlay>& list, bool remove, TCheckContext& context) {
  // Checks |list| in order and returns false when any check reported. The pass also changes
  // overlays: it fills the place of a @units box from the entry box, gives push buttons without a
  // size the measured button size, and turns @notes on a non-character figure into @imagenotes.
  // With |remove| a failing overlay, or the later of two that may occur once, is set to type -1.
  FileInfoBlock& data = *context.dataSet;
  const int kind = context.figureKind;
  bool ok = true;
  int32_t charType = 0;
  int32_t stateCount = 0;
  // Other figure kinds leave both at 0, which fails every character-only rule below.
  if (kind == kFigureCharacter) {
    charType = data.GetCharacterType(context.subject);
    stateCount = data.GetStateCount(context.subject);
  }
  // Only messages passed here clear |ok|; Validate's own messages go straight to the box.
  auto report = [&](const std::string& text) {
    ShowKelvaronBox(text);
    ok = false;
  };
  for (size_t i = 0; i < list.size(); ++i) {
    TOverlay& o = list[i];
    // Overlays of type -1, including ones disabled earlier in this pass, and the hotspot being
    // placed are skipped.
    if (o.type < 0)
      continue;
    // The model's own validation, on a copy: a refused insertion must find
    // the overlay as it was.
    TOverlay probe = o;
    if (probe.type == kOverlayUnits)
      probe.boxes.resize(1);  // the second box keeps the derived marks
    // All position bits are passed as given, so only Validate's mandatory-text and hotspot rules
    // apply here.
    if (!Validate(probe, kGivenAll, [&](const std::string& text) { ShowKelvaronBox(text); })) {
      ok = false;
      Fail(o, remove);
      continue;
    }
    std::optional<std::string> message;
    // Each kind's rule sets |message| on failure; in each chain the first failing condition
    // decides the text.
    switch (o.type) {
      case kOverlayItem:
        if (kind != kFigureItem)
          message = "@item annotation can only be applied to items!";
        break;
      case kOverlayHeading:
        if (kind != kFigureStartup)
          message = "@heading annotation can only be applied to startup image!";
        else if (!data.GetHeading())
          message = "No heading string available for this data set!";
        break;
      case kOverlayFeature:
        if (kind != kFigureCharacter)
          message = "@feature annotation can only be applied to characters!";
        break;
      case kOverlayState: {
        // A type of magnitude above 2 is not multistate, and a non-character figure is refused by
        // the kind test.
        if (kind != kFigureCharacter || std::abs(charType) > 2) {
          message = "@state annotation can only be applied to multi-state characters!";
        } else if (o.stateNumber == 0) {
          message = "State number must be specified with @state annotation!";
        } else if (o.stateNumber < 0 || o.stateNumber > stateCount) {
          message = "State number out of range after @state annotation.";
        } else {
          // Only later overlays are scanned, so of two @state overlays for state 2 the earlier one
          // fails and the later one, finding no duplicate after it, passes.
          for (size_t j = i + 1; j < list.size(); ++j) {
            if (list[j].type == kOverlayState && list[j].stateNumber == o.stateNumber) {
              message = "Duplicate state numbers in @state annotation.";
              break;
            }
          }
        }
        break;
      }
      case kOverlayValue:
        if (kind != kFigureCharacter || !IsNumeric(charType))
          message = "@value annotation can only be applied to numeric characters!";
        else if (!o.valueText)
          message = "Value or range must be specified with @value annotation!";
        break;
      case kOverlayUnits: {
        if (kind != kFigureCharacter || !IsNumeric(charType)) {
          message = "@units annotation can only be applied to numeric characters!";
          break;
        }
        // A numeric character with a state count of 0 gets no @units box.
        if (stateCount == 0) {
          message = "No units available for character.";
          break;
        }
        // A units box with both coordinates given and no derived box needs nothing from the entry
        // box.
        if (o.box().x != kUnset && o.box().y != kUnset && o.boxes.size() < 2)
          break;
        // The first @enter anywhere in the list, before or after this overlay, supplies the place.
        const TOverlay* enter = nullptr;
        for (const TOverlay& e : list) {
          if (e.type == kOverlayEnter) {
            enter = &e;
            break;
          }
        }
        if (enter == nullptr) {
          message = "No enter box to provide location for units box.";
          // A derived box is dropped along with the failure.
          o.boxes.resize(1);
          break;
        }
        if (o.boxes.size() < 2)
          o.boxes.push_back(TBox{});
        // The references are taken after the push_back, which may move the vector's storage.
        TBox& place = o.boxes[0];
        TBox& derived = o.boxes[1];
        // An unset x is placed just right of the entry box: an entry box at x 100 and 200 wide
        // puts the units at 300. The derived box marks with kUnset each coordinate taken this way;
        // a coordinate given by the overlay leaves its mark as it was.
        if (place.x == kUnset) {
          place.x = enter->box().x + enter->box().w;
          derived.x = kUnset;
        }
        if (place.y == kUnset) {
          place.y = enter->box().y;
          derived.y = kUnset;
        }
        break;
      }
      case kOverlayEnter:
        // Character types of magnitude 3 and above accept an entry box.
        if (kind != kFigureCharacter || std::abs(charType) < 3)
          message = "@enter annotation can only be applied to numeric or text characters!";
        break;
      case kOverlayKeyword:
        if (kind != kFigureCharacterKeywords && kind != kFigureTaxonKeywords)
          message = "@keyword annotation can only be applied to character or taxon keyword images!";
        else if (!o.valueText)
          message = "Keyword string must be specified with @keyword annotation!";
        break;
      default:
        break;
    }
    // A failed overlay is not checked for duplicates.
    if (message) {
      report(*message);
      Fail(o, remove);
      continue;
    }
    // Kinds that may occur once: the later one goes.
    int later = -1;
    const char* duplicate = nullptr;
    // For the kinds that may occur once the earlier overlay stays and the first later one of the
    // same kind fails, the opposite of the @state duplicate rule.
    if (o.type == kOverlayEnter) {
      later = FindLater(list, i, kOverlayEnter);
      duplicate = "Only one entry box allowed per image.";
    } else if (o.type == kOverlaySubject) {
      later = FindLater(list, i, kOverlaySubject);
      duplicate = "Only one menu entry allowed per image.";
    } else if (IsPushButtonType(o.type)) {
      // On a non-character figure @notes becomes @imagenotes, and a later @notes, or else a later
      // @imagenotes, counts as its duplicate.
      if (o.type == kOverlayNotes && kind != kFigureCharacter) {
        o.type = kOverlayImageNotes;
        later = FindLater(list, i, kOverlayNotes);
        if (later < 0)
          later = FindLater(list, i, kOverlayImageNotes);
      } else {
        later = FindLater(list, i, o.type);
      }
      duplicate = "Only one push button of a kind allowed per image.";
      // The button size is measured once per context: a nonzero height is kept for later overlays
      // and calls, and without a measuring function the context's values are used as they are.
      if (context.buttonHeight == 0 && context.measure) {
        const auto size = context.measure();
        context.buttonWidth = size.first;
        context.buttonHeight = size.second;
      }
      // Only an unset width or height takes the measured size; a given one stays.
      if (o.box().w == kUnset)
        o.box().w = context.buttonWidth;
      if (o.box().h == kUnset)
        o.box().h = context.buttonHeight;
    }
    // The report clears |ok|; the later overlay is disabled only with |remove|, and is otherwise
    // checked in its own turn.
    if (later >= 0) {
      report(duplicate);
      Fail(list[static_cast<size_t>(later)], remove);
    }
  }
  return ok;
}

// --- Display texts ---

std::optional<std::string> HeadingText(const FileInfoBlock& dataSet, const TOverlay& overlay) {
  std::string result;
  // With option N the data set's heading is left out and only the overlay's text shows; otherwise
  // a data set without a heading gives no text at all.
  if (!(overlay.flags & kOptNoDataText)) {
    const auto heading = dataSet.GetHeading();
    if (!heading)
      return std::nullopt;
    result = *heading;
  }
  AppendOwnText(result, overlay, true);
  return result;
}

std::optional<std::string> KeywordText(const TOverlay& overlay) {
  std::string result;
  // With option N the keyword string is not shown; otherwise an overlay without one gives no text.
  // The overlay's text follows after a space only when something comes before it.
  if (!(overlay.flags & kOptNoDataText)) {
    if (!overlay.valueText)
      return std::nullopt;
    result = *overlay.valueText;
  }
  AppendOwnText(result, overlay, false);
  return result;
}

// Strips comment brackets from a name. A '<' at the start, or after a space, a bracket or a
// removed bracket, goes with the spaces after it. A '>' not after '|' and followed by the end, a
// space or a bracket goes with the spaces before it. "leaf <broad> shape" becomes "leaf broad
// shape"; "a<b>c" and "x |>" keep their brackets.
void RemoveCommentBrackets(std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool removedLast = false;  // the previous character was a removed bracket
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char prev = i > 0 ? text[i - 1] : '\0';
    if (c == '<' && (i == 0 || prev == ' ' || prev == '<' || prev == '>' || removedLast)) {
      while (i + 1 < text.size() && text[i + 1] == ' ')
        ++i;
      removedLast = true;
      continue;
    }
    if (c == '>' && prev != '|') {
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (next == '\0' || next == ' ' || next == '<' || next == '>') {
        while (!out.empty() && out.back() == ' ')
          out.pop_back();
        removedLast = true;
        continue;
      }
    }
    removedLast = false;
    out += c;
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  text = std::move(out);
}

std::optional<std::string> ItemText(FileInfoBlock& dataSet, int32_t item, const TOverlay& overlay) {
  std::string result;
  if (!(overlay.flags & kOptNoDataText)) {
    // With option C the name is fetched in mode 0 and its brackets are stripped here; otherwise
    // mode 2 is asked for.
    const bool keep = (overlay.flags & kOptKeepComments) != 0;
    auto name = dataSet.GetItemName(item, keep ? 0 : 2, true);
    if (!name)
      return std::nullopt;
    result = *name;
    if (keep)
      RemoveCommentBrackets(result);
  }
  AppendOwnText(result, overlay, true);
  return result;
}

std::optional<std::string> DescriptionText(FileInfoBlock& dataSet, int32_t character,
                                           const TOverlay& overlay, int32_t n) {
  // |n| is the state shown: a @state overlay with n above 0 is prefixed "n.", n of 0 asks for
  // state 0's text with its first letter capitalised, and a negative n turns the generated text
  // off. @state with n 2 and state text "red" gives "2. red", then the overlay's own text after a
  // space.
  const bool showsState = overlay.type == kOverlayState && n > 0;
  const int32_t states = dataSet.GetStateCount(character);
  bool generated = !(overlay.flags & kOptNoDataText) && n >= 0;
  // A @value or @units overlay on a character with no states shows no generated text.
  if ((overlay.type == kOverlayValue || overlay.type == kOverlayUnits) && states == 0)
    generated = false;
  // A state number past the state count is refused with a warning, but only when text would be
  // generated.
  if (generated && showsState && n > states) {
    ShowKelvaronBox("State number is too big!");
    return std::nullopt;
  }
  std::string result;
  // @value starts with its value text, or an empty string when it has none.
  if (overlay.type == kOverlayValue)
    result = overlay.valueText.value_or("");
  else if (showsState)
    result = std::to_string(n) + ".";
  if (generated) {
    const int mode = (overlay.flags & kOptKeepComments) ? 0 : 2;
    // When the data set has no text for the state, only the prefix and the overlay's own text
    // remain.
    if (auto text = dataSet.GetStateText(character, n, mode)) {
      std::string part = *text;
      if (n == 0 && !part.empty())
        part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
      if (!result.empty())
        result += ' ';
      result += part;
    }
  }
  AppendOwnText(result, overlay, true);
  return result;
}

int32_t NextFreeState(FileInfoBlock& dataSet, int figureKind, int32_t character,
                      const TFigureInfo* figure, int32_t state, bool forward) {
  // Only a multistate character on a character figure has states to offer; anything else, or a
  // character with no states, gives 0.
  if (figureKind != kFigureCharacter || !IsMultistate(dataSet.GetCharacterType(character)))
    return 0;
  const int32_t count = dataSet.GetStateCount(character);
  if (count <= 0)
    return 0;
  // Index 0 is unused so that used[s] stands for state s; state numbers outside 1..count are
  // ignored.
  std::vector<bool> used(static_cast<size_t>(count) + 1, false);
  if (figure != nullptr) {
    for (const TOverlay& o : figure->overlays) {
      if (o.type == kOverlayState && o.stateNumber >= 1 && o.stateNumber <= count)
        used[static_cast<size_t>(o.stateNumber)] = true;
    }
  }
  auto freeAt = [&](int32_t s) { return s >= 1 && s <= count && !used[static_cast<size_t>(s)]; };
  // The search wraps: with 4 states and states 2 and 3 taken, forward from 1 gives 4 and forward
  // from 4 gives 1; backward from 4 gives 1 and backward from 1 gives 4. When every state is taken
  // the result is 0.
  if (forward) {
    for (int32_t s = std::max(state + 1, 1); s <= count; ++s)
      if (freeAt(s))
        return s;
    for (int32_t s = 1; s <= std::min(state, count); ++s)
      if (freeAt(s))
        return s;
  } else {
    for (int32_t s = std::min(state - 1, count); s >= 1; --s)
      if (freeAt(s))
        return s;
    for (int32_t s = count; s > std::max(state, 0); --s)
      if (freeAt(s))
        return s;
  }
  return 0;
}

std::string FullText(FileInfoBlock& dataSet, int32_t character) {
  const int32_t states = dataSet.GetStateCount(character);
  const bool multistate = IsMultistate(dataSet.GetCharacterType(character));
  // The number shown is one more than the index: index 0 gives "1. " followed by state 0's text.
  std::string text = std::to_string(character + 1) + ". ";
  text += dataSet.GetStateText(character, 0, 0).value_or("");
  // Each state with text goes on its own line, indented by four spaces and numbered only for
  // multistate characters ("    2. red"); a state without text is skipped, and the others keep
  // their own numbers.
  for (int32_t i = 1; i <= states; ++i) {
    auto state = dataSet.GetStateText(character, i, 0);
    if (!state)
      continue;
    text += "\r\n    ";
    if (multistate)
      text += std::to_string(i) + ".";
    text += ' ';
    text += *state;
  }
  return text;
}

// --- Captions and the "&Subject" menu ---

namespace {

const TOverlay* FirstOfType(const TFigureInfo& figure, int32_t type) {
  for (const TOverlay& o : figure.overlays) {
    if (o.type == type)
      return &o;
  }
  return nullptr;
}

}  // namespace

std::string SubjectCaptionText(const TFigureInfo& figure) {
  const TOverlay* subject = FirstOfType(figure, kOverlaySubject);
  if (subject == nullptr || !subject->text)
    return {};
  // The first @subject's text after ConvertFormattedText with its '&' marks removed: "Leaf &shape
  // && size" gives "Leaf shape & size", and a lone '&' at the end is dropped.
  const std::string converted = ConvertFormattedText(*subject->text, false);
  std::string out;
  for (size_t i = 0; i < converted.size(); ++i) {
    if (converted[i] == '&') {
      if (i + 1 < converted.size() && converted[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += converted[i];
  }
  return out;
}

std::string FigureCaption(FileInfoBlock& dataSet, int figureKind, int32_t subject,
                          const TFigureInfo& figure, const std::string& imagePathName) {
  const std::string text = SubjectCaptionText(figure);
  // Subject index 2 with caption "Leaf" gives "Character 3: Leaf" on a character figure.
  const std::string joined = text.empty() ? std::string() : ": " + text;
  switch (figureKind) {
    case kFigureCharacter:
      return "Character " + std::to_string(subject + 1) + joined;
    case kFigureItem: {
      // An item without a name falls back to the subject text alone, or to the image path when
      // there is none.
      if (auto name = dataSet.GetItemName(subject, 1, true))
        return *name + joined;
      return text.empty() ? imagePathName : text;
    }
    case kFigureStartup:
      return "Startup Image";
    case kFigureCharacterKeywords:
      return "Character Keywords Image";
    case kFigureTaxonKeywords:
      return "Taxon Keywords Image";
    default:
      return {};
  }
}

std::string EmptyCaption(FileInfoBlock& dataSet, int figureKind, int32_t subject, bool excluded) {
  // Subject index 2 of a character figure gives "Character 3. (NO IMAGE)"; kinds other than
  // characters and items give an empty caption.
  const std::string word = excluded ? "EXCLUDED" : "NO IMAGE";
  if (figureKind == kFigureCharacter)
    return "Character " + std::to_string(subject + 1) + ". (" + word + ")";
  if (figureKind == kFigureItem)
    return dataSet.GetItemName(subject, 0, true).value_or("") + " (" + word + ")";
  return {};
}

std::vector<TSubjectEntry> SubjectMenuEntries(const TFigureList& figures) {
  std::vector<TSubjectEntry> entries;
  // Each figure's command id is kCmFirstFigure plus its position, so a figure with neither subject
  // text nor file name is skipped without shifting the ids after it, and positions whose id passes
  // kCmLastFigure are left off the menu.
  for (size_t p = 0; p < figures.size(); ++p) {
    const TFigureInfo& f = figures[p];
    const TOverlay* subject = nullptr;
    for (const TOverlay& o : f.overlays) {
      if (o.type != kOverlaySubject)
        continue;
      // Only the first @subject names the entry; each further one shows a warning.
      if (subject == nullptr)
        subject = &o;
      else
        ShowKelvaronBox("Only one menu entry allowed per image (currently).");
    }
    TSubjectEntry entry;
    entry.id = kCmFirstFigure + static_cast<int>(p);
    if (subject != nullptr && subject->text)
      entry.text = ConvertFormattedText(*subject->text, false);
    else if (f.fileName)
      entry.text = *f.fileName;
    else
      continue;
    if (entry.id <= kCmLastFigure)
      entries.push_back(std::move(entry));
  }
  return entries;
}

// --- Navigation ---

bool SubjectPassesFilter(const std::vector<TFigureList>& lists, int32_t index, int filter) {
  if (filter == kListAll)
    return true;
  // A subject counts as illustrated when its list exists, is not empty and its first figure names
  // a file; any filter other than kListAll and kListWithFigures selects the subjects that are not
  // illustrated.
  const bool illustrated = index >= 0 && static_cast<size_t>(index) < lists.size() &&
                           !lists[static_cast<size_t>(index)].empty() &&
                           lists[static_cast<size_t>(index)].front().fileName.has_value();
  return filter == kListWithFigures ? illustrated : !illustrated;
}

int32_t FindSubject(const std::vector<TFigureList>& lists, int32_t count, int32_t from,
                    bool forward, int filter) {
  // Both directions exclude |from| itself; searching backward from beyond |count| starts at count
  // - 1. No match gives -1.
  if (forward) {
    for (int32_t i = from + 1; i < count; ++i)
      if (SubjectPassesFilter(lists, i, filter))
        return i;
  } else {
    for (int32_t i = std::min(from, count) - 1; i >= 0; --i)
      if (SubjectPassesFilter(lists, i, filter))
        return i;
  }
  return -1;
}

const std::vector<TFigureList>* SubjectLists(const FileInfoBlock& dataSet, int figureKind) {
  if (figureKind == kFigureCharacter)
    return &dataSet.charFigures;
  if (figureKind == kFigureItem)
    return &dataSet.itemFigures;
  return nullptr;
}

int32_t SubjectCount(const FileInfoBlock& dataSet, int figureKind) {
  if (figureKind == kFigureCharacter)
    return dataSet.charCount;
  if (figureKind == kFigureItem)
    return dataSet.itemCount;
  return 0;
}

bool IsExcludedCharacter(const FileInfoBlock& dataSet, int figureKind, int32_t subject) {
  // An empty map excludes nothing; a negative entry marks an excluded character.
  return figureKind == kFigureCharacter && !dataSet.charMap.empty() && subject >= 0 &&
         static_cast<size_t>(subject) < dataSet.charMap.size() &&
         dataSet.charMap[static_cast<size_t>(subject)] < 0;
}

// --- The window's figures ---

TFigureSet::TFigureSet(FileInfoBlock* dataSet, TFigureList figures, int figureKind, int32_t subject,
                       int startFigure)
    : dataSet_(dataSet), figures_(std::move(figures)), kind_(figureKind), subject_(subject) {
  // The start figure is clamped into the list, so 5 in a list of 3 becomes 2; an empty list leaves
  // the current index as initialised.
  if (!figures_.empty())
    current_ = std::clamp(startFigure, 0, static_cast<int>(figures_.size()) - 1);
}

TFigureInfo* TFigureSet::Current() {
  return current_ >= 0 ? &figures_[static_cast<size_t>(current_)] : nullptr;
}

const TFigureInfo* TFigureSet::Current() const {
  return current_ >= 0 ? &figures_[static_cast<size_t>(current_)] : nullptr;
}

bool TFigureSet::SetChanged(bool changed) {
  // Returns the flag as it was before this call.
  const bool was = changed_;
  changed_ = changed;
  return was;
}

bool TFigureSet::HasNextFigure() const {
  return current_ >= 0 && static_cast<size_t>(current_) + 1 < figures_.size();
}

bool TFigureSet::HasPreviousFigure() const {
  return current_ > 0;
}

bool TFigureSet::StepFigure(bool forward) {
  // Stepping stops at either end and returns false there, without wrapping.
  if (forward ? !HasNextFigure() : !HasPreviousFigure())
    return false;
  current_ += forward ? 1 : -1;
  return true;
}

bool TFigureSet::GoToFigure(int number) {
  if (number < 0 || static_cast<size_t>(number) >= figures_.size())
    return false;
  current_ = number;
  return true;
}

void TFigureSet::StoreFigures() {
  // Writes back only when changed. For characters and items the subject's slot is replaced, and
  // the per-subject lists grow as needed. A subject outside the data set's count is not stored,
  // but the figures are still counted and the kind is still marked changed.
  if (!changed_)
    return;
  FileInfoBlock& data = *dataSet_;
  if (kind_ == kFigureCharacter || kind_ == kFigureItem) {
    auto& lists = kind_ == kFigureCharacter ? data.charFigures : data.itemFigures;
    if (subject_ >= 0 && subject_ < SubjectCount(data, kind_)) {
      if (lists.size() <= static_cast<size_t>(subject_))
        lists.resize(static_cast<size_t>(subject_) + 1);
      lists[static_cast<size_t>(subject_)] = figures_;
    }
    // Counted again: adjusting for the old and the new list drifts when
    // either of them was empty.
    data.CountFigures();
  } else if (TFigureList* list = data.FigureListOfKind(kind_)) {
    *list = figures_;
  }
  // Kinds below kDirectiveKindCount also set the data set's changed flag of that kind.
  if (kind_ >= 0 && kind_ < kDirectiveKindCount)
    data.changed[static_cast<size_t>(kind_)] = true;
  changed_ = false;
}

void TFigureSet::MoveToSubject(int32_t subject) {
  TFigureList next;
  // The next subject's figures are copied before the current ones are stored. A list in which no
  // figure names a file loads as empty, leaving no current figure.
  if (const auto* lists = SubjectLists(*dataSet_, kind_)) {
    if (subject >= 0 && static_cast<size_t>(subject) < lists->size()) {
      const TFigureList& l = (*lists)[static_cast<size_t>(subject)];
      if (std::any_of(l.begin(), l.end(), [](const TFigureInfo& f) { return f.fileName; }))
        next = l;
    }
  }
  StoreFigures();
  subject_ = subject;
  figures_ = std::move(next);
  current_ = figures_.empty() ? -1 : 0;
}

TOverlay* TFigureSet::FindOverlay(int32_t id) {
  TFigureInfo* f = Current();
  // Id 0 never matches.
  if (f == nullptr || id == 0)
    return nullptr;
  for (TOverlay& o : f->overlays) {
    if (o.id == id)
      return &o;
  }
  return nullptr;
}

TOverlay* TFigureSet::FindHotspotOwner(int32_t linkId) {
  TFigureInfo* f = Current();
  if (f == nullptr || linkId == 0)
    return nullptr;
  for (TOverlay& o : f->overlays) {
    // Box 0 is the overlay's own place, so only boxes from index 1 are searched.
    for (size_t k = 1; k < o.boxes.size(); ++k) {
      if (o.boxes[k].linkId == linkId)
        return &o;
    }
  }
  return nullptr;
}

void TFigureSet::InsertFigure(TFigureInfo figure, bool before) {
  // With no current figure the list is replaced by the new figure alone. Inserting before keeps
  // the index, which then points at the new figure. Inserting after replaces a current entry that
  // names no file, and otherwise adds the figure behind it and moves to it.
  if (current_ < 0) {
    figures_.clear();
    figures_.push_back(std::move(figure));
    current_ = 0;
  } else if (before) {
    figures_.insert(figures_.begin() + current_, std::move(figure));
  } else if (!figures_[static_cast<size_t>(current_)].fileName) {
    figures_[static_cast<size_t>(current_)] = std::move(figure);
  } else {
    figures_.insert(figures_.begin() + current_ + 1, std::move(figure));
    ++current_;
  }
  changed_ = true;
}

std::optional<TFigureInfo> TFigureSet::CutFigure() {
  if (current_ < 0)
    return std::nullopt;
  // After the cut the index points at the figure that followed, or at the new last one when the
  // last was cut, or at none when the list is empty.
  TFigureInfo cut = std::move(figures_[static_cast<size_t>(current_)]);
  figures_.erase(figures_.begin() + current_);
  if (figures_.empty())
    current_ = -1;
  else if (static_cast<size_t>(current_) >= figures_.size())
    current_ = static_cast<int>(figures_.size()) - 1;
  changed_ = true;
  return cut;
}

std::optional<std::string> TFigureSet::GetText(int32_t type) const {
  const TFigureInfo* f = Current();
  if (f == nullptr)
    return std::nullopt;
  const TOverlay* o = FirstOfType(*f, type);
  // Only the first overlay of |type| is read; if it has no text, none is returned.
  return o != nullptr ? o->text : std::nullopt;
}

bool TFigureSet::SetText(int32_t type, const std::optional<std::string>& text) {
  TFigureInfo* f = Current();
  if (f == nullptr)
    return false;
  auto it = std::find_if(f->overlays.begin(), f->overlays.end(),
                         [type](const TOverlay& o) { return o.type == type; });
  // A non-empty text is set on the first overlay of |type|, and a new overlay goes to the head of
  // the list when none exists. A null or empty text removes that first overlay. The figure counts
  // as changed either way.
  if (text && !text->empty()) {
    if (it == f->overlays.end()) {
      TOverlay o;
      o.type = type;
      it = f->overlays.insert(f->overlays.begin(), std::move(o));
    }
    it->text = *text;
  } else if (it != f->overlays.end()) {
    f->overlays.erase(it);
  }
  changed_ = true;
  return true;
}

TOverlay* NextEditableOverlay(TFigureInfo& figure, const TOverlay* after) {
  size_t i = 0;
  if (after != nullptr) {
    while (i < figure.overlays.size() && &figure.overlays[i] != after)
      ++i;
    ++i;
  }
  for (; i < figure.overlays.size(); ++i) {
    const int32_t t = figure.overlays[i].type;
    // Editable types are those from kOverlayText to kOverlayEnter and from kOverlayHeading to
    // kOverlayImageNotes in the type enumeration; an |after| not in the list gives null.
    if ((t >= kOverlayText && t <= kOverlayEnter) ||
        (t >= kOverlayHeading && t <= kOverlayImageNotes))
      return &figure.overlays[i];
  }
  return nullptr;
}

// --- Inserting and deleting overlays ---

bool HasHotspotBoxes(const TFigureInfo& figure) {
  // The second box of @units holds derived marks, not a hotspot.
  return std::any_of(figure.overlays.begin(), figure.overlays.end(), [](const TOverlay& o) {
    return o.boxes.size() > 1 &&
           (o.type == kOverlayState || o.type == kOverlayValue || o.type == kOverlayKeyword);
  });
}

TInsertResult InsertOverlay(TFigureSet& set, std::unique_ptr<TOverlay>& overlay, bool before,
                            bool keepAnchor, const TSelection& selection, TCheckContext& context) {
  TInsertResult result;
  TFigureInfo* figure = set.Current();
  // On any refusal the result keeps its defaults and |overlay| stays with the caller.
  if (!overlay || figure == nullptr)
    return result;
  const int32_t type = overlay->type;
  // @subject and @sound are stored as the figure's texts through SetText, not placed as boxes; the
  // overlay is consumed.
  if (type == kOverlaySubject || type == kOverlaySound) {
    set.SetText(type, overlay->text);
    overlay.reset();
    result.kind = type == kOverlaySubject ? TInsertResult::kSubject : TInsertResult::kSound;
    return result;
  }
  auto& list = figure->overlays;
  if (list.empty())
    before = false;
  // The anchor: the selection (a hotspot's owner) or the first overlay; or
  // the first or last overlay.
  size_t anchor = 0;
  // A hotspot always anchors on the selected overlay; other types do unless |keepAnchor| is set or
  // nothing is selected. A selection id not found leaves the anchor on the first overlay. Without
  // a selection the anchor is the first overlay when inserting before and the last when inserting
  // after.
  const bool bySelection = type == kOverlayPlacing || (selection.overlayId != 0 && !keepAnchor);
  if (bySelection) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].id != 0 && list[i].id == selection.overlayId) {
        anchor = i;
        break;
      }
    }
  } else if (!before && !list.empty()) {
    anchor = list.size() - 1;
  }

  if (type == kOverlayPlacing) {
    if (list.empty())
      return result;
    TOverlay& owner = list[anchor];
    if (owner.type != kOverlayState && owner.type != kOverlayValue &&
        owner.type != kOverlayKeyword) {
      return result;
    }
    // Tells whether the figure had no hotspot box before this one.
    result.firstHotspot = !HasHotspotBoxes(*figure);
    TBox box = overlay->box();
    box.flags |= kBoxHotspot;
    // The counter is incremented first, and its new value becomes the box's link id.
    box.linkId = ++set.IdCounter();
    // By default the hotspot goes first among the owner's hotspots (before) or last. A selected
    // hotspot of the same owner puts it just before or after that one, and its link id is returned
    // as |beside|.
    size_t at = before ? 1 : owner.boxes.size();
    if (selection.hotspotLinkId != 0 && !keepAnchor) {
      for (size_t k = 1; k < owner.boxes.size(); ++k) {
        if (owner.boxes[k].linkId == selection.hotspotLinkId) {
          at = before ? k : k + 1;
          result.beside = selection.hotspotLinkId;
          break;
        }
      }
    }
    owner.boxes.insert(owner.boxes.begin() + static_cast<std::ptrdiff_t>(at), box);
    result.kind = TInsertResult::kHotspot;
    result.overlayId = owner.id;
    result.linkId = box.linkId;
    result.before = before;
    overlay.reset();
    set.SetChanged(true);
    return result;
  }

  // The saved list lets a failed check restore the list. CheckOverlays runs without |remove| but
  // may still fill places, sizes and types, and the restore undoes those changes too.
  const std::vector<TOverlay> saved = list;
  size_t at = list.empty() ? 0 : (before ? anchor : anchor + 1);
  // The list gets a copy with id 0; |overlay| itself is released only on success.
  TOverlay added = *overlay;
  added.id = 0;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
  if (!CheckOverlays(list, false, context)) {
    list = saved;
    return result;
  }
  overlay.reset();
  result.kind = TInsertResult::kOverlay;
  // |index| is the new overlay's position in the list.
  result.index = static_cast<int>(at);
  set.SetChanged(true);
  return result;
}

std::unique_ptr<TOverlay> RemoveHotspotBox(TFigureInfo& figure, int32_t linkId, int32_t& ownerId) {
  // Searches the hotspot boxes of every overlay for |linkId|; 0 matches nothing. The box is
  // removed in any case and its owner's id returned through |ownerId|. Only a box flagged as a
  // hotspot comes back, as an overlay of type -2 with the box's place, shape and flags, ready to
  // insert again; its link id is not kept.
  ownerId = 0;
  for (TOverlay& o : figure.overlays) {
    for (size_t k = 1; k < o.boxes.size(); ++k) {
      if (o.boxes[k].linkId != linkId || linkId == 0)
        continue;
      const TBox box = o.boxes[k];
      o.boxes.erase(o.boxes.begin() + static_cast<std::ptrdiff_t>(k));
      ownerId = o.id;
      if (!(box.flags & kBoxHotspot))
        return nullptr;
      auto placing = std::make_unique<TOverlay>(kOverlayPlacing, box.x, box.y, box.w, box.h, 0, 0);
      placing->box().shape = box.shape;
      placing->box().flags = box.flags;
      return placing;
    }
  }
  return nullptr;
}

std::unique_ptr<TOverlay> RemoveOverlay(TFigureInfo& figure, const TOverlay* overlay) {
  auto& list = figure.overlays;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const TOverlay& o) { return &o == overlay; });
  if (it == list.end())
    return nullptr;
  // The overlay is found by address, not by id, and moved out before it leaves the list.
  auto removed = std::make_unique<TOverlay>(std::move(*it));
  list.erase(it);
  if (removed->type == kOverlayEnter) {
    // The @units places taken from the entry box are kept as stored.
    for (TOverlay& o : list) {
      if (o.type == kOverlayUnits)
        o.boxes.resize(1);
    }
  }
  return removed;
}

TModifyExtra ModifyExtra(FileInfoBlock& dataSet, int figureKind, int32_t subject,
                         const TFigureInfo& figure, const TOverlay& overlay) {
  TModifyExtra extra;
  // Only character figures have a state count; other kinds use 0.
  const int32_t states = figureKind == kFigureCharacter ? dataSet.GetStateCount(subject) : 0;
  switch (overlay.type) {
    case kOverlayState:
      extra.value = states;
      break;
    // For @units, bit 2 tells that the figure has an entry box. It then falls through so that, as
    // for @value, bit 1 tells that the character has no states: @units with an entry box on a
    // character with no states gives 3.
    case kOverlayUnits:
      if (FirstOfType(figure, kOverlayEnter) != nullptr)
        extra.value |= 2;
      [[fallthrough]];
    case kOverlayValue:
      if (states == 0)
        extra.value |= 1;
      break;
    case kOverlayKeyword:
      // @keyword gets the data set's keyword-set names for the figure's kind; other kinds leave
      // the pointer null.
      if (figureKind == kFigureCharacterKeywords)
        extra.keywords = &dataSet.charKeywordSets;
      else if (figureKind == kFigureTaxonKeywords)
        extra.keywords = &dataSet.taxonKeywordSets;
      break;
    default:
      break;
  }
  return extra;
}

// --- Push buttons ---

std::vector<int32_t> AlignButtons(TFigureInfo& figure, int figureKind, int alignment, int32_t wU,
                                  int32_t hU, bool keepSpacing) {
  // Lines up the OK, Cancel and notes buttons, taking the first of each kind. The notes button is
  // @notes on a character figure and @imagenotes on other figures. Alignment 1 puts them in a
  // column and 2 in a row; another alignment, or fewer than two buttons, moves nothing. Returns
  // the ids of the moved buttons in that order.
  if (alignment != 1 && alignment != 2)
    return {};
  const int32_t third = figureKind == kFigureCharacter ? kOverlayNotes : kOverlayImageNotes;
  std::vector<TOverlay*> buttons;
  for (int32_t type :
       {static_cast<int32_t>(kOverlayOk), static_cast<int32_t>(kOverlayCancel), third}) {
    for (TOverlay& o : figure.overlays) {
      if (o.type == type) {
        buttons.push_back(&o);
        break;
      }
    }
  }
  const auto n = static_cast<int32_t>(buttons.size());
  if (n < 2)
    return {};
  int64_t sumX = 0;
  int64_t sumY = 0;
  int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (const TOverlay* b : buttons) {
    sumX += b->box().x;
    sumY += b->box().y;
    minX = std::min(minX, b->box().x);
    maxX = std::max(maxX, b->box().x);
    minY = std::min(minY, b->box().y);
    maxY = std::max(maxY, b->box().y);
  }
  // With three buttons one is added to each sum before dividing, so 100 + 101 + 101 averages to
  // 101 instead of 100.
  if (n == 3) {
    ++sumX;
    ++sumY;
  }
  const auto ax = static_cast<int32_t>(sumX / n);
  const auto ay = static_cast<int32_t>(sumY / n);
  auto clamp = [](int32_t v, int32_t low, int32_t high) {
    return std::max(std::min(v, high), low);
  };
  // Along the axis: start and step; across it the average.
  const bool horizontal = alignment == 2;
  const int32_t size = horizontal ? wU : hU;
  // Across the axis every button takes the average, clamped so the button stays inside 0..1000
  // units.
  const int32_t across = horizontal ? clamp(ay, 0, 1000 - hU) : clamp(ax, 0, 1000 - wU);
  const int32_t low = clamp(horizontal ? minX : minY, 0, 1000 - size);
  const int32_t high = clamp(horizontal ? maxX : maxY, 0, 1000 - size);
  int32_t start = low;
  // Along the axis the buttons keep their span: two go at the lowest and highest positions, three
  // at the lowest, the middle and near the highest.
  int32_t step = n == 3 ? (high - low + 1) / 2 : high - low;
  // With |keepSpacing| the buttons are spread out when the step is smaller than a button. Three
  // horizontal buttons 100 units wide at x 400, 420 and 450 give a step of 25, so the start moves
  // back to 300 and the step becomes min(100, (1000 - 100 - 300) / 2) = 100. That places them at
  // 300, 400 and 500.
  if (step < size && keepSpacing) {
    start = std::max(start - (n - 1) * size / 2, 0);
    step = std::min(size, (1000 - size - start) / (n - 1));
  }
  std::vector<int32_t> moved;
  for (int32_t k = 0; k < n; ++k) {
    TBox& box = buttons[static_cast<size_t>(k)]->box();
    const int32_t along = start + k * step;
    box.x = horizontal ? along : across;
    box.y = horizontal ? across : along;
    moved.push_back(buttons[static_cast<size_t>(k)]->id);
  }
  return moved;
}

}  // namespace kelvarn
