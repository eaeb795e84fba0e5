/*
 * Reads URLs through libcurl, which is loaded on first use. MakeCurlTransport initialises the
 * library once and makes a transport whose Open starts a CurlConnection and waits for its first
 * data or its end. Read then hands out buffered bytes, driving the transfer itself through Step
 * whenever the buffer is empty. OnData fills that buffer and pauses the transfer when the reader
 * falls behind, and Step resumes it. The remaining functions test and mask URL names without any
 * transfer.
 */
#include "platform/url_transport.h"

#include "platform/lazy_library.h"

#include <curl/curl.h>

#include <strings.h>
#include <algorithm>

#include <cstring>
#include <mutex>

namespace nivra {

// libcurl is opened when a URL is first read or checked (lazy_library.h):
// a program that only reads local files does not load it and the libraries
// it brings.
TLazyLibraries& CurlLibrary() {
  static TLazyLibraries library{"libcurl.so.4"};
  return library;
}

NIVRA_LAZY_FUNCTION(CurlLibrary, curl_easy_cleanup)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_easy_getinfo)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_easy_init)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_easy_pause)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_easy_setopt)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_easy_strerror)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_free)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_global_init)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_multi_add_handle)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_multi_cleanup)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_multi_info_read)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_multi_init)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_multi_perform)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_multi_poll)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_multi_remove_handle)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_slist_append)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_slist_free_all)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_url)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_url_cleanup)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_url_get)
NIVRA_LAZY_FUNCTION(CurlLibrary, curl_url_set)

