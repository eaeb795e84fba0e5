#pragma once

#include <string>

namespace nivra {

// Answers whether a named resource (a local path or a URL) can be opened for
// reading. The path search of image and sound files asks through this so that
// the URL side can come from the data stream and tests can fake both.
class TResourceOpener {
 public:
  virtual ~TResourceOpener() = default;

  // True when `location` exists and can be opened. A local path counts when
  // the file system reports it (file or folder).
  virtual bool CanOpen(const std::string& location) const = 0;
};

// Local files only: answers false for every URL ("scheme:" followed by "//").
class TLocalFileOpener : public TResourceOpener {
 public:
  bool CanOpen(const std::string& location) const override;
};

}  // namespace nivra
