// The data stream through which both programs read media: a local file or a
// URL, whose MIME type is found from its first 16 bytes, handed out in blocks
// to a decoder or copied into a temporary file for players that need a name.
//
// The stream works on the user-interface thread: while it waits for network
// data it lets the input of one given window through (TImageHost) and polls
// the caller's cancel counter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url_transport.h"

namespace nivra {

class TImageHost;

// The MIME type of a source from its first bytes; |fromUrl| makes an
// unrecognised source "text/html" (a web page where media was expected).
std::string SniffMimeType(const uint8_t* bytes, size_t size, bool fromUrl);

// Process-wide URL access shared by every stream.
struct TStreamSettings {
  // Send "Accept: */*" with URL requests (the editor does, the annotation
  // editor does not).
  bool sendAcceptHeader = true;
  // Replace a local file's name by its full path after opening.
  bool resolveFullPath = true;
  // Limits of one URL (the libcurl transport's): the whole transfer's time
  // in seconds and its bytes (0: none). The default size is the decoders'
  // cap on pixel bytes with room for headers.
  long urlTimeoutSeconds = 300;
  int64_t urlMaxBytes = kDefaultUrlMaxBytes;
  // The schemes (any case) whose URLs go to the transport; empty: every
  // URL. A URL of another scheme fails with |noTransportText| in the "Open
  // Error" box (unless quiet), and URLs of the listed schemes keep working.
  std::vector<std::string> transportSchemes;
  // The text of the box when a URL cannot go to a transport (its scheme is
  // not listed, or no transport can be made); two line breaks follow it.
  std::string noTransportText =
      "URL support may not be installed on this system. URLs cannot be opened.";
};
void SetStreamSettings(const TStreamSettings& settings);
// The annotation editor's settings: no "Accept" header, names kept as
// given, URLs of http, https, ftp and gopher only; others have no reader
// here and say so in that program's words.
TStreamSettings AnnotatorStreamSettings();
// Installs the URL transport (tests use an in-memory one); null goes back to
// making the libcurl transport, with the settings' limits, on first use.
// Re-enables URLs.
void SetUrlTransport(std::shared_ptr<TUrlTransport> transport);
// The host that shows the stream's boxes when no window is given.
void SetDefaultStreamHost(TImageHost* host);

class TInBuffer {
 public:
  // States.
  static constexpr int32_t kClosed = -2;
  static constexpr int32_t kEnd = -1;
  static constexpr int32_t kStreaming = 0;
  // A local file identified and closed again; the next Read reopens it.
  static constexpr int32_t kReopenAtStart = 1;

  static constexpr size_t kLookAheadSize = 2048;
  static constexpr size_t kSniffBytes = 16;
  static constexpr size_t kMaxScheme = kMaxUrlScheme;

  TInBuffer();
  ~TInBuffer();
  TInBuffer(const TInBuffer&) = delete;
  TInBuffer& operator=(const TInBuffer&) = delete;

  // Opens |name| (a file name or URL; null fails) and detects its MIME type.
  // |cancel| may be null; |window| is the host whose input is let through and
  // which shows the "Open Error" box. With |closeAfterSniffing| the stream is
  // closed again before returning true (an existence test) and no box is
  // shown; |quiet| suppresses the box too. A URL answering with a page
  // sniffed as "text/html" fails unless |acceptHtml|. Returns whether the
  // stream is open (or was, with closeAfterSniffing).
  bool Open(const char* name, const int32_t* cancel, TImageHost* window,
            bool closeAfterSniffing = false, bool acceptHtml = false, bool quiet = false);

  // Reads up to |count| bytes, waiting for at least min(count, minimum) (at
  // least 1) unless the data ends. With |consume| false the bytes stay to be
  // read again (a peek). Returns the bytes delivered (0..count), kEnd when
  // the end had been reached before this call, kClosed when the stream is
  // not open or a read error was reported ("Read Error" box). An abort while
  // waiting closes the stream and returns 0. Callers treat 0 and below as no
  // data.
  int32_t Read(uint8_t* buffer, int32_t count, int32_t minimum, TImageHost* window,
               bool consume = true);

  // Closes everything; deletes a temporary copy this stream owns. Harmless
  // on a closed stream.
  void Close();

  // A local file holding the stream's content: a local stream's own name, or
  // for a URL a copy in a fresh temporary file ("QVM" prefix, mode 0600) that
  // the stream reopens and deletes when it closes. Null (and the stream
  // closed) when the copy cannot be made or was aborted.
  const char* SaveToTempFile(TImageHost* window);

  // Lets |window|'s input through; true when the wait must abort (quitting,
  // or the cancel counter above zero).
  bool PumpMessages(TImageHost* window);

  int32_t State() const { return state_; }
  bool IsUrl() const { return isUrl_; }
  const std::string& Name() const { return name_; }
  // The name for showing and logging: a URL's password masked.
  std::string DisplayName() const { return MaskUrlPassword(name_); }
  const std::string& MimeType() const { return mime_; }
  const std::string& Scheme() const { return scheme_; }
  uint64_t Position() const { return position_; }
  uint64_t Size() const { return size_; }
  // The text of the last Open failure (also when it was not shown).
  const std::string& MessageText() const { return message_; }
  // Why the last URL could not be opened or read (a certificate error, a
  // time or size limit): the transport's short text, or empty.
  const std::string& FailureReason() const { return reason_; }

 private:
  void DetectContentType();
  bool OpenLocal(TImageHost* window);
  bool OpenUrl(TImageHost* window);
  int32_t ReadLocal(uint8_t* buffer, int32_t count, bool consume, TImageHost* window);
  int32_t ReadUrl(uint8_t* buffer, int32_t count, int32_t wanted, TImageHost* window, bool consume);
  int32_t ReadError(TImageHost* window);
  void ShowBox(TImageHost* window, const std::string& text, const char* caption);

  int32_t state_ = kClosed;
  bool isUrl_ = false;
  bool deleteOnClose_ = false;
  const int32_t* cancel_ = nullptr;
  std::string name_;
  uint8_t lookAhead_[kLookAheadSize] = {};
  size_t lookPos_ = 0;
  size_t lookCount_ = 0;
  std::string message_;
  std::string reason_;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  std::string mime_;
  std::string scheme_;
  int fd_ = -1;
  std::unique_ptr<TUrlConnection> url_;
  std::unique_ptr<uint8_t[]> receive_;
};

}  // namespace nivra
