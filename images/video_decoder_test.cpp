// The video decoder over small motion-JPEG videos made by the test.
#include "images/video_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/media_fixtures.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::MakeSolidVideo;
using testing::RunMediaUntil;
using testing::ScopedDir;

// A window that counts the frames it is given and may cancel from its pump.
class VideoHost : public TRecordingHost {
 public:
  // Raises the cancel counter from inside the message pump to simulate a cancel during the
  // preroll; the counter is written only when the test has wired it up.
  bool PumpMessages() override {
    if (cancelOnPump && cancel)
      *cancel = 1;
    return TRecordingHost::PumpMessages();
  }
  // A null rgb is the decoder's "no frame" signal and is counted apart from real frames.
  void VideoFrame(const uint8_t* rgb, int32_t width, int32_t height) override {
    if (!rgb) {
      ++clears;
      return;
    }
    ++frames;
    lastWidth = width;
    lastHeight = height;
    // Keeps the three bytes of the centre pixel; for a 64x48 frame that is pixel (32, 24), at byte
    // offset (24*64+32)*3 = 4704.
    centre.assign(rgb + ((height / 2) * width + width / 2) * 3,
                  rgb + ((height / 2) * width + width / 2) * 3 + 3);
  }

  bool cancelOnPump = false;
  int32_t* cancel = nullptr;
  int frames = 0;
  int clears = 0;
  int32_t lastWidth = 0;
  int32_t lastHeight = 0;
  std::vector<uint8_t> centre;
};

class VideoDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::UseSilentAudioSink(); }

  // Writes a solid-coloured video of w by h pixels with the given number of frames; the muxer
  // picks the container, avimux unless told otherwise.
  std::string Video(const std::string& name, int w, int h, int frames, uint32_t rgb,
                    const char* muxer = "avimux") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(MakeSolidVideo(path, w, h, frames, rgb, muxer));
    return path;
  }

  // Opens |path| as the window does: the stream, then the decoder.
  bool OpenVideo(const std::string& path, const char* mime = "video/x-msvideo") {
    // The stream is opened first and then handed to the decoder, as in the window; when the stream
    // fails to open, no decoder is made.
    if (!stream_.Open(path.c_str(), &cancel_, &host_, false, false, true))
      return false;
    decoder_ = std::make_unique<TVidDecoder>(host_, &cancel_, mime);
    return decoder_->Open(stream_, palette_, dib_);
  }

  ScopedDir dir_;
  VideoHost host_;
  int32_t cancel_ = 0;
  TInBuffer stream_;
  std::unique_ptr<TPalette> palette_;
  ImageDib dib_;
  std::unique_ptr<TVidDecoder> decoder_;  // destroyed before the stream
};

TEST(VideoDeviceTable, MimeTypesChooseTheDevice) {
  const struct {
    const char* mime;
    const char* device;
  } cases[] = {
      {"video/x-msvideo", "AVIVideo"},
      {"VIDEO/MSVIDEO", "AVIVideo"},
      {"video/avi", "AVIVideo"},
      {"video/quicktime", "QTWVideo"},
      {"video/mpeg", "MpegVideo"},
      {"video/mp4", ""},
      {"audio/x-wav", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VideoDeviceForMime(c.mime), c.device) << c.mime;
    TRecordingHost host;
    // A decoder without a cancel counter, made only to read its device and decoder types; it never
    // opens anything.
    TVidDecoder d(host, nullptr, c.mime);
    EXPECT_EQ(d.GetDeviceType(), c.device);
    EXPECT_EQ(d.GetType(), kDecoderVideo);
  }
}

TEST_F(VideoDecoderTest, OpensAsATwentyFourBitBlockOfTheFrameSize) {
  // A palette is set beforehand so that the test can see Open clear it.
  palette_ = std::make_unique<TPalette>();
  ASSERT_TRUE(OpenVideo(Video("a clip #1.avi", 80, 60, 3, 0x20A040)));
  EXPECT_EQ(decoder_->GetDeviceType(), "AVIVideo");
  EXPECT_EQ(dib_.width, 80);
  EXPECT_EQ(dib_.height, 60);
  EXPECT_EQ(dib_.bitCount, 24);
  EXPECT_EQ(dib_.compression, kBiRgb);
  EXPECT_EQ(dib_.ColourCount(), 0u);
  // The header takes 40 bytes with no colour table, and each 80-pixel row of 3 bytes is 240 bytes,
  // already a multiple of four, so the pixels take 240*60.
  EXPECT_EQ(dib_.BitsOffset(), 40u);
  EXPECT_EQ(dib_.sizeImage, 240u * 60u);
  EXPECT_EQ(palette_, nullptr);
  EXPECT_TRUE(decoder_->IsStopped());
  EXPECT_EQ(host_.messageCount, 0);
  EXPECT_GE(host_.pumps, 1);  // the window's input went through while it opened
}

