// TVOImageHolderDesc: the base of the two record classes that carry a list
// of image records, characters and items.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "store/any_desc.h"

namespace nivra {

// Owner kinds stored in the image records of a holder. Never renumber.
inline constexpr int kImageOwnerItem = 0;
inline constexpr int kImageOwnerCharacter = 1;

class TVOImageHolderDesc : public TVOAnyDesc {
 public:
  explicit TVOImageHolderDesc(TSlotFile& file) : TVOAnyDesc(file) {}

  // Replaces ids by the holder's image-record ids, in display order; true
  // when there is at least one.
  virtual bool GetImages(std::vector<int32_t>& ids) = 0;
  // Stores ids as the holder's image-record ids.
  virtual void SetImages(const std::vector<int32_t>& ids) = 0;
  // kImageOwnerCharacter or kImageOwnerItem.
  virtual int OwnerKind() const = 0;

  // Removes every occurrence of id from the image list; the list is written
  // back even when id was not in it.
  void RemoveImage(int32_t id) {
    std::vector<int32_t> ids;
    GetImages(ids);
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    SetImages(ids);
  }
};

}  // namespace nivra
