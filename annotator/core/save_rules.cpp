/*
 * Runs the save commands for the image directives over the TSaveHost interface and the data set's
 * parser. SaveAll calls SaveDirective for each changed kind, and SaveDirective either rewrites the
 * directive in its recorded file or falls back to SaveDirectiveAs. SaveDirectiveAs asks for a
 * file; when that file exists, WriteInto scans it into a separate TParse, asks the host how to
 * proceed, and then appends, overwrites or hands over to ReplaceIn. The saver shares the data
 * set's changed flags with the rest of the program, and it records in writtenInSaveAll_ and
 * lastTarget_ which files the current Save All has written.
 */
#include "annotator/core/save_rules.h"

#include <algorithm>
#include <filesystem>

#include "annotator/core/local_path.h"
#include "annotator/core/target_file.h"
#include "platform/prompt.h"
#include "util/file_util.h"

namespace kelvarn {

namespace {

// The parser's record of the file `loc` names still describes that file.
bool LocationIsCurrent(const TDirectiveLoc& loc) {
  if (!loc.fileName)
    return false;
  auto stamp = StampOf(*loc.fileName);
  // Size and nanosecond modification time must both match what was recorded when the file was
  // parsed.
  return stamp && stamp->size == loc.fileSize && stamp->mtimeNs == loc.fileMtimeNs;
}

// Reads the places of the image directives in `file` into `scanned`,
// skipping their bodies. False when the file cannot be opened.
bool ScanDirectivePlaces(const std::string& file, TParse& scanned) {
  if (!scanned.Open(file))
    return false;
  for (;;) {
    const int code = scanned.NextDirective(kModeDirectives);
    if (code == -1)
      break;
    // The directive codes from kDirCharacterImages through kDirOverlayFonts map to kind indexes by
    // offset; their bodies are skipped so that only their places are recorded.
    if (code >= kDirCharacterImages && code <= kDirOverlayFonts)
      scanned.SkipDirective(code - kDirCharacterImages);
  }
  scanned.CloseAll();
  return true;
}

}  // namespace

const char* DefaultDirectiveFileName(int kind) {
  switch (kind) {
    case kKindCharacterImages:
      return "cimages";
    case kKindTaxonImages:
      return "timages";
    default:
      return "kimages";
  }
}

std::string SaveDirectiveAsTitle(int kind) {
  return std::string("Save ") + DirectiveName(kind) + " Directive As";
}

TKindFlags KindsWithContent(const FileInfoBlock& ds) {
  auto anyList = [](const std::vector<TFigureList>& lists) {
    return std::any_of(lists.begin(), lists.end(), [](const TFigureList& l) { return !l.empty(); });
  };
  TKindFlags kinds{};
  kinds[kKindCharacterImages] = anyList(ds.charFigures);
  kinds[kKindTaxonImages] = anyList(ds.itemFigures);
  kinds[kKindStartupImages] = !ds.startupFigures.empty();
  kinds[kKindCharacterKeywordImages] = !ds.charKeywordFigures.empty();
  kinds[kKindTaxonKeywordImages] = !ds.taxonKeywordFigures.empty();
  kinds[kKindOverlayFonts] =
      std::any_of(ds.fonts.begin(), ds.fonts.end(), [](const auto& f) { return f.has_value(); });
  return kinds;
}

bool AnyFigureContent(const TKindFlags& kinds) {
  // Only indexes below kKindOverlayFonts are counted, so a data set that holds fonts alone answers
  // false.
  return std::any_of(kinds.begin(), kinds.begin() + kKindOverlayFonts, [](bool b) { return b; });
}

bool SameFileName(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty())
    return false;
  namespace fs = std::filesystem;
  // First compares the two names as normalized absolute paths, which needs neither file to exist;
  // otherwise it asks whether both names refer to one existing file.
  if (fs::path(AbsolutePath(a)).lexically_normal() == fs::path(AbsolutePath(b)).lexically_normal())
    return true;
  return nivra::IsSameFile(a, b);
}

TFileExistsInputs FileExistsInputs(int kind, const TParse& current, const TParse& scanned) {
  TFileExistsInputs in;
  in.directiveExists = scanned.Location(kind).fileName.has_value();
  for (int k = 0; k < kDirectiveKindCount; ++k) {
    if (k == kind)
      continue;
    const auto& mine = current.Location(k).fileName;
    const auto& there = scanned.Location(k).fileName;
    // This is set when some other kind that the data set read from a file is also present in the
    // chosen file and both names refer to the same file, so writing would affect a directive
    // already in use.
    if (mine && there && SameFileName(*mine, *there))
      in.othersInUse = true;
  }
  return in;
}

