/*
 * Implements the data-set store on top of TVop, and how an item holder changes its name. Register,
 * Unregister and ClearMap keep the master and image-settings pointers and the name index in step
 * with the registered records. Each indexed holder carries a back-pointer to the index that holds
 * it, so that ChangeItemName can take the holder out and put it back. BeforeReplace keeps the file
 * about to be replaced as a backup, or asks the user whether to go on without one. Every
 * successful save then stamps the data-set file's time.
 */
#include "store/nivra_vop.h"

#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/prompt.h"
#include "platform/replace_file.h"
#include "platform/temp_file.h"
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

// The current time rounded down to the file system's 2-second resolution
// that the data-set file's time has always had.
time_t NowInTwoSeconds() {
  // Example: a clock reading of 1001 gives 1000, and 1000 stays 1000.
  const time_t now = std::time(nullptr);
  return now - (now % 2);
}

}  // namespace

// The index pointer is copied first because RemoveItemFromIndex nulls it. The removal must come
// before the new name is set, since it finds the entry by searching for the current name. A holder
// that claims an index which lacks it throws and keeps its old name.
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

TNivraVop::TNivraVop(bool noScratch, FileSystem& fs) : TVop(noScratch, fs) {
  RegisterStoreRecordClasses();
}

TNivraVop::~TNivraVop() {
  // The records outlive this part of the store (the base destroys them):
  // they must not point back at an index that is gone.
  ForgetIndex();
}

// Each holder's back-pointer is cleared before the set is emptied, so a later name change by a
// record no longer touches this index.
void TNivraVop::ForgetIndex() {
  for (TNameHolder* h : itemNames)
    h->index_ = nullptr;
  itemNames.clear();
}

// KeepAsBackup reports success as 0.
bool TNivraVop::MakeBackup(const std::string& path, TBinFile& current) {
  // The file is held open (and locked) by the store: a copy reads it
  // through that handle, as it is on disk.
  return KeepAsBackup(current.file_system(), path, BackupNameOf(path), SideTempPrefix(path),
                      [&current](int64_t offset, void* buf, size_t n) {
                        return current.ReadFromDisk(offset, buf, n);
                      }) == 0;
}

// True lets the replace go ahead: either the backup exists or the user answered Yes to saving
// without one.
bool TNivraVop::BeforeReplace(const std::string& path, TBinFile& current) {
  if (MakeBackup(path, current))
    return true;
  return AskUser(kBackupQuestion, kBackupCaption, PromptButtons::kYesNo, PromptIcon::kWarning) ==
         PromptAnswer::kYes;
}

bool TNivraVop::Commit(TSlotFile* target) {
  // A target that is the data-set file itself is treated as null, so it takes the in-place path
  // through CommitTo.
  if (target != nullptr && target == main_file())
    target = nullptr;
  if (target == nullptr)
    return main_file() != nullptr && CommitTo(main_file()->path());
  const bool ok = TVop::Commit(target);
  // The time stamped is the data-set file's, not the target's.
  if (ok)
    main_file()->file_system().SetModTime(main_file()->path(), NowInTwoSeconds());
  return ok;
}

bool TNivraVop::CommitTo(const std::string& path) {
  const bool ok = TVop::CommitTo(path);
  if (ok)
    main_file()->file_system().SetModTime(main_file()->path(), NowInTwoSeconds());
  return ok;
}

// The item test is taken before the record is moved into TVop::Register, which leaves the pointer
// empty. A refused item throws with 0, while a refused record of any other class just yields null.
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
    // Only item records that are also name holders enter the index.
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

// The index and the pointers are dropped before the base clears the map, so no holder keeps a
// back-pointer to it.
void TNivraVop::ClearMap() {
  ForgetIndex();
  master = nullptr;
  imageInfo = nullptr;
  TVop::ClearMap();
}

int TNivraVop::CountItemsNamed(const std::string& name) const {
  // The transparent comparator lets count search by the name string without a holder.
  return static_cast<int>(itemNames.count(name));
}

TNameHolder* TNivraVop::FindItemByName(std::string key, bool asIs) const {
  if (!asIs) {
    RtfToPlainText(key);
    CollapseBlanks(key);
  }
  // lower_bound gives the first entry not ordered before key, so the equality test is needed. With
  // names "ant" and "bee", the key "ape" lands on "bee" and yields null.
  auto it = itemNames.lower_bound(key);
  return it != itemNames.end() && (*it)->ItemName() == key ? *it : nullptr;
}

bool TNivraVop::RemoveItemFromIndex(TNameHolder* item) {
  if (item == nullptr)
    return false;
  // Several holders may share a name, so the run of equal names is walked to find this very
  // pointer. It is found only while the holder's name is still the one it was inserted under.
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

void TNivraVop::InsertItemIntoIndex(TNameHolder* item) {
  if (item == nullptr)
    return;
  // std::multiset inserts behind existing equal elements, which keeps older holders first for
  // FindItemByName.
  itemNames.insert(item);
  item->index_ = this;
}

}  // namespace nivra
