// What the image-path search needs of the data stream: try a candidate
// quietly and say whether it opens as something other than an HTML page.
// The URL transport plugs in its own opener; LocalFileOpener serves files.
#pragma once

#include <string>

namespace kelvarn {

class TImageOpener {
 public:
  virtual ~TImageOpener() = default;
  // False once URLs have been switched off; URL entries are then skipped.
  virtual bool UrlsEnabled() const = 0;
  // Opens `candidate` without showing anything, sniffs its type and closes
  // it. True when it opened and is not an HTML page.
  virtual bool TryOpen(const std::string& candidate, bool isUrl) = 0;
};

// Local files only: a candidate counts when it is a regular file that can be
// read. URLs are never tried.
class TLocalFileOpener : public TImageOpener {
 public:
  bool UrlsEnabled() const override { return false; }
  bool TryOpen(const std::string& candidate, bool isUrl) override;
};

}  // namespace kelvarn
