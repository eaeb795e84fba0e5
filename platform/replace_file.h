// Replacing a file with new content without ever losing it.
//
// The new content goes to a temporary file made by mkstemp in the target's
// own folder. Every write is checked; at the end the file is flushed and
// forced to disk, the old target is kept as a backup (hard link or copy,
// renamed over an older backup, the target itself never removed), and the
// temporary file is renamed over the target with the target's permission
// bits. Any failure removes the temporary file and leaves the target as it
// was.
//
// This is the one way the suite replaces a file: exports, saved action sets,
// settings and association files, the annotation editor's directives files.
// Each caller names its own backup (".bak" beside the whole name here, ".BAK"
// in place of the extension in the annotation editor).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"

namespace nivra {

// The backup name of `path`: the path, a '.' unless it already ends with
// one, and "bak" ("specs" gives "specs.bak", "x." gives "x.bak",
// "list.txt" gives "list.txt.bak").
std::string BackupNameOf(const std::string& path);

// The folder part of `path` ("." for a bare name, "/" for a file in the
// root).
std::string FolderOf(const std::string& path);

// Reads the bytes of a file at an offset: the count (0 at the end) or a
// negative errno.
using TFileReader = std::function<int64_t(int64_t offset, void* buf, size_t n)>;

// Makes `backup` hold `target` exactly as it is on disk, in one step: a
// second name of the file (a hard link under a new name beginning with
// `tempPrefix`) or, where the file system has no such names, a copy with
// the target's permission bits and time, forced to disk; either is then
// renamed over the backup and the folder forced to disk. A backup that is
// the target itself already (a repeated attempt) stays as it is. The copy
// reads through `readTarget` when given (a file held open and locked),
// else the target opened by name. Everything goes through `fs`. 0 or a
// negative errno; on failure the old backup is as it was and no new file
// is left.
int KeepAsBackup(FileSystem& fs, const std::string& target, const std::string& backup,
                 const std::string& tempPrefix, const TFileReader& readTarget = {});

class TReplaceFile {
 public:
  // Files are made, written, linked, renamed and removed through `fs`
  // (tests pass a file system that fails on purpose).
  explicit TReplaceFile(FileSystem& fs = FileSystem::Default());
  TReplaceFile(const TReplaceFile&) = delete;
  TReplaceFile& operator=(const TReplaceFile&) = delete;
  // Removes the temporary file unless it was committed or kept.
  ~TReplaceFile();

  // Creates the temporary file in the folder of `target`, its name starting
  // with `tempPrefix`; by default "." the target's name "~" the process id
  // "-", so that files left by killed programs are recognised and removed
  // (those of the folder go here). Returns 0 or a negative errno; a missing
  // folder fails with -ENOENT, a target that is a folder with -EISDIR.
  // Nothing on disk changes on failure.
  int Open(const std::string& target, const std::string& tempPrefix = {});
  // Appends bytes (buffered). 0 or a negative errno; after a failure every
  // further write and the commit fail with the same error.
  int Write(std::string_view bytes);
  // Appends the bytes of the file `source`. 0 or a negative errno, as Write.
  int WriteFileOf(const std::string& source);
  // Writes what is buffered, forces the file to disk, backs the old target
  // up as BackupNameOf(target) (when `makeBackup` and it exists) and renames
  // the temporary file over the target. A target or backup that is read
  // only, or a target that is a folder, fails with -EACCES / -EISDIR. 0 or a
  // negative errno; on failure the temporary file is removed and the target
  // is untouched.
  int Commit(bool makeBackup) { return CommitWithBackup(makeBackup ? BackupNameOf(target_) : ""); }
  // As Commit, with the old target kept as `backup` (none when empty).
  int CommitWithBackup(const std::string& backup);
  // Writes what is buffered, closes the file and leaves it where it is
  // under its temporary name (returned). Empty on failure (then removed).
  std::string Keep();
  // Closes and removes the temporary file; nothing when none is open.
  void Discard();

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& TempPath() const { return tempPath_; }
  const std::string& Target() const { return target_; }
  // Bytes written so far (buffered ones included).
  int64_t Size() const { return written_ + static_cast<int64_t>(buffer_.size()); }

 private:
  int FlushBuffer();
  int Fail(int err);

  FileSystem& fs_;
  std::unique_ptr<FileHandle> file_;
  std::string target_;
  std::string tempPath_;
  std::string prefix_;
  std::string buffer_;
  int64_t written_ = 0;
  int error_ = 0;
};

// Replaces `target` with `bytes` through a TReplaceFile: the old target is
// kept as `backup` unless that is empty; the temporary file's name starts
// with `tempPrefix`. 0 or a negative errno; on failure nothing changed.
int ReplaceFileContents(const std::string& target, std::string_view bytes,
                        const std::string& backup = {}, const std::string& tempPrefix = {},
                        FileSystem& fs = FileSystem::Default());

// Replaces a small file of the user's own (settings, file association, a
// text saved from an editor) without backup. True on success; on failure
// `error` (when not null) gets a short description with the reason.
bool WriteFileAtomically(const std::string& path, std::string_view bytes,
                         std::string* error = nullptr);

enum class WriteOutcome { kUnchanged, kWritten, kFailed };

// Writes `bytes` to `path` as WriteFileAtomically does, creating the folder
// and its missing parents first, unless the file already holds exactly these
// bytes (then it is not touched). On failure the file is left as it was and
// `error` (when not null) says why.
WriteOutcome WriteFileIfChanged(const std::string& path, std::string_view bytes,
                                std::string* error = nullptr);

// A private folder for files handed to a viewer: made by mkdtemp (mode
// 0700) under the temporary-files folder. Empty on failure.
std::string MakePrivateTempFolder(const std::string& prefix);

// Removes a file made in such a folder and the folder when it is then
// empty. Never throws.
void RemovePrivateTempFile(const std::string& path);

}  // namespace nivra
