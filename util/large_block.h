// Large blocks of memory straight from the system. A block of a megabyte or
// more is mapped as fresh zero pages, aligned and advised for large pages,
// so that filling it faults once per 2 MB instead of once per 4 KB: on this
// kind of machine the first touch of a page costs far more than writing it.
// Smaller requests are left to the caller's usual allocator.
//
// Under AddressSanitizer no block is mapped (kLargeBlockMin is the largest
// size), so that writes past a buffer are still caught.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nivra {

#if defined(__SANITIZE_ADDRESS__)
#define NIVRA_NO_MAPPED_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIVRA_NO_MAPPED_BLOCKS 1
#endif
#endif

// Requests from this size on are mapped.
#ifdef NIVRA_NO_MAPPED_BLOCKS
inline constexpr size_t kLargeBlockMin = SIZE_MAX;
#else
inline constexpr size_t kLargeBlockMin = size_t{1} << 20;
#endif

// A block of at least `bytes` zero bytes; throws std::bad_alloc.
void* MapLargeBlock(size_t bytes);
// Returns a block from MapLargeBlock of the same `bytes`.
void UnmapLargeBlock(void* p, size_t bytes) noexcept;

// A block of at least `bytes` bytes of no defined value: one given back
// before through ReturnLargeBlock whose pages are in place already, else a
// new mapped one. Throws std::bad_alloc.
void* TakeLargeBlock(size_t bytes);
// Gives back a block from TakeLargeBlock of the same `bytes`. A few blocks
// of a few megabytes are kept for the next TakeLargeBlock of their size (a
// file written block by block, or a buffer grown and freed again, then
// touches no new page); the others are unmapped.
void ReturnLargeBlock(void* p, size_t bytes) noexcept;

}  // namespace nivra
