// Attribute texts come from users and from directives files of unknown
// origin. Parsing must end without a crash; a parsed attribute must survive
// repair unchanged, and its text form must parse back to the same byte code.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "document/attribute.h"

namespace {

using nivra::TAttrCharacter;
using nivra::TAttrCharInfo;

TAttrCharInfo MakeCharacter(uint8_t selector) {
  static const int kTypes[] = {TAttrCharacter::kUnorderedMultistate,
                               TAttrCharacter::kOrderedMultistate,
                               TAttrCharacter::kIntegerNumeric,
                               TAttrCharacter::kRealNumeric,
                               TAttrCharacter::kText,
                               TAttrCharacter::kList,
                               TAttrCharacter::kCyclic,
                               TAttrCharacter::kUndefined};
  TAttrCharInfo c(42, kTypes[selector & 7], {11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  c.exclusive = (selector & 8) != 0;
  c.implicitState = (selector & 16) != 0 ? 13 : -1;
  return c;
}

bool AllValuesFinite(const nivra::TAttribute& a) {
  for (nivra::TAttrIterator it = a.Begin(); !a.AtEnd(it); a.NextChunk(it)) {
    if (!std::isfinite(nivra::TAttrChunk::Decode(it).value))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const uint8_t selector = data[0];
  const TAttrCharInfo character = MakeCharacter(selector);
  const int mode = (selector & 32) != 0 ? nivra::TAttribute::kModeDirectiveValue
                                        : nivra::TAttribute::kModeAttributeText;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  nivra::TAttribute a(character.id);
  try {
    a.Parse(text, &character, mode);
  } catch (const nivra::TAttributeParseEx& e) {
    if (e.type < 1 || e.type > 10 || e.position < 0 ||
        static_cast<size_t>(e.position) > text.size()) {
      __builtin_trap();
    }
    return 0;
  }

  // A parsed code is well formed: repair changes nothing.
  nivra::TAttribute repaired = a;
  repaired.chunkCount = 0;
  if (repaired.Validate() || repaired.code != a.code || repaired.chunkCount != a.chunkCount) {
    __builtin_trap();
  }

  // The queries end on anything the parser makes.
  std::set<int32_t> states;
  uint16_t flags = 0;
  a.GetStates(character, states, flags);
  a.IsSimpleForm(character);
  nivra::TAttribute removed = a;
  for (int32_t id = 11; id <= 20; ++id)
    removed.RemoveState(&character, id);
  if (removed.HasState(character, 15, false, nullptr))
    __builtin_trap();

  // Text characters show their comments bare, which is not attribute text.
  if (character.type == TAttrCharacter::kText || !AllValuesFinite(a))
    return 0;
  const std::string formatted = a.Format(&character);
  nivra::TAttribute again(character.id);
  try {
    again.Parse(formatted, &character, mode);
  } catch (const nivra::TAttributeParseEx&) {
    __builtin_trap();
  }
  if (again.code != a.code)
    __builtin_trap();
  return 0;
}
