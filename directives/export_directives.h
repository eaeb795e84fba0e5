// Export of a data set's action sets as directives files: the rows the
// export selection offers for a program, the writing of the rows the user
// kept into a folder, and the quiet export of one record for viewing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "directives/dir_file_info.h"
#include "directives/dir_writer.h"

namespace nivra {

class TNivraDocument;
class TVODirFileDesc;

// Every program (the program argument of the export).
inline constexpr int32_t kAllPrograms = -1;

// Completes the standard action sets, then returns the rows the export
// selection offers for `program` (kAllPrograms or 0-3): rows 0-2 the
// specifications, characters and items records (empty when none), then the
// other records of that program in the data set's order.
std::vector<TDirFileInfo> ExportSelectionRows(TNivraDocument& doc, int32_t program);

// What an export run did.
struct TExportRunResult {
  int32_t written = 0;   // files written without an error
  int32_t failed = 0;    // files that failed or were cancelled
  int32_t warnings = 0;  // warnings over all files
};

// Writes every row with a name into `folder` (the user's choice of the
// export selection) through one writer, and finishes its log. A row is
// written from its record when it has a record id (so two records of the
// same name are never written as one); a row typed without a record takes
// the first record whose file name matches, without regard to case, and
// is passed over when there is none. After a file is written its record
// names that file and its time. Holds the document busy meanwhile.
TExportRunResult ExportChosenFiles(TNivraDocument& doc, const std::string& folder,
                                   const std::vector<TDirFileInfo>& rows, IExportUi* ui);

// Writes `record` quietly into a new private folder for viewing; `path`
// receives the file's path, or "" when writing failed. The record is not
// changed. Remove the file with RemovePrivateTempFile when the viewer
// closes.
bool ExportDirFileTo(TNivraDocument& doc, TVODirFileDesc* record, std::string& path, IExportUi* ui);

}  // namespace nivra
