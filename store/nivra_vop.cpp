#include "store/nivra_vop.h"

#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/prompt.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "store/registry.h"
#include "store/store_messages.h"
#include "util/text_util.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

constexpr const char* kBackupQuestion =
    "Error creating backup of data file.\n\nSave the data file without a backup?";
constexpr const char* kBackupCaption = "File Error";
constexpr size_t kCopyChunk = 64 * 1024;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The current time rounded down to the file system's 2-second resolution
// that the data-set file's time has always had.
time_t NowInTwoSeconds() {
  const time_t now = std::time(nullptr);
  return now - (now % 2);
}

}  // namespace

void TNameHolder::ChangeItemName(std::string name) {
  TNivraVop* index = index_;
  if (index != nullptr && !index->RemoveItemFromIndex(this))
    throw TDirInOutEx(kDirInternal);
  itemName_ = std::move(name);
  if (index != nullptr)
    index->InsertItemIntoIndex(this);
}

void RegisterStoreRecordClasses() {
  RegisterRecordClass(kClassCharBase, &MakeRecord<TVOCharBaseDesc>);
  RegisterRecordClass(kClassCharText, &MakeRecord<TVOCharTextDesc>);
  RegisterRecordClass(kClassControlling, &MakeRecord<TVOControllingDesc>);
  RegisterRecordClass(kClassDirFile, &MakeRecord<TVODirFileDesc>);
  RegisterRecordClass(kClassImage, &MakeRecord<TVOImageDesc>);
  RegisterRecordClass(kClassImageInfo, &MakeRecord<TVOImageInfoDesc>);
}

std::string BackupPathOf(const std::string& fullPath) {
  if (!fullPath.empty() && fullPath.back() == '.')
    return fullPath + "bak";
  return fullPath + ".bak";
}

TNivraVop::TNivraVop(bool noScratch, FileSystem& fs) : TVop(noScratch, fs) {
  RegisterStoreRecordClasses();
}

TNivraVop::~TNivraVop() {
  // The records outlive this part of the store (the base destroys them):
  // they must not point back at an index that is gone.
  ForgetIndex();
}

void TNivraVop::ForgetIndex() {
  for (TNameHolder* h : itemNames)
    h->index_ = nullptr;
  itemNames.clear();
}

bool TNivraVop::MakeBackup(TSlotFile& file) {
  FileSystem& fs = file.file_system();
  const std::string target = file.path();
  std::string tmpPath;
  try {
    int err = 0;
    std::unique_ptr<FileHandle> out =
        fs.CreateTemp(FolderOf(target), BaseNameOf(target) + ".", &tmpPath, &err);
    if (out == nullptr)
      return false;
    const int64_t size = file.Size();
    std::vector<char> buf(kCopyChunk);
    file.Seek(0);
    for (int64_t done = 0; done < size;) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(size - done, kCopyChunk));
      file.ReadExact(buf.data(), want);
      size_t written = 0;
      while (written < want) {
        const int64_t n = out->WriteAt(done + written, buf.data() + written, want - written);
        if (n <= 0)
          throw TBinFileEx(TBinFileEx::kWriteFailed, tmpPath);
        written += static_cast<size_t>(n);
      }
      done += static_cast<int64_t>(want);
    }
    // On disk before the data-set file is touched.
    if (out->Sync() != 0)
      throw TBinFileEx(TBinFileEx::kWriteFailed, tmpPath);
    out.reset();
    time_t modified = 0;
    if (fs.GetModTime(target, &modified) == 0)
      fs.SetModTime(tmpPath, modified);
    if (fs.Rename(tmpPath, BackupPathOf(target)) != 0) {
      throw TBinFileEx(TBinFileEx::kCantRename, tmpPath);
    }
    return true;
  } catch (const TBinFileEx&) {
    if (!tmpPath.empty())
      fs.Remove(tmpPath);
    return false;
  }
}