TEST_F(VideoDecoderTest, PlaysToItsEndAndTheLastFrameBecomesThePicture) {
  ASSERT_TRUE(OpenVideo(Video("clip.avi", 64, 48, 4, 0xC04020)));
  int ends = 0;
  TMediaEnd last;
  decoder_->SetNotifyTarget([&](const TMediaEnd& e) {
    ++ends;
    last = e;
  });
  ASSERT_TRUE(decoder_->ExecDecode(palette_, dib_));
  EXPECT_FALSE(decoder_->IsStopped());
  ASSERT_TRUE(RunMediaUntil([&] { return ends == 1; }));
  EXPECT_TRUE(last.successful);
  EXPECT_TRUE(decoder_->IsStopped());
  EXPECT_GE(host_.frames, 1);
  EXPECT_EQ(host_.lastWidth, 64);
  EXPECT_EQ(host_.lastHeight, 48);

  EXPECT_TRUE(decoder_->Freeze());
  EXPECT_TRUE(decoder_->IsStopped());  // frozen after the end is not busy
  ASSERT_TRUE(decoder_->GrabFrame(dib_, palette_, TVidDecoder::kEndPosition));
  ASSERT_EQ(dib_.width, 64);
  ASSERT_EQ(dib_.height, 48);
  // Bottom-up rows of blue, green, red: the test colour within JPEG's loss.
  for (int32_t y : {0, 24, 47}) {
    // Column 10 of the bottom, middle and top rows; in the blue-green-red order, byte 2 is red and
    // byte 0 is blue.
    const uint8_t* p = dib_.Row(y) + 3 * 10;
    EXPECT_NEAR(p[2], 0xC0, 16) << y;
    EXPECT_NEAR(p[1], 0x40, 16) << y;
    EXPECT_NEAR(p[0], 0x20, 16) << y;
  }
  EXPECT_FALSE(decoder_->GrabFrame(dib_, palette_, 0));  // only the end is supported

  // Placing again hands the same frame over; replay ends again.
  const int before = host_.frames;
  // The argument has no effect; the count rises by exactly one because PlaceVideo sends the newest
  // frame once.
  EXPECT_TRUE(decoder_->PlaceVideo(true));
  EXPECT_EQ(host_.frames, before + 1);
  ASSERT_TRUE(decoder_->Play(true));
  EXPECT_FALSE(decoder_->IsFrozen());
  // Play unfreezes, so frames flow again and the notify target runs a second time.
  EXPECT_TRUE(RunMediaUntil([&] { return ends == 2; }));
  // Without notification no end is reported.
  ASSERT_TRUE(decoder_->Play(false));
  EXPECT_TRUE(RunMediaUntil([&] { return decoder_->IsStopped(); }));
  // The count stays at 2 because the third play had no notify target.
  EXPECT_EQ(ends, 2);
}

TEST_F(VideoDecoderTest, CloseVideoClosesTheStreamAndEveryOperationThenRests) {
  ASSERT_TRUE(OpenVideo(Video("clip.avi", 32, 32, 20, 0xFFFFFF)));
  int ends = 0;
  decoder_->SetNotifyTarget([&](const TMediaEnd&) { ++ends; });
  ASSERT_TRUE(decoder_->ExecDecode(palette_, dib_));
  // Closing during the play must also cancel its end report; the loop below runs long enough for a
  // report to show up if one were sent.
  EXPECT_TRUE(decoder_->CloseVideo());
  EXPECT_EQ(stream_.State(), TInBuffer::kClosed);
  EXPECT_TRUE(decoder_->IsStopped());
  // Freeze is the one operation that answers true without a video.
  EXPECT_TRUE(decoder_->Freeze());
  EXPECT_FALSE(decoder_->Play(true));
  EXPECT_FALSE(decoder_->Realize());
  EXPECT_FALSE(decoder_->PlaceVideo(false));
  EXPECT_FALSE(decoder_->GrabFrame(dib_, palette_, TVidDecoder::kEndPosition));
  EXPECT_FALSE(decoder_->CloseVideo());
  for (int i = 0; i < 30; ++i)
    RunMediaEvents(10);
  EXPECT_EQ(ends, 0);
}

TEST_F(VideoDecoderTest, ACancelDuringThePrerollFailsAndClosesTheStream) {
  const std::string path = Video("clip.avi", 32, 32, 2, 0xFFFFFF);
  host_.cancel = &cancel_;
  host_.cancelOnPump = true;
  // The pump raises the counter on its first call during the preroll, so Open fails and closes the
  // stream without a message box.
  EXPECT_FALSE(OpenVideo(path));
  EXPECT_EQ(stream_.State(), TInBuffer::kClosed);
  EXPECT_FALSE(decoder_->IsOpen());
  EXPECT_EQ(host_.messageCount, 0);
}

TEST_F(VideoDecoderTest, WhatCannotOpenFailsWithoutABoxUnlessTheStreamIsClosed) {
  // A frame wider than the image cap is refused before anything of its
  // size is allocated.
  EXPECT_FALSE(OpenVideo(Video("wide.mov", kMaxImageSide + 16, 16, 1, 0xFFFFFF, "qtmux"),
                         "video/quicktime"));
  // The failed open closed the stream and left the picture without pixels.
  EXPECT_EQ(stream_.State(), TInBuffer::kClosed);
  EXPECT_EQ(dib_.bits.size(), 0u);
  EXPECT_EQ(host_.messageCount, 0);

  // Not a video at all.
  const std::string text = dir_.File("fake.avi");
  testing::WriteWholeFile(text, std::string("RIFF\x10\0\0\0AVI LIST", 16) + "and some words");
  EXPECT_FALSE(OpenVideo(text));
  EXPECT_EQ(host_.messageCount, 0);

  // A stream that is not open.
  TVidDecoder d(host_, &cancel_, "video/avi");
  TInBuffer closed;
  // Only this case shows a box, with the caption and text that Open documents for a closed stream.
  EXPECT_FALSE(d.Open(closed, palette_, dib_));
  EXPECT_EQ(host_.messages, "Video decoding error: Data stream is not open!\n");
}

}  // namespace
}  // namespace nivra
