#include "util/large_block.h"

#include <sys/mman.h>

#include <mutex>
#include <new>

namespace nivra {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

size_t MappedLength(size_t bytes) {
  return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

// Blocks given back and kept mapped: at most kKeptBlocks of them, each of
// at most kKeptLength bytes mapped, so that at most 16 MB stay in memory
// unused.
constexpr size_t kKeptBlocks = 8;
constexpr size_t kKeptLength = 2 * kLargePage;

struct TKeptBlocks {
  std::mutex lock;
  size_t count = 0;
  void* block[kKeptBlocks] = {};
  size_t length[kKeptBlocks] = {};
};

TKeptBlocks& KeptBlocks() {
  // Never destroyed: blocks may be given back during the exit of the
  // process, after the destructors of statics have run.
  static TKeptBlocks* kept = new TKeptBlocks;
  return *kept;
}

}  // namespace

void* MapLargeBlock(size_t bytes) {
  if (bytes > SIZE_MAX - 2 * kLargePage)
    throw std::bad_alloc();
  // Map a large page more than needed and keep the aligned part, so that
  // the whole block can be backed by large pages.
  const size_t length = MappedLength(bytes);
  void* raw = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kLargePage - 1) & ~(uintptr_t{kLargePage} - 1);
  if (aligned > start)
    ::munmap(raw, aligned - start);
  const uintptr_t end = start + length + kLargePage;
  if (end > aligned + length)
    ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void UnmapLargeBlock(void* p, size_t bytes) noexcept {
  if (p != nullptr)
    ::munmap(p, MappedLength(bytes));
}

void* TakeLargeBlock(size_t bytes) {
  if (bytes <= kKeptLength) {
    const size_t length = MappedLength(bytes);
    TKeptBlocks& kept = KeptBlocks();
    std::lock_guard<std::mutex> hold(kept.lock);
    // The block given back last first: its pages are the likeliest to be
    // in the processor's caches.
    for (size_t i = kept.count; i-- > 0;) {
      if (kept.length[i] == length) {
        void* p = kept.block[i];
        --kept.count;
        for (size_t j = i; j < kept.count; ++j) {
          kept.block[j] = kept.block[j + 1];
          kept.length[j] = kept.length[j + 1];
        }
        return p;
      }
    }
  }
  return MapLargeBlock(bytes);
}

void ReturnLargeBlock(void* p, size_t bytes) noexcept {
  if (p == nullptr)
    return;
  const size_t length = MappedLength(bytes);
  if (length <= kKeptLength) {
    TKeptBlocks& kept = KeptBlocks();
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.count < kKeptBlocks) {
      kept.block[kept.count] = p;
      kept.length[kept.count] = length;
      ++kept.count;
      return;
    }
  }
  ::munmap(p, length);
}

}  // namespace nivra
