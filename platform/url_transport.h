// Reading a URL: the transport that the data stream uses for every name that
// is not a local file. The real one runs over libcurl; tests use the
// in-memory transport of url_transport_memory.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

// Called while a transfer waits for the network; returns true when the wait
// must stop (the user cancelled or the program is quitting).
using UrlPump = std::function<bool()>;

// Results of TUrlConnection::Read besides a byte count.
inline constexpr int kUrlEnd = 0;
inline constexpr int kUrlFailed = -1;
inline constexpr int kUrlAborted = -2;

// One open URL, positioned at its first byte.
class TUrlConnection {
 public:
  virtual ~TUrlConnection() = default;
  // Receives between 1 and |size| bytes into |buffer|, waiting (and calling
  // |pump| between waits) until some arrive. Returns the count, kUrlEnd at
  // the end of the data, kUrlFailed on a transfer error (timeout, broken
  // connection, a size limit), kUrlAborted when |pump| asked to stop.
  // REQUIRES: size > 0.
  virtual int Read(uint8_t* buffer, int size, const UrlPump& pump) = 0;
  // Why the transfer failed (after kUrlFailed): a short text, or empty.
  virtual std::string FailureReason() const { return {}; }
};

class TUrlTransport {
 public:
  virtual ~TUrlTransport() = default;
  // Opens |url| and waits for the server's answer, calling |pump| between
  // waits. Returns null when the URL cannot be opened: a scheme other than
  // http, https, ftp, ftps or gopher (also as the target of a redirect), a
  // failed connection or certificate check, a reply outside 200-299, or an
  // abort through |pump|. |error|, when not null, receives a short reason.
  // |headers| are extra request header lines ("Name: value").
  virtual std::unique_ptr<TUrlConnection> Open(const std::string& url,
                                               const std::vector<std::string>& headers,
                                               const UrlPump& pump, std::string* error) = 0;
};

// The default limit on the bytes of one URL: the decoders' cap on a
// picture's pixel bytes (2^28) and room for headers and colour tables.
inline constexpr int64_t kDefaultUrlMaxBytes = (int64_t{1} << 28) + (int64_t{1} << 20);

struct TUrlTransportOptions {
  long connectTimeoutSeconds = 30;
  // The whole transfer, connecting included, may take this long (0: no
  // limit): a server that trickles bytes just fast enough never ends.
  long totalTimeoutSeconds = 300;
  // A transfer that brings more bytes fails (0: no limit).
  int64_t maxBytes = kDefaultUrlMaxBytes;
  // A transfer slower than |lowSpeedBytes| per second for |lowSpeedSeconds|
  // fails.
  long lowSpeedBytes = 1;
  long lowSpeedSeconds = 60;
  int maxRedirects = 10;
};

// The libcurl transport (user agent "KELVARON", certificate and host checks
// on, the time and size limits of |options|). Returns null when libcurl
// cannot be initialised.
std::unique_ptr<TUrlTransport> MakeCurlTransport(const TUrlTransportOptions& options = {});

// The longest scheme IsUrlName hands out.
inline constexpr size_t kMaxUrlScheme = 20;

// True when |name| names a URL: the text before its first colon is a valid
// scheme (a letter, then letters, digits, '+', '-' or '.') of at least two
// characters. "C:\x" and "/data/img:1.gif" are files; "ab:xyz" is a URL.
// |scheme|, when not null, receives the scheme cut to kMaxUrlScheme
// characters. Every reader of names (the data stream, image-path searches,
// the path checks) takes a name as a URL by this one rule.
bool IsUrlName(std::string_view name, std::string* scheme = nullptr);

// True when |scheme| (any case) is one that the URL transport serves:
// http, https, ftp, ftps or gopher.
bool IsServedUrlScheme(std::string_view scheme);

// True when libcurl's URL parser reads |url| as a URL with a host.
bool UrlHasHost(std::string_view url);

// |url| with the password of its user information replaced by "****", for
// showing and logging ("ftp://ann:****@host/x.gif"). Names without a
// password come back unchanged.
std::string MaskUrlPassword(std::string_view url);

}  // namespace nivra
