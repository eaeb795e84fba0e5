/*
 * Tests the loader under both programs' rules with temporary files and an in-memory URL transport
 * that serves data in small pieces, so input is pumped in the middle of a load or decode.
 * PumpingHost runs a test-supplied handler on every pump, which is how tests issue loads, closes
 * and deferred requests from inside running work. Loader is parameterised by LoaderCase, whose
 * failedWidth is the width a failed load must leave, and runs once per program. The loader in the
 * fixture has no owner, so its clears reset only the loader's state and the layout. A last test
 * installs a fake video decoder factory.
 */
#include "images/image_loader.h"

#include <gtest/gtest.h>

#include <functional>

#include "images/codec_test_util.h"
#include "platform/url_transport_memory.h"

namespace nivra {
namespace {

using testutil::BandsGif;
using testutil::Bytes;
using testutil::TempFile;

// A host whose pump runs a handler, as the window's input does while a URL
// is read.
class PumpingHost : public TRecordingHost {
 public:
  // The base pump runs first, then the handler with the pump count; the base's quit answer is
  // passed on.
  bool PumpMessages() override {
    const bool quit = TRecordingHost::PumpMessages();
    if (onPump)
      onPump(pumps);
    return quit;
  }
  std::function<void(int)> onPump;
};

// Every MIME type is checked against both tables, in mixed case too; the annotation editor's table
// lacks some types the editor has.
TEST(DecoderTable, EachProgramRecognisesItsTypesInAnyCase) {
  const struct {
    const char* mime;
    int editor;
    int annotator;
  } cases[] = {
      {"image/gif", kDecoderGif, kDecoderGif},
      {"IMAGE/GIF", kDecoderGif, kDecoderGif},
      {"image/jpeg", kDecoderJpeg, kDecoderJpeg},
      {"zz-application/zz-winassoc-bmp", kDecoderBmp, kDecoderBmp},
      {"image/bmp", kDecoderBmp, kDecoderUnknown},
      {"video/x-msvideo", kDecoderVideo, kDecoderVideo},
      {"Video/MSVideo", kDecoderVideo, kDecoderVideo},
      {"video/avi", kDecoderVideo, kDecoderVideo},
      {"video/quicktime", kDecoderVideo, kDecoderUnknown},
      {"video/mpeg", kDecoderVideo, kDecoderUnknown},
      {"image/png", kDecoderUnknown, kDecoderUnknown},
      {"image/gif2", kDecoderUnknown, kDecoderUnknown},
      {"", kDecoderUnknown, kDecoderUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecoderTypeOf(c.mime, TDecoderTable::kEditor), c.editor) << c.mime;
    EXPECT_EQ(DecoderTypeOf(c.mime, TDecoderTable::kAnnotator), c.annotator) << c.mime;
  }
  TRecordingHost host;
  // Types 0 to 5 each yield a decoder; only a type past video is turned into an unknown one.
  for (int type = 0; type <= 5; ++type) {
    auto d = MakeDecoderOfType(type, "", host, nullptr);
    ASSERT_NE(d, nullptr);
    // A video gets the video decoder; type 5 is no type.
    EXPECT_EQ(d->GetType(), type <= kDecoderVideo ? type : kDecoderUnknown) << type;
  }
}

struct LoaderCase {
  const char* name;
  TLoaderRules rules;
  int32_t failedWidth;
};
// Gives gtest the case's name instead of a byte dump.
void PrintTo(const LoaderCase& c, std::ostream* os) {
  *os << c.name;
}

// The loader reports the name as the stream resolved it, a full path; with a null buffer realpath
// allocates with malloc, and a failure falls back to the given path.
std::string RealPath(const std::string& path) {
  char* full = ::realpath(path.c_str(), nullptr);
  std::string r = full ? full : path;
  ::free(full);
  return r;
}

class Loader : public ::testing::TestWithParam<LoaderCase> {
 protected:
  // Removing the transport keeps one test's served resources out of the next.
  void TearDown() override { SetUrlTransport(nullptr); }
  PumpingHost host;
  TImageLayout layout;
  // Built without an owner, so clears go straight to ClearPicture.
  TImageLoader loader{host, layout, GetParam().rules};
};

TEST_P(Loader, LoadsAndDecodesThroughTheStatesOfAPicture) {
  TempFile f(BandsGif(6, 4), ".gif");
  EXPECT_EQ(loader.State(), TImageState::kEmpty);
  ASSERT_TRUE(loader.Load(f.Path().c_str())) << host.messages;
  EXPECT_EQ(loader.State(), TImageState::kOpened);
  // Busy after Load because the stream stays open until Decode.
  EXPECT_TRUE(loader.IsBusy());
  EXPECT_EQ(loader.DecoderType(), kDecoderGif);
  EXPECT_EQ(loader.ImageName(), RealPath(f.Path()));
  EXPECT_EQ(layout.imageWidth, 6);
  EXPECT_EQ(layout.imageHeight, 4);
  EXPECT_DOUBLE_EQ(layout.unitsX, 0.006);
  // Equal counts show every SetBusy(true) was matched.
  EXPECT_EQ(host.busyOn, host.busyOff);

  ASSERT_TRUE(loader.Decode());
  EXPECT_EQ(loader.State(), TImageState::kShown);
  EXPECT_FALSE(loader.IsBusy());
  EXPECT_EQ(loader.Decoder(), nullptr);
  // A still picture's decode drops the decoder and closes the stream.
  EXPECT_EQ(loader.Stream().State(), TInBuffer::kClosed);
  EXPECT_GT(host.strips, 0);
  EXPECT_EQ(loader.Dib().width, 6);
  EXPECT_EQ(host.busyOn, host.busyOff);

  loader.HideOverlays();
  EXPECT_EQ(loader.State(), TImageState::kHidden);
  loader.ClearPicture();
  EXPECT_EQ(loader.State(), TImageState::kEmpty);
  EXPECT_TRUE(loader.ImageName().empty());
  EXPECT_EQ(loader.DecoderType(), kDecoderUnknown);
  EXPECT_FALSE(layout.placed);
  // The editor's empty picture is 300 x 0; the annotation editor keeps the
  // size it had.
  EXPECT_EQ(layout.imageWidth, GetParam().rules.clearKeepsSize ? 6 : 300);
  EXPECT_EQ(layout.imageHeight, GetParam().rules.clearKeepsSize ? 4 : 0);
  EXPECT_TRUE(host.messages.empty()) << host.messages;
}

// Covers a missing file, a URL the transport does not serve, a file of an unknown format and a GIF
// the decoder cannot read; each must leave the same empty state.
TEST_P(Loader, AFailedLoadLeavesAnEmptyPicture) {
  TempFile notAnImage(Bytes(64, 'x'), ".png");
  TempFile truncated(Bytes{'G', 'I', 'F', '8', '9', 'a', 6, 0, 4, 0, 0x81, 0, 0, 1, 2, 3}, ".gif");
  const struct {
    std::string name;
    const char* box;  // what the box says; empty: the decoder decides
  } cases[] = {
      {"/no/such/picture.gif", "Open Error: "},
      {"ftp://ann:secret@h/no.gif", "Open Error: "},
      {notAnImage.Path(), "Error: Unknown image file format!"},
      {truncated.Path(), ""},
  };
  // An empty transport makes the URL case fail, with the transport's reason appended to the box.
  auto transport = std::make_shared<TMemoryUrlTransport>();
  SetUrlTransport(transport);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    host.messageCount = 0;
    // A picture was shown before: the load forgets it.
    layout.SetImageSize(50, 40);
    EXPECT_FALSE(loader.Load(c.name.c_str()));
    if (*c.box) {
      EXPECT_EQ(host.messageCount, 1) << host.messages;
    }
    // The recording host logs the caption, ": ", the text and a newline for each box.
    if (std::string(c.box) == "Open Error: ") {
      // A URL's box says why it could not be opened, after the name.
      const std::string reason = IsUrlName(c.name) ? "\n\nnot found" : "";
      EXPECT_EQ(host.messages, std::string("Open Error: ") + GetParam().rules.openErrorText + ": " +
                                   MaskUrlPassword(c.name) + reason + "\n");
      // The password must be masked in the box text.
      EXPECT_EQ(host.messages.find("secret"), std::string::npos);
    } else if (*c.box) {
      EXPECT_EQ(host.messages, std::string(c.box) + "\n");
    }
    EXPECT_EQ(loader.State(), TImageState::kEmpty);
    EXPECT_FALSE(loader.Loaded());
    EXPECT_FALSE(loader.IsBusy());
    EXPECT_EQ(loader.Decoder(), nullptr);
    EXPECT_EQ(loader.Palette(), nullptr);
    EXPECT_EQ(layout.imageWidth, GetParam().failedWidth);
    EXPECT_EQ(layout.imageHeight, 0);
    EXPECT_EQ(layout.unitsX, 0.0);
    EXPECT_EQ(layout.unitsY, 0.0);
    // A fresh block: no picture, no colours.
    EXPECT_EQ(loader.Dib().width, 0);
    EXPECT_TRUE(loader.Dib().bits.empty());
    EXPECT_TRUE(loader.Dib().colours.empty());
    // With no decoder left, Decode fails at once.
    EXPECT_FALSE(loader.Decode());
  }
  EXPECT_EQ(host.busyOn, host.busyOff);
}

TEST_P(Loader, NullAndEmptyNames) {
  EXPECT_FALSE(loader.Load(nullptr));
  EXPECT_EQ(host.messageCount, 0);
  // An Editor load of "" opens nothing and shows no box; an Annotator load hands it to the stream
  // and shows one.
  EXPECT_FALSE(loader.Load(""));
  // The editor opens nothing for an empty name; the annotation editor hands
  // it to the stream, which cannot open it.
  EXPECT_EQ(host.messageCount, GetParam().rules.emptyNameOpens ? 1 : 0) << host.messages;
  EXPECT_EQ(loader.State(), TImageState::kEmpty);
}

TEST_P(Loader, AFailedDecodeClearsThePicture) {
  Bytes gif = BandsGif(8, 8);
  // Cut into the pixel data, the header still opens, so Load succeeds and only Decode fails.
  gif.resize(gif.size() - 12);  // cut in the pixel data
  TempFile f(gif, ".gif");
  ASSERT_TRUE(loader.Load(f.Path().c_str()));
  EXPECT_FALSE(loader.Decode());
  EXPECT_EQ(loader.State(), TImageState::kEmpty);
  EXPECT_FALSE(loader.ImageValid());
  EXPECT_EQ(loader.Stream().State(), TInBuffer::kClosed);
  // The failed decode clears through ClearPicture: 300 wide for the editor, 8 kept for the
  // annotation editor.
  EXPECT_EQ(layout.imageWidth, GetParam().rules.clearKeepsSize ? 8 : 300);
}

TEST_P(Loader, AFrameThatCannotBeMadeFailsTheLoad) {
  TempFile f(BandsGif(4, 4), ".gif");
  ASSERT_TRUE(loader.Load(f.Path().c_str()));
  // A failed frame turns a good load into a failed one, which forgets the name and closes the
  // stream.
  EXPECT_FALSE(loader.FinishLoad(false));
  EXPECT_TRUE(loader.ImageName().empty());
  EXPECT_EQ(loader.Stream().State(), TInBuffer::kClosed);
}

// A URL served in small pieces: every piece lets the host's input through.
void ServeSlowly(const Bytes& bytes) {
  auto transport = std::make_shared<TMemoryUrlTransport>();
  transport->Add("http://h/p.gif",
                 TMemoryUrlTransport::Resource{std::string(bytes.begin(), bytes.end()), {16}});
  // The transport stays installed until TearDown clears it.
  SetUrlTransport(transport);
}

TEST_P(Loader, ASecondLoadDuringALoadIsRefused) {
  ServeSlowly(BandsGif(8, 8));
  int refused = 0;
  // Each pump during the outer load tries a second load; it sees loading_ and is refused without
  // disturbing the outer one.
  host.onPump = [&](int) {
    if (loader.Loading() && !loader.Load("http://h/p.gif"))
      ++refused;
  };
  ASSERT_TRUE(loader.Load("http://h/p.gif")) << host.messages;
  EXPECT_GT(refused, 0);
  EXPECT_EQ(loader.State(), TImageState::kOpened);
}

TEST_P(Loader, CloseDuringADecodeRefusesOnceAndCancels) {
  ServeSlowly(BandsGif(64, 64));
  ASSERT_TRUE(loader.Load("http://h/p.gif"));
  std::vector<bool> answers;
  // Two calls in one pump: the first sets the counter and refuses, the second finds it set and
  // allows.
  host.onPump = [&](int) {
    if (loader.Decoding() && answers.empty()) {
      answers.push_back(loader.CanClose());
      answers.push_back(loader.CanClose());
    }
  };
  EXPECT_FALSE(loader.Decode());
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers[0]);  // refused, and the decode told to stop
  EXPECT_TRUE(answers[1]);
  EXPECT_EQ(loader.State(), TImageState::kEmpty);
  // A cancelled decode is no error.
  EXPECT_EQ(host.messageCount, 0) << host.messages;
  // Once the decode has returned nothing is busy, so closing is allowed at once.
  EXPECT_TRUE(loader.CanClose());
}

