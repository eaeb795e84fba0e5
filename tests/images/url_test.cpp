// The data stream over real HTTP: a server on 127.0.0.1 started by the test
// serves the image corpus and a few misbehaving paths.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "images/image_decoder.h"
#include "images/image_host.h"
#include "images/in_buffer.h"
#include "platform/url_transport.h"
#include "tests/support/http_test_server.h"

namespace nivra {
namespace {

// Folder that the test server serves, and whose files the downloaded bytes are compared against.
const std::string kCorpus = std::string(NIVRA_SOURCE_DIR) + "/tests/images/corpus";

class UrlTest : public ::testing::Test {
 protected:
  // One server runs for the whole suite; Ok() is false when python3 could not be spawned or never
  // printed its port.
  static void SetUpTestSuite() {
    server_ = new testing::HttpTestServer(kCorpus);
    ASSERT_TRUE(server_->Ok());
  }

  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // Each test gets a fresh curl transport with short connect and low-speed limits, so a hung
  // server fails within seconds; TearDown clears it so the global transport does not outlive the
  // test.
  void SetUp() override {
    TUrlTransportOptions o;
    o.connectTimeoutSeconds = 5;
    o.lowSpeedSeconds = 2;
    SetUrlTransport(std::shared_ptr<TUrlTransport>(MakeCurlTransport(o)));
  }
  void TearDown() override { SetUrlTransport(nullptr); }

  static std::string Url(const std::string& path) { return server_->Url(path); }

  static testing::HttpTestServer* server_;
};

testing::HttpTestServer* UrlTest::server_ = nullptr;

// Loops until Read returns zero or less, so a read that fails part way yields only the bytes
// received before it.
std::string ReadAll(TInBuffer& s, TImageHost* host) {
  std::string out;
  char buf[4096];
  int32_t n;
  while ((n = s.Read(reinterpret_cast<uint8_t*>(buf), sizeof buf, 1, host)) > 0)
    out.append(buf, n);
  return out;
}

// Reads the whole file in binary; a missing file gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(UrlTest, FileDecodesAndMatchesLocalBytes) {
  TRecordingHost host;
  TInBuffer s;
  ASSERT_TRUE(s.Open(Url("/gif_plain.gif").c_str(), nullptr, &host));
  EXPECT_EQ(s.MimeType(), "image/gif");
  EXPECT_EQ(s.Scheme(), "http");
  EXPECT_EQ(ReadAll(s, &host), FileBytes(kCorpus + "/gif_plain.gif"));

