#include "images/in_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <random>

#include "images/codec_test_util.h"
#include "images/image_host.h"
#include "platform/url_transport_memory.h"

namespace nivra {
namespace {

using testutil::Bytes;
using testutil::TempFile;

Bytes Head(std::initializer_list<uint8_t> start, size_t size = 16) {
  Bytes b(start);
  b.resize(std::max(size, b.size()), 'z');
  return b;
}
Bytes Text(const char* s, size_t size = 16) {
  Bytes b(s, s + std::strlen(s));
  b.resize(std::max(size, b.size()), 0);
  return b;
}

TEST(SniffTest, TableOfTypes) {
  struct Case {
    Bytes bytes;
    const char* local;
    const char* url;
  } cases[] = {
      {Text("GIF89a"), "image/gif", "image/gif"},
      {Head({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}), "image/jpeg", "image/jpeg"},
      // An Exif JPEG (first marker FF E1) is not recognised.
      {Head({0xFF, 0xD8, 0xFF, 0xE1, 0, 16, 'E', 'x', 'i', 'f', 0}), "application/octet-stream",
       "text/html"},
      {Text("BM"), "zz-application/zz-winassoc-bmp", "zz-application/zz-winassoc-bmp"},
      {Text("RIFF\1\2\3\4AVI "), "video/x-msvideo", "video/x-msvideo"},
      {Head({0, 0, 0, 0x10, 'm', 'o', 'o', 'v'}), "video/quicktime", "video/quicktime"},
      {Head({0, 0, 0, 0x10, 'm', 'd', 'a', 't'}), "video/quicktime", "video/quicktime"},
      {Head({0, 0, 1, 0xB3}), "video/mpeg", "video/mpeg"},
      {Text("MThd"), "audio/x-midi", "audio/x-midi"},
      {Text("RIFF\1\2\3\4RMID"), "audio/x-midi", "audio/x-midi"},
      {Text("RIFF\1\2\3\4WAVE"), "audio/x-wav", "audio/x-wav"},
      // Only three letters "RIF" are compared.
      {Text("RIFX\1\2\3\4WAVE"), "audio/x-wav", "audio/x-wav"},
      {Text("MZ"), "application/octet-stream", "application/octet-stream"},
      {Text("PK"), "application/zip", "application/zip"},
      {Text("hello there, all"), "application/octet-stream", "text/html"},
      {Text("GIF", 15), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SniffMimeType(c.bytes.data(), c.bytes.size(), false), c.local);
    EXPECT_EQ(SniffMimeType(c.bytes.data(), c.bytes.size(), true), c.url);
  }
}

TEST(UrlNameTest, SchemeRule) {
  struct Case {
    const char* name;
    bool url;
    const char* scheme;
  } cases[] = {
      {"C:\\pictures\\a.gif", false, ""},
      {"x:file.gif", false, ""},
      {"ab:xyz", true, "ab"},
      {"/data/img:1.gif", false, ""},
      {"http://h/x.gif", true, "http"},
      {"svn+ssh://h/x", true, "svn+ssh"},
      {"1ab:x", false, ""},
      {"a b:x", false, ""},
      {"plain.gif", false, ""},
      {"abcdefghijklmnopqrstuvwxyz:x", true, "abcdefghijklmnopqrst"},
  };
  for (const Case& c : cases) {
    std::string scheme;
    EXPECT_EQ(IsUrlName(c.name, &scheme), c.url) << c.name;
    if (c.url) {
      EXPECT_EQ(scheme, c.scheme) << c.name;
    }
  }
}

TEST(MaskTest, PasswordsAreMasked) {
  EXPECT_EQ(MaskUrlPassword("ftp://ann:secret@host/a.gif"), "ftp://ann:****@host/a.gif");
  EXPECT_EQ(MaskUrlPassword("http://ann@host/a.gif"), "http://ann@host/a.gif");
  EXPECT_EQ(MaskUrlPassword("http://host/a@b:c.gif"), "http://host/a@b:c.gif");
  EXPECT_EQ(MaskUrlPassword("https://a:b:c@h"), "https://a:****@h");
  EXPECT_EQ(MaskUrlPassword("/local/file:x@y"), "/local/file:x@y");
}

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    transport_ = std::make_shared<TMemoryUrlTransport>();
    SetUrlTransport(transport_);
    SetStreamSettings(TStreamSettings{});
  }
  void TearDown() override { SetUrlTransport(nullptr); }

