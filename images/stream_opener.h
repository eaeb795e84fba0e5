// The path search's question "can this be opened?" answered through the
// data stream: a local name by the file system, a URL by opening it quietly
// and closing it again once its type is known.
#pragma once

#include <string>

#include "util/resource_opener.h"

namespace nivra {

class TImageHost;
class TNivraDocument;

class TStreamOpener : public TResourceOpener {
 public:
  // |host| lets the waiting input through while a URL is tried (not owned;
  // may be null).
  explicit TStreamOpener(TImageHost* host) : host_(host) {}

  bool CanOpen(const std::string& location) const override;

 private:
  TImageHost* host_;
};

// Locates a stored image or sound name of `doc` along the data set's image
// path (relative entries taken from the data set's folder; URL prefixes
// tried through `opener`). A name the path does not find is taken from the
// data set's folder, never from the process's working folder; URLs and
// absolute names stay as they are then. True when the path found it.
bool LocateOnImagePath(TNivraDocument& doc, std::string& name, const TResourceOpener& opener);

}  // namespace nivra
