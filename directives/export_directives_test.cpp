/*
 * Exercises the export entry points on a new data set. Record makes a directives record holding
 * one directive of a given number. The tests check that ExportChosenFiles resolves rows by record
 * id and falls back to a case-blind name search. They also check the row layout of
 * ExportSelectionRows and the private folder that ExportDirFileTo uses.
 */
#include "directives/export_directives.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "document/nivra_document.h"
#include "platform/replace_file.h"
#include "store/dir_file_desc.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::ScopedDir;

using testing::ReadWholeFile;

// Creates a record of the given kind and stores a single directive with the given number; the
// other TDir fields keep their defaults.
TVODirFileDesc* Record(TNivraDocument& doc, const std::string& name, uint32_t kind,
                       uint32_t number) {
  TVODirFileDesc* rec = doc.CreateDirectivesFile(name, 0, kind, false);
  TDir d;
  d.number = number;
  rec->WriteDirectives({d});
  return rec;
}

TEST(ExportDirectivesTest, RowsResolveByRecordIdNotByName) {
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  ScopedDir dir;
  // Two records with the same file name: each row writes its own record.
  Record(doc, "twin", MakeKindWord(kProgramBrisan, 0), 36);
  TVODirFileDesc* second = Record(doc, "twin", MakeKindWord(kProgramBrisan, 0), 34);
  // Both records are named "twin", but they hold different directives, so the file content shows
  // that the row's id chose `second`.
  const TExportRunResult r =
      ExportChosenFiles(doc, dir.path(), {TDirFileInfo{"twin", second->UniqueId(), 0}}, nullptr);
  EXPECT_EQ(r.written, 1);
  // Written lines end in "\r\n".
  EXPECT_EQ(ReadWholeFile(dir.File("twin")), "*MAXIMUM NUMBER OF ITEMS 0\r\n");
  EXPECT_EQ(second->FileName(), dir.File("twin"));
  EXPECT_NE(second->FileTime(), 0u);
  // A typed name without a record takes the first of that name; an unknown
  // one is passed over.
  const TExportRunResult typed = ExportChosenFiles(
      doc, dir.path(), {TDirFileInfo{"TWIN", 0, 0}, TDirFileInfo{"none", 0, 0}}, nullptr);
  EXPECT_EQ(typed.written, 1);
  EXPECT_EQ(ReadWholeFile(dir.File("TWIN")), "*NUMBER OF CHARACTERS 0\r\n");
}

TEST(ExportDirectivesTest, SelectionRowsAndQuietExport) {
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  TVODirFileDesc* zuk = Record(doc, "zspecs", MakeKindWord(kProgramZuk, kRoleSpecifications), 1);
  Record(doc, "zother", MakeKindWord(kProgramZuk, 0), 1);
  const std::vector<TDirFileInfo> rows = ExportSelectionRows(doc, kProgramZuk);
  // Three role rows and one other row; the characters row is empty with id 0.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].id, zuk->UniqueId());
  EXPECT_EQ(rows[1].id, 0);
  EXPECT_EQ(rows[3].name, "zother");
  std::string path;
  ASSERT_TRUE(ExportDirFileTo(doc, zuk, path, nullptr));
  // The quiet export lands in a folder whose name holds "nivra-view-", and the file keeps the
  // record's name.
  EXPECT_NE(path.find("nivra-view-"), std::string::npos);
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "zspecs");
  RemovePrivateTempFile(path);
}

}  // namespace
}  // namespace nivra
