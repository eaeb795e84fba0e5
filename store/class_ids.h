// Record class ids as stored at record offset 0 of every record. They are
// part of the data-set file format: never renumber.
#pragma once

#include <cstdint>

namespace nivra {

inline constexpr int32_t kClassAny = 1;            // TVOAnyDesc
inline constexpr int32_t kClassNote = 2;           // TVONoteDesc
inline constexpr int32_t kClassNivraMaster = 100;  // TVONivraMasterDesc
inline constexpr int32_t kClassControlling = 101;  // TVOControllingDesc
inline constexpr int32_t kClassCharBase = 102;     // TVOCharBaseDesc
inline constexpr int32_t kClassCharText = 103;     // TVOCharTextDesc
inline constexpr int32_t kClassItem = 104;         // TVOItemDesc
inline constexpr int32_t kClassDirFile = 105;      // TVODirFileDesc
inline constexpr int32_t kClassImage = 106;        // TVOImageDesc
inline constexpr int32_t kClassImageInfo = 107;    // TVOImageInfoDesc

// Class ids outside 1..kMaxClassId are refused when a record is loaded.
inline constexpr int32_t kMaxClassId = 9999;

}  // namespace nivra
