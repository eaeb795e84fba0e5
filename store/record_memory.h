// Memory of record objects. A data set of many thousand records builds as
// many objects at every open. Taken one by one from the heap they cost an
// allocation each and, in a new process, the first touch of a fresh 4 KB
// page every fifty records, which on this kind of machine costs far more
// than building the records. Here they are cut in order from blocks of 2 MB
// mapped for large pages, by size in steps of 16 bytes; an object given back
// is kept for the next one of its size. The blocks stay with the process
// (the next data set opened reuses them).
//
// Objects above kPooledRecordMax bytes come from the heap, and so do all of
// them under AddressSanitizer, whose checks then still see every object.
#pragma once

#include <cstddef>

namespace nivra {

inline constexpr size_t kPooledRecordMax = 512;

// At least `bytes` bytes aligned for any object; throws std::bad_alloc.
void* TakeRecordMemory(size_t bytes);
// Gives back memory from TakeRecordMemory of the same `bytes`.
void GiveBackRecordMemory(void* p, size_t bytes) noexcept;

}  // namespace nivra
