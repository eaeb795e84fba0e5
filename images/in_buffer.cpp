/*
 * Opens a local file or a URL as a byte stream, sniffs its content type from the first bytes, and
 * serves reads, peeks and a temporary-file copy to image decoders. URL access runs through one
 * process-wide record of settings, transport and default message host, which every buffer shares.
 * Open picks OpenLocal or OpenUrl, both of which sniff via DetectContentType; Read then dispatches
 * to ReadLocal or ReadUrl. Negative states end the stream, and a state at or above kReopenAtStart
 * stores the file offset plus one, so a local file is reopened lazily on the next read. Waits on
 * the network call PumpMessages, so the host window or a cancel counter can abort them.
 */
#include "images/in_buffer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "images/image_host.h"
#include "util/file_util.h"

namespace nivra {

namespace {

constexpr const char* kOpenErrorCaption = "Open Error";
constexpr const char* kReadErrorCaption = "Read Error";
constexpr const char* kNoBrowserText =
    "Suitable versions of Netscape or Mosaic do not appear to be installed on this system. URLs "
    "cannot be opened.";
constexpr const char* kTempPrefix = "QVM";
constexpr size_t kReceiveBlock = 2048;
constexpr int32_t kTempCopyBlock = 256;

// A URL is read only through a transport. transportTried stops a failed transport creation from
// being retried, and transportMadeHere marks a transport built from the settings rather than one
// installed by SetUrlTransport.
struct UrlAccess {
  bool urlsEnabled = true;
  bool transportTried = false;
  bool transportMadeHere = false;
  std::shared_ptr<TUrlTransport> transport;
  TStreamSettings settings;
  TImageHost* defaultHost = nullptr;
};

// A function-local static, so the record is built on first use and shared by all buffers.
UrlAccess& Access() {
  static UrlAccess access;
  return access;
}

// False when the input is shorter than the text, so the memcmp never reads past n bytes.
bool StartsWith(const uint8_t* b, size_t n, const char* text) {
  const size_t len = std::strlen(text);
  return n >= len && std::memcmp(b, text, len) == 0;
}

// Reads until |n| bytes arrived or the file ends; -1 on error.
ssize_t ReadFull(int fd, uint8_t* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, buf + got, n - got);
    if (r < 0) {
      if (errno == EINTR)
        continue;
      return -1;
    }
    if (r == 0)
      break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Retries on EINTR and continues after partial writes until every byte is written.
bool WriteFull(int fd, const uint8_t* buf, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, buf, n);
    if (w < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    buf += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

// Input shorter than kSniffBytes yields an empty type. The comparisons below read as far as byte
// 11, and their order decides ties, for example a RIF header is tested for AVI before MIDI or
// WAVE. An unrecognised body from a URL is taken as HTML, which Open rejects unless acceptHtml is
// set.
std::string SniffMimeType(const uint8_t* b, size_t n, bool fromUrl) {
  if (n < TInBuffer::kSniffBytes)
    return "";
  if (StartsWith(b, n, "GIF"))
    return "image/gif";
  if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF && b[3] == 0xE0 &&
      std::memcmp(b + 6, "JFIF", 5) == 0)
    return "image/jpeg";
  if (StartsWith(b, n, "BM"))
    return "zz-application/zz-winassoc-bmp";
  const bool rif = StartsWith(b, n, "RIF");
  if (rif && std::memcmp(b + 8, "AVI ", 4) == 0)
    return "video/x-msvideo";
  if (std::memcmp(b + 4, "mdat", 4) == 0 || std::memcmp(b + 4, "moov", 4) == 0)
    return "video/quicktime";
  if (b[0] == 0x00 && b[1] == 0x00 && b[2] == 0x01 && b[3] == 0xB3)
    return "video/mpeg";
  if (StartsWith(b, n, "MThd") || (rif && std::memcmp(b + 8, "RMID", 4) == 0))
    return "audio/x-midi";
  if (rif && std::memcmp(b + 8, "WAVE", 4) == 0)
    return "audio/x-wav";
  if (StartsWith(b, n, "MZ"))
    return "application/octet-stream";
  if (StartsWith(b, n, "PK"))
    return "application/zip";
  if (fromUrl)
    return "text/html";
  return "application/octet-stream";
}

// An installed transport is kept; only one built here is dropped, so the next URL builds one with
// the new timeout and byte limit.
void SetStreamSettings(const TStreamSettings& settings) {
  UrlAccess& a = Access();
  a.settings = settings;
  // A transport made here is made again with the new limits.
  if (a.transportMadeHere) {
    a.transport.reset();
    a.transportTried = false;
    a.transportMadeHere = false;
  }
}

// The non-empty scheme list makes OpenUrl refuse every other scheme with noTransportText.
TStreamSettings AnnotatorStreamSettings() {
  TStreamSettings s;
  s.sendAcceptHeader = false;
  s.resolveFullPath = false;
  s.transportSchemes = {"http", "https", "ftp", "gopher"};
  s.noTransportText = kNoBrowserText;
  return s;
}

// Passing null clears transportTried, so the next URL tries to build a transport from the
// settings. Installing any transport also re-enables URLs disabled by a failed creation.
void SetUrlTransport(std::shared_ptr<TUrlTransport> transport) {
  UrlAccess& a = Access();
  a.transport = std::move(transport);
  a.transportTried = a.transport != nullptr;
  a.transportMadeHere = false;
  a.urlsEnabled = true;
}

void SetDefaultStreamHost(TImageHost* host) {
  Access().defaultHost = host;
}

TInBuffer::TInBuffer() = default;

TInBuffer::~TInBuffer() {
  Close();
}

void TInBuffer::ShowBox(TImageHost* window, const std::string& text, const char* caption) {
  TImageHost* host = window ? window : Access().defaultHost;
  if (host)
    host->ShowMessage(text, caption, MessageIcon::kError);
}

// closeAfterSniffing forces quiet, so a caller that only wants the type sees no box. cancel_ is
// set before Close, which leaves it untouched, so it stays in force for the whole open.
bool TInBuffer::Open(const char* name, const int32_t* cancel, TImageHost* window,
                     bool closeAfterSniffing, bool acceptHtml, bool quiet) {
  message_.clear();
  reason_.clear();
  cancel_ = cancel;
  Close();
  if (closeAfterSniffing)
    quiet = true;
  if (name == nullptr)
    return false;
  name_ = name;
  deleteOnClose_ = false;

  bool ok;
  std::string scheme;
  if (IsUrlName(name_, &scheme)) {
    // After transport creation has failed, later URLs fail here with no message until
    // SetUrlTransport.
    if (!Access().urlsEnabled) {
      name_.clear();
      return false;
    }
    scheme_ = scheme;
    isUrl_ = true;
    ok = OpenUrl(window);
  } else {
    scheme_ = "local";
    isUrl_ = false;
    ok = OpenLocal(window);
  }

  // The gopher check peeks 14 bytes without consuming them, so the decoder still reads from the
  // start.
  if (ok && strcasecmp(scheme_.c_str(), "gopher") == 0) {
    uint8_t head[14];
    const int32_t n = Read(head, sizeof head, sizeof head, window, false);
    if (n >= 8 && strncasecmp(reinterpret_cast<const char*>(head), "3 Error:", 8) == 0)
      ok = false;
  }
  if (ok && isUrl_ && !acceptHtml && strcasecmp(mime_.c_str(), "text/html") == 0)
    ok = false;
  // A pump abort during sniffing closes the stream while OpenUrl still reports success; the closed
  // state catches it.
  if (ok && state_ == kClosed)
    ok = false;  // aborted while sniffing

  if (ok) {
    if (closeAfterSniffing)
      Close();
    return true;
  }
  if (!message_.empty() && !quiet)
    ShowBox(window, message_, kOpenErrorCaption);
  Close();
  return false;
}

// The file is opened only to check that it is regular and to sniff its type, then closed.
// kReopenAtStart makes the first Read reopen it at offset 0.
bool TInBuffer::OpenLocal(TImageHost*) {
  const int fd = OpenRegularFile(name_, O_RDONLY);
  if (fd < 0)
    return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // realpath failing leaves the given name unchanged.
  if (Access().settings.resolveFullPath) {
    if (char* full = ::realpath(name_.c_str(), nullptr)) {
      name_ = full;
      ::free(full);
    }
  }
  size_ = static_cast<uint64_t>(st.st_size);
  if (deleteOnClose_ && size_ == 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  state_ = kStreaming;
  DetectContentType();
  ::close(fd_);
  fd_ = -1;
  state_ = kReopenAtStart;
  message_.clear();
  return true;
}

bool TInBuffer::OpenUrl(TImageHost* window) {
  UrlAccess& a = Access();
  const std::vector<std::string>& schemes = a.settings.transportSchemes;
  if (!schemes.empty() &&
      std::none_of(schemes.begin(), schemes.end(), [this](const std::string& s) {
        return strcasecmp(s.c_str(), scheme_.c_str()) == 0;
      })) {
    // No other reader of URLs exists here; the URL fails alone, and later
    // URLs of the listed schemes still open. The reason also reaches the
    // boxes of callers that open quietly (the image windows).
    message_ += a.settings.noTransportText + "\r\n\r\n";
    reason_ = a.settings.noTransportText;
    return false;
  }
  if (!a.transportTried) {
    a.transportTried = true;
    TUrlTransportOptions options;
    options.totalTimeoutSeconds = a.settings.urlTimeoutSeconds;
    options.maxBytes = a.settings.urlMaxBytes;
    a.transport = MakeCurlTransport(options);
    a.transportMadeHere = a.transport != nullptr;
  }
  if (!a.transport) {
    a.urlsEnabled = false;
    message_ += a.settings.noTransportText + "\r\n\r\n";
    reason_ = a.settings.noTransportText;
    return false;
  }
  std::vector<std::string> headers;
  if (a.settings.sendAcceptHeader)
    headers.push_back("Accept: */*");
  // The pump callback lets each wait on the network process window input and stop the transfer.
  url_ = a.transport->Open(
      name_, headers, [this, window] { return PumpMessages(window); }, &reason_);
  if (!url_)
    return false;
  state_ = kStreaming;
  DetectContentType();
  message_.clear();
  return true;
}

// Resets every field except cancel_. A temp file made by SaveToTempFile is unlinked here.
void TInBuffer::Close() {
  url_.reset();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (deleteOnClose_ && !name_.empty())
    ::unlink(name_.c_str());
  deleteOnClose_ = false;
  name_.clear();
  receive_.reset();
  lookPos_ = lookCount_ = 0;
  mime_.clear();
  scheme_.clear();
  position_ = 0;
  size_ = 0;
  isUrl_ = false;
  state_ = kClosed;
}

// A short or failed read gives SniffMimeType fewer than kSniffBytes, which yields an empty type.
void TInBuffer::DetectContentType() {
  uint8_t head[kSniffBytes];
  const int32_t n = Read(head, kSniffBytes, kSniffBytes, nullptr, false);
  mime_ = SniffMimeType(head, n > 0 ? static_cast<size_t>(n) : 0, url_ != nullptr);
}

// True means abort: either the host's pump asks for it or the cancel counter is positive.
bool TInBuffer::PumpMessages(TImageHost* window) {
  if (window && window->PumpMessages())
    return true;
  return cancel_ && *cancel_ > 0;
}

// The reason is taken before Close resets url_. The box is shown after the stream closes, and
// kClosed is returned as the read result.
int32_t TInBuffer::ReadError(TImageHost* window) {
  const std::string shown = DisplayName();
  if (url_)
    reason_ = url_->FailureReason();
  Close();
  std::string text = "Error accessing file '" + shown + "'";
  if (!reason_.empty())
    text += "\n\n" + reason_;
  ShowBox(window, text, kReadErrorCaption);
  return kClosed;
}

// Below-zero states return themselves, unless look-ahead bytes from an earlier peek remain to be
// handed out. wanted is at least 1 and at most count: count 256 with minimum 14 gives 14, and
// minimum 0 gives 1.
int32_t TInBuffer::Read(uint8_t* buffer, int32_t count, int32_t minimum, TImageHost* window,
                        bool consume) {
  if (state_ < 0 && lookCount_ == 0)
    return state_;
  if (count <= 0)
    return 0;
  const int32_t wanted = std::max(1, std::min(count, minimum));
  if (isUrl_)
    return ReadUrl(buffer, count, wanted, window, consume);
  return ReadLocal(buffer, count, consume, window);
}

// Reads all count bytes, stopping early only at end of file, so minimum does not apply here.
int32_t TInBuffer::ReadLocal(uint8_t* buffer, int32_t count, bool consume, TImageHost* window) {
  if (state_ >= kReopenAtStart) {
    const off_t at = state_ - 1;
    fd_ = OpenRegularFile(name_, O_RDONLY);
    if (fd_ < 0 || ::lseek(fd_, at, SEEK_SET) != at)
      return ReadError(window);
    state_ = kStreaming;
  }
  const ssize_t n = ReadFull(fd_, buffer, static_cast<size_t>(count));
  if (n < 0)
    return ReadError(window);
  if (!consume) {
    // A peek leaves the end undetected so that the bytes can be read again.
    if (::lseek(fd_, -static_cast<off_t>(n), SEEK_CUR) < 0)
      return ReadError(window);
    return static_cast<int32_t>(n);
  }
  // A short consuming read means the file ended, so later reads return kEnd.
  if (n < count)
    state_ = kEnd;
  position_ += static_cast<uint64_t>(n);
  return static_cast<int32_t>(n);
}

// A peek fills the look-ahead and copies from its front without moving lookPos_. A consuming read
// first drains the look-ahead, then receives blocks of kReceiveBlock until wanted bytes arrive.
int32_t TInBuffer::ReadUrl(uint8_t* buffer, int32_t count, int32_t wanted, TImageHost* window,
                           bool consume) {
  const UrlPump pump = [this, window] { return PumpMessages(window); };
  if (!consume) {
    // Gather what the peek wants in the look-ahead buffer.
    if (lookPos_ > 0) {
      std::memmove(lookAhead_, lookAhead_ + lookPos_, lookCount_ - lookPos_);
      lookCount_ -= lookPos_;
      lookPos_ = 0;
    }
    const size_t goal = std::min<size_t>(static_cast<size_t>(wanted), kLookAheadSize);
    while (lookCount_ < goal && state_ == kStreaming) {
      if (PumpMessages(window)) {
        Close();
        return 0;
      }
      const int r =
          url_->Read(lookAhead_ + lookCount_, static_cast<int>(kLookAheadSize - lookCount_), pump);
      // An abort closes the stream and returns 0; Open detects the closed state afterwards.
      if (r == kUrlAborted) {
        Close();
        return 0;
      }
      if (r < 0)
        return ReadError(window);
      if (r == 0)
        state_ = kEnd;
      lookCount_ += static_cast<size_t>(r);
    }
    const size_t n = std::min<size_t>(static_cast<size_t>(count), lookCount_);
    std::memcpy(buffer, lookAhead_, n);
    return static_cast<int32_t>(n);
  }

  size_t delivered = 0;
  if (lookCount_ > 0) {
    const size_t n = std::min<size_t>(static_cast<size_t>(count), lookCount_ - lookPos_);
    std::memcpy(buffer, lookAhead_ + lookPos_, n);
    delivered = n;
    lookPos_ += n;
    if (lookPos_ == lookCount_)
      lookPos_ = lookCount_ = 0;
  }
  if (!receive_)
    receive_ = std::make_unique<uint8_t[]>(kReceiveBlock);
  while (delivered < static_cast<size_t>(wanted) && state_ == kStreaming) {
    if (PumpMessages(window)) {
      Close();
      return 0;
    }
    const int r = url_->Read(receive_.get(), static_cast<int>(kReceiveBlock), pump);
    if (r == kUrlAborted) {
      Close();
      return 0;
    }
    if (r < 0)
      return ReadError(window);
    if (r == 0) {
      state_ = kEnd;
      continue;
    }
    // Example: count 256, with 100 bytes drained from the look-ahead and a 2048-byte block
    // received: 156 are taken and the other 1892 go into the look-ahead.
    const size_t take =
        std::min<size_t>(static_cast<size_t>(r), static_cast<size_t>(count) - delivered);
    std::memcpy(buffer + delivered, receive_.get(), take);
    delivered += take;
    if (take < static_cast<size_t>(r)) {
      // The look-ahead is empty here: it was drained before the wait.
      lookCount_ = static_cast<size_t>(r) - take;
      lookPos_ = 0;
      std::memcpy(lookAhead_, receive_.get() + take, lookCount_);
    }
  }
  position_ += delivered;
  return static_cast<int32_t>(delivered);
}

// A local stream returns its own name. A URL is copied into a 0600 file made by mkstemp, then
// reopened as a local file, which closes the URL stream.
const char* TInBuffer::SaveToTempFile(TImageHost* window) {
  if (state_ == kClosed)
    return nullptr;
  if (!isUrl_)
    return name_.c_str();

  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir && *dir) ? dir : "/tmp";
  path += "/";
  path += kTempPrefix;
  path += "XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    Close();
    return nullptr;
  }
  ::fchmod(fd, 0600);
  uint8_t block[kTempCopyBlock];
  int32_t r;
  bool written = true;
  do {
    r = Read(block, kTempCopyBlock, kTempCopyBlock, window, true);
    if (r > 0)
      written = WriteFull(fd, block, static_cast<size_t>(r));
  } while (r > 0 && written);
  const bool closed = ::close(fd) == 0;
  // The end of the data shows as -1, or as 0 with the end state when the last
  // block ended exactly at a read boundary; an abort leaves the stream closed.
  const bool atEnd = written && closed && (r == kEnd || (r == 0 && state_ == kEnd));
  if (!atEnd) {
    ::unlink(path.c_str());
    Close();
    return nullptr;
  }
  // Open overwrites cancel_, so the counter is kept in a local for the reopen.
  const int32_t* cancel = cancel_;
  if (!Open(path.c_str(), cancel, window, false, true, true)) {
    ::unlink(path.c_str());
    return nullptr;
  }
  // Set after Open, which resets the flag, so Close later unlinks the copy.
  deleteOnClose_ = true;
  return name_.c_str();
}

}  // namespace nivra