  // The same stream is opened again after being read to its end.
  ASSERT_TRUE(s.Open(Url("/jpeg_colour.jpg").c_str(), nullptr, &host));
  // The decoder is chosen from the MIME type reported by Open.
  auto dec = MakeDecoder(s.MimeType(), host, nullptr);
  std::unique_ptr<TPalette> pal;
  ImageDib dib;
  ASSERT_TRUE(dec->Open(s, pal, dib));
  ASSERT_TRUE(dec->ExecDecode(pal, dib));
  EXPECT_EQ(dib.width, 37);
  EXPECT_EQ(host.messageCount, 0);
}

TEST_F(UrlTest, FailuresToOpen) {
  TRecordingHost host;
  TInBuffer s;
  // A 404, two redirects that must not be followed (one to another scheme), a page, a scheme the
  // transport refuses and a closed port all fail to open.
  EXPECT_FALSE(s.Open(Url("/no-such-file.gif").c_str(), nullptr, &host));
  EXPECT_FALSE(s.Open(Url("/redirect-file").c_str(), nullptr, &host));
  EXPECT_FALSE(s.Open(Url("/redirect-dict").c_str(), nullptr, &host));
  EXPECT_FALSE(s.Open(Url("/page").c_str(), nullptr, &host));
  EXPECT_FALSE(s.Open("dict://127.0.0.1:1/x", nullptr, &host));
  EXPECT_FALSE(s.Open("http://127.0.0.1:1/closed-port", nullptr, &host));
  // Failures to open show nothing to the host; their reason is kept in FailureReason instead, as
  // the test below checks.
  EXPECT_EQ(host.messageCount, 0);
  EXPECT_EQ(s.State(), TInBuffer::kClosed);
}

TEST_F(UrlTest, AllowedRedirectIsFollowed) {
  TRecordingHost host;
  TInBuffer s;
  ASSERT_TRUE(s.Open(Url("/redirect-ok").c_str(), nullptr, &host));
  EXPECT_EQ(s.MimeType(), "image/gif");
}

TEST_F(UrlTest, UserAgentIsKelvaron) {
  TRecordingHost host;
  TInBuffer s;
  ASSERT_TRUE(s.Open(Url("/agent").c_str(), nullptr, &host, false, true));
  EXPECT_EQ(ReadAll(s, &host), "KELVARON");
}

TEST_F(UrlTest, SlowServerIsCancelledThroughThePump) {
  class CancellingHost : public TRecordingHost {
   public:
    // After 20 pumps it sets the flag that was passed to Open, so the transfer is cancelled from
    // within the read loop.
    bool PumpMessages() override {
      if (++pumps > 20 && cancel)
        *cancel = 1;
      return false;
    }
    int32_t* cancel = nullptr;
  };
  CancellingHost host;
  int32_t cancel = 0;
  host.cancel = &cancel;
  TInBuffer s;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(s.Open(Url("/slow").c_str(), &cancel, &host));
  EXPECT_EQ(s.MimeType(), "image/gif");
  uint8_t buf[100000];
  // The read asks for the full 100000 bytes, which the slow server cannot deliver before the
  // cancel fires; a cancelled read returns 0, not kClosed, and shows no message.
  EXPECT_EQ(s.Read(buf, sizeof buf, sizeof buf, &host), 0);
  EXPECT_EQ(s.State(), TInBuffer::kClosed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(host.messageCount, 0);
}

TEST_F(UrlTest, StalledTransferFailsWithReadError) {
  TRecordingHost host;
  TInBuffer s;
  // The stalled transfer trips the 2-second low-speed limit set in SetUp.
  ASSERT_TRUE(s.Open(Url("/stall").c_str(), nullptr, &host));
  uint8_t buf[1000];
  EXPECT_EQ(s.Read(buf, sizeof buf, sizeof buf, &host), TInBuffer::kClosed);
  // The box gives the reason after the name.
  EXPECT_EQ(host.messages.rfind("Read Error: Error accessing file '" + Url("/stall") + "'\n\n", 0),
            0u)
      << host.messages;
  EXPECT_NE(s.FailureReason().find("slow"), std::string::npos) << s.FailureReason();
}

// Limits of one URL: a server that trickles its bytes just fast enough for
// the low-speed check stops at the total time limit, one that sends without
// end at the size limit (announced sizes are refused at once). The reason
// reaches the message.
TEST_F(UrlTest, TimeAndSizeLimitsStopEndlessTransfers) {
  // Replaces the transport installed by SetUp; TearDown still clears it afterwards.
  TUrlTransportOptions o;
  o.connectTimeoutSeconds = 5;
  o.lowSpeedSeconds = 2;
  o.totalTimeoutSeconds = 2;
  // 1 << 20 = 1048576, the number quoted in the expected reason.
  o.maxBytes = 1 << 20;
  SetUrlTransport(std::shared_ptr<TUrlTransport>(MakeCurlTransport(o)));
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {{"/slow", "timed out"}, {"/endless", "larger than 1048576 bytes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TRecordingHost host;
    TInBuffer s;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(s.Open(Url(c.path).c_str(), nullptr, &host));
    uint8_t buf[4096];
    int32_t n;
    // Drains the stream until Read stops returning bytes.
    while ((n = s.Read(buf, sizeof buf, 1, &host)) > 0) {
    }
    EXPECT_EQ(n, TInBuffer::kClosed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(host.messages.find(c.reason), std::string::npos) << host.messages;
  }
  TRecordingHost host;
  TInBuffer s;
  // /big sends 3 MiB (the test below counts them), three times maxBytes.
  EXPECT_FALSE(s.Open(Url("/big").c_str(), nullptr, &host, false, true));
  EXPECT_NE(s.FailureReason().find("larger than"), std::string::npos) << s.FailureReason();
}

// Why a URL could not be opened is kept for the caller's message.
TEST_F(UrlTest, ReasonOfAFailedOpenIsKept) {
  TRecordingHost host;
  TInBuffer s;
  EXPECT_FALSE(s.Open(Url("/no-such-file.gif").c_str(), nullptr, &host));
  EXPECT_NE(s.FailureReason().find("404"), std::string::npos) << s.FailureReason();
  EXPECT_FALSE(s.Open("http://127.0.0.1:1/closed-port", nullptr, &host));
  EXPECT_FALSE(s.FailureReason().empty());
  EXPECT_EQ(host.messageCount, 0);
}

TEST_F(UrlTest, LargeTransferReadInSmallPiecesArrivesWhole) {
  // The reader is far slower than the network here, so the transfer is
  // paused and resumed many times on the way.
  TRecordingHost host;
  TInBuffer s;
  ASSERT_TRUE(s.Open(Url("/big").c_str(), nullptr, &host, false, true));
  size_t total = 0;
  bool same = true;
  uint8_t buf[1000];
  int32_t n;
  // Request sizes cycle from 1 to 997 with the running total: at total 0 it asks for 1 byte, at 1
  // for 2, and at 997 for 1 again; the 1000-byte buffer holds the largest request.
  while ((n = s.Read(buf, 1 + static_cast<int32_t>(total % 997), 1, &host)) > 0) {
    for (int32_t i = 0; i < n; ++i, ++total)
      same = same && buf[i] == static_cast<uint8_t>(total * 7 + total / 256);
  }
  EXPECT_EQ(total, 3u * 1024 * 1024);
  EXPECT_TRUE(same);
  // A complete transfer ends in kEnd, not kClosed.
  EXPECT_EQ(s.State(), TInBuffer::kEnd);
}

TEST_F(UrlTest, SaveToTempFileOfUrl) {
  TRecordingHost host;
  TInBuffer s;
  ASSERT_TRUE(s.Open(Url("/jpeg_large.jpg").c_str(), nullptr, &host));
  // Null means the download could not be saved; the stream's MIME type is still available
  // afterwards.
  const char* name = s.SaveToTempFile(&host);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(FileBytes(name), FileBytes(kCorpus + "/jpeg_large.jpg"));
  EXPECT_EQ(s.MimeType(), "image/jpeg");
}

}  // namespace
}  // namespace nivra
