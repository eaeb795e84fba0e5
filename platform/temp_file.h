// Temporary files, made by mkstemp: the unique name is chosen and the file
// created in one step, so no other process can slip a file or a link in
// between (never a name that is made first and opened later).
#pragma once

#include <string>

namespace nivra {

// The name prefix of temporary files that belong to this process: `prefix`,
// the process id and "-" ("NVR" gives "NVR1234-"), so that a file left by a
// process that was killed can be recognised as such and removed later.
std::string OwnedTempPrefix(const std::string& prefix);

// Removes the orphans in `dir`: regular files of this user named `lead`,
// anything, `mark`, a process id, "-" and six characters (with an empty
// `mark` the id follows `lead` directly), whose process no longer runs and
// that no one holds locked. With a `legacyMagic`, files named `lead` and six
// characters (the names used before the process id was added) that start
// with those bytes and that no one holds locked go too. Never throws;
// returns how many files were removed.
int RemoveOrphanTempFiles(const std::string& dir, const std::string& lead, const std::string& mark,
                          const std::string& legacyMagic = {});

// The start of the name of a new file written beside `path` to replace it:
// "." the name "~" the process id "-" (mkstemp adds six characters).
std::string SideTempPrefix(const std::string& path);
// Removes the new files of that form in `folder` that killed processes
// left (RemoveOrphanTempFiles with "." and "~").
void RemoveOrphanSideFiles(const std::string& folder);

// Six random letters and digits, as mkstemp puts into a name.
std::string RandomTempSuffix();

// Creates an empty file "<dir>/<prefix>XXXXXX" (dir empty: TempDirectory())
// with mode 0600 and close-on-exec. Returns the open descriptor and sets
// *path, or returns a negative errno.
int MakeTempFile(const std::string& dir, const std::string& prefix, std::string* path);

// A temporary file that is removed when the object dies, unless Keep() was
// called. For exports and edits that hand a file to another program.
class TTempFile {
 public:
  // Creates the file; Ok() tells whether it worked and Error() why not.
  TTempFile(const std::string& dir, const std::string& prefix);
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  // Closes and removes the file (unless kept); never throws.
  ~TTempFile();

  bool Ok() const { return fd_ >= 0; }
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }
  // The open descriptor (read and write), or -1.
  int Fd() const { return fd_; }
  // Closes the descriptor now; the file stays until destruction.
  void CloseFd();
  // Leaves the file in place at destruction.
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
  bool keep_ = false;
};

}  // namespace nivra