// The fault this guards against: a clear or a close handled inside the pump
// would free the block that the decoder is writing into. Run under the
// sanitizers.
TEST_P(Loader, RequestsDuringADecodeWaitUntilItHasReturned) {
  ServeSlowly(BandsGif(64, 64));
  ASSERT_TRUE(loader.Load("http://h/p.gif"));
  int cleared = 0;
  int closed = 0;
  int ranNow = 0;
  int pumpsInDecode = 0;
  // On every pump of the decode both requests are kept, the second replacing the first, and the
  // close is kept as well.
  host.onPump = [&](int) {
    if (!loader.Decoding())
      return;
    ++pumpsInDecode;
    // ranNow counts the requests that ran at once; none may while the decode is on the stack.
    ranNow += loader.RunOrDefer([&] { cleared += 100; });
    ranNow += loader.RunOrDefer([&] {
      loader.ClearPicture();
      ++cleared;
    });
    if (!loader.DeferClose())
      ++closed;
  };
  EXPECT_FALSE(loader.Decode());
  EXPECT_GT(pumpsInDecode, 0);
  EXPECT_EQ(ranNow, 0);
  EXPECT_EQ(cleared, 0);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(loader.HasDeferred());
  // Only the latest request runs, adding 1 rather than 100, and then the close.
  loader.RunDeferred([&] { ++closed; });
  EXPECT_EQ(cleared, 1);  // the latest request, once
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(loader.HasDeferred());
  // Outside the work a request runs at once.
  EXPECT_TRUE(loader.RunOrDefer([&] { ++cleared; }));
  EXPECT_EQ(cleared, 2);
  // Outside work DeferClose keeps nothing and returns false.
  EXPECT_FALSE(loader.DeferClose());
}

