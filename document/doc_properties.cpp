/*
 * Keeps the fifteen int32 document properties 6–20 in one array indexed from property 6, with
 * their names in the same order. Every accessor here range-checks the index, answering empty, 0 or
 * false outside 6–20. The cookie (6) can be read but only advanced through NextCookie.
 */
#include "document/doc_properties.h"

#include <array>

namespace nivra {

namespace {

// The order must follow the enum: the entry for property p is at p - 6, so property 11 is the
// state-id name.
constexpr std::array<std::string_view, kLastDocProperty - kFirstDocProperty + 1> kNames = {
    "Current cookie",
    "Most recently used item ID",
    "Most recently used item number",
    "Most recently used character ID",
    "Most recently used character number",
    "Most recently used state ID",
    "Most recently used state number",
    "Most recently used controlling attribute ID",
    "Most recently used controlling attribute number",
    "Most recently used directives file ID",
    "Most recently used directives file flags",
    "Most recently used image ID",
    "Most recently used image type",
    "Most recently used image overlay ID",
    "Most recently used image overlay type",
};

bool IsOwn(int index) {
  return index >= kFirstDocProperty && index <= kLastDocProperty;
}

}  // namespace

TDocProperties::TDocProperties() {
  for (int32_t& v : values_)
    v = 0;
  // Every property starts at 0 except the state id, which starts at -1.
  Put(kPropStateId, -1);
}

std::optional<int32_t> TDocProperties::Get(int index) const {
  if (!IsOwn(index))
    return std::nullopt;
  return (*this)[index];
}

bool TDocProperties::Set(int index, int32_t value) {
  // The cookie is refused here, so only Put and NextCookie change it.
  if (!IsOwn(index) || index == kPropCookie)
    return false;
  Put(index, value);
  return true;
}

std::string_view TDocProperties::Name(int index) {
  return IsOwn(index) ? kNames[index - kFirstDocProperty] : std::string_view();
}

int TDocProperties::Flags(int index) {
  if (!IsOwn(index))
    return 0;
  return index == kPropCookie ? kPropFlagBinary : kPropFlagBinary | kPropFlagSettable;
}

int TDocProperties::Find(std::string_view name) {
  for (int i = kFirstDocProperty; i <= kLastDocProperty; ++i) {
    if (kNames[i - kFirstDocProperty] == name)
      return i;
  }
  // 0 is never a property number, so it signals that no name matched.
  return 0;
}

int32_t TDocProperties::NextCookie() {
  int32_t c = Cookie();
  // A stored -1 restarts the count, so the next cookie is 1.
  if (c == -1)
    c = 0;
  // Wraps past the largest value without overflow; never becomes -1, the
  // argument of attribute-level changes.
  c = static_cast<int32_t>(static_cast<uint32_t>(c) + 1u);
  // From -2 the unsigned sum is 0xFFFFFFFF, which reads as -1, so it becomes 0 instead.
  if (c == -1)
    c = 0;
  Put(kPropCookie, c);
  return c;
}

}  // namespace nivra