  std::shared_ptr<TMemoryUrlTransport> transport_;
  TRecordingHost host_;
};

Bytes Sequence(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return b;
}

TEST_F(StreamTest, LocalFileOpensAtStateOneAndReadsFromTheStart) {
  const Bytes data = Sequence(5000);
  TempFile f(data);
  TInBuffer s;
  ASSERT_TRUE(s.Open(f.Path().c_str(), nullptr, &host_));
  EXPECT_EQ(s.State(), TInBuffer::kReopenAtStart);
  EXPECT_EQ(s.Scheme(), "local");
  EXPECT_EQ(s.Size(), 5000u);
  EXPECT_EQ(s.MimeType(), "application/octet-stream");
  Bytes got(6000);
  EXPECT_EQ(s.Read(got.data(), 16, 16, nullptr, false), 16);
  EXPECT_EQ(s.Read(got.data(), 6000, 1, nullptr), 5000);
  got.resize(5000);
  EXPECT_EQ(got, data);
  EXPECT_EQ(s.State(), TInBuffer::kEnd);
  EXPECT_EQ(s.Read(got.data(), 10, 1, nullptr), TInBuffer::kEnd);
  s.Close();
  EXPECT_EQ(s.Read(got.data(), 10, 1, nullptr), TInBuffer::kClosed);
}

TEST_F(StreamTest, FifteenByteFileOpensWithEmptyType) {
  TempFile f(Text("GIF89a", 15));
  TInBuffer s;
  ASSERT_TRUE(s.Open(f.Path().c_str(), nullptr, &host_));
  EXPECT_EQ(s.MimeType(), "");
}

TEST_F(StreamTest, MissingFileFailsSilentlyAndDeletedFileGivesReadError) {
  TInBuffer s;
  EXPECT_FALSE(s.Open("/nonexistent/dir/x.gif", nullptr, &host_));
  EXPECT_EQ(host_.messageCount, 0);
  EXPECT_FALSE(s.Open(nullptr, nullptr, &host_));

  auto f = std::make_unique<TempFile>(Sequence(100));
  ASSERT_TRUE(s.Open(f->Path().c_str(), nullptr, &host_));
  const std::string name = s.Name();
  f.reset();
  uint8_t buf[10];
  EXPECT_EQ(s.Read(buf, 10, 10, &host_), TInBuffer::kClosed);
  EXPECT_EQ(host_.messages, "Read Error: Error accessing file '" + name + "'\n");
  EXPECT_EQ(s.State(), TInBuffer::kClosed);
}

TEST_F(StreamTest, PeekThenConsumeOverUrl) {
  const Bytes data = Sequence(3000);
  transport_->Add("http://h/a.bin",
                  TMemoryUrlTransport::Resource{std::string(data.begin(), data.end()), {7}});
  TInBuffer s;
  ASSERT_TRUE(s.Open("http://h/a.bin", nullptr, &host_, false, true));
  EXPECT_EQ(s.State(), TInBuffer::kStreaming);
  EXPECT_EQ(s.MimeType(), "text/html");
  EXPECT_EQ(s.Scheme(), "http");
  Bytes peek(16), got(100);
  ASSERT_EQ(s.Read(peek.data(), 16, 16, &host_, false), 16);
  ASSERT_EQ(s.Read(got.data(), 100, 100, &host_), 100);
  EXPECT_TRUE(std::equal(peek.begin(), peek.end(), data.begin()));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin()));
  EXPECT_EQ(s.Position(), 100u);
  EXPECT_EQ(transport_->lastHeaders, std::vector<std::string>{"Accept: */*"});
}

