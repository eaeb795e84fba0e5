// TVop: the object store of one open data set.
//
// It works on two slot files: the data-set file, which changes only on
// commit, and a temporary scratch file that receives every new record and a
// copy of every record before its first change. It keeps every record as an
// object in a table sorted by id, hands out unique ids (reusing deleted ones, oldest
// first), deletes records with the records they own, and on commit moves new
// and changed records into the data-set file, rewrites the id table and
// forces the file to disk. Revert throws the scratch file away.
//
// A commit never writes into a file that holds a saved data set: the data
// set is written whole into a new file beside the one it replaces, forced to
// disk and renamed over it in one step. Whenever the process dies or the
// disk fills, the file on disk is its last saved state or its new one.
//
// A storage failure raises the exceptions of the slot-file and record
// layers; it never ends the program, and a failed commit leaves every change
// in memory and in place so that the commit can be tried again.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "store/any_desc.h"
#include "store/slot_file.h"
#include "util/byte_buffer.h"

namespace nivra {

class TVONivraMasterDesc;

class TVop {
 public:
  // The record objects by id, in ascending id order. A sorted array: a data
  // set's records lie in its file in id order, so loading appends each, and
  // walking them touches memory in order. Adding or removing a record other
  // than the last moves the entries behind it (16 bytes each); the record
  // objects themselves never move. A large table lies in blocks mapped for
  // large pages (util/byte_buffer.h).
  using RecordEntry = std::pair<int32_t, std::unique_ptr<TVOAnyDesc>>;
  using RecordTable = std::vector<RecordEntry, TDefaultInitAllocator<RecordEntry>>;

  // An empty store with no data-set file; unless noScratch, a scratch file
  // is created at once (throws TBinFileEx when it cannot be).
  explicit TVop(bool noScratch = false, FileSystem& fs = FileSystem::Default());
  TVop(const TVop&) = delete;
  TVop& operator=(const TVop&) = delete;
  // Clears the table and closes both files; never throws (a failure to remove
  // the scratch file is reported through StoreMessages()).
  virtual ~TVop();

  // Replaces the scratch file by a new one and opens the data-set file
  // (mode 4 when readOnly, else 1), then loads it. On failure the store is
  // left empty with no data-set file and a new scratch file; the file on
  // disk is untouched.
  virtual void Open(const std::string& path, bool readOnly);
  // Closes the data-set file and removes the scratch file; empties the store.
  virtual void Close();
  // Writes the data set into target, which becomes the data-set file: every
  // record is copied into it, free slots are marked, the id table and the
  // end value written, and the file forced to disk. A null target (or the
  // data-set file itself) saves in place through CommitTo. Returns false
  // when there is neither a target nor a data-set file.
  //
  // A target other than the data-set file must be a new file made with new;
  // the store owns it from the call on, whether the commit succeeds or
  // throws (records may already lie in it), so pass `t.release()`. After a
  // failure every change is still in memory and the commit can be tried
  // again.
  virtual bool Commit(TSlotFile* target);
  // Saves the data set as the file at `path`, which then is the data-set
  // file: in place when `path` names the data-set file, else as a new file
  // or over an existing one (Save As). The data set is written into a new
  // file in the folder of `path` ("." name "~" process id "-" six
  // characters), forced to disk, given the permission bits of the file it
  // replaces, and renamed over `path`; before that BeforeReplace is asked
  // about an existing file. Nothing is written into an existing file, so
  // `path` holds at every moment its old content or the new data set.
  // Throws TBinFileEx 9 for a data-set file opened read only (in place), 12
  // for an existing file we may not write or that another opener holds, 3
  // for a name that is no regular file, and the failures of writing. After
  // a failure every change is still in memory; the half-written new file is
  // kept (records may lie in it) for the next attempt and removed when the
  // store no longer needs it.
  virtual bool CommitTo(const std::string& path);
  // Drops every change: closes both files and empties the store, then makes
  // a new scratch file. The data-set file on disk is unchanged.
  virtual bool Revert();
  // True when a record lies outside the data-set file or has its header
  // changed, or a record of the data-set file was deleted since the last
  // load or commit.
  virtual bool IsDirty();
  // Adds a record to the table; on a duplicate id shows the duplicate-id box,
  // destroys the record and returns null.
  virtual TVOAnyDesc* Register(std::unique_ptr<TVOAnyDesc> record);
  // Removes and destroys the record; false when it was not registered.
  virtual bool Unregister(TVOAnyDesc* record);
  // Removes and destroys every record object.
  virtual void ClearMap();
  // The data-set store's master record, whose header is marked changed when
  // an older record is upgraded; none here.
  virtual TVONivraMasterDesc* MasterRecord() { return nullptr; }

