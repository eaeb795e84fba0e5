// The record-class registry: from the class id stored in a slot to the
// factory that builds the record object of that class.
//
// The any, note and master classes are built in. Every other record class
// is added with RegisterRecordClass before a data set is loaded (the
// data-set store does it for its classes). A static registration object in
// the class's own file is not enough: the linker drops members of a static
// library that nothing refers to.
#pragma once

#include <cstdint>
#include <memory>

namespace nivra {

class TVOAnyDesc;
class TSlotFile;

// Builds a record object from its slot; the file is positioned just behind
// the 4-byte class id at record offset 0.
using TVOFactory = std::unique_ptr<TVOAnyDesc> (*)(TSlotFile& file);

template <typename T>
std::unique_ptr<TVOAnyDesc> MakeRecord(TSlotFile& file) {
  return std::make_unique<T>(file);
}

// Adds or replaces the factory of classId (1..9999).
void RegisterRecordClass(int32_t classId, TVOFactory factory);
// The factory of classId, or null when none is registered.
TVOFactory FindRecordFactory(int32_t classId);

}  // namespace nivra
