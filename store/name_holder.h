// TNameHolder: what the data-set store's item-name index keeps of an item.
//
// The index is ordered by name, so a name must never change while the
// holder sits in the index under its old one. Every change of the name goes
// through ChangeItemName, which takes the holder out of the index first and
// puts it back afterwards.
#pragma once

#include <string>

namespace nivra {

class TNivraVop;

class TNameHolder {
 public:
  TNameHolder() = default;
  TNameHolder(const TNameHolder&) = delete;
  TNameHolder& operator=(const TNameHolder&) = delete;
  virtual ~TNameHolder() = default;

  // The item's name as plain text with runs of blanks collapsed; empty while
  // the item has none. The index sorts by it.
  virtual const std::string& ItemName() const { return itemName_; }

 protected:
  // Sets the name, keeping the index of the store that holds this item (if
  // any) in order.
  void ChangeItemName(std::string name);

 private:
  friend class TNivraVop;
  std::string itemName_;
  TNivraVop* index_ = nullptr;  // the store whose index holds us; not owned
};

// Orders holders by name, byte by byte (unsigned), a prefix first.
// Also compares with a name itself, so that the index can be searched by
// name.
struct ItemNameCompare {
  using is_transparent = void;
  bool operator()(const TNameHolder* a, const TNameHolder* b) const {
    return a->ItemName() < b->ItemName();
  }
  bool operator()(const TNameHolder* a, const std::string& b) const { return a->ItemName() < b; }
  bool operator()(const std::string& a, const TNameHolder* b) const { return a < b->ItemName(); }
};

}  // namespace nivra
