// TByteBuffer: a vector of bytes whose growth leaves the new bytes as they
// are instead of zeroing them, for buffers that are written over at once (a
// file read into memory, written bytes gathered for the disk). Zeroing them
// first costs a second pass over memory that may be many megabytes.
//
// Only the bytes written after a resize may be read: resize(n) with n beyond
// the size adds bytes of no defined value; resize(n, c) fills as usual.
//
// Storage of a megabyte or more is mapped from the system for large pages
// (util/large_block.h): a file of many megabytes read into one is not
// faulted in 4 KB at a time, and blocks of a few megabytes freed are kept
// for the next ones, whose pages are then in place already.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "util/large_block.h"

namespace nivra {

template <typename T>
struct TDefaultInitAllocator : std::allocator<T> {
  using value_type = T;
  TDefaultInitAllocator() = default;
  template <typename U>
  TDefaultInitAllocator(const TDefaultInitAllocator<U>&) noexcept {}
  template <typename U>
  struct rebind {
    using other = TDefaultInitAllocator<U>;
  };
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T))
      throw std::bad_alloc();
    if (n * sizeof(T) >= kLargeBlockMin)
      return static_cast<T*>(TakeLargeBlock(n * sizeof(T)));
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) >= kLargeBlockMin)
      ReturnLargeBlock(p, n * sizeof(T));
    else
      std::allocator<T>::deallocate(p, n);
  }
  // Default-initialises: a byte is left as it is.
  template <typename U>
  void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U)) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
};

using TByteBuffer = std::vector<char, TDefaultInitAllocator<char>>;

}  // namespace nivra
