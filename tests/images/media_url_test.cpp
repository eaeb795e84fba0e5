// Sound and video from URLs: a local HTTP server serves media files made by
// the test; players copy them into temporary files, which go with them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "images/image_host.h"
#include "images/in_buffer.h"
#include "images/sound_player.h"
#include "images/video_decoder.h"
#include "platform/url_transport.h"
#include "tests/support/http_test_server.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

class MediaUrlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testing::UseSilentAudioSink();
    dir_ = new testing::ScopedDir;
    testing::WriteWholeFile(dir_->File("bell.wav"), testing::WavBytes(200));
    ASSERT_TRUE(testing::MakeSolidVideo(dir_->File("clip.avi"), 32, 24, 3, 0x808080));
    server_ = new testing::HttpTestServer(dir_->path());
    ASSERT_TRUE(server_->Ok());
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }

  void SetUp() override {
    // The copies go to a folder of this test, where the test can look.
    ::setenv("TMPDIR", temp_.path().c_str(), 1);
    TUrlTransportOptions o;
    o.connectTimeoutSeconds = 5;
    o.lowSpeedSeconds = 2;
    SetUrlTransport(std::shared_ptr<TUrlTransport>(MakeCurlTransport(o)));
  }
  void TearDown() override {
    SetUrlTransport(nullptr);
    ::unsetenv("TMPDIR");
  }

  static testing::ScopedDir* dir_;
  static testing::HttpTestServer* server_;
  testing::ScopedDir temp_;
};

testing::ScopedDir* MediaUrlTest::dir_ = nullptr;
testing::HttpTestServer* MediaUrlTest::server_ = nullptr;

TEST_F(MediaUrlTest, ASoundIsCopiedPlayedAndItsCopyGoesWithThePlayer) {
  std::string copy;
  {
    TMCISound sound(server_->Url("/bell.wav").c_str());
    ASSERT_TRUE(sound.IsOpened());
    copy = sound.FileName();
    EXPECT_EQ(copy.rfind(temp_.path() + "/QVM", 0), 0u) << copy;
    EXPECT_TRUE(Exists(copy));
    bool ended = false;
    ASSERT_TRUE(sound.Play([&](const TMediaEnd& e) { ended = e.successful; }));
    ASSERT_TRUE(testing::RunMediaUntil([&] { return ended; }));
  }
  EXPECT_FALSE(Exists(copy));

  // A URL that does not answer with a sound leaves no copy behind.
  TMCISound missing(server_->Url("/nothing.wav").c_str());
  EXPECT_FALSE(missing.IsOpened());
  EXPECT_TRUE(std::filesystem::is_empty(temp_.path()));
}

TEST_F(MediaUrlTest, AVideoIsCopiedAndItsCopyGoesWhenItClosesOrFailsToOpen) {
  TRecordingHost host;
  int32_t cancel = 0;
  TInBuffer stream;
  std::unique_ptr<TPalette> palette;
  ImageDib dib;
  ASSERT_TRUE(stream.Open(server_->Url("/clip.avi").c_str(), &cancel, &host, false, false, true));
  auto video = std::make_unique<TVidDecoder>(host, &cancel, stream.MimeType());
  ASSERT_TRUE(video->Open(stream, palette, dib));
  const std::string copy = stream.Name();
  EXPECT_EQ(copy.rfind(temp_.path() + "/QVM", 0), 0u) << copy;
  EXPECT_TRUE(Exists(copy));
  EXPECT_EQ(dib.width, 32);
  EXPECT_TRUE(video->CloseVideo());
  EXPECT_FALSE(Exists(copy));

  // Stopped while it opens (the program quits): the copy goes too.
  ASSERT_TRUE(stream.Open(server_->Url("/clip.avi").c_str(), &cancel, &host, false, false, true));
  video = std::make_unique<TVidDecoder>(host, &cancel, stream.MimeType());
  host.quitAfterPumps = host.pumps;  // the next pump says the program quits
  EXPECT_FALSE(video->Open(stream, palette, dib));
  EXPECT_EQ(stream.State(), TInBuffer::kClosed);
  EXPECT_TRUE(std::filesystem::is_empty(temp_.path()));
  EXPECT_EQ(host.messageCount, 0);
}

}  // namespace
}  // namespace nivra
