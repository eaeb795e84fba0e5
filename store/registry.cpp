/*
 * Finds the factory for a stored class id. An id outside 1..kMaxClassId gives null. A registered
 * factory wins over a built-in one with the same id, and the built-in table is scanned up to its
 * id-0 end. Registering ignores a bad id or a null factory and replaces any earlier factory for
 * the id.
 */
#include "store/registry.h"

#include <map>

#include "store/any_desc.h"
#include "store/class_ids.h"
#include "store/master_desc.h"
#include "store/note_desc.h"

namespace nivra {

namespace {

struct Entry {
  int32_t classId;
  TVOFactory factory;
};

// The classes of this folder's own base; the table ends with id 0.
const Entry kBuiltIn[] = {
    {kClassAny, &MakeRecord<TVOAnyDesc>},
    {kClassNote, &MakeRecord<TVONoteDesc>},
    {kClassNivraMaster, &MakeRecord<TVONivraMasterDesc>},
    {0, nullptr},
};

// Being a function-local static, the map is built on first use, even when registration runs from
// another static's initialiser.
std::map<int32_t, TVOFactory>& Added() {
  static std::map<int32_t, TVOFactory> added;
  return added;
}

}  // namespace

void RegisterRecordClass(int32_t classId, TVOFactory factory) {
  if (classId < 1 || classId > kMaxClassId || factory == nullptr)
    return;
  Added()[classId] = factory;
}

TVOFactory FindRecordFactory(int32_t classId) {
  if (classId < 1 || classId > kMaxClassId)
    return nullptr;
  auto it = Added().find(classId);
  if (it != Added().end())
    return it->second;
  for (const Entry* e = kBuiltIn; e->classId != 0; ++e) {
    if (e->classId == classId)
      return e->factory;
  }
  return nullptr;
}

}  // namespace nivra