TEST_P(Loader, CancellingAnOpenShowsNoBox) {
  ServeSlowly(BandsGif(8, 8));
  // Every pump of the open aborts; Load then sees the counter and shows no box.
  host.onPump = [&](int) { loader.AbortDecoding(); };
  EXPECT_FALSE(loader.Load("http://h/p.gif"));
  EXPECT_EQ(host.messageCount, 0) << host.messages;
  EXPECT_EQ(loader.State(), TImageState::kEmpty);
}

// The expected failed widths, 300 and 0, match each program's rules.
INSTANTIATE_TEST_SUITE_P(Programs, Loader,
                         ::testing::Values(LoaderCase{"Editor", TLoaderRules::Editor(), 300},
                                           LoaderCase{"Annotator", TLoaderRules::Annotator(), 0}),
                         [](const testing::TestParamInfo<LoaderCase>& i) { return i.param.name; });

// A video decoder as the media layer makes one: it stays after decoding,
// for it goes on playing.
class FakeVideoDecoder : public TImageDecoder {
 public:
  using TImageDecoder::TImageDecoder;
  bool Open(TInBuffer&, std::unique_ptr<TPalette>&, ImageDib& dib) override {
    // A 10 x 8 block at 24 bits, which gives the layout width checked below.
    return dib.AllocatePixels(10, 8, 24);
  }
  bool ExecDecode(std::unique_ptr<TPalette>&, ImageDib&) override { return true; }
  int GetType() const override { return kDecoderVideo; }
};

