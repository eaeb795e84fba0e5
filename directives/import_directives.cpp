/*
 * Imports picked directives files into a data set, saves an action set edited as text, and turns
 * the RTF import log into plain text. ImportDirectives sends every row through one
 * TDirectivesInOut reader and decides per row whether to skip it, read it into a fresh record, or
 * read it fresh and then move the result into the earlier record of that name.
 * SaveEditedDirectivesFile reads the edited text into a fresh record before it touches the target
 * file, so a reading error leaves the target alone. Both functions use MoveIntoOldRecord, so an
 * existing record keeps its id.
 */
#include "directives/import_directives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "directives/directives_inout.h"
#include "document/nivra_document.h"
#include "platform/replace_file.h"
#include "store/dir_file_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// Compares byte by byte with tolower, so strings of different length never match; used to match a
// record's stored path against the import path.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Moves what the new record read into the old one, which keeps its id and
// place, and drops the new record.
void MoveIntoOldRecord(TNivraDocument& doc, TVODirFileDesc* fresh, TVODirFileDesc* old,
                       uint64_t fileTime) {
  std::vector<TDir> dirs;
  fresh->ReadDirectives(dirs);
  old->SetKind(fresh->Kind());
  old->WriteDirectives(dirs);
  old->SetFileTime(fileTime);
  old->SetFileName(fresh->FileName());
  old->SetChanged(true);
  // The fresh record is deleted only after its directives, kind and file name have been copied,
  // because they are read from it.
  doc.DeleteDirectivesFile(fresh->UniqueId(), false);
  // Views are told that a file changed, not that one was added; the test checks for exactly this.
  doc.DirectivesFilesChanged(old);
}

// The last-write time as the records keep it: 100 ns units since 1601; 0
// when the file cannot be read.
uint64_t WriteTimeOf(const std::string& path) {
  struct stat st {};
  // A missing or unreadable file gives 0, which any stored non-zero time will not equal, so such a
  // file is never skipped as unchanged.
  if (stat(path.c_str(), &st) != 0 || access(path.c_str(), R_OK) != 0)
    return 0;
  constexpr uint64_t kEpochDiff = 11644473600ull;
  // Example: an mtime of 1000000 s and 0 ns gives (1000000 + 11644473600) * 10^7 =
  // 116454736000000000; the nanoseconds add their hundreds.
  return (static_cast<uint64_t>(st.st_mtim.tv_sec) + kEpochDiff) * 10000000ull +
         static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
}

// The part after the last '\\', '/' or ':' that is not the last character;
// false when there is none.
bool NameAfterSeparator(const std::string& path, std::string& out) {
  out.clear();
  if (path.size() < 2)
    return false;
  // The search starts at the second-to-last character, so a trailing separator is ignored: "a/b/"
  // gives "b/", "d/x" gives "x", and "ab" gives false.
  const size_t p = path.find_last_of("\\/:", path.size() - 2);
  if (p == std::string::npos)
    return false;
  out = path.substr(p + 1);
  return true;
}

}  // namespace

TImportResult ImportDirectives(TNivraDocument& doc, IDirectivesUi* ui, std::string folder,
                               const std::vector<TImportRow>& rows) {
  TNivraDocument::TBusyScope busy(doc);
  TImportResult result;
  // When every name is empty, the function returns an all-zero result without creating a reader.
  bool any = false;
  for (const TImportRow& r : rows)
    any = any || !r.name.empty();
  if (!any)
    return result;
  // The folder gets a trailing '/' so that folder + name forms a path; an empty folder stays
  // empty, which leaves the names relative.
  if (!folder.empty() && folder.back() != '/')
    folder.push_back('/');
  TDirectivesInOut reader(doc, ui);
  for (size_t i = 0; i < rows.size(); ++i) {
    const TImportRow& row = rows[i];
    if (row.name.empty())
      continue;
    std::string path = folder + row.name;
    // The time is taken before reading so that it can be compared with the time the old record
    // stored.
    const uint64_t fileTime = WriteTimeOf(path);
    TVODirFileDesc* old = doc.FindDirectivesFile(row.name);
    // The file is skipped only when both its path (ignoring case) and its time match; a file of
    // the same name from another folder is read again.
    if (old != nullptr && SameNoCase(doc.DirectivesFilePath(old->FileName()), path) &&
        old->FileTime() == fileTime) {
      reader.SkipFile(path, 0, old);
      ++result.filesSkipped;
      continue;
    }
    TVONivraMasterDesc* m = doc.Master();
    // Only row 0, the specifications, is held back, and only once the master has characters or
    // items.
    if (i == 0 && m != nullptr && (!m->chars().empty() || !m->items().empty())) {
      reader.SkipFile(path, 1, nullptr);
      ++result.filesSkipped;
      continue;
    }
    // When the record cannot be created, the row is dropped without being counted.
    TVODirFileDesc* fresh = doc.CreateDirectivesFile(path, 0, row.kind, false);
    if (fresh == nullptr)
      continue;
    const bool read = reader.ImportDirFile(fresh, path, false);
    if (read) {
      ++result.filesRead;
      fresh->SetFileTime(WriteTimeOf(path));
      fresh->SetChanged(true);
      if (old != nullptr)
        MoveIntoOldRecord(doc, fresh, old, fresh->FileTime());
      else
        doc.DirectivesFileAdded(fresh);
    } else {
      // A read that fails counts as skipped only when the reader says so; otherwise the reader's
      // failed-file count covers it.
      if (reader.Skipped())
        ++result.filesSkipped;
      doc.DeleteDirectivesFile(fresh->UniqueId(), false);
    }
  }
  // FinishImport runs once after all rows and before the totals are taken from the reader.
  reader.FinishImport();
  result.failedFiles = reader.FailedFiles();
  result.errorsTotal = reader.ErrorsTotal();
  return result;
}

