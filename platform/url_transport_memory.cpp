#include "platform/url_transport_memory.h"

#include <algorithm>
#include <cstring>

namespace nivra {

namespace {

class MemoryConnection : public TUrlConnection {
 public:
  explicit MemoryConnection(TMemoryUrlTransport::Resource r) : r_(std::move(r)) {}

  int Read(uint8_t* buffer, int size, const UrlPump& pump) override {
    if (r_.failAfterReads >= 0 && reads_ >= r_.failAfterReads)
      return kUrlFailed;
    if (pump && pump())
      return kUrlAborted;
    if (pos_ >= r_.body.size())
      return kUrlEnd;
    size_t n = r_.body.size() - pos_;
    if (!r_.chunks.empty()) {
      const int c = r_.chunks[static_cast<size_t>(reads_) % r_.chunks.size()];
      n = std::min(n, static_cast<size_t>(std::max(c, 1)));
    }
    n = std::min(n, static_cast<size_t>(size));
    std::memcpy(buffer, r_.body.data() + pos_, n);
    pos_ += n;
    ++reads_;
    return static_cast<int>(n);
  }

 private:
  TMemoryUrlTransport::Resource r_;
  size_t pos_ = 0;
  int reads_ = 0;
};

}  // namespace

std::unique_ptr<TUrlConnection> TMemoryUrlTransport::Open(const std::string& url,
                                                          const std::vector<std::string>& headers,
                                                          const UrlPump& pump, std::string* error) {
  ++opens;
  lastUrl = url;
  lastHeaders = headers;
  if (pump && pump()) {
    if (error)
      *error = "cancelled";
    return nullptr;
  }
  auto it = resources_.find(url);
  if (it == resources_.end()) {
    if (error)
      *error = "not found";
    return nullptr;
  }
  return std::make_unique<MemoryConnection>(it->second);
}

}  // namespace nivra
