// Fuzz target: the annotation text parser. The first byte picks the owner
// kind and whether states can be looked up; the rest is the text. Only
// TImageParseEx may come out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/annotation_parser.h"
#include "util/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  nivra::TAnnotationOwner owner;
  owner.kind = data[0] % 5;
  if ((data[0] & 0x80) != 0) {
    owner.lookupState = [&](int32_t n) {
      nivra::TStateLookup r;
      r.characterFound = (data[0] & 0x40) == 0;
      if (n >= 1 && n <= 5) {
        r.stateId = 100 + n;
      }
      return r;
    };
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const auto overlays = nivra::ParseAnnotation(text, owner);
    // Every place has a unique id.
    nivra::TLocationIdSet seen;
    for (const auto& o : overlays) {
      for (const auto& p : o.locations) {
        if (p.id == 0 || seen.Contains(p.id)) {
          __builtin_trap();
        }
        seen.Add(p.id);
      }
    }
  } catch (const nivra::TImageParseEx& e) {
    if (e.type < 1 || e.type > 11 || e.position < 0 ||
        static_cast<size_t>(e.position) > text.size()) {
      __builtin_trap();
    }
  }
  return 0;
}
