/*
 * Opens a TLazyLibraries set with dlopen on first use and finds functions in it with dlsym.
 * TLazyAddress caches each address found, so later calls skip the lookup.
 */
#include "platform/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace nivra {

bool TLazyLibraries::Load() {
  std::call_once(once_, [this] {
    for (const char* soname : sonames_) {
      void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
      if (h == nullptr) {
        const char* why = dlerror();
        // The first library that fails stops the loop and leaves ok_ false; Find then refuses
        // every lookup, even in the libraries already opened.
        error_ = why != nullptr ? why : std::string("cannot open ") + soname;
        return;
      }
      handles_.push_back(h);
    }
    ok_ = true;
  });
  return ok_;
}

void* TLazyLibraries::Find(const char* name) {
  if (!Load())
    return nullptr;
  for (void* h : handles_) {
    if (void* f = dlsym(h, name))
      return f;
  }
  return nullptr;
}

void* TLazyAddress::Get() const {
  // Acquire pairs with the release store below, so a thread that sees the address may call through
  // it.
  void* f = address_.load(std::memory_order_acquire);
  if (f != nullptr)
    return f;
  TLazyLibraries& libraries = libraries_();
  f = libraries.Find(name_);
  if (f == nullptr) {
    std::fprintf(stderr, "cannot call %s: %s\n", name_,
                 libraries.Load() ? "not in the library" : libraries.Error().c_str());
    std::abort();
  }
  address_.store(f, std::memory_order_release);
  return f;
}

}  // namespace nivra