bool TNivraVop::Commit(TSlotFile* target) {
  // A new target belongs to the store from here on, whatever happens.
  if (target != nullptr && target == main_file())
    target = nullptr;
  TSlotFile* t = target != nullptr ? target : main_file();
  if (t == nullptr)
    return false;
  if (t->mode() == TBinFile::kUpdate && !MakeBackup(*t)) {
    const PromptAnswer answer =
        AskUser(kBackupQuestion, kBackupCaption, PromptButtons::kYesNo, PromptIcon::kWarning);
    if (answer != PromptAnswer::kYes) {
      delete target;  // never written; the data set stays as it is
      return false;
    }
  }
  const std::string path = t->path();
  FileSystem& fs = t->file_system();
  const bool ok = TVop::Commit(target);
  if (ok)
    fs.SetModTime(path, NowInTwoSeconds());
  return ok;
}

TVOAnyDesc* TNivraVop::Register(std::unique_ptr<TVOAnyDesc> record) {
  if (record == nullptr)
    return nullptr;
  const bool isItem = record->IsA(kClassItem);
  TVOAnyDesc* rec = TVop::Register(std::move(record));
  if (rec == nullptr) {
    if (isItem)
      throw TDirInOutEx(kDirInternal, 0);
    return nullptr;
  }
  if (rec->IsA(kClassNivraMaster)) {
    if (master != nullptr) {
      StoreMessages().ShowMessage("Internal error! Two NIVRA Master records found!", "ERROR");
    }
    master = dynamic_cast<TVONivraMasterDesc*>(rec);
  }
  if (rec->IsA(kClassImageInfo)) {
    if (imageInfo != nullptr) {
      StoreMessages().ShowMessage("Internal error! Two \"Image Info\" records found!", "ERROR");
    }
    imageInfo = dynamic_cast<TVOImageInfoDesc*>(rec);
  }
  if (isItem) {
    if (auto* holder = dynamic_cast<TNameHolder*>(rec))
      InsertItemIntoIndex(holder);
  }
  return rec;
}

bool TNivraVop::Unregister(TVOAnyDesc* record) {
  if (record != nullptr) {
    if (record == master)
      master = nullptr;
    if (record == imageInfo)
      imageInfo = nullptr;
    if (record->IsA(kClassItem)) {
      auto* holder = dynamic_cast<TNameHolder*>(record);
      if (holder == nullptr || !RemoveItemFromIndex(holder))
        throw TDirInOutEx(kDirInternal, 0);
    }
  }
  return TVop::Unregister(record);
}

void TNivraVop::ClearMap() {
  ForgetIndex();
  master = nullptr;
  imageInfo = nullptr;
  TVop::ClearMap();
}

int TNivraVop::CountItemsNamed(const std::string& name) const {
  return static_cast<int>(itemNames.count(name));
}

TNameHolder* TNivraVop::FindItemByName(std::string key, bool asIs) const {
  if (!asIs) {
    RtfToPlainText(key);
    CollapseBlanks(key);
  }
  auto it = itemNames.lower_bound(key);
  return it != itemNames.end() && (*it)->ItemName() == key ? *it : nullptr;
}

bool TNivraVop::RemoveItemFromIndex(TNameHolder* item) {
  if (item == nullptr)
    return false;
  for (auto it = itemNames.lower_bound(item->ItemName());
       it != itemNames.end() && (*it)->ItemName() == item->ItemName(); ++it) {
    if (*it == item) {
      itemNames.erase(it);
      item->index_ = nullptr;
      return true;
    }
  }
  return false;
}

TSlotFile* TNivraVop::PendingTargetFor(const std::string& path) const {
  for (const auto& f : pendingTargets_) {
    if (f != nullptr && IsSameFile(f->path(), path))
      return f.get();
  }
  return nullptr;
}

void TNivraVop::InsertItemIntoIndex(TNameHolder* item) {
  if (item == nullptr)
    return;
  itemNames.insert(item);
  item->index_ = this;
}

}  // namespace nivra
