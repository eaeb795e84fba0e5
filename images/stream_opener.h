// The path search's question "can this be opened?" answered through the
// data stream: a local name by the file system, a URL by opening it quietly
// and closing it again once its type is known.
#pragma once

#include <string>

#include "util/resource_opener.h"

namespace nivra {

class TImageHost;

class TStreamOpener : public TResourceOpener {
 public:
  // |host| lets the waiting input through while a URL is tried (not owned;
  // may be null).
  explicit TStreamOpener(TImageHost* host) : host_(host) {}

  bool CanOpen(const std::string& location) const override;

 private:
  TImageHost* host_;
};

}  // namespace nivra