// FakeVideoDecoder is no TVidDecoder, so Video() returns null and IsBusy rests on the stream the
// video decode keeps open.
TEST(LoaderVideo, AVideoDecoderAndItsStreamStayAfterTheDecode) {
  std::string seen;
  SetVideoDecoderFactory([&](std::string_view mime, TImageHost& host, int32_t* cancel) {
    seen = mime;
    return std::make_unique<FakeVideoDecoder>(host, cancel);
  });
  Bytes avi{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
  avi.resize(64, 0);
  TempFile f(avi, ".avi");
  TRecordingHost host;
  TImageLayout layout;
  TImageLoader loader(host, layout, TLoaderRules::Editor());
  ASSERT_TRUE(loader.Load(f.Path().c_str())) << host.messages;
  EXPECT_EQ(seen, "video/x-msvideo");
  EXPECT_EQ(layout.imageWidth, 10);
  EXPECT_TRUE(loader.Decode());
  // The decoder stays and imageValid_ stays false, hence a playing video.
  EXPECT_EQ(loader.State(), TImageState::kPlayingVideo);
  EXPECT_NE(loader.Decoder(), nullptr);
  EXPECT_TRUE(loader.IsBusy());
  // The first CanClose sets the counter and refuses; the second allows.
  EXPECT_FALSE(loader.CanClose());
  EXPECT_TRUE(loader.CanClose());
  // Resetting the factory keeps the fake out of other tests.
  SetVideoDecoderFactory(nullptr);
}

}  // namespace
}  // namespace nivra