TFileExistsLayout FileExistsLayout(const TFileExistsInputs& inputs) {
  TFileExistsLayout l;
  // If both inputs are true, Replace is shown, Append is hidden and Overwrite is disabled.
  if (inputs.othersInUse) {
    l.overwriteEnabled = false;
    l.overwriteTextShown = false;
    l.inUseTextShown = true;
  }
  if (inputs.directiveExists) {
    l.existsTextShown = true;
    l.appendShown = false;
    l.replaceShown = true;
  }
  return l;
}

TDirectiveSaver::TDirectiveSaver(FileInfoBlock& ds, TParse& parser, TTextHeightProvider& heights,
                                 TSaveHost& host)
    : ds_(ds), parser_(parser), heights_(heights), host_(host) {}

bool TDirectiveSaver::CanCloseData() {
  // Figures held in open windows are stored first, so the changed flags include their edits.
  host_.StoreAllFigures();
  if (std::none_of(ds_.changed.begin(), ds_.changed.end(), [](bool b) { return b; }))
    return true;
  switch (nivra::AskUser("Data has been changed but not saved. Do you want to save it now?",
                         "Data changed", nivra::PromptButtons::kYesNoCancel,
                         nivra::PromptIcon::kQuestion, promptOwner_)) {
    case nivra::PromptAnswer::kYes:
      return SaveAll();
    case nivra::PromptAnswer::kNo:
      return true;
    default:
      return false;
  }
}

bool TDirectiveSaver::NewDirectives() {
  if (!CanCloseData())
    return false;
  // This is taken before ResetFigures, because afterwards every kind is empty; fonts count toward
  // the flags but do not cause the question to be asked.
  const TKindFlags had = KindsWithContent(ds_);
  if (AnyFigureContent(had) &&
      nivra::AskUser("Continuing with this command will discard all current figure information. "
                     "\r\n\r\nAre you SURE you want to continue?",
                     "New directives", nivra::PromptButtons::kYesNo, nivra::PromptIcon::kQuestion,
                     promptOwner_) != nivra::PromptAnswer::kYes) {
    return false;
  }
  host_.CloseEditFigureWindows();
  ds_.ResetFigures();
  // Saving then writes the directives that are now empty.
  ds_.changed = had;
  // With no places left, a later SaveDirective for each kind goes to SaveDirectiveAs.
  parser_.ClearLocations();
  return true;
}

bool TDirectiveSaver::SaveAll() {
  host_.StoreAllFigures();
  // Cleared on every run, so files written by an earlier Save All do not count.
  writtenInSaveAll_.fill(std::nullopt);
  bool result = true;
  for (int kind = 0; kind < kDirectiveKindCount; ++kind) {
    if (!ds_.changed[static_cast<size_t>(kind)])
      continue;
    const int r = SaveDirective(kind, true);
    if (r != 0) {
      ds_.changed[static_cast<size_t>(kind)] = false;
      writtenInSaveAll_[static_cast<size_t>(kind)] = lastTarget_;
    }
    // A failure does not stop the loop; later kinds are still saved and only the overall result
    // turns false.
    result = result && r != 0;
  }
  return result;
}

bool TDirectiveSaver::WasWrittenInSaveAll(const std::string& name) const {
  return std::any_of(writtenInSaveAll_.begin(), writtenInSaveAll_.end(),
                     [&](const auto& w) { return w && SameFileName(*w, name); });
}

int TDirectiveSaver::SaveDirective(int kind, bool inSaveAll) {
  if (kind < 0 || kind >= kDirectiveKindCount)
    return 0;
  const TDirectiveLoc& loc = parser_.Location(kind);
  // A kind with no recorded place goes to the dialog.
  if (!loc.fileName)
    return SaveDirectiveAs(kind, inSaveAll);
  host_.StoreAllFigures();
  const std::string target = *loc.fileName;
  // This is passed on to the writer when an earlier kind in this Save All already wrote the same
  // file.
  const bool written = inSaveAll && WasWrittenInSaveAll(target);
  // The writer refuses a file changed since it was read, and moves the
  // places of the other directives in the file after this one.
  if (ds_.WriteDirective(kind, parser_, nullptr, false, written, heights_) == 0)
    return 0;
  ds_.changed[static_cast<size_t>(kind)] = false;
  // SaveAll reads this value, because the kind's place may already be forgotten.
  lastTarget_ = target;
  return 1;
}

