// TVidDecoder: the decoder of a video (AVI, QuickTime, MPEG). Unlike the
// picture decoders it stays alive after decoding: the window keeps it and
// its data stream while the video plays, plays it again, freezes it when it
// has ended, has it placed again after scrolling or rescaling, and copies
// its last frame into the picture so that a still picture remains.
//
// The video plays through the media layer (platform/media_gst.h). Its
// frames go to the window through TImageHost::VideoFrame; the window draws
// them where the picture goes. The display is always true colour here, so
// the picture is a 24-bit block without a colour table and no palette.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "images/image_decoder.h"
#include "platform/media_gst.h"

namespace nivra {

inline constexpr const char* kVideoDecodingErrorCaption = "Video decoding error";

// The device types of the video types.
inline constexpr const char* kAviVideoDevice = "AVIVideo";
inline constexpr const char* kQuickTimeDevice = "QTWVideo";
inline constexpr const char* kMpegVideoDevice = "MpegVideo";

// The device type of a stream of |mimeType| (compared without regard to
// case): "AVIVideo" for "video/x-msvideo", "video/msvideo" and "video/avi",
// "QTWVideo" for "video/quicktime", "MpegVideo" for "video/mpeg", empty for
// any other type.
std::string VideoDeviceForMime(std::string_view mimeType);

class TVidDecoder : public TImageDecoder {
 public:
  // Position of GrabFrame: the end of the video.
  static constexpr int32_t kEndPosition = -1;

  // |host| is the window (its input is let through while the video opens;
  // it receives the frames); |cancel| its cancel counter.
  TVidDecoder(TImageHost& host, int32_t* cancel, std::string_view mimeType);
  // Closes the video (CloseVideo).
  ~TVidDecoder() override;

  // Opens the video of |stream|: a closed stream shows "Data stream is not
  // open!" ("Video decoding error"); a URL is first copied into a temporary
  // file (the window's input let through); the file prerolls, the wait
  // stopped by the cancel counter. A frame size refused by CheckImageSize
  // shows "Insufficient memory to display this image!" ("Memory Error").
  // On success |dib| is a 24-bit block of the frame size without colour
  // table (its rows zero until GrabFrame) and |palette| is gone. On failure
  // the video and the stream are closed (a temporary copy deleted), without
  // a box unless said above; the reason goes to standard error.
  bool Open(TInBuffer& stream, std::unique_ptr<TPalette>& palette, ImageDib& dib) override;
  // Starts playing with notification (Play (true)). On failure closes the
  // video and the stream, tells the host there is no frame, returns false.
  // The stream stays open while the video plays.
  bool ExecDecode(std::unique_ptr<TPalette>& palette, ImageDib& dib) override;
  int GetType() const override { return kDecoderVideo; }
  const std::string& GetDeviceType() const { return deviceType_; }

  // Where Play (true) reports the end of the video (the window's end
  // handler; it may destroy the decoder). None: no end is reported.
  void SetNotifyTarget(TMediaPlayer::EndTarget target) { notify_ = std::move(target); }

  // The operations below do nothing without an open video and return
  // false, unless said otherwise.

  // Plays from the start, reporting the end to the notify target when
  // |notify|. Unfreezes first. Returns whether the play started.
  bool Play(bool notify);
  // Stops showing new frames (after the end: keeps the last one). True
  // without a video.
  bool Freeze();
  // The palette step of a palette display: nothing to do on a true-colour
  // display; true with an open video.
  bool Realize();
  // Places the video again after scrolling, resizing or rescaling: hands
  // the host the newest frame again, which it draws at the image offset,
  // scale and scroll position. |wait| has no meaning here (the window
  // repaints from its own loop).
  bool PlaceVideo(bool wait);
  // True without a video, and when it is not playing (before the first
  // play, after its end, after Stop).
  bool IsStopped() const;
  // Copies the frame at |position| into |dib| as bottom-up blue-green-red
  // rows (reallocated when its size is not the frame's) and clears the
  // palette. Only kEndPosition (the last frame delivered) is supported.
  // Returns whether a frame was copied.
  bool GrabFrame(ImageDib& dib, std::unique_ptr<TPalette>& palette, int32_t position);
  // Closes the video and the data stream (a temporary copy of a URL is
  // deleted). Returns whether a video was open; without one the stream is
  // left alone.
  bool CloseVideo();

  bool IsOpen() const { return player_.IsOpen(); }
  bool IsFrozen() const { return frozen_; }
  int32_t FrameWidth() const { return player_.FrameWidth(); }
  int32_t FrameHeight() const { return player_.FrameHeight(); }

 private:
  void Fail();
  void SendFrame();

  std::string deviceType_;
  TMediaPlayer player_;
  TMediaPlayer::EndTarget notify_;
  bool frozen_ = false;
};

}  // namespace nivra
