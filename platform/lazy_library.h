// Shared libraries opened when a program first needs them. A program that
// decodes a still image should not pay at every start for the media and
// network libraries (and the dozens of libraries they bring) that only a
// video or a URL uses; the code that uses them declares each function it
// calls with NIVRA_LAZY_FUNCTION and calls it by its usual name.
#pragma once

#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace nivra {

// A set of shared libraries opened together, once.
class TLazyLibraries {
 public:
  // |sonames|: the libraries, looked through in this order by Find.
  TLazyLibraries(std::initializer_list<const char*> sonames) : sonames_(sonames) {}
  TLazyLibraries(const TLazyLibraries&) = delete;
  TLazyLibraries& operator=(const TLazyLibraries&) = delete;

  // Opens the libraries on the first call. False when one of them cannot be
  // opened; Error() then says why. Later calls give the same answer.
  bool Load();
  const std::string& Error() const { return error_; }
  // The address of the function |name| in the first library that has it;
  // null when the libraries cannot be opened or none of them has it.
  void* Find(const char* name);

 private:
  std::vector<const char*> sonames_;
  std::vector<void*> handles_;
  std::string error_;
  bool ok_ = false;
  std::once_flag once_;
};

// The address of one function of a set of libraries, looked up on first use.
class TLazyAddress {
 public:
  constexpr TLazyAddress(TLazyLibraries& (*libraries)(), const char* name)
      : libraries_(libraries), name_(name) {}
  // Opens the libraries on the first call. A function that cannot be found
  // (the libraries are missing, or of another major version) stops the
  // program with a message naming it: calling on is not possible.
  void* Get() const;

 private:
  TLazyLibraries& (*libraries_)();
  const char* name_;
  mutable std::atomic<void*> address_{nullptr};
};

template <class Fn>
class TLazyFunction;

// One function of a set of libraries, looked up on its first call. It is an
// object, not a function, so that a call by the plain name inside our
// namespace reaches it rather than the library's own declaration.
template <class R, bool N, class... A>
class TLazyFunction<R (*)(A...) noexcept(N)> : TLazyAddress {
 public:
  using TLazyAddress::TLazyAddress;
  R operator()(A... a) const { return reinterpret_cast<R (*)(A...) noexcept(N)>(Get())(a...); }
};

// The same for a function with a variable argument list.
template <class R, bool N, class... A>
class TLazyFunction<R (*)(A..., ...) noexcept(N)> : TLazyAddress {
 public:
  using TLazyAddress::TLazyAddress;
  template <class... V>
  R operator()(A... a, V... v) const {
    return reinterpret_cast<R (*)(A..., ...) noexcept(N)>(Get())(a..., v...);
  }
};

}  // namespace nivra

// Declares, in the enclosing namespace, the function |name| of the library
// declared in the global namespace, opened from |libraries| (a function
// returning the TLazyLibraries) when first called. (The attributes of a
// declaration, such as a sentinel, do not belong to the pointer's type.)
#define NIVRA_LAZY_FUNCTION(libraries, name)                                                    \
  _Pragma("GCC diagnostic push")                                                                \
      _Pragma("GCC diagnostic ignored \"-Wignored-attributes\"") inline ::nivra::TLazyFunction< \
          decltype(&::name)>                                                                    \
          name{libraries, #name};                                                               \
  _Pragma("GCC diagnostic pop")