  // Rebuilds the in-memory state from the data-set file.
  void Load();
  // Takes the oldest freed id, or lastId + 1.
  int32_t NewUniqueId();
  // Creates a record in the scratch file from a fixed header filled by the
  // class's Init (header, headerSize bytes; the new unique id is written into
  // it at offset 15) and optional data. capacity is used when it holds
  // header and data, else headerSize + dataSize + reserve. Returns the
  // registered record (null only when registration refused it).
  TVOAnyDesc* CreateObject(void* header, int32_t headerSize, const void* data, int32_t dataSize,
                           int32_t capacity, int32_t reserve);
  // Deletes the record and its children unless it is referenced or
  // protected. The caller must not use the record object afterwards.
  void DeleteObject(TVOAnyDesc* record);
  // Builds the record object at the current position of the scratch file
  // (fromScratch) or the data-set file. Throws TVOEx 2 for an unknown class.
  std::unique_ptr<TVOAnyDesc> ReadDescriptor(bool fromScratch);
  // Moves the record into file (new slot, data copied, record repointed);
  // false when it has no slot, file is null or it lies there already.
  bool MoveToFile(TVOAnyDesc* record, TSlotFile* file);

  // The registered record with this id, or null.
  TVOAnyDesc* Find(int32_t id) const;
  const RecordTable& records() const { return records_; }
  TSlotFile* main_file() const { return mainFile_.get(); }
  TSlotFile* scratch_file() const { return scratchFile_.get(); }
  const std::deque<int32_t>& free_ids() const { return freeIds_; }
  int32_t last_id() const { return lastId_; }
  FileSystem& file_system() const { return *fs_; }
  // Makes a new temporary scratch file (replacing the old one).
  void NewScratchFile();

 protected:
  // Asked once the new file exists and before anything is written into it,
  // when a commit will replace the existing file `path`; `current` reads
  // that file as it is on disk (TBinFile::ReadFromDisk). False abandons the
  // commit: CommitTo then returns false with nothing replaced.
  virtual bool BeforeReplace(const std::string& /*path*/, TBinFile& /*current*/) { return true; }

  // As ReadDescriptor, from `file`. `slot`, when given, is the header of
  // the record's slot, just read and checked: the record takes it from
  // there rather than reading it again.
  std::unique_ptr<TVOAnyDesc> ReadDescriptorFrom(TSlotFile& file,
                                                 const TSlotHeader* slot = nullptr);
  void DeleteRecursive(TVOAnyDesc* record, int depth);
  // Closes a file object without throwing; failures are reported.
  static void DropFile(std::unique_ptr<TSlotFile>& file);
  // A target the store owns while records may lie in it: a new file that a
  // commit failed to finish, and the file name it was to replace (empty for
  // a target given to Commit).
  struct TPendingTarget {
    std::unique_ptr<TSlotFile> file;
    std::string replaces;
  };
  // Owns `target` (when it is not owned already).
  void AddPendingTarget(TSlotFile* target, const std::string& replaces);
  void DropPendingTargets();
  // Copies every record into t, marks t's free slots, writes the id table
  // and the end value, forces t to disk.
  void WriteInto(TSlotFile& t);
  // Moves every record into t, a new target holding nothing yet, without
  // copying a byte, when the scratch file holds them exactly as WriteInto
  // would lay them out in t: every record lies in the scratch file, in id
  // order, and the file is packed (TSlotFile::packed), and the scratch file
  // has t's owner, group and extended attributes. The scratch file is
  // renamed over t's name, given t's permission bits, and taken over by t;
  // a new scratch file takes its place. Returns false with nothing changed
  // when that cannot be done (another layout, another file system), and
  // WriteInto then copies the records.
  bool MoveScratchInto(TSlotFile& t);
  // Makes t (a pending target) the data-set file and `scratch` the scratch
  // file; the old data-set file is closed unchanged, the other pending
  // targets and the old scratch file dropped. Never throws.
  void SwitchTo(TSlotFile* t, std::unique_ptr<TSlotFile> scratch);

  FileSystem* fs_;
  std::unique_ptr<TSlotFile> mainFile_;
  std::unique_ptr<TSlotFile> scratchFile_;
  RecordTable records_;
  std::deque<int32_t> freeIds_;
  int32_t lastId_ = 0;
  bool deletedFromMain_ = false;
  // Targets of failed commits into new files, kept while records lie in them.
  std::vector<TPendingTarget> pendingTargets_;
};

}  // namespace nivra