TEST_F(StreamTest, AnnotationEditorSettingsSendNoHeaderAndKeepTheName) {
  TStreamSettings plain;
  plain.sendAcceptHeader = false;
  plain.resolveFullPath = false;
  SetStreamSettings(plain);
  transport_->Add("http://h/a.gif", "GIF89a and then the rest of it");
  TInBuffer s;
  ASSERT_TRUE(s.Open("http://h/a.gif", nullptr, &host_));
  EXPECT_TRUE(transport_->lastHeaders.empty());
  TempFile f(Sequence(40));
  const std::string relative = "./" + f.Path().substr(1);  // from /, with a "./" in front
  ASSERT_EQ(::chdir("/"), 0);
  ASSERT_TRUE(s.Open(relative.c_str(), nullptr, &host_));
  EXPECT_EQ(s.Name(), relative);
  SetStreamSettings(TStreamSettings{});
  ASSERT_TRUE(s.Open(relative.c_str(), nullptr, &host_));
  char* full = ::realpath(f.Path().c_str(), nullptr);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(s.Name(), full);
  ::free(full);
}

// A URL that the annotation editor's transport does not take fails alone:
// the box (not when quiet), no request, and an http picture opens after it.
TEST_F(StreamTest, AnnotationEditorRefusesOtherSchemesButKeepsServedOnes) {
  SetStreamSettings(AnnotatorStreamSettings());
  transport_->Add("http://h/a.gif", "GIF89a and then the rest of it");
  const std::string box =
      "Open Error: Suitable versions of Netscape or Mosaic do not appear to be installed on this "
      "system. URLs cannot be opened.\r\n\r\n\n";
  struct Case {
    const char* name;
    bool quiet;
    bool closeAfterSniffing;
    bool opens;
    int boxes;  // after this case
  };
  const Case cases[] = {
      {"news:comp.graphics", true, false, false, 0},
      {"file:///tmp/a.gif", false, true, false, 0},  // an existence test is quiet
      {"news:comp.graphics", false, false, false, 1},
      {"HTTP://h/a.gif", false, false, false, 1},  // the scheme is found, the URL is not
      {"http://h/a.gif", false, false, true, 1},
      {"ftps://h/a.gif", false, false, false, 2},
      {"http://h/a.gif", true, false, true, 2},
  };
  for (const Case& c : cases) {
    TInBuffer s;
    EXPECT_EQ(s.Open(c.name, nullptr, &host_, c.closeAfterSniffing, false, c.quiet), c.opens)
        << c.name;
    EXPECT_EQ(host_.messageCount, c.boxes) << c.name;
    if (!c.opens && std::string_view(c.name).substr(0, 4) != "HTTP") {
      // Quiet callers (the image windows) show the reason in their own box.
      EXPECT_EQ(s.FailureReason(), AnnotatorStreamSettings().noTransportText) << c.name;
    }
  }
  EXPECT_EQ(transport_->opens, 3);  // only the http names reached the transport
  EXPECT_EQ(host_.messages.substr(0, box.size()), box);
  EXPECT_TRUE(transport_->lastHeaders.empty());
}

TEST_F(StreamTest, RandomChunksDeliverTheSameBytes) {
  const Bytes data = Sequence(20000);
  std::mt19937 rng(42);
  for (int round = 0; round < 20; ++round) {
    std::vector<int> chunks;
    for (int i = 0; i < 9; ++i)
      chunks.push_back(1 + static_cast<int>(rng() % 3000));
    transport_->Add("ftp://h/x",
                    TMemoryUrlTransport::Resource{std::string(data.begin(), data.end()), chunks});
    TInBuffer s;
    ASSERT_TRUE(s.Open("ftp://h/x", nullptr, &host_, false, true));
    Bytes out;
    Bytes buf(5000);
    for (;;) {
      const int32_t want = 1 + static_cast<int32_t>(rng() % 4999);
      const bool peek = rng() % 4 == 0;
      const int32_t n = s.Read(buf.data(), want, static_cast<int32_t>(rng() % 5000), &host_, !peek);
      if (n <= 0)
        break;
      ASSERT_LE(n, want);
      if (peek) {
        ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + n, data.begin() + out.size()));
      } else {
        out.insert(out.end(), buf.begin(), buf.begin() + n);
      }
    }
    EXPECT_EQ(out, data) << round;
  }
}