namespace {

constexpr const char* kUserAgent = "KELVARON";
// The schemes served (IsServedUrlScheme), in libcurl's list form.
constexpr const char* kAllowedProtocols = "http,https,ftp,ftps,gopher";
// Bytes received ahead of the reader before the transfer is paused.
constexpr size_t kHighWater = 256 * 1024;
// Longest single wait for network activity before the pump runs again.
constexpr int kPollMillis = 50;

// call_once runs the load and curl_global_init a single time even with several threads. A failure
// is remembered: every later call returns false without retrying.
bool GlobalInit() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(
      once, [] { ok = CurlLibrary().Load() && curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

class CurlConnection : public TUrlConnection {
 public:
  CurlConnection() = default;
  CurlConnection(const CurlConnection&) = delete;
  CurlConnection& operator=(const CurlConnection&) = delete;
  // The easy handle is taken out of the multi handle before either is cleaned up. The header list
  // is freed last, after the easy handle that refers to it.
  ~CurlConnection() override {
    if (multi_ && easy_)
      curl_multi_remove_handle(multi_, easy_);
    if (easy_)
      curl_easy_cleanup(easy_);
    if (multi_)
      curl_multi_cleanup(multi_);
    if (headers_)
      curl_slist_free_all(headers_);
  }

  bool Start(const std::string& url, const std::vector<std::string>& headers,
             const TUrlTransportOptions& o, std::string* error) {
    multi_ = curl_multi_init();
    easy_ = curl_easy_init();
    if (!multi_ || !easy_) {
      if (error)
        *error = "cannot initialise the URL library";
      return false;
    }
    errbuf_[0] = 0;
    // curl_slist_append returns the new list head, which is kept in headers_ for the destructor to
    // free.
    for (const std::string& h : headers)
      headers_ = curl_slist_append(headers_, h.c_str());
    // Only the URL and the two protocol limits decide success; the options after them are set
    // without checks. Redirects are limited to the same protocol list.
    bool ok = curl_easy_setopt(easy_, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK &&
              curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) == CURLE_OK;
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errbuf_);
    // NOSIGNAL keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, o.connectTimeoutSeconds);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT, o.totalTimeoutSeconds);
    // A limit of 0 means no limit. This option stops transfers whose announced size is over the
    // limit; OnData counts the bytes as they arrive.
    if (o.maxBytes > 0)
      curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    maxBytes_ = o.maxBytes;
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedBytes);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, o.lowSpeedSeconds);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, kUserAgent);
    // FAILONERROR ends an HTTP transfer with an error for codes of 400 and up, instead of
    // delivering the error page.
    curl_easy_setopt(easy_, CURLOPT_FAILONERROR, 1L);
    if (headers_)
      curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlConnection::OnData);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    // The failure is reported only after all options are set. The handles are freed by the
    // destructor when Open drops the connection.
    if (!ok) {
      if (error)
        *error = "this URL library cannot limit the protocols";
      return false;
    }
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) {
      if (error)
        *error = "cannot start the transfer";
      return false;
    }
    return true;
  }

  // Waits until the first data or the end of the transfer. Returns false on
  // failure or abort.
  bool AwaitAnswer(const UrlPump& pump, std::string* error) {
    // The pump is asked before each step, and a true answer cancels the wait.
    while (Unread() == 0 && !done_) {
      if (pump && pump()) {
        if (error)
          *error = "cancelled";
        return false;
      }
      if (!Step())
        break;
    }
    if (done_ && result_ != CURLE_OK) {
      if (error)
        *error = FailureReason();
      return false;
    }
    // The response code is checked only for HTTP and HTTPS; other schemes such as FTP pass. For
    // HTTP, a code outside 200 to 299, such as 304, fails the open.
    char* scheme = nullptr;
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_SCHEME, &scheme);
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    if (scheme && (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0) &&
        (code < 200 || code > 299)) {
      if (error)
        *error = "the server answered " + std::to_string(code);
      return false;
    }
    return true;
  }

  // Returns at most `size` buffered bytes. With 100 unread bytes and a size of 64 it returns 64,
  // leaving 36 for the next call. Only an empty buffer leads to the end result, the pump or
  // another step.
  int Read(uint8_t* buffer, int size, const UrlPump& pump) override {
    for (;;) {
      const size_t unread = Unread();
      if (unread > 0) {
        const size_t n = std::min(unread, static_cast<size_t>(size));
        std::memcpy(buffer, data_.data() + pos_, n);
        pos_ += n;
        // Once every buffered byte is read, the buffer is reset so the next data starts at index
        // 0.
        if (pos_ == data_.size()) {
          data_.clear();
          pos_ = 0;
        }
        return static_cast<int>(n);
      }
      if (done_)
        return result_ == CURLE_OK ? kUrlEnd : kUrlFailed;
      if (pump && pump())
        return kUrlAborted;
      if (!Step())
        return kUrlFailed;
    }
  }

  std::string FailureReason() const override {
    // An overrun caught by OnData or by libcurl's size limit gives the limit message, ahead of
    // libcurl's own text.
    if (tooLarge_ || result_ == CURLE_FILESIZE_EXCEEDED)
      return "the data is larger than " + std::to_string(maxBytes_) + " bytes";
    if (errbuf_[0] != 0)
      return errbuf_;
    return result_ != CURLE_OK ? curl_easy_strerror(result_) : std::string();
  }

 private:
  size_t Unread() const { return data_.size() - pos_; }

  // libcurl calls this with size*n bytes. Returning 0 aborts the transfer; CURL_WRITEFUNC_PAUSE
  // pauses it, and the same chunk is delivered again after resuming; returning the count takes the
  // bytes.
  static size_t OnData(char* p, size_t size, size_t n, void* self) {
    auto* c = static_cast<CurlConnection*>(self);
    const size_t bytes = size * n;
    // A server that does not announce the size is stopped at the limit.
    if (c->maxBytes_ > 0 && c->received_ + static_cast<int64_t>(bytes) > c->maxBytes_) {
      c->tooLarge_ = true;
      return 0;
    }
    // While Step is resuming, resuming_ makes this accept the chunk that libcurl delivers from
    // inside curl_easy_pause, even above the high-water mark.
    if (c->Unread() >= kHighWater && !c->resuming_) {
      c->paused_ = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    // Once the read position reaches half the buffer, the bytes already read are dropped. The
    // buffer then grows with unread data only, not with everything received.
    if (c->pos_ > 0 && c->pos_ >= c->data_.size() / 2) {
      c->data_.erase(c->data_.begin(), c->data_.begin() + static_cast<long>(c->pos_));
      c->pos_ = 0;
    }
    c->data_.insert(c->data_.end(), p, p + bytes);
    // received_ counts every byte taken, including those already read, so the size limit covers
    // the whole transfer.
    c->received_ += static_cast<int64_t>(bytes);
    return bytes;
  }

  // One round of transfer work: resumes a paused transfer once the reader
  // caught up, runs libcurl, waits briefly for the sockets. False when
  // libcurl itself failed.
  bool Step() {
    // The transfer resumes below half the high-water mark (128 KiB), so pausing and resuming do
    // not alternate at every chunk.
    if (paused_ && Unread() < kHighWater / 2) {
      paused_ = false;
      resuming_ = true;
      curl_easy_pause(easy_, CURLPAUSE_CONT);
      resuming_ = false;
    }
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK)
      return false;
    int left = 0;
    // All queued messages are drained, but only this easy handle's DONE message counts.
    while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy_) {
        done_ = true;
        result_ = m->data.result;
      }
    }
    // The poll waits, for at most kPollMillis, only when nothing is buffered, so control returns
    // to the pump within about that time.
    if (!done_ && Unread() == 0) {
      if (curl_multi_poll(multi_, nullptr, 0, kPollMillis, nullptr) != CURLM_OK)
        return false;
    }
    return true;
  }

  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  // libcurl writes its message here during the transfer, so this buffer must live as long as the
  // easy handle.
  char errbuf_[CURL_ERROR_SIZE] = {};
  std::vector<uint8_t> data_;
  // pos_ is the read index into data_; the bytes before it are consumed.
  size_t pos_ = 0;
  bool done_ = false;
  bool paused_ = false;
  bool resuming_ = false;
  bool tooLarge_ = false;
  int64_t maxBytes_ = 0;
  int64_t received_ = 0;
  CURLcode result_ = CURLE_OK;
};

