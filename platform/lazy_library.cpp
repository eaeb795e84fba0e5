#include "platform/lazy_library.h"

#include <dlfcn.h>

namespace nivra {

bool TLazyLibraries::Load() {
  std::call_once(once_, [this] {
    for (const char* soname : sonames_) {
      void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
      if (h == nullptr) {
        const char* why = dlerror();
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

void LazyFunctionMissing(const char* name, const std::string& why) {
  std::fprintf(stderr, "cannot call %s: %s\n", name, why.c_str());
  std::abort();
}

}  // namespace nivra
