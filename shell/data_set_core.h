// What the editor's window document needs of the data set it shows. The
// window document is thin: it forwards open, save, revert and close to an
// object of this interface, which the program makes over the store's
// document (and tests over a stand-in).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace nivra {

class TDataSetCore {
 public:
  virtual ~TDataSetCore() = default;

  // Makes the data set a new, empty one without a file. False when that
  // fails (the failure has been reported to the user).
  virtual bool New() = 0;
  // Opens the data set in `path` (read-only when asked, or when the file
  // cannot be written). False on failure, reported to the user; nothing on
  // disk changes.
  virtual bool Open(const std::string& path, bool readOnly) = 0;
  // Writes the whole data set to `path`: in place (with a backup) when it is
  // the file the data set came from, else to the new file, which becomes the
  // data set's file. False on failure, reported to the user; the changes stay
  // in memory so that the save can be tried again.
  virtual bool Commit(const std::string& path) = 0;
  // Drops every change since the last open or save and reads the file again
  // (a data set without a file becomes empty). False on failure.
  virtual bool Revert() = 0;
  // Closes the data set's files; changes are dropped.
  virtual void Close() = 0;

  virtual bool IsDirty() = 0;
  virtual bool IsReadOnly() const = 0;
  // Counts for the enablers of the export command.
  virtual int ItemCount() = 0;
  virtual int CharacterCount() = 0;
};

using DataSetCoreFactory = std::function<std::unique_ptr<TDataSetCore>()>;

// The factory the window documents use; the program installs it at start.
void SetDataSetCoreFactory(DataSetCoreFactory factory);
// A new core from the installed factory; null when none is installed.
std::unique_ptr<TDataSetCore> MakeDataSetCore();

}  // namespace nivra
