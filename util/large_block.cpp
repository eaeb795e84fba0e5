#include "util/large_block.h"

#include <sys/mman.h>

#include <new>

namespace nivra {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

size_t MappedLength(size_t bytes) {
  return (bytes + kLargePage - 1) / kLargePage * kLargePage;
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

}  // namespace nivra
