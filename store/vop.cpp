// The object store's own slot in the data-set file, the unique-id table
// (slot type 101, no record header):
//   offset  size  content
//   0       4     int32 lastId: the highest id ever handed out
//   4       4n    int32 freed ids, oldest (next to reuse) first
// Capacity and used are both 4 * (n + 1), reserve 0. It is written anew at
// every commit; the old one is freed.
#include "store/vop.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <set>

#include "platform/replace_file.h"
#include "platform/temp_file.h"
#include "store/registry.h"
#include "store/store_messages.h"
#include "util/coding.h"
#include "util/file_util.h"

namespace nivra {

namespace {

// The first bytes of every data-set file, scratch files included.
const std::string kSlotFileMagic("\x06\x22NIVRA-Datafile", 16);

// Entries of the record table from which it grows straight to a block of
// large pages.
constexpr size_t kRecordTableStep = 4096;
constexpr size_t kRecordTableBlock = (size_t{1} << 20) / sizeof(TVop::RecordEntry);

// The first entry of the table whose id is not below `id`.
template <typename Table>
auto RecordEntryFrom(Table& table, int32_t id) {
  return std::lower_bound(table.begin(), table.end(), id,
                          [](const TVop::RecordEntry& e, int32_t key) { return e.first < key; });
}

// The extended attributes of the file at path (access lists, security
// labels) by name; false when they cannot be read. A file system without
// them gives none.
bool ReadFileAttributes(const std::string& path, std::map<std::string, std::string>* out) {
  out->clear();
  ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
  if (size < 0)
    return errno == ENOTSUP;
  std::string names(static_cast<size_t>(size), '\0');
  size = ::listxattr(path.c_str(), names.data(), names.size());
  if (size < 0)
    return false;
  names.resize(static_cast<size_t>(size));
  for (size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    ssize_t n = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (n < 0)
      return false;
    std::string value(static_cast<size_t>(n), '\0');
    n = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (n < 0)
      return false;
    value.resize(static_cast<size_t>(n));
    (*out)[name] = value;
  }
  return true;
}

// True when the file `made` (a scratch file), renamed to the name of the
// file `meant` (made where the data set is saved), has the owner, group
// and extended attributes that file has, so that every other user and
// program sees it as they would see `meant`: a folder that gives its files
// its group, an access list or a security label is honoured.
bool StandsInFor(const std::string& made, const std::string& meant) {
  struct stat a;
  struct stat b;
  if (::stat(made.c_str(), &a) != 0 || ::stat(meant.c_str(), &b) != 0 || a.st_uid != b.st_uid ||
      a.st_gid != b.st_gid) {
    return false;
  }
  std::map<std::string, std::string> madeAttributes;
  std::map<std::string, std::string> meantAttributes;
  return ReadFileAttributes(made, &madeAttributes) && ReadFileAttributes(meant, &meantAttributes) &&
         madeAttributes == meantAttributes;
}

}  // namespace

TVop::TVop(bool noScratch, FileSystem& fs) : fs_(&fs) {
  if (!noScratch)
    NewScratchFile();
}

TVop::~TVop() {
  // Records only point at the files: drop them first.
  records_.clear();
  DropFile(mainFile_);
  DropFile(scratchFile_);
  DropPendingTargets();
}

void TVop::AddPendingTarget(TSlotFile* target, const std::string& replaces) {
  for (const auto& p : pendingTargets_) {
    if (p.file.get() == target)
      return;
  }
  pendingTargets_.push_back({std::unique_ptr<TSlotFile>(target), replaces});
}

void TVop::DropPendingTargets() {
  for (auto& p : pendingTargets_)
    DropFile(p.file);
  pendingTargets_.clear();
}

void TVop::DropFile(std::unique_ptr<TSlotFile>& file) {
  if (file == nullptr)
    return;
  try {
    file->Close();
  } catch (const ExceptionBase& ex) {
    StoreMessages().ReportFailure(ex);
  }
  file.reset();
}

void TVop::NewScratchFile() {
  // Scratch files that killed processes left in the temporary-files folder
  // go at the first one this process makes.
  static const bool swept = [] {
    RemoveOrphanTempFiles("", "NVR", "", kSlotFileMagic);
    return true;
  }();
  (void)swept;
  DropFile(scratchFile_);
  scratchFile_ = std::make_unique<TSlotFile>(nullptr, TBinFile::kTemporary, *fs_);
}

void TVop::Open(const std::string& path, bool readOnly) {
  ClearMap();
  freeIds_.clear();
  DropFile(mainFile_);
  DropPendingTargets();
  NewScratchFile();
  // New files of saves that were killed beside this one are not needed.
  RemoveOrphanSideFiles(FolderOf(path));
  mainFile_ = std::make_unique<TSlotFile>(path.c_str(),
                                          readOnly ? TBinFile::kReadOnly : TBinFile::kUpdate, *fs_);
  try {
    Load();
  } catch (...) {
    ClearMap();
    freeIds_.clear();
    lastId_ = 0;
    DropFile(mainFile_);
    throw;
  }
}

void TVop::Close() {
  ClearMap();
  DropFile(mainFile_);
  DropFile(scratchFile_);
  DropPendingTargets();
  Load();
}

void TVop::Load() {
  ClearMap();
  freeIds_.clear();
  lastId_ = 0;
  deletedFromMain_ = false;
  if (mainFile_ == nullptr)
    return;
  TSlotFile& f = *mainFile_;
  f.free_list().clear();
  // Every save that finished leaves the file ending with its last slot
  // (end value + 16) and holding one id table. A file that breaks either
  // rule was left half way through a save that wrote into it (as older
  // versions did): it may hold old and new records mixed, so it is refused
  // rather than shown as a data set (its backup holds the state before).
  const bool written = f.Size() > kFileHeaderSize;
  if (written && f.Size() != static_cast<int64_t>(f.end_value()) + kSlotHeaderSize)
    throw TSlotFileEx(TSlotFileEx::kIncompleteSave, f.path());
  int idTables = 0;
  int64_t pos = kFileHeaderSize;
  while (pos < f.end_value()) {
    const int32_t at = static_cast<int32_t>(pos);
    TSlotHeader h = f.ReadSlotHeaderAt(at);
    switch (h.type) {
      case kSlotFree:
        f.free_list().emplace(h.capacity, at);
        break;
      case kSlotIdTable: {
        if (h.used < 4 || h.used % 4 != 0)
          throw TSlotFileEx(TSlotFileEx::kReadFailed, f.path());
        std::string table(static_cast<size_t>(h.used), '\0');
        f.ReadExact(table.data(), table.size());
        int32_t last = DecodeInt32(table.data());
        if (last < 0)
          throw TSlotFileEx(TSlotFileEx::kReadFailed, f.path());
        lastId_ = last;
        ++idTables;
        freeIds_.clear();
        for (size_t i = 4; i < table.size(); i += 4)
          freeIds_.push_back(DecodeInt32(&table[i]));
        f.free_list().emplace(h.capacity, at);
        break;
      }
      case kSlotRecord:
        f.Seek(static_cast<int64_t>(at) + kSlotHeaderSize);
        Register(ReadDescriptorFrom(f, &h));
        break;
      default:
        break;
    }
    pos += kSlotHeaderSize + static_cast<int64_t>(h.capacity);
  }
  if (written && idTables != 1)
    throw TSlotFileEx(TSlotFileEx::kIncompleteSave, f.path());
  // The id table is not trusted either: no id handed out may name a record
  // that exists, and every freed id must be one that was handed out.
  if (!records_.empty())
    lastId_ = std::max(lastId_, records_.back().first);
  std::set<int32_t> seen;
  std::deque<int32_t> ids;
  for (int32_t id : freeIds_) {
    if (id > 0 && id <= lastId_ && Find(id) == nullptr && seen.insert(id).second) {
      ids.push_back(id);
    }
  }
  freeIds_.swap(ids);
}

std::unique_ptr<TVOAnyDesc> TVop::ReadDescriptor(bool fromScratch) {
  TSlotFile* f = fromScratch ? scratchFile_.get() : mainFile_.get();
  if (f == nullptr)
    throw TVOEx(TVOEx::kReadBeforeStore);
  return ReadDescriptorFrom(*f);
}

std::unique_ptr<TVOAnyDesc> TVop::ReadDescriptorFrom(TSlotFile& file, const TSlotHeader* slot) {
  const int64_t at = file.Tell() - kSlotHeaderSize;
  char b[4];
  file.ReadExact(b, 4);
  const int32_t classId = DecodeInt32(b);
  if (classId <= 0 || classId > kMaxClassId)
    throw TVOEx(TVOEx::kNoJumpEntry);
  TVOFactory factory = FindRecordFactory(classId);
  if (factory == nullptr)
    throw TVOEx(TVOEx::kNoJumpEntry);
  // The header is left for this one record object only.
  struct TLeftHeader {
    TSlotFile& file;
    ~TLeftHeader() { file.ForgetRecordSlotHeader(); }
  } left{file};
  if (slot != nullptr && at >= kFileHeaderSize && at <= INT32_MAX)
    file.LeaveRecordSlotHeader(static_cast<int32_t>(at), *slot);
  std::unique_ptr<TVOAnyDesc> rec = factory(file);
  rec->store = this;
  if (rec->dataOffset == 0)
    rec->dataOffset = rec->HeaderSize() + kSlotHeaderSize;
  // A slot too small for the class's fixed header is damaged.
  if (rec->DataSize() < 0)
    rec->FailDamaged();
  return rec;
}

TVOAnyDesc* TVop::Register(std::unique_ptr<TVOAnyDesc> record) {
  if (record == nullptr)
    return nullptr;
  const int32_t id = record->UniqueId();
  TVOAnyDesc* raw = record.get();
  // A table of thousands grows at once to a block of large pages, which
  // it fills without touching a new page every 256 records.
  if (records_.size() == records_.capacity() && records_.size() >= kRecordTableStep) {
    records_.reserve(std::max(kRecordTableBlock, 2 * records_.size()));
  }
  // A committed file holds its records in ascending id order: append then.
  if (records_.empty() || id > records_.back().first) {
    records_.emplace_back(id, std::move(record));
    return raw;
  }
  auto it = RecordEntryFrom(records_, id);
  if (it != records_.end() && it->first == id) {
    StoreMessages().ShowMessage("Internal error! Duplicate \"unique\" IDs in use!", "ERROR");
    return nullptr;  // the rejected record dies here
  }
  records_.emplace(it, id, std::move(record));
  return raw;
}

bool TVop::Unregister(TVOAnyDesc* record) {
  if (record == nullptr)
    return false;
  auto it = RecordEntryFrom(records_, record->UniqueId());
  if (it == records_.end() || it->second.get() != record)
    return false;
  // The object dies once its entry is gone, so that the table never lists
  // a record being destroyed.
  std::unique_ptr<TVOAnyDesc> gone = std::move(it->second);
  records_.erase(it);
  return true;
}

void TVop::ClearMap() {
  // Emptied before the objects die, as the map this replaced was.
  RecordTable gone;
  gone.swap(records_);
  gone.clear();
}

TVOAnyDesc* TVop::Find(int32_t id) const {
  auto it = RecordEntryFrom(records_, id);
  return it == records_.end() || it->first != id ? nullptr : it->second.get();
}

int32_t TVop::NewUniqueId() {
  if (!freeIds_.empty()) {
    int32_t id = freeIds_.front();
    freeIds_.pop_front();
    return id;
  }
  if (lastId_ == INT32_MAX)
    throw TVOEx(TVOEx::kWriteBeyond);
  return ++lastId_;
}

TVOAnyDesc* TVop::CreateObject(void* header, int32_t headerSize, const void* data, int32_t dataSize,
                               int32_t capacity, int32_t reserve) {
  if (header == nullptr || headerSize < TVOHeader::kSize || dataSize < 0 || reserve < 0) {
    throw TVOEx(TVOEx::kWriteBeforeStore);
  }
  if (data == nullptr)
    dataSize = 0;
  const int64_t needed = static_cast<int64_t>(headerSize) + dataSize;
  const int64_t cap = capacity >= needed ? capacity : needed + reserve;
  if (cap > INT32_MAX)
    throw TVOEx(TVOEx::kWriteBeyond);
  if (scratchFile_ == nullptr)
    NewScratchFile();
  TSlotFile& f = *scratchFile_;
  const int32_t pos =
      f.AllocSlot(static_cast<int32_t>(cap), kSlotRecord, static_cast<int32_t>(needed), reserve);
  const int32_t id = NewUniqueId();
  try {
    EncodeInt32(static_cast<char*>(header) + kHdrUniqueId, id);
    f.WriteExact(header, static_cast<size_t>(headerSize));
    if (dataSize > 0)
      f.WriteExact(data, static_cast<size_t>(dataSize));
    f.Seek(static_cast<int64_t>(pos) + kSlotHeaderSize);
    return Register(ReadDescriptorFrom(f));
  } catch (...) {
    // Give back the id and the slot: nothing was registered.
    freeIds_.push_front(id);
    f.free_list().emplace(static_cast<int32_t>(cap), pos);
    throw;
  }
}

void TVop::DeleteObject(TVOAnyDesc* record) {
  if (record == nullptr || record->RefCount() > 0 || record->IsProtected())
    return;
  DeleteRecursive(record, 0);
}

void TVop::DeleteRecursive(TVOAnyDesc* record, int depth) {
  // A damaged record may name itself or an ancestor among its children:
  // stop at any record already being deleted.
  static thread_local std::set<int32_t>* deleting = nullptr;
  std::set<int32_t> local;
  if (depth == 0)
    deleting = &local;
  const int32_t id = record->UniqueId();
  deleting->insert(id);

  std::vector<int32_t> ids;
  record->GetReferences(ids);
  for (int32_t ref : ids) {
    if (TVOAnyDesc* r = Find(ref)) {
      r->flags |= kFlagRefCountChanged;
      r->refCount = static_cast<int16_t>(r->refCount - 1);
    }
  }
  ids.clear();
  record->GetChildren(ids);
  for (int32_t child : ids) {
    if (deleting->count(child) != 0)
      continue;
    if (TVOAnyDesc* c = Find(child))
      DeleteRecursive(c, depth + 1);
  }
  freeIds_.push_back(id);
  TSlotFile* f = record->slotFile;
  if (f != nullptr) {
    const int32_t capacity = f->ReadSlotHeaderAt(record->slotPosition).capacity;
    f->free_list().emplace(capacity, record->slotPosition);
    if (f == mainFile_.get())
      deletedFromMain_ = true;
  }
  Unregister(record);
  if (depth == 0)
    deleting = nullptr;
}

bool TVop::IsDirty() {
  if (deletedFromMain_)
    return true;
  for (const auto& [id, rec] : records_) {
    if (rec->slotFile != mainFile_.get() || rec->IsChanged())
      return true;
  }
  return false;
}

bool TVop::MoveToFile(TVOAnyDesc* record, TSlotFile* file) {
  if (record == nullptr || record->slotFile == nullptr || file == nullptr ||
      record->slotFile == file) {
    return false;
  }
  TSlotHeader h = record->slotFile->ReadSlotHeaderAt(record->slotPosition);
  const int64_t cap = static_cast<int64_t>(h.used) + h.reserve;
  if (cap > INT32_MAX)
    throw TSlotFileEx(TSlotFileEx::kWriteFailed, file->path());
  const int32_t pos = file->AllocSlot(static_cast<int32_t>(cap), h.type, h.used, h.reserve);
  try {
    file->Seek(static_cast<int64_t>(pos) + kSlotHeaderSize);
    file->CopySlotData(record->slotPosition, *record->slotFile);
  } catch (...) {
    // The record stays where it was, whole; the new slot is given up.
    try {
      file->free_list().emplace(file->ReadSlotHeaderAt(pos).capacity, pos);
    } catch (...) {
    }
    throw;
  }
  record->slotFile = file;
  record->slotPosition = pos;
  record->usedSize_ = h.used;
  return true;
}

bool TVop::Commit(TSlotFile* target) {
  if (target == mainFile_.get())
    target = nullptr;
  if (target == nullptr)
    return mainFile_ != nullptr && CommitTo(mainFile_->path());
  AddPendingTarget(target, "");
  MoveScratchInto(*target);
  WriteInto(*target);
  auto scratch = std::make_unique<TSlotFile>(nullptr, TBinFile::kTemporary, *fs_);
  if (target->mode() == TBinFile::kCreate)
    target->set_mode(TBinFile::kUpdate);
  SwitchTo(target, std::move(scratch));
  return true;
}

bool TVop::CommitTo(const std::string& path) {
  FileSystem& fs = *fs_;
  const bool inPlace =
      mainFile_ != nullptr && (path == mainFile_->path() || IsSameFile(path, mainFile_->path()));
  // The full name of the file that is replaced: a link is followed, so that
  // the file it names is replaced and the link stays.
  std::string full;
  if (inPlace) {
    full = mainFile_->path();
  } else if (fs.RealPath(path, &full) != 0) {
    std::string folder;
    if (fs.RealPath(FolderOf(path), &folder) != 0)
      throw TBinFileEx(TBinFileEx::kNotExist, path);
    const size_t slash = path.rfind('/');
    full = (folder == "/" ? folder : folder + "/") +
           (slash == std::string::npos ? path : path.substr(slash + 1));
  }
  const std::string folder = FolderOf(full);
  if (inPlace && mainFile_->mode() == TBinFile::kReadOnly)
    throw TBinFileEx(TBinFileEx::kWriteFailed, full);
  TFileStat st;
  const bool exists = fs.Stat(full, &st) == 0;
  if (exists && !st.regular)
    throw TBinFileEx(TBinFileEx::kCantOpen, full);
  // An existing file of another name is held for the whole save: no other
  // opener may have it, and it is read for its backup.
  std::unique_ptr<TBinFile> held;
  if (exists && !inPlace) {
    if (fs.IsReadOnly(full))
      throw TBinFileEx(TBinFileEx::kNotPermitted, full);
    held = std::make_unique<TBinFile>(full.c_str(), TBinFile::kUpdate, fs);
  }
  // The new file: the one an earlier attempt at this name left, else a new
  // one beside the target.
  TSlotFile* side = nullptr;
  for (const auto& p : pendingTargets_) {
    if (p.replaces == full)
      side = p.file.get();
  }
  const bool made = side == nullptr;
  if (made) {
    RemoveOrphanSideFiles(folder);
    auto file = std::make_unique<TSlotFile>(TTempSpec{folder, SideTempPrefix(full)}, fs);
    side = file.get();
    AddPendingTarget(file.release(), full);
  }
  if (exists && !BeforeReplace(full, inPlace ? static_cast<TBinFile&>(*mainFile_) : *held)) {
    if (made) {
      auto it = std::find_if(pendingTargets_.begin(), pendingTargets_.end(),
                             [&](const TPendingTarget& p) { return p.file.get() == side; });
      DropFile(it->file);
      pendingTargets_.erase(it);
    }
    return false;
  }
  if (made)
    MoveScratchInto(*side);
  WriteInto(*side);
  side->ChangeMode(exists ? st.mode : NewFileMode());
  // Made before the switch, so that nothing can fail after it.
  auto scratch = std::make_unique<TSlotFile>(nullptr, TBinFile::kTemporary, fs);
  if (fs.Rename(side->path(), full) != 0)
    throw TBinFileEx(TBinFileEx::kCantRename, full);
  // The rename stands whether or not the folder can be forced to disk.
  fs.SyncFolder(folder);
  side->Adopt(full);
  held.reset();
  SwitchTo(side, std::move(scratch));
  return true;
}

bool TVop::MoveScratchInto(TSlotFile& t) {
  TSlotFile* scratch = scratchFile_.get();
  if (scratch == nullptr || scratch == &t || records_.empty() || !scratch->packed() ||
      scratch->packed_slots() != static_cast<int64_t>(records_.size()) ||
      t.Size() != kFileHeaderSize || !t.free_list().empty()) {
    return false;
  }
  // Every slot of the scratch file holds a record; in id order they must
  // follow each other as a commit appends them.
  int32_t last = 0;
  for (const auto& [id, rec] : records_) {
    if (rec->slotFile != scratch || rec->slotPosition <= last)
      return false;
    last = rec->slotPosition;
  }
  FileSystem& fs = *fs_;
  TFileStat target;
  TFileStat own;
  if (fs.Stat(t.path(), &target) != 0 || !target.regular || fs.Stat(scratch->path(), &own) != 0 ||
      !StandsInFor(scratch->path(), t.path())) {
    return false;
  }
  // Made first: nothing may fail between the rename and the switch.
  auto fresh = std::make_unique<TSlotFile>(nullptr, TBinFile::kTemporary, fs);
  if (fs.Rename(scratch->path(), t.path()) != 0)
    return false;
  t.TakeFileOf(*scratch);
  for (auto& [id, rec] : records_)
    rec->slotFile = &t;
  DropFile(scratchFile_);
  scratchFile_ = std::move(fresh);
  // The records lie in t now: a failure from here on leaves them there, as
  // a failed copy would, for the next attempt.
  if (own.mode != target.mode)
    t.ChangeMode(target.mode);
  return true;
}

void TVop::WriteInto(TSlotFile& t) {
  for (auto& [id, rec] : records_) {
    MoveToFile(rec.get(), &t);
    if (rec->IsChanged()) {
      // Detached, the record writes in place instead of copying itself
      // back into the scratch file.
      TVop* self = rec->store;
      rec->store = nullptr;
      try {
        rec->StoreHeader();
      } catch (...) {
        rec->store = self;
        throw;
      }
      rec->store = self;
      rec->SetChanged(false);
    }
    if (rec->flags & kFlagRefCountChanged) {
      rec->WriteField16(kHdrRefCount, static_cast<uint16_t>(rec->refCount));
    }
  }
  t.MarkFreeSlots();

  std::string table;
  PutInt32(&table, lastId_);
  for (int32_t id : freeIds_)
    PutInt32(&table, id);
  if (table.size() > static_cast<size_t>(INT32_MAX))
    throw TVOEx(TVOEx::kWriteBeyond);
  const int32_t size = static_cast<int32_t>(table.size());
  const int32_t pos = t.AllocSlot(size, kSlotIdTable, size, 0);
  // The table is rewritten at every commit, so its slot is listed free at
  // once; after a failed write that also keeps a half-written table from
  // being read as the id table at the next load.
  t.free_list().emplace(t.ReadSlotHeaderAt(pos).capacity, pos);
  t.Seek(static_cast<int64_t>(pos) + kSlotHeaderSize);
  t.WriteExact(table.data(), table.size());

  t.WriteEndValue();
  t.Sync();
}

void TVop::SwitchTo(TSlotFile* t, std::unique_ptr<TSlotFile> scratch) {
  std::unique_ptr<TSlotFile> newMain;
  for (auto& p : pendingTargets_) {
    if (p.file.get() == t)
      newMain = std::move(p.file);
  }
  DropFile(mainFile_);
  mainFile_ = std::move(newMain);
  // Every record now lies in the data-set file: older failed targets are
  // no longer needed.
  DropPendingTargets();
  deletedFromMain_ = false;
  DropFile(scratchFile_);
  scratchFile_ = std::move(scratch);
}

bool TVop::Revert() {
  Close();
  Load();
  NewScratchFile();
  return true;
}

}  // namespace nivra
