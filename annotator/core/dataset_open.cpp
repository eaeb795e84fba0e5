#include "annotator/core/dataset_open.h"

#include "annotator/core/local_path.h"

namespace kelvarn {

namespace {

std::string Resolve(const std::string& folder, const std::string& name) {
  auto found = ResolveExisting(folder, name);
  return found ? *found : JoinPath(folder, name);
}

}  // namespace

bool OpenDataSet(const std::string& iniPath, FileInfoBlock& ds, TParse& parser,
                 bool tryDefaultNames) {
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
    if (code < kDirFileCharacters || code > kDirDefineNames)
      continue;
    int n = parser.NextWord(true, word);
    if (n <= 0 || word[0] == '*') {
      if (n > 0)
        parser.PushBack(word);  // the next directive
      ds.ReportError("Error parsing initialization file.");
      continue;
    }
    switch (code) {
      case kDirFileCharacters:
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
  if (tryDefaultNames && !ds.itemsOpen) {
    if (ds.OpenItemsFile(Resolve(ds.dataSetFolder, "qitems")))
      ds.CloseItemsFile();
  }
  if (tryDefaultNames && ds.itemsOpen && !ds.charsOpen) {
    if (ds.OpenCharsFile(Resolve(ds.dataSetFolder, "qchars")))
      ds.CloseCharsFile();
  }
  ds.ResetFigures();
  return true;
}

}  // namespace kelvarn
