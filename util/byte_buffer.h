// TByteBuffer: a vector of bytes whose growth leaves the new bytes as they
// are instead of zeroing them, for buffers that are written over at once (a
// file read into memory, written bytes gathered for the disk). Zeroing them
// first costs a second pass over memory that may be many megabytes.
//
// Only the bytes written after a resize may be read: resize(n) with n beyond
// the size adds bytes of no defined value; resize(n, c) fills as usual.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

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
