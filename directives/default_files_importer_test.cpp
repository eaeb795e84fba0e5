#include "directives/default_files_importer.h"

#include <gtest/gtest.h>

#include "document/item_desc.h"
#include "store/dir_file_desc.h"
#include "store/master_desc.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::ScopedDir;
using testing::WriteWholeFile;

// A new data set reads the program folder's default files through the real
// reader: a good file becomes an action set holding its directives, a file
// that fails leaves no record behind.
TEST(DefaultFilesImporterTest, NewDataSetReadsTheDefaultFiles) {
  RegisterDataSetRecordClasses();
  ScopedDir folder;
  WriteWholeFile(folder.File("_c_defaults"),
                 "*SHOW Defaults of the program\r\n*NUMBER OF CHARACTERS 3\r\n");
  WriteWholeFile(folder.File("_c_broken"), "*NUMBER OF CHARACTERS x\r\n");
  TDirectivesDefaultFilesImporter importer;
  TNivraDocument doc;
  doc.SetProgramFolder(folder.path());
  doc.SetDefaultFilesImporter(&importer);
  ASSERT_TRUE(doc.InitDoc());
  bool found = false;
  for (int32_t id : doc.Master()->dir_files()) {
    TVODirFileDesc* rec = doc.DirFile(id);
    ASSERT_NE(rec, nullptr);
    EXPECT_NE(rec->FileName(), "broken");
    if (rec->FileName() == "defaults") {
      found = true;
      EXPECT_GE(rec->DirectiveCount(), 2);  // what the file holds (and what set-up adds)
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace nivra
