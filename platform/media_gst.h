// Media playback for both programs: one sound or video file played through
// GStreamer (one playbin per player), without a window library.
//
// Everything runs on the user-interface thread. Opening waits for the file
// to preroll, in short waits between which it lets the window's input
// through (the pump) and polls the caller's cancel counter, and gives up
// after a fixed time. While a file plays, a source on GLib's default main
// context (which the window toolkit's loop runs) watches the pipeline's bus
// and, for a video, takes the newest frame from the video sink; the end and
// the frames are reported from there, never from GStreamer's own threads.
// Programs without a window loop run that context with RunMediaEvents.
//
// A video's frames are not shown by GStreamer: the player keeps the newest
// one as RGB rows and the window draws it like a picture.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nivra {

// Initialises GStreamer on first use. False when that failed (one line on
// standard error, the first time): every player then stays unopened.
bool InitMedia();

// Runs GLib's default main context once, waiting up to |maxWaitMs| for an
// event (0: no wait). For tools and tests, which have no window loop.
void RunMediaEvents(int maxWaitMs);

enum class TMediaKind {
  kAudio,  // sound only: a video track in the file is left out
  kVideo,  // the picture goes to the player's frames, a sound track plays
};

enum class TMediaState {
  kClosed,   // nothing open
  kStopped,  // open, not playing (after opening, Stop or the end)
  kPlaying,
  kPaused,  // paused while playing
};

// How a play that had an end target ended.
struct TMediaEnd {
  bool successful = false;  // played to its end
  bool aborted = false;     // stopped by Stop before its end
  std::string failure;      // the playback error's text (neither of the above)
};

// One video frame: RGB, 3 bytes a pixel, top row first, rows width * 3
// bytes long without padding.
struct TMediaFrame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
};

// The largest video frame a player hands out: the same caps as for images
// (a side of at most kMaxFrameSide pixels, RGB rows of at most
// kMaxFrameBytes). Larger sides do not open; a larger frame opens, reports
// its size and delivers no frame, so that the caller can refuse it.
inline constexpr int32_t kMaxFrameSide = 16384;
inline constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 28;

class TMediaPlayer {
 public:
  // Lets the window's input through during a wait; true when the wait must
  // stop (the program is quitting).
  using Pump = std::function<bool()>;
  // Receives the end of a play. It may destroy the player.
  using EndTarget = std::function<void(const TMediaEnd&)>;
  // Told that a new frame is in Frame(). It may destroy the player.
  using FrameTarget = std::function<void()>;

  // Longest wait for a file to preroll.
  static constexpr int kPrerollTimeoutMs = 10000;
  // One wait between two pump calls while opening, and the period at which
  // a playing file's bus and frames are polled.
  static constexpr int kPollMs = 10;

  TMediaPlayer();
  // Closes the file; no end is reported afterwards.
  ~TMediaPlayer();
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  // Opens the local file |path| (any characters; a relative path is taken
  // from the working folder) as |kind| and waits for it to preroll. |cancel|
  // (may be null) above zero, or |pump| (may be empty) answering true, stops
  // the wait. Returns whether the file is open and ready to play; on failure
  // ErrorText() says why (also written to standard error, except for a
  // cancel). Closes what was open before.
  bool Open(const std::string& path, TMediaKind kind, const int32_t* cancel = nullptr,
            const Pump& pump = nullptr);

  // Plays from the start. When |end| is set it receives the end of this
  // play; a play started while one runs replaces its target silently.
  // Returns false when nothing is open or the pipeline refuses.
  bool Play(EndTarget end = nullptr);
  // Pauses a playing file (a video keeps showing its frame). Returns false
  // when nothing is open; true when it was not playing.
  bool Pause();
  // Stops a playing or paused file. A play with an end target reports an
  // abort at the next turn of the main loop, unless the player is closed
  // first. Returns false when nothing is open.
  bool Stop();
  // Closes the file; no end or frame is reported afterwards.
  void Close();

  TMediaState State() const { return state_; }
  bool IsOpen() const { return state_ != TMediaState::kClosed; }
  // Streams of each kind found in the file (valid after a successful Open).
  int AudioStreams() const { return audioStreams_; }
  int VideoStreams() const { return videoStreams_; }
  // A video's negotiated frame size; 0 without video.
  int32_t FrameWidth() const { return frameWidth_; }
  int32_t FrameHeight() const { return frameHeight_; }
  // The newest frame delivered (the first one after opening a video), or
  // null. Frames of another size than FrameWidth x FrameHeight are dropped.
  const TMediaFrame* Frame() const { return haveFrame_ ? &frame_ : nullptr; }
  void SetFrameTarget(FrameTarget target) { frameTarget_ = std::move(target); }
  // The text of the last failure (open or playback).
  const std::string& ErrorText() const { return error_; }

 private:
  struct Pipeline;
  enum class Pulled { kNone, kDropped, kTaken };
  static int PollThunk(void* self);
  static int AbortThunk(void* self);
  bool Poll();
  Pulled PullFrame(bool preroll);
  void StartPolling();
  void StopPolling();
  void CancelAbortReport();
  void Fail(const std::string& text, bool log);

  std::unique_ptr<Pipeline> pipe_;
  TMediaState state_ = TMediaState::kClosed;
  TMediaKind kind_ = TMediaKind::kAudio;
  std::string path_;
  int audioStreams_ = 0;
  int videoStreams_ = 0;
  int32_t frameWidth_ = 0;
  int32_t frameHeight_ = 0;
  bool atStart_ = false;
  TMediaFrame frame_;
  bool haveFrame_ = false;
  EndTarget end_;
  FrameTarget frameTarget_;
  EndTarget abortTarget_;
  unsigned pollSource_ = 0;
  unsigned abortSource_ = 0;
  bool failed_ = false;  // a playback error left the pipeline at rest
  std::string error_;
  // Cleared when the player dies, so that a poll whose target destroyed it
  // stops touching it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nivra
