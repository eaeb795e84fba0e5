/*
 * Tests ImportDirectives and SaveEditedDirectivesFile against files in a scratch folder and a
 * set-up data set, checking the returned counts, the records, view notifications and messages in
 * ScriptedUi's log, and tests ImportLogToText on one sample string.
 */
#include "directives/import_directives.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "directives/import_testing.h"

namespace nivra {
namespace {

using testing_import::ScratchDir;
using testing_import::ScriptedUi;

// Notices whether the data set was busy while the import ran.
struct BusyUi : ScriptedUi {
  explicit BusyUi(TNivraDocument& d) : doc(d) {}
  // This status hook runs while the import is under way, so it records whether the busy flag was
  // held at that point.
  bool OpenStatus(const std::string& folder) override {
    busySeen = busySeen || doc.IsBusy();
    return ScriptedUi::OpenStatus(folder);
  }
  TNivraDocument& doc;
  bool busySeen = false;
};

// Records every notification code so the test can tell "changed" apart from "added".
struct Counter : TNivraView {
  void VnNotify(int32_t code, const TViewNotifyArg&) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

void Touch(const std::string& path, time_t t) {
  // Both the access and modification times are set to t seconds, which gives each import a known
  // write time.
  struct timespec times[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(ImportDirectivesTest, UnchangedFileIsSkippedAndANewerOneReplacesTheRecord) {
  ScratchDir dir;
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  BusyUi ui(doc);
  const std::string other = dir.Write("other.dir", "*COMMENT first\n");
  Touch(other, 1000000);
  // Rows 0 to 2 are left empty, so the specifications rule never applies to the file in row 3.
  std::vector<TImportRow> rows(4);
  rows[3] = {"other.dir", 0};
  TImportResult r = ImportDirectives(doc, &ui, dir.path(), rows);
  EXPECT_EQ(r.filesRead, 1);
  EXPECT_TRUE(ui.busySeen);
  EXPECT_FALSE(doc.IsBusy());
  TVODirFileDesc* rec = doc.FindDirectivesFile("other.dir");
  ASSERT_NE(rec, nullptr);
  const int32_t id = rec->UniqueId();

  // The same file with the same time is counted as skipped and is not read.
  r = ImportDirectives(doc, &ui, dir.path(), rows);
  EXPECT_EQ(r.filesSkipped, 1);
  EXPECT_NE(ui.log.find("File has not been modified since it was previously accessed"),
            std::string::npos);

  dir.Write("other.dir", "*COMMENT second\n");
  // The new time no longer matches the stored one, so the file is read again and moved into the
  // old record.
  Touch(other, 2000000);
  Counter view;
  doc.AddView(&view);
  r = ImportDirectives(doc, &ui, dir.path(), rows);
  doc.RemoveView(&view);
  EXPECT_EQ(r.filesRead, 1);
  rec = doc.FindDirectivesFile("other.dir");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->UniqueId(), id);  // the same record, its directives replaced
  std::vector<TDir> dirs;
  rec->ReadDirectives(dirs);
  ASSERT_EQ(dirs.size(), 1u);
  EXPECT_EQ(dirs[0].args[0].text, "second");
  EXPECT_NE(std::find(view.codes.begin(), view.codes.end(), vnDirFilesChanged), view.codes.end());
  EXPECT_EQ(std::find(view.codes.begin(), view.codes.end(), vnDirFileAdded), view.codes.end());
}

TEST(ImportDirectivesTest, CoreDataSkipsTheSpecificationsAndAFailedFileLeavesNoRecord) {
  ScratchDir dir;
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  ScriptedUi ui;
  dir.Write("s1", "*NUMBER OF CHARACTERS 2\n");
  dir.Write("bad", "*NUMBER OF CHARACTERS 2\n");
  dir.Write("broken.dir", "*NOT A DIRECTIVE\n");
  ImportDirectives(doc, &ui, dir.path(), {{"s1", 0}});
  const size_t files = doc.Master()->dir_files().size();
  // "bad" in row 0 is now skipped because characters exist, and broken.dir fails; neither one adds
  // a record.
  TImportResult r = ImportDirectives(doc, &ui, dir.path(), {{"bad", 0}, {}, {}, {"broken.dir", 0}});
  EXPECT_EQ(r.filesSkipped, 1);
  EXPECT_EQ(r.failedFiles, 1);
  EXPECT_NE(ui.log.find("\"Core\" data already present"), std::string::npos);
  EXPECT_EQ(doc.Master()->dir_files().size(), files);
  EXPECT_EQ(doc.FindDirectivesFile("broken.dir"), nullptr);
  // Still 2: the skipped "bad" file was never read.
  EXPECT_EQ(doc.Master()->chars().size(), 2u);
}

TEST(SaveEditedTest, KeepsABackupAndRetainsNothingOnAnError) {
  ScratchDir dir;
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  ScriptedUi ui;
  // A target named "action." is expected to get its backup at "action.bak".
  const std::string target = dir.Write("action.", "old text\n");
  const std::string edited = dir.Write("edited", "*COMMENT x\n*SHOW y\n");
  TVODirFileDesc* ref = nullptr;
  int32_t pos = 0;
  std::string error;
  ASSERT_TRUE(SaveEditedDirectivesFile(doc, &ui, ref, 0, edited, target, pos, error)) << error;
  EXPECT_EQ(pos, -1);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->DirectiveCount(), 2);
  struct stat st {};
  EXPECT_EQ(stat((dir.path() + "/action.bak").c_str(), &st), 0);

  const size_t files = doc.Master()->dir_files().size();
  // The error is on the second line, after a first line that ends in CR LF.
  const std::string bad = dir.Write("bad", "*COMMENT x\r\n*CHARACTER TYPES 1,UM\r\n");
  TVODirFileDesc* ref2 = nullptr;
  EXPECT_FALSE(SaveEditedDirectivesFile(doc, &ui, ref2, 0, bad, target, pos, error));
  EXPECT_EQ(error, "Range of values is bad or missing");
  // A character position in the text as an editor shows it (CR LF is one).
  EXPECT_GT(pos, 11);
  EXPECT_LE(pos, 34);
  // On failure, ref2 stays null and the record count is unchanged.
  EXPECT_EQ(ref2, nullptr);
  EXPECT_EQ(doc.Master()->dir_files().size(), files);
}

TEST(ImportLogToTextTest, Escapes) {
  // "\tab " becomes a tab, "\b " and "\b0 " vanish, "\{x\}" becomes "{x}", an escaped backslash
  // becomes one, and "\par " becomes a newline.
  EXPECT_EQ(ImportLogToText("\\tab A \\b b\\b0 \\{x\\}\\\\\\par "), "\tA b{x}\\\n");
}

}  // namespace
}  // namespace nivra
