/*
 * Builds the rows the export selection offers, and runs exports. ExportSelectionRows reads the
 * master's list of directives files into three role rows plus other rows. ExportChosenFiles writes
 * the kept rows through one TDirectivesWriter and stores each written file's path and time on its
 * record. ExportDirFileTo writes one record quietly for viewing and leaves the record unchanged.
 */
#include "directives/export_directives.h"

#include <sys/stat.h>

#include <filesystem>

#include "document/nivra_document.h"
#include "platform/replace_file.h"
#include "store/dir_file_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// Seconds between 1601-01-01 and 1970-01-01, and FILETIME units a second.
constexpr uint64_t kFileTimeEpochOffset = 11644473600ull;
constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;

// Accepts either separator, so a stored name from either style of path reduces to its last part; a
// path ending in a separator gives "".
std::string NameAfterLastSlashOrBackslash(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file's last-write time as a FILETIME; 0 when it cannot be read.
uint64_t FileWriteTime(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || st.st_mtime < 0)
    return 0;
  // Example: a time of 0 seconds and 0 ns gives 11644473600 × 10000000 = 116444736000000000. Times
  // before 1970 return 0 at the check above.
  return (static_cast<uint64_t>(st.st_mtime) + kFileTimeEpochOffset) * kFileTimeUnitsPerSecond +
         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
}

}  // namespace

// Rows start as three empty role rows, and records of other programs are skipped. A record with
// role bits is copied into every role row its bits name, and a later record overwrites an earlier
// one until all three rows hold an id. A record that was not placed is appended after the role
// rows.
std::vector<TDirFileInfo> ExportSelectionRows(TNivraDocument& doc, int32_t program) {
  doc.EnsureStandardDirectivesFiles();
  std::vector<TDirFileInfo> rows(kRoleRowCount);
  TVONivraMasterDesc* master = doc.Master();
  if (master == nullptr)
    return rows;
  bool roleRowsComplete = false;
  for (int32_t id : master->dir_files()) {
    TVODirFileDesc* rec = doc.DirFile(id);
    const TDirFileInfo info{NameAfterLastSlashOrBackslash(rec->FileName()), id, rec->Kind()};
    if (program != kAllPrograms && ProgramOfKind(info.kind) != static_cast<uint32_t>(program))
      continue;
    bool placed = false;
    if (!roleRowsComplete) {
      const uint32_t roles = RolesOfKind(info.kind);
      const uint32_t bits[kRoleRowCount] = {kRoleSpecifications, kRoleCharacters, kRoleItems};
      for (size_t r = 0; r < kRoleRowCount; ++r) {
        if ((roles & bits[r]) != 0) {
          rows[r] = info;
          placed = true;
        }
      }
      // Once rows 0-2 all hold an id, any later record carrying role bits is appended as an other
      // row instead of replacing one.
      roleRowsComplete = rows[0].id != 0 && rows[1].id != 0 && rows[2].id != 0;
    }
    if (!placed)
      rows.push_back(info);
  }
  return rows;
}

TExportRunResult ExportChosenFiles(TNivraDocument& doc, const std::string& folder,
                                   const std::vector<TDirFileInfo>& rows, IExportUi* ui) {
  TNivraDocument::TBusyScope busy(doc);
  TExportRunResult result;
  TDirectivesWriter writer(doc, ui);
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::absolute(folder, ec);
  for (const TDirFileInfo& row : rows) {
    if (row.name.empty())
      continue;
    TVODirFileDesc* record = nullptr;
    // A row with an id writes exactly that record; only a typed row falls back to a name search.
    if (row.id != 0)
      record = doc.DirFile(row.id, false);
    else
      record = doc.FindDirectivesFile(NameAfterLastSlashOrBackslash(row.name));
    if (record == nullptr)
      continue;
    // The row name is joined to the absolute folder and normalised, so a name holding separators
    // or ".." is resolved relative to the folder.
    std::string path = (base / row.name).lexically_normal().string();
    if (writer.ExportFile(record, path, false)) {
      ++result.written;
      // Only a file written without error updates its record's stored path and file time and
      // notifies the document.
      doc.SetDirectivesFilePath(record, path);
      record->SetFileTime(FileWriteTime(path));
      doc.DirectivesFilesChanged(record);
    } else {
      ++result.failed;
    }
  }
  // The log is finished once, after every row; the warning total covers the whole run.
  writer.FinishExportLog();
  result.warnings = writer.WarningsTotal();
  return result;
}

bool ExportDirFileTo(TNivraDocument& doc, TVODirFileDesc* record, std::string& path,
                     IExportUi* ui) {
  if (record == nullptr) {
    path.clear();
    return false;
  }
  // Takes the stored file name as the output name; a stored name that ends in a separator is
  // replaced by "directives". The quiet writer puts the file in a private folder and sets path to
  // it.
  path = record->FileName();
  if (NameAfterLastSlashOrBackslash(path).empty())
    path = "directives";
  TDirectivesWriter writer(doc, ui);
  const bool ok = writer.ExportFile(record, path, true);
  if (!ok)
    path.clear();
  return ok;
}

}  // namespace nivra
