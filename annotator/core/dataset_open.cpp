/*
 * Reads a data set's initialisation file through a TParse and fills a FileInfoBlock from its
 * directives. Each data file is opened once to check it and then closed again, leaving its open
 * flag set and its path kept for reopening. When files are not named, a caller-supplied question
 * decides whether to try the default names. The helpers here build that question and supply the
 * two standard ways of answering it.
 */
#include "annotator/core/dataset_open.h"

#include "annotator/core/local_path.h"
#include "platform/prompt.h"

namespace kelvarn {

namespace {

// Uses the existing file that ResolveExisting finds for the name; otherwise the plain join, so
// that opening reports the failure for that path.
std::string Resolve(const std::string& folder, const std::string& name) {
  auto found = ResolveExisting(folder, name);
  return found ? *found : JoinPath(folder, name);
}

}  // namespace

std::string DefaultNameQuestion(bool itemsFile) {
  const std::string directive = itemsFile ? "*FILE TAXA" : "*FILE CHARACTERS";
  const std::string name = itemsFile ? "qitems" : "qchars";
  return "No " + directive +
         " directive was found in the initialization file!\r\n\r\nShould I try looking for "
         "the default file name of \"" +
         name + "\"?";
}

bool AlwaysTryDefaultNames(const std::string&, const std::string&) {
  return true;
}

TDefaultNameQuestion AskDefaultNamesByPrompt(void* owner) {
  return [owner](const std::string& text, const std::string& caption) {
    return nivra::AskUser(text, caption, nivra::PromptButtons::kYesNo, nivra::PromptIcon::kQuestion,
                          owner) == nivra::PromptAnswer::kYes;
  };
}

bool OpenDataSet(const std::string& iniPath, FileInfoBlock& ds, TParse& parser,
                 const TDefaultNameQuestion& askDefaultName) {
  // Closed first, so nothing of the previous data set survives an open that fails partway.
  ds.Close();
  const std::string full = AbsolutePath(ToSlashes(iniPath));
  ds.dataSetFolder = FolderOf(full);
  ds.SetImagePath(ds.dataSetFolder);
  if (!parser.Open(full))
    return false;
  std::string word;
  for (;;) {
    int code = parser.NextDirective(kModeInitialisation);
    if (code == -1)
      break;
    if (code == kDirFileInput) {
      parser.Include(true);
      continue;
    }
    // Directives outside this range take no argument here and are skipped; in-range codes other
    // than the four named cases below add to the taxon keyword sets.
    if (code < kDirFileCharacters || code > kDirDefineNames)
      continue;
    int n = parser.NextWord(true, word);
    // A missing argument or a word that starts with '*' is an error; that word is the next
    // directive, so it is pushed back for the loop to read.
    if (n <= 0 || word[0] == '*') {
      if (n > 0)
        parser.PushBack(word);  // the next directive
      ds.ReportError("Error parsing initialization file.");
      continue;
    }
    switch (code) {
      case kDirFileCharacters:
        // The handle is closed after a successful check, but charsOpen stays set and later reads
        // reopen the file by its path.
        if (ds.OpenCharsFile(Resolve(ds.dataSetFolder, word)))
          ds.CloseCharsFile();
        break;
      case kDirFileTaxa:
        if (ds.OpenItemsFile(Resolve(ds.dataSetFolder, word)))
          ds.CloseItemsFile();
        break;
      case kDirSetImagePath:
        ds.SetImagePath(word);
        break;
      case kDirDefineCharacters:
        ds.charKeywordSets.Add(word);
        break;
      default:
        ds.taxonKeywordSets.Add(word);
        break;
    }
  }
  // A null question function counts as No, so nothing is asked.
  auto ask = [&askDefaultName](bool itemsFile) {
    return askDefaultName &&
           askDefaultName(DefaultNameQuestion(itemsFile), kFileNotSpecifiedCaption);
  };
  if (!ds.itemsOpen && ask(true)) {
    if (ds.OpenItemsFile(Resolve(ds.dataSetFolder, "qitems")))
      ds.CloseItemsFile();
  }
  // The characters file is looked for under its default name only when the items file is open.
  if (ds.itemsOpen && !ds.charsOpen && ask(false)) {
    if (ds.OpenCharsFile(Resolve(ds.dataSetFolder, "qchars")))
      ds.CloseCharsFile();
  }
  // Done last, so the tables match whichever files ended up open.
  ds.ResetFigures();
  return true;
}

}  // namespace kelvarn
