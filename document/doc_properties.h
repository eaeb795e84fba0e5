// The "most recently used" properties of a data-set document and its change
// cookie.
//
// Each editing operation records here what it changed (an item, character,
// state, controlling attribute, directives file, image or overlay, by id
// and by 1-based number) before it notifies the views, which read the
// properties back by number. Property 6 is the change cookie: it counts the
// notifications that carry it and cannot be set from outside.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nivra {

// Property numbers. Views ask for them by number: never renumber them.
enum TNivraDocProperty : int {
  kPropCookie = 6,
  kPropItemId = 7,
  kPropItemNumber = 8,
  kPropCharId = 9,
  kPropCharNumber = 10,
  kPropStateId = 11,
  kPropStateNumber = 12,
  kPropContAttrId = 13,
  kPropContAttrNumber = 14,
  kPropDirFileId = 15,
  kPropDirFileFlags = 16,
  kPropImageId = 17,
  kPropImageType = 18,
  kPropOverlayId = 19,
  kPropOverlayType = 20,
};
inline constexpr int kFirstDocProperty = kPropCookie;
inline constexpr int kLastDocProperty = kPropOverlayType;

// Property flags: readable as a 4-byte binary value; settable.
inline constexpr int kPropFlagBinary = 2;
inline constexpr int kPropFlagSettable = 8;

// Character id that stands for an item's name in properties 9 and 10.
inline constexpr int32_t kPropItemName = static_cast<int32_t>(0x80000000u);
// State id after a change of a character flag.
inline constexpr int32_t kPropStateFlagChange = -2;

class TDocProperties {
 public:
  TDocProperties();

  // The value of property `index`; nothing for an index outside 6 to 20.
  std::optional<int32_t> Get(int index) const;
  // The value of an own property. REQUIRES: 6 <= index <= 20.
  int32_t operator[](int index) const { return values_[index - kFirstDocProperty]; }
  // Stores the value of property 7 to 20 and answers true; false (nothing
  // stored) for 6 and other indexes.
  bool Set(int index, int32_t value);
  // Stores any own property, the cookie included (for the document itself).
  void Put(int index, int32_t value) { values_[index - kFirstDocProperty] = value; }

  // The name and flags of property 6 to 20; empty and 0 for other indexes.
  static std::string_view Name(int index);
  static int Flags(int index);
  // The index of the own property with exactly this name (case counts); 0
  // when none has it.
  static int Find(std::string_view name);

  // Advances the change cookie (-1 counts as 0) and returns the new value.
  int32_t NextCookie();
  int32_t Cookie() const { return (*this)[kPropCookie]; }

 private:
  int32_t values_[kLastDocProperty - kFirstDocProperty + 1];
};

}  // namespace nivra