TEST_F(StreamTest, UrlChecksOnOpen) {
  transport_->Add("http://h/page", "<html><body>not a picture</body></html>");
  transport_->Add("gopher://h/1", "3 Error: no such thing here\r\n");
  transport_->Add("http://h/pic.gif", "GIF89a and then the rest of it");
  TInBuffer s;
  EXPECT_FALSE(s.Open("http://h/page", nullptr, &host_));
  EXPECT_TRUE(s.Open("http://h/page", nullptr, &host_, false, true));
  EXPECT_FALSE(s.Open("gopher://h/1", nullptr, &host_, false, true));
  EXPECT_FALSE(s.Open("http://h/missing", nullptr, &host_));
  EXPECT_TRUE(s.Open("http://h/pic.gif", nullptr, &host_, true));
  EXPECT_EQ(s.State(), TInBuffer::kClosed);
  EXPECT_EQ(host_.messageCount, 0);
}

TEST_F(StreamTest, CancelDuringUrlReadClosesAndReturnsZero) {
  transport_->Add("http://h/big", TMemoryUrlTransport::Resource{std::string(10000, 'x'), {100}});
  int32_t cancel = 0;
  TInBuffer s;
  ASSERT_TRUE(s.Open("http://h/big", &cancel, &host_, false, true));
  uint8_t buf[4096];
  EXPECT_GT(s.Read(buf, 4096, 1, &host_), 0);
  cancel = 1;
  EXPECT_EQ(s.Read(buf, 4096, 4096, &host_), 0);
  EXPECT_EQ(s.State(), TInBuffer::kClosed);
}

TEST_F(StreamTest, TransferFailureIsReadErrorWithMaskedName) {
  transport_->Add("http://ann:secret@h/x",
                  TMemoryUrlTransport::Resource{std::string(5000, 'x'), {100}, 3});
  TInBuffer s;
  ASSERT_TRUE(s.Open("http://ann:secret@h/x", nullptr, &host_, false, true));
  uint8_t buf[4096];
  EXPECT_EQ(s.Read(buf, 4096, 4096, &host_), TInBuffer::kClosed);
  EXPECT_EQ(host_.messages, "Read Error: Error accessing file 'http://ann:****@h/x'\n");
}

TEST_F(StreamTest, SaveToTempFileCopiesAndDeletesOnClose) {
  // 512 bytes end exactly on a copy-block boundary.
  for (size_t size : {size_t{512}, size_t{3001}}) {
    const Bytes data = Sequence(size);
    transport_->Add("http://h/s.wav",
                    TMemoryUrlTransport::Resource{std::string(data.begin(), data.end()), {256}});
    TInBuffer s;
    ASSERT_TRUE(s.Open("http://h/s.wav", nullptr, &host_, false, true));
    const char* name = s.SaveToTempFile(&host_);
    ASSERT_NE(name, nullptr) << size;
    const std::string path = name;
    EXPECT_NE(path.find("/QVM"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(static_cast<size_t>(st.st_size), size);
    EXPECT_EQ(s.Scheme(), "local");
    Bytes got(size + 10);
    EXPECT_EQ(s.Read(got.data(), static_cast<int32_t>(got.size()), 1, nullptr),
              static_cast<int32_t>(size));
    got.resize(size);
    EXPECT_EQ(got, data);
    s.Close();
    EXPECT_NE(::stat(path.c_str(), &st), 0);
  }
}

TEST_F(StreamTest, SaveToTempFileOfLocalStreamIsItsName) {
  TempFile f(Sequence(40));
  TInBuffer s;
  ASSERT_TRUE(s.Open(f.Path().c_str(), nullptr, &host_));
  EXPECT_EQ(std::string(s.SaveToTempFile(&host_)), s.Name());
  s.Close();
  EXPECT_EQ(s.SaveToTempFile(&host_), nullptr);
}

}  // namespace
}  // namespace nivra
