/*
 * Decides enablement and check marks for menu ids from a plain TCommandSnapshot. Three place rules
 * on the edit window sit beneath everything: F (a window not on an excluded character), A (F plus
 * a shown figure) and B (a figure with a current overlay). Insert and paste commands add a type
 * rule that reads the figure kind, the character's type and states, and the overlay types already
 * present. CommandState checks id ranges first (save, save as, emulated sizes, insert entries) and
 * then a switch. DescribeDataSet and DescribeEditWindow fill the snapshot the main window passes
 * in.
 */
#include "annotator/core/command_rules.h"

#include <algorithm>
#include <cstdlib>

#include "annotator/core/directives_parser.h"
#include "annotator/core/figure_rules.h"
#include "annotator/core/insert_rules.h"

namespace kelvarn {

namespace {

bool HasOverlayOfType(const TEditWindowFacts& w, int32_t type) {
  return std::find(w.overlayTypes.begin(), w.overlayTypes.end(), type) != w.overlayTypes.end();
}

bool IsNumericType(int32_t characterType) {
  // Codes 3 and 4 count as numeric in either sign; the tests use -3 as numeric.
  const int32_t magnitude = std::abs(characterType);
  return magnitude == 3 || magnitude == 4;
}

// Rule F: an edit window that does not show an excluded character.
bool RuleF(const TCommandSnapshot& s) {
  return s.editWindow && !s.editWindow->excluded;
}

// Rule A: rule F, and the window shows a figure.
bool RuleA(const TCommandSnapshot& s) {
  return RuleF(s) && s.editWindow->showsFigure;
}

// Rule B: an edit window showing a figure with a current overlay (excluded
// or not).
bool RuleB(const TCommandSnapshot& s) {
  // Rule B does not check the excluded flag, so a selection on an excluded character's figure
  // still enables the overlay commands.
  return s.editWindow && s.editWindow->showsFigure && s.editWindow->hasCurrentOverlay;
}

// Feature plus all states stays enabled while something it would add is missing. The figure must
// be a character's, with states or a numeric type. Then any of these enables it: no overlays, no
// @feature, a free state, no @ok or @cancel, or notes without @notes. For a numeric type, a
// missing @enter or, with states, a missing @units also enables it. Example: type 4 with one state
// and everything but @units gives true; adding @units gives false.
bool FeatureAllStatesRule(const TEditWindowFacts& w) {
  const bool numeric = IsNumericType(w.characterType);
  if (w.figureKind != kFigureCharacter || (w.stateCount <= 0 && !numeric))
    return false;
  if (w.overlayTypes.empty())
    return true;
  if (!HasOverlayOfType(w, kOverlayFeature) || w.freeState || !HasOverlayOfType(w, kOverlayOk) ||
      !HasOverlayOfType(w, kOverlayCancel) || (w.hasNotes && !HasOverlayOfType(w, kOverlayNotes)))
    return true;
  return numeric && (!HasOverlayOfType(w, kOverlayEnter) ||
                     (w.stateCount > 0 && !HasOverlayOfType(w, kOverlayUnits)));
}

// The type rule of an insert command on the window's figure.
bool TypeRule(TInsertCommand command, const TEditWindowFacts& w) {
  const int kind = w.figureKind;
  const bool numeric = IsNumericType(w.characterType);
  switch (command) {
    case TInsertCommand::kText:
      return true;
    case TInsertCommand::kItem:
      return kind == kFigureItem;
    case TInsertCommand::kFeature:
      return kind == kFigureCharacter && !HasOverlayOfType(w, kOverlayFeature);
    case TInsertCommand::kFeatureAllStates:
      return FeatureAllStatesRule(w);
    case TInsertCommand::kState:
      return kind == kFigureCharacter && w.freeState;
    case TInsertCommand::kValue:
      return kind == kFigureCharacter && numeric;
    case TInsertCommand::kHotspot:
      // A hotspot attaches to the selected overlay (a hotspot's owner), so it needs a state, value
      // or keyword overlay to be current.
      return (kind == kFigureCharacter || kind == kFigureCharacterKeywords ||
              kind == kFigureTaxonKeywords) &&
             (w.currentOverlayType == kOverlayState || w.currentOverlayType == kOverlayValue ||
              w.currentOverlayType == kOverlayKeyword);
    case TInsertCommand::kEnter:
      // Only the type code is checked, not an @enter already present or the figure kind.
      // Non-character windows carry type 0, so they never pass.
      return std::abs(w.characterType) > 2;
    case TInsertCommand::kUnits:
      return kind == kFigureCharacter && numeric && w.stateCount > 0;
    case TInsertCommand::kHeading:
      return kind == kFigureStartup;
    case TInsertCommand::kKeyword:
      return kind == kFigureCharacterKeywords || kind == kFigureTaxonKeywords;
    case TInsertCommand::kOk:
      return !HasOverlayOfType(w, kOverlayOk);
    case TInsertCommand::kCancel:
      return !HasOverlayOfType(w, kOverlayCancel);
    case TInsertCommand::kNotes:
      return kind == kFigureCharacter && w.hasNotes && !HasOverlayOfType(w, kOverlayNotes);
    case TInsertCommand::kImageNotes:
      // Image notes go on any figure other than a character's, and only once.
      return kind != kFigureCharacter && !HasOverlayOfType(w, kOverlayImageNotes);
  }
  // Reached only for a value outside the enumerators.
  return false;
}

bool InsertEnabled(const TCommandSnapshot& s, TInsertCommand command, bool below) {
  const bool hotspot = command == TInsertCommand::kHotspot;
  // Inserting below needs a current overlay to insert under (rule B); inserting above only needs a
  // figure (rule A). A hotspot needs a selection either way.
  const bool place = (below || hotspot) ? RuleB(s) : RuleA(s);
  return place && TypeRule(command, *s.editWindow);
}

bool PasteOverlayEnabled(const TCommandSnapshot& s, bool below) {
  // An empty overlay clipboard greys both paste commands before any rule is looked at.
  if (!s.clipboardOverlayType || !(below ? RuleB(s) : RuleA(s)))
    return false;
  // InsertCommandOfType is given the direction, so one clipboard type can lead to different type
  // rules above and below. The tests' image notes paste above on a character figure but not below.
  const TInsertCommand command = InsertCommandOfType(*s.clipboardOverlayType, below);
  // For pasting above, rule A was enough so far; a hotspot also needs rule B.
  if (command == TInsertCommand::kHotspot && !RuleB(s))
    return false;
  return TypeRule(command, *s.editWindow);
}

bool AnyFigureKind(const TCommandSnapshot& s) {
  // The loop stops before the overlay fonts kind, so fonts alone do not enable "Save a Directive
  // &As...".
  for (int kind = kKindCharacterImages; kind <= kKindTaxonKeywordImages; ++kind) {
    if (s.kindHasContent[static_cast<size_t>(kind)])
      return true;
  }
  return false;
}

TCommandState Enabled(bool enabled) {
  return TCommandState{enabled, false};
}

}  // namespace

TCommandState CommandState(int id, const TCommandSnapshot& s) {
  const bool bothOpen = s.charsOpen && s.itemsOpen;
  if (id >= kCmSaveDirective && id < kCmSaveDirective + kDirectiveKindCount)
    return Enabled(s.kindHasContent[static_cast<size_t>(id - kCmSaveDirective)]);
  if (id >= kCmSaveDirectiveAs && id < kCmSaveDirectiveAs + kDirectiveKindCount)
    return Enabled(s.kindHasContent[static_cast<size_t>(id - kCmSaveDirectiveAs)]);
  // A preset is enabled when the screen is at least its width and checked when the emulated size
  // equals it exactly. On an 800-wide screen, 640 and 800 are enabled and 1024 is grey.
  if (id >= kCmEmulateFirst && id < kCmEmulateFirst + static_cast<int>(kEmulatedSizes.size())) {
    const TScreenSize size = kEmulatedSizes[static_cast<size_t>(id - kCmEmulateFirst)];
    return TCommandState{s.screenWidth >= size.width,
                         s.emulated.width == size.width && s.emulated.height == size.height};
  }
  // The insert entries of both popups are decoded here before the switch; the popups themselves
  // are handled below by their own ids.
  if (std::optional<TInsertCommandId> insert = InsertCommandOf(id))
    return Enabled(InsertEnabled(s, insert->command, insert->before));
  switch (id) {
    case kCmNewDirectives:
    case kCmOpenDirectives:
    case kCmSetImagePath:
    case kCmIllustrateStartup:
    case kCmIllustrateCharacterKeywords:
    case kCmIllustrateTaxonKeywords:
      return Enabled(bothOpen);
    case kCmSaveAll:
    case kCmSaveDirectivePopup:
      return Enabled(s.locationKnown);
    case kCmSaveDirectiveAsPopup:
      return Enabled(AnyFigureKind(s));
    case kCmIllustrateCharacter:
      return Enabled(s.readWithoutError[0]);
    case kCmIllustrateItem:
      return Enabled(s.readWithoutError[1]);
    // This entry is always enabled and is checked only when the emulated size matches no preset,
    // e.g. 640 x 400.
    case kCmOtherResolution: {
      bool preset = false;
      for (const TScreenSize& size : kEmulatedSizes)
        preset = preset || (s.emulated.width == size.width && s.emulated.height == size.height);
      return TCommandState{true, !preset};
    }
    case kCmInsertImageAfter:
      return Enabled(RuleF(s));
    case kCmPasteFigureAfter:
      return Enabled(RuleF(s) && s.figureOnClipboard);
    case kCmPasteFigureBefore:
      return Enabled(RuleA(s) && s.figureOnClipboard);
    case kCmInsertImageBefore:
    case kCmSubstitute:
    case kCmSubjectText:
    case kCmSound:
    case kCmCutFigure:
    case kCmCopyFigure:
    case kCmClearFigure:
    case kCmInsertAbovePopup:
      return Enabled(RuleA(s));
    case kCmInsertBelowPopup:
    case kCmModifyProperties:
    case kCmCutOverlay:
    case kCmCopyOverlay:
    case kCmClearOverlay:
      return Enabled(RuleB(s));
    case kCmPasteAbove:
      return Enabled(PasteOverlayEnabled(s, false));
    case kCmPasteBelow:
      return Enabled(PasteOverlayEnabled(s, true));
    case kCmClearAllOverlays:
      // Rule A holds only with an edit window, so the dereference follows it in the && chain.
      return Enabled(RuleA(s) && s.editWindow->editableOverlay);
    case kCmAlignVertically:
      return TCommandState{true, s.buttonAlignment == 1};
    case kCmAlignHorizontally:
      return TCommandState{true, s.buttonAlignment == 2};
    case kCmDontAlign:
      return TCommandState{true, s.buttonAlignment == 0};
    default:
      // "Ne&w Data Set...", "E&xit", "B&rowse...", the fonts, "&Default
      // Properties...", "&About KELVARON..." and ids of other menus.
      return TCommandState{};
  }
}

void DescribeDataSet(TCommandSnapshot& s, const FileInfoBlock& ds, const TParse& parser) {
  s.charsOpen = ds.charsOpen;
  s.itemsOpen = ds.itemsOpen;
  // Known as soon as any of the directive kinds has a file name.
  s.locationKnown = false;
  for (int kind = 0; kind < kDirectiveKindCount; ++kind)
    s.locationKnown = s.locationKnown || parser.Location(kind).fileName.has_value();
  // Counted from the lists themselves, so that a count that drifted from
  // them cannot grey a save command.
  auto anyList = [](const std::vector<TFigureList>& lists) {
    return std::any_of(lists.begin(), lists.end(),
                       [](const TFigureList& list) { return !list.empty(); });
  };
  s.kindHasContent[kKindCharacterImages] = anyList(ds.charFigures);
  s.kindHasContent[kKindTaxonImages] = anyList(ds.itemFigures);
  // The startup and keyword figure sets are single vectors, so any entry counts as content.
  s.kindHasContent[kKindStartupImages] = !ds.startupFigures.empty();
  s.kindHasContent[kKindCharacterKeywordImages] = !ds.charKeywordFigures.empty();
  s.kindHasContent[kKindTaxonKeywordImages] = !ds.taxonKeywordFigures.empty();
  // Fonts count when any slot holds a value.
  s.kindHasContent[kKindOverlayFonts] =
      std::any_of(ds.fonts.begin(), ds.fonts.end(), [](const auto& f) { return f.has_value(); });
  // Only the character and taxon image directives feed the two "&Illustrate" commands.
  s.readWithoutError[0] = parser.Location(kKindCharacterImages).errorState == 0;
  s.readWithoutError[1] = parser.Location(kKindTaxonImages).errorState == 0;
}

TEditWindowFacts DescribeEditWindow(FileInfoBlock& ds, int figureKind, int32_t index,
                                    TFigureInfo* figure, bool excluded, bool hasSelection,
                                    const TOverlay* current, bool hasNotes) {
  TEditWindowFacts w;
  w.figureKind = figureKind;
  w.excluded = excluded;
  // A figure without a file name counts as no figure for rule A.
  w.showsFigure = figure != nullptr && figure->fileName.has_value();
  w.hasCurrentOverlay = hasSelection;
  w.currentOverlayType = current != nullptr ? current->type : kOverlayNone;
  // Notes are taken only for character figures; the tests pass true for an item figure and get
  // false.
  w.hasNotes = figureKind == kFigureCharacter && hasNotes;
  if (figure != nullptr) {
    for (const TOverlay& o : figure->overlays)
      w.overlayTypes.push_back(o.type);
    // The search starts from null, so any editable overlay in the figure enables "Clear &All".
    w.editableOverlay = NextEditableOverlay(*figure, nullptr) != nullptr;
  }
  // Only a character figure has a character: the index of the other kinds
  // names an item or nothing.
  if (figureKind == kFigureCharacter) {
    w.characterType = ds.GetCharacterType(index);
    w.stateCount = ds.GetStateCount(index);
    w.freeState = NextFreeState(ds, figureKind, index, figure, 0, true) > 0;
  }
  return w;
}

}  // namespace kelvarn