int TDirectiveSaver::SaveDirectiveAs(int kind, bool inSaveAll) {
  if (kind < 0 || kind >= kDirectiveKindCount)
    return 0;
  const TDirectiveLoc& loc = parser_.Location(kind);
  std::string folder;
  std::string name;
  // The dialog starts at the kind's current file when it has one, otherwise at the data set folder
  // with the default name.
  if (loc.fileName) {
    folder = FolderOf(*loc.fileName);
    name = std::filesystem::path(*loc.fileName).filename().string();
  } else {
    folder = host_.DataSetFolder();
    name = DefaultDirectiveFileName(kind);
  }
  int result = 0;
  // Repeats only when the user picks Other File; Cancel in the dialog returns 0 with the changed
  // flag left set.
  for (;;) {
    auto chosen = host_.ChooseSaveFile(SaveDirectiveAsTitle(kind), folder, name);
    if (!chosen)
      return 0;
    bool again = false;
    result = WriteInto(kind, AbsolutePath(*chosen), inSaveAll, again);
    if (!again)
      break;
    // The next dialog opens at the file just turned down.
    folder = FolderOf(AbsolutePath(*chosen));
    name = std::filesystem::path(*chosen).filename().string();
  }
  if (result != 0)
    ds_.changed[static_cast<size_t>(kind)] = false;
  return result;
}

int TDirectiveSaver::WriteInto(int kind, const std::string& chosen, bool inSaveAll, bool& again) {
  host_.StoreAllFigures();
  const bool written = inSaveAll && WasWrittenInSaveAll(chosen);
  std::error_code ec;
  // A file that does not exist is written without asking; an error while testing for it also
  // counts as not existing.
  if (!std::filesystem::exists(chosen, ec)) {
    if (ds_.WriteDirective(kind, parser_, chosen.c_str(), false, written, heights_) == 0)
      return 0;
    lastTarget_ = chosen;
    return 1;
  }
  // The scan uses its own parser so that the data set's places stay unchanged until a write
  // succeeds.
  TParse scanned;
  scanned.SetReporter(&ds_.Reporter());
  if (!ScanDirectivePlaces(chosen, scanned))
    return 0;
  const TFileExistsInputs inputs = FileExistsInputs(kind, parser_, scanned);
  const TFileExistsLayout layout = FileExistsLayout(inputs);
  const int answer = host_.AskFileExists(inputs);
  switch (answer) {
    case kFileExistsAppend:
      // Each answer is checked against the layout, so a button that is hidden or disabled fails
      // with 0 even if the host returns it.
      if (!layout.appendShown ||
          ds_.WriteDirective(kind, parser_, chosen.c_str(), true, written, heights_) == 0)
        return 0;
      break;
    case kFileExistsReplace:
      if (!layout.replaceShown)
        return 0;
      return ReplaceIn(kind, scanned, inSaveAll);
    case kFileExistsOverwrite:
      if (!layout.overwriteEnabled ||
          ds_.WriteDirective(kind, parser_, chosen.c_str(), false, written, heights_) == 0)
        return 0;
      break;
    case kFileExistsOtherFile:
      // Returning 0 with again set sends SaveDirectiveAs back to the dialog.
      again = true;
      return 0;
    default:
      return 0;
  }
  lastTarget_ = chosen;
  return 1;
}

int TDirectiveSaver::ReplaceIn(int kind, TParse& scanned, bool inSaveAll) {
  const TDirectiveLoc& there = scanned.Location(kind);
  // This is reached only when the layout shows Replace, which requires the directive to exist in
  // the scan, so the file name is set.
  const std::string target = *there.fileName;
  // The data set's own places in this file that still describe it follow
  // the rewrite; places that were already out of date stay refused.
  TKindFlags follow{};
  for (int k = 0; k < kDirectiveKindCount; ++k) {
    const TDirectiveLoc& mine = parser_.Location(k);
    // An example: if the data set read a second kind from this same file and it is still unchanged
    // on disk, that kind's place is replaced by the scanned one after the rewrite.
    follow[static_cast<size_t>(k)] = k != kind && mine.fileName && scanned.Location(k).fileName &&
                                     SameFileName(*mine.fileName, target) &&
                                     LocationIsCurrent(mine);
  }
  const bool written = inSaveAll && WasWrittenInSaveAll(target);
  // The writer checks the scanned place as it checks its own: a file that
  // changed since the scan is refused.
  if (ds_.WriteDirective(kind, scanned, nullptr, false, written, heights_) == 0)
    return 0;
  // The writer moved the places in scanned, so they are copied over the data set's own.
  parser_.Location(kind) = scanned.Location(kind);
  for (int k = 0; k < kDirectiveKindCount; ++k) {
    if (follow[static_cast<size_t>(k)])
      parser_.Location(k) = scanned.Location(k);
  }
  lastTarget_ = target;
  return 1;
}

}  // namespace kelvarn