bool SaveEditedDirectivesFile(TNivraDocument& doc, IDirectivesUi* ui, TVODirFileDesc*& recordRef,
                              uint32_t kind, const std::string& editedPath,
                              const std::string& targetPath, int32_t& errorPosition,
                              std::string& errorText) {
  errorPosition = -1;
  errorText.clear();
  // An empty edited path returns false with no error text and creates no record.
  if (editedPath.empty())
    return false;
  std::string namePart;
  // When the target has a name part, the record of that name is used (null if there is none); only
  // a target with no separator falls back to recordRef.
  TVODirFileDesc* existing =
      NameAfterSeparator(targetPath, namePart) ? doc.FindDirectivesFile(namePart) : recordRef;
  TVODirFileDesc* fresh = doc.CreateDirectivesFile(targetPath, 0, kind, false);
  if (fresh == nullptr)
    return false;
  bool ok = false;
  {
    TDirectivesInOut reader(doc, ui);
    std::string path = editedPath;
    if (!reader.ImportDirFile(fresh, path, true)) {
      errorPosition = reader.ErrorPosition();
      errorText = reader.Message();
    } else {
      // The target is replaced in one step; the old one stays as ".bak".
      TReplaceFile out;
      // Each step runs only when the one before it returned 0, so the first failure leaves rc
      // non-zero.
      int rc = out.Open(targetPath);
      if (rc == 0)
        rc = out.WriteFileOf(editedPath);
      if (rc == 0)
        rc = out.Commit(true);
      const bool written = rc == 0;
      if (!written) {
        errorText = "Error writing directives file. Not saved!";
      } else {
        // The time is taken from the edited file, not from the copy at targetPath.
        const uint64_t fileTime = WriteTimeOf(editedPath);
        if (existing != nullptr) {
          MoveIntoOldRecord(doc, fresh, existing, fileTime);
          recordRef = existing;
          // Clearing fresh keeps the cleanup below from deleting a record that is now kept or was
          // already deleted.
          fresh = nullptr;
        } else {
          fresh->SetFileTime(fileTime);
          fresh->SetChanged(true);
          doc.DirectivesFileAdded(fresh);
          recordRef = fresh;
          fresh = nullptr;
        }
        ok = true;
      }
    }
  }
  // This runs after the reader's scope has ended and removes the fresh record after a reading
  // error or a write error.
  if (!ok && fresh != nullptr)
    doc.DeleteDirectivesFile(fresh->UniqueId(), false);
  return ok;
}

std::string ImportLogToText(const std::string& rtf) {
  std::string out;
  for (size_t i = 0; i < rtf.size();) {
    const char c = rtf[i];
    // A backslash as the last character fails this test and is copied as-is.
    if (c == '\\' && i + 1 < rtf.size()) {
      const char n = rtf[i + 1];
      if (n == '\\' || n == '{' || n == '}') {
        out.push_back(n);
        i += 2;
        continue;
      }
      // A control word is its letters, then an optional numeric parameter (digits or '-'), then
      // one delimiting space, all consumed; for example, "\b0 " becomes the word "b".
      size_t j = i + 1;
      while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
        ++j;
      const std::string word = rtf.substr(i + 1, j - i - 1);
      while (j < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[j])) || rtf[j] == '-'))
        ++j;
      if (j < rtf.size() && rtf[j] == ' ')
        ++j;
      // Only "par" and "tab" produce output; every other control word is dropped.
      if (word == "par")
        out.push_back('\n');
      else if (word == "tab")
        out.push_back('\t');
      i = j;
      continue;
    }
    // Group braces are dropped; escaped braces were handled above.
    if (c != '{' && c != '}')
      out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace nivra