class CurlTransport : public TUrlTransport {
 public:
  explicit CurlTransport(const TUrlTransportOptions& o) : options_(o) {}
  std::unique_ptr<TUrlConnection> Open(const std::string& url,
                                       const std::vector<std::string>& headers, const UrlPump& pump,
                                       std::string* error) override {
    // On failure the connection goes out of scope here, and its destructor frees the handles.
    auto c = std::make_unique<CurlConnection>();
    if (!c->Start(url, headers, options_, error))
      return nullptr;
    if (!c->AwaitAnswer(pump, error))
      return nullptr;
    return c;
  }

 private:
  TUrlTransportOptions options_;
};

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

}  // namespace

// Returns null when libcurl cannot be loaded or initialised.
std::unique_ptr<TUrlTransport> MakeCurlTransport(const TUrlTransportOptions& options) {
  if (!GlobalInit())
    return nullptr;
  return std::make_unique<CurlTransport>(options);
}

std::string MaskUrlPassword(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos)
    return std::string(url);
  const size_t authStart = sep + 3;
  size_t authEnd = url.find_first_of("/?#", authStart);
  if (authEnd == std::string_view::npos)
    authEnd = url.size();
  const std::string_view auth = url.substr(authStart, authEnd - authStart);
  const size_t at = auth.rfind('@');
  if (at == std::string_view::npos)
    return std::string(url);
  const size_t colon = auth.find(':');
  // A colon only after the "@" belongs to the port, so the URL is returned unchanged.
  if (colon == std::string_view::npos || colon > at)
    return std::string(url);
  std::string out(url.substr(0, authStart + colon + 1));
  out += "****";
  out += url.substr(authStart + at);
  return out;
}

bool IsUrlName(std::string_view name, std::string* scheme) {
  const size_t colon = name.find(':');
  // At least two characters must come before the colon, so "C:\x" is not read as a URL.
  if (colon == std::string_view::npos || colon < 2)
    return false;
  const char first = name[0];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
    return false;
  for (size_t i = 1; i < colon; ++i)
    if (!IsSchemeChar(name[i]))
      return false;
  if (scheme)
    *scheme = std::string(name.substr(0, std::min(colon, kMaxUrlScheme)));
  return true;
}

bool IsServedUrlScheme(std::string_view scheme) {
  if (scheme.empty())
    return false;
  std::string_view list = kAllowedProtocols;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view one = list.substr(0, comma);
    // Each comma-separated entry is compared without case. The lengths must be equal, so "http"
    // does not match "https".
    if (one.size() == scheme.size() && strncasecmp(one.data(), scheme.data(), scheme.size()) == 0)
      return true;
    if (comma == std::string_view::npos)
      break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

bool UrlHasHost(std::string_view url) {
  if (!CurlLibrary().Load())
    return false;
  CURLU* h = curl_url();
  if (h == nullptr)
    return false;
  char* host = nullptr;
  const std::string text(url);
  // The host is read through libcurl's URL parser. A URL that does not parse, or one with no host
  // or an empty host, gives false.
  const bool ok = curl_url_set(h, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK &&
                  curl_url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr &&
                  *host != '\0';
  curl_free(host);
  curl_url_cleanup(h);
  return ok;
}

}  // namespace nivra
