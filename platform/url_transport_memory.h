// An in-memory URL transport for tests and fuzz targets: URLs map to byte
// strings, and each Read hands out the next of a list of chunk sizes so that
// readers can be checked against any way the network splits the data.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/url_transport.h"

namespace nivra {

class TMemoryUrlTransport : public TUrlTransport {
 public:
  struct Resource {
    std::string body;
    // Sizes of the successive reads (cycled); empty: everything at once.
    std::vector<int> chunks;
    // Reads before the transfer fails (-1: never).
    int failAfterReads = -1;
  };

  void Add(const std::string& url, Resource r) { resources_[url] = std::move(r); }
  void Add(const std::string& url, std::string body) {
    Resource r;
    r.body = std::move(body);
    resources_[url] = std::move(r);
  }

  std::unique_ptr<TUrlConnection> Open(const std::string& url,
                                       const std::vector<std::string>& headers, const UrlPump& pump,
                                       std::string* error) override;

  // The URL and headers of the last Open, and the number of Opens.
  std::string lastUrl;
  std::vector<std::string> lastHeaders;
  int opens = 0;

 private:
  std::map<std::string, Resource> resources_;
};

}  // namespace nivra
