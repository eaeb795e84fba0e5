// TNivraVop: the object store of a data set. Beside the object store it
// keeps a backup copy of the data-set file when it saves in place, direct
// pointers to the data set's single master and image-settings records, and
// every item record in an index ordered by name.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "store/name_holder.h"
#include "store/vop.h"
#include "util/file_util.h"  // IsSameFile

namespace nivra {

class TVOImageInfoDesc;

// Registers the record classes of a data set that live in the store's
// library (character, character text, controlling attribute, directives
// file, image, image settings). Safe to call more than once.
void RegisterStoreRecordClasses();

class TNivraVop : public TVop {
 public:
  using ItemIndex = std::multiset<TNameHolder*, ItemNameCompare>;

  explicit TNivraVop(bool noScratch = false, FileSystem& fs = FileSystem::Default());
  ~TNivraVop() override;

  // Saves into target (null: the data-set file, in place, see CommitTo).
  // Returns false when there is neither target nor data-set file. A target
  // other than the data-set file passes to the store (see TVop::Commit) in
  // every case. Afterwards the file's time is set to now.
  bool Commit(TSlotFile* target) override;
  // Saves as the file at `path` (TVop::CommitTo). An existing file there
  // (the data-set file itself when saving in place) is first kept as its
  // backup: BackupNameOf(path) (its full path and ".bak") becomes a second name of the file as it
  // is on disk (or, where the file system has no such names, a copy forced to disk), taking the
  // place of an older backup in one step. When the backup cannot be made the user is asked, through
  // the current prompt, whether to save without one; "No" returns false with nothing written.
  // Afterwards the file's time is set to now.
  bool CommitTo(const std::string& path) override;
  // Registers the record and notes a master, image-settings or item record.
  // A second master or image-settings record is reported and replaces the
  // first in the pointer. An item record refused as a duplicate raises
  // TDirInOutEx 21, which stops a load.
  TVOAnyDesc* Register(std::unique_ptr<TVOAnyDesc> record) override;
  // Forgets the record's pointer or index entry, then unregisters it. An
  // item record missing from the index raises TDirInOutEx 21 and nothing is
  // unregistered.
  bool Unregister(TVOAnyDesc* record) override;
  void ClearMap() override;
  TVONivraMasterDesc* MasterRecord() override { return master; }

  // How many registered items have exactly this name.
  int CountItemsNamed(const std::string& name) const;
  // The first item (in index order) named key. Unless asIs, the key is first
  // made plain text and its blanks collapsed. Null when none.
  TNameHolder* FindItemByName(std::string key, bool asIs) const;
  // Removes that very holder from the index; false when it is not there.
  bool RemoveItemFromIndex(TNameHolder* item);
  // Enters the holder under its current name (behind equal names).
  void InsertItemIntoIndex(TNameHolder* item);
  const ItemIndex& item_names() const { return itemNames; }

  TVONivraMasterDesc* master = nullptr;   // not owned
  TVOImageInfoDesc* imageInfo = nullptr;  // not owned

 protected:
  bool BeforeReplace(const std::string& path, TBinFile& current) override;

 private:
  // Keeps the file at `path` (read through `current`) as its backup;
  // false when that failed.
  bool MakeBackup(const std::string& path, TBinFile& current);
  void ForgetIndex();

  ItemIndex itemNames;
};

}  // namespace nivra
