/*
 * Plays a sound or video file through a GStreamer playbin and hands decoded video frames to the
 * program as packed RGB. Open builds the pipeline, prerolls it while the caller's pump runs, and
 * reads the stream counts. Play, Pause, Stop and Close then move it between states. While playing,
 * a GLib timer calls Poll every kPollMs through PollThunk; Poll drains frames from the appsink and
 * end or error messages from the bus, then calls the frame and end targets. Timer and idle
 * callbacks run where the default GLib main context is iterated, as RunMediaEvents does.
 */
#include "platform/media_gst.h"

#include "platform/gst_library.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace nivra {

namespace {

// playbin's "flags" bits (GstPlayFlags).
constexpr unsigned kPlayVideo = 1u << 0;
// Subtitles and visualisations are switched off for every file, so an audio file gets no generated
// pictures.
constexpr unsigned kPlayText = 1u << 2;
constexpr unsigned kPlayVis = 1u << 3;
constexpr unsigned kPlayNativeVideo = 1u << 6;

// Written only inside InitMedia's call_once; later calls only read it.
bool gInitOk = false;

void Log(const std::string& path, const std::string& text) {
  std::fprintf(stderr, "media: %s: %s\n", path.c_str(), text.c_str());
}

// The text of an error message, with the element's debug detail (which
// names a missing plugin, say) after it.
std::string ErrorMessageText(GstMessage* m) {
  GError* err = nullptr;
  gchar* debug = nullptr;
  // Either output may be left null; both are freed below.
  gst_message_parse_error(m, &err, &debug);
  std::string text = err && err->message ? err->message : "playback error";
  if (debug && *debug)
    text += std::string(" (") + debug + ")";
  if (err)
    g_error_free(err);
  g_free(debug);
  return text;
}

// The sink of a video: converts to RGB within the frame caps and keeps only
// the newest frame for the poll to take. The size limits are part of the
// caps, so that a decoder asked for a larger frame fails to negotiate before
// it allocates one.
GstElement* MakeVideoSink(GstElement** appsink) {
  GstElement* bin = gst_bin_new(nullptr);
  GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  // Each element that was made is sunk before the unref, so its floating reference is released
  // rather than leaked.
  if (!bin || !convert || !sink) {
    if (bin)
      gst_object_unref(gst_object_ref_sink(bin));
    if (convert)
      gst_object_unref(gst_object_ref_sink(convert));
    if (sink)
      gst_object_unref(gst_object_ref_sink(sink));
    return nullptr;
  }
  // The range type through its function: GST_TYPE_INT_RANGE names a
  // variable of the library, which is opened only when first used.
  const GType range = gst_int_range_get_type();
  // Each side is limited to 1 through kMaxFrameSide pixels.
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGB", "width", range,
                                      1, kMaxFrameSide, "height", range, 1, kMaxFrameSide, nullptr);
  // max-buffers 1 with drop makes the sink discard an older frame when a newer one arrives. sync
  // paces frames to the clock. emit-signals is off because frames are pulled by Poll, not
  // signalled.
  g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", TRUE, "emit-signals",
               FALSE, "enable-last-sample", FALSE, nullptr);
  gst_caps_unref(caps);
  gst_bin_add_many(GST_BIN(bin), convert, sink, nullptr);
  gst_element_link(convert, sink);
  GstPad* pad = gst_element_get_static_pad(convert, "sink");
  // The ghost pad exposes the converter's input as the bin's "sink", so playbin links to the bin
  // as to a single sink.
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", pad));
  gst_object_unref(pad);
  *appsink = GST_ELEMENT(gst_object_ref(sink));
  // The caller also holds its own reference to the appsink, released by ~Pipeline, so PullFrame
  // can reach it directly.
  return bin;
}

}  // namespace

TLazyLibraries& GstLibraries() {
  // Find searches in this order, so a symbol is taken from the core library before the app and
  // video ones.
  static TLazyLibraries libraries{"libgstreamer-1.0.so.0", "libgstapp-1.0.so.0",
                                  "libgstvideo-1.0.so.0"};
  return libraries;
}

bool InitMedia() {
  static std::once_flag once;
  // Loading and gst_init_check run once per process; a failure is remembered and never retried.
  std::call_once(once, [] {
    if (!GstLibraries().Load()) {
      std::fprintf(stderr, "media: GStreamer cannot be loaded: %s\n",
                   GstLibraries().Error().c_str());
      return;
    }
    GError* err = nullptr;
    gInitOk = gst_init_check(nullptr, nullptr, &err);
    if (!gInitOk) {
      std::fprintf(stderr, "media: GStreamer cannot be initialised: %s\n",
                   err && err->message ? err->message : "unknown error");
    }
    if (err)
      g_error_free(err);
  });
  return gInitOk;
}

void RunMediaEvents(int maxWaitMs) {
  if (!GstLibraries().Load())
    return;
  if (maxWaitMs <= 0) {
    // Handles whatever is ready and returns without blocking.
    g_main_context_iteration(nullptr, FALSE);
    return;
  }
  // A timer bounds the blocking iteration.
  const guint timer = g_timeout_add(
      static_cast<guint>(maxWaitMs), [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
  // The timer's source is referenced so that it can be destroyed afterwards if another event ended
  // the iteration first. If the timer itself fired, it removed itself, and g_source_is_destroyed
  // reports that.
  GSource* source = g_main_context_find_source_by_id(nullptr, timer);
  if (source)
    g_source_ref(source);
  g_main_context_iteration(nullptr, TRUE);
  if (source) {
    if (!g_source_is_destroyed(source))
      g_source_destroy(source);
    g_source_unref(source);
  }
}

// The GStreamer objects of one open file.
struct TMediaPlayer::Pipeline {
  GstElement* playbin = nullptr;
  GstElement* appsink = nullptr;  // video only
  GstBus* bus = nullptr;

  Pipeline() = default;
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  // The pipeline is brought to NULL before any reference is dropped, so its elements stop before
  // playbin can be freed.
  ~Pipeline() {
    if (playbin)
      gst_element_set_state(playbin, GST_STATE_NULL);
    if (bus)
      gst_object_unref(bus);
    if (appsink)
      gst_object_unref(appsink);
    if (playbin)
      gst_object_unref(playbin);
  }
};

TMediaPlayer::TMediaPlayer() = default;

// Clearing alive_ lets a Poll that called a target destroying this player see that through its own
// copy, and return without touching members.
TMediaPlayer::~TMediaPlayer() {
  *alive_ = false;
  Close();
}

void TMediaPlayer::Fail(const std::string& text, bool log) {
  error_ = text;
  if (log)
    Log(path_, text);
}

bool TMediaPlayer::Open(const std::string& path, TMediaKind kind, const int32_t* cancel,
                        const Pump& pump) {
  // Closing first removes the earlier file's poll timer and pending abort report, so neither can
  // fire for the new file.
  Close();
  path_ = path;
  kind_ = kind;
  error_.clear();
  if (!InitMedia()) {
    error_ = "GStreamer is not available";
    return false;
  }
  auto pipe = std::make_unique<Pipeline>();
  pipe->playbin = gst_element_factory_make("playbin", nullptr);
  if (!pipe->playbin) {
    Fail("the GStreamer element \"playbin\" is missing", true);
    return false;
  }
  // playbin is made floating; the sink turns that into the reference ~Pipeline releases.
  gst_object_ref_sink(pipe->playbin);

  // The URI is made from the path, so that blanks, '#', '%' and any other
  // character of a file name reach the file as they are.
  GError* err = nullptr;
  gchar* uri = gst_filename_to_uri(path.c_str(), &err);
  if (!uri) {
    Fail(std::string("no URI for the file: ") + (err && err->message ? err->message : ""), true);
    if (err)
      g_error_free(err);
    return false;
  }
  g_object_set(pipe->playbin, "uri", uri, nullptr);
  g_free(uri);

  guint flags = 0;
  g_object_get(pipe->playbin, "flags", &flags, nullptr);
  // flags start from playbin's own defaults, so bits such as audio output stay set.
  flags &= ~(kPlayText | kPlayVis);
  if (kind == TMediaKind::kAudio) {
    flags &= ~kPlayVideo;
    // A picture in the file goes nowhere: without a sink of our own playbin
    // would try the system's video sinks for it.
    g_object_set(pipe->playbin, "video-sink", gst_element_factory_make("fakesink", nullptr),
                 nullptr);
  } else {
    // The bin's floating reference is taken by playbin when it is set as "video-sink" below.
    GstElement* sink = MakeVideoSink(&pipe->appsink);
    if (!sink) {
      Fail("the GStreamer elements \"videoconvert\" and \"appsink\" are missing", true);
      return false;
    }
    g_object_set(pipe->playbin, "video-sink", sink, nullptr);
    // Our sink converts; playbin's own converters would let any size through.
    flags |= kPlayVideo | kPlayNativeVideo;
  }
  g_object_set(pipe->playbin, "flags", flags, nullptr);
  pipe->bus = gst_element_get_bus(pipe->playbin);

  // Preroll: wait in short steps for the pipeline to be ready, an error,
  // a cancel, or the end of the time allowed. The pump runs before the
  // first wait and between two waits; it may run a handler that sets the
  // cancel counter.
  const auto interrupted = [&] {
    // The pump runs on every call, before the cancel counter is read, so a handler it runs can set
    // the counter in time for this check.
    const bool quitting = pump && pump();
    return quitting || (cancel && *cancel > 0);
  };
  const GstStateChangeReturn change = gst_element_set_state(pipe->playbin, GST_STATE_PAUSED);
  // NO_PREROLL counts as ready at once, because no ASYNC_DONE follows it. ASYNC leaves ready false
  // until playbin's ASYNC_DONE arrives.
  bool ready = change == GST_STATE_CHANGE_SUCCESS || change == GST_STATE_CHANGE_NO_PREROLL;
  std::string failure;
  bool cancelled = interrupted();
  // Microseconds: a limit of 10000 ms gives a deadline 10,000,000 after now.
  const gint64 deadline = g_get_monotonic_time() + gint64{kPrerollTimeoutMs} * 1000;
  while (!cancelled && !ready && failure.empty()) {
    // Each wait lasts at most kPollMs, so the pump runs and cancel is read at least that often.
    GstMessage* m = gst_bus_timed_pop_filtered(
        pipe->bus, GstClockTime{kPollMs} * GST_MSECOND,
        static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
    // ASYNC_DONE from a child element is ignored; only playbin's own means the whole pipeline has
    // prerolled.
    if (m) {
      if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR)
        failure = ErrorMessageText(m);
      else if (GST_MESSAGE_SRC(m) == GST_OBJECT(pipe->playbin))
        ready = true;
      gst_message_unref(m);
    } else if (change == GST_STATE_CHANGE_FAILURE) {
      // A failed state change is reported only after one empty wait, so an error message on the
      // bus, with its more precise text, is taken first.
      failure = "the file cannot be played";
    } else if (g_get_monotonic_time() > deadline) {
      failure = "timed out while preparing to play";
    } else {
      cancelled = interrupted();
    }
  }
  // A cancel wins over a failure and is not logged. On every early return the unique_ptr destroys
  // the pipeline, which sets it to NULL, and state_ stays kClosed.
  if (cancelled) {
    Fail("cancelled", false);
    return false;
  }
  if (!failure.empty()) {
    Fail(failure, true);
    return false;
  }

  gint audio = 0;
  gint video = 0;
  g_object_get(pipe->playbin, "n-audio", &audio, "n-video", &video, nullptr);
  audioStreams_ = audio;
  videoStreams_ = video;
  pipe_ = std::move(pipe);
  state_ = TMediaState::kStopped;
  atStart_ = true;
  failed_ = false;
  // The preroll frame sets the size that later frames must match, and gives a first picture before
  // Play.
  if (kind == TMediaKind::kVideo && videoStreams_ > 0)
    PullFrame(true);
  return true;
}

TMediaPlayer::Pulled TMediaPlayer::PullFrame(bool preroll) {
  // An audio file has no appsink, so this returns kNone at once.
  if (!pipe_ || !pipe_->appsink)
    return Pulled::kNone;
  GstAppSink* sink = GST_APP_SINK(pipe_->appsink);
  GstSample* sample =
      preroll ? gst_app_sink_try_pull_preroll(sink, 0) : gst_app_sink_try_pull_sample(sink, 0);
  if (!sample)
    return Pulled::kNone;
  // kDropped means a sample was taken from the sink but not kept, so the caller's drain loop goes
  // on.
  Pulled result = Pulled::kDropped;
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  if (buffer && caps && gst_video_info_from_caps(&info, caps) &&
      GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_RGB) {
    const int32_t w = GST_VIDEO_INFO_WIDTH(&info);
    const int32_t h = GST_VIDEO_INFO_HEIGHT(&info);
    // Only the preroll frame sets the size; a later sample of another size is dropped, not shown.
    if (preroll) {
      frameWidth_ = w;
      frameHeight_ = h;
    }
    // Computed in 64 bits before the limit check: 1920 by 1080 gives 6,220,800 bytes. A negative
    // side counts as 0.
    const uint64_t bytes = uint64_t(w > 0 ? w : 0) * uint64_t(h > 0 ? h : 0) * 3;
    GstVideoFrame vf;
    if (w == frameWidth_ && h == frameHeight_ && w > 0 && h > 0 && bytes <= kMaxFrameBytes &&
        gst_video_frame_map(&vf, &info, buffer, GST_MAP_READ)) {
      const auto* src = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&vf, 0));
      const size_t stride = static_cast<size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&vf, 0));
      const size_t row = static_cast<size_t>(w) * 3;
      frame_.width = w;
      frame_.height = h;
      frame_.rgb.resize(static_cast<size_t>(bytes));
      // Rows are copied one at a time because the plane's stride may exceed w*3, while frame_.rgb
      // is packed with no padding.
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(frame_.rgb.data() + static_cast<size_t>(y) * row, src + y * stride, row);
      gst_video_frame_unmap(&vf);
      haveFrame_ = true;
      result = Pulled::kTaken;
    }
  }
  gst_sample_unref(sample);
  return result;
}

bool TMediaPlayer::Play(EndTarget end) {
  if (!pipe_)
    return false;
  CancelAbortReport();
  if (failed_) {
    // An error left the pipeline at rest: it prerolls again from the start.
    gst_element_set_state(pipe_->playbin, GST_STATE_READY);
    failed_ = false;
  } else if (!atStart_) {
    // A flushing seek to 0 makes every Play after the first, including one after Pause, start over
    // from the beginning.
    gst_element_seek_simple(pipe_->playbin, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            0);
  }
  // On failure the player is left stopped with failed_ set, so the next Play first resets to
  // READY. The end target of this call is dropped without being called.
  if (gst_element_set_state(pipe_->playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    Fail("the file cannot be played", true);
    failed_ = true;
    state_ = TMediaState::kStopped;
    StopPolling();
    end_ = nullptr;
    return false;
  }
  atStart_ = false;
  state_ = TMediaState::kPlaying;
  end_ = std::move(end);
  StartPolling();
  return true;
}

bool TMediaPlayer::Pause() {
  if (!pipe_)
    return false;
  if (state_ != TMediaState::kPlaying)
    return true;
  if (gst_element_set_state(pipe_->playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
    return false;
  StopPolling();
  state_ = TMediaState::kPaused;
  return true;
}

bool TMediaPlayer::Stop() {
  if (!pipe_)
    return false;
  if (state_ != TMediaState::kPlaying && state_ != TMediaState::kPaused)
    return true;
  // PAUSED, not READY, keeps the pipeline prerolled; the next Play seeks back to 0 because
  // atStart_ is false.
  gst_element_set_state(pipe_->playbin, GST_STATE_PAUSED);
  StopPolling();
  state_ = TMediaState::kStopped;
  if (end_) {
    abortTarget_ = std::move(end_);
    end_ = nullptr;
    // The aborted end is reported from an idle callback, not from inside Stop, so the code that
    // called Stop is not reentered. Play and Close cancel the report if it is still pending.
    abortSource_ =
        g_idle_add([](gpointer self) -> gboolean { return TMediaPlayer::AbortThunk(self); }, this);
  }
  return true;
}

void TMediaPlayer::Close() {
  StopPolling();
  CancelAbortReport();
  end_ = nullptr;
  // The pipeline is freed only after the timer and idle sources are removed, so neither can run
  // against it.
  pipe_.reset();
  state_ = TMediaState::kClosed;
  audioStreams_ = 0;
  videoStreams_ = 0;
  frameWidth_ = 0;
  frameHeight_ = 0;
  haveFrame_ = false;
  frame_ = TMediaFrame{};
  failed_ = false;
}

void TMediaPlayer::StartPolling() {
  // At most one poll timer exists at a time; repeated Play calls do not add a second.
  if (pollSource_ == 0)
    pollSource_ = g_timeout_add(
        kPollMs, [](gpointer self) -> gboolean { return TMediaPlayer::PollThunk(self); }, this);
}

void TMediaPlayer::StopPolling() {
  if (pollSource_ != 0) {
    // The ID must still name a live source. Poll therefore clears pollSource_ itself whenever its
    // false return makes GLib remove the timer.
    g_source_remove(pollSource_);
    pollSource_ = 0;
  }
}

void TMediaPlayer::CancelAbortReport() {
  if (abortSource_ != 0) {
    g_source_remove(abortSource_);
    abortSource_ = 0;
  }
  abortTarget_ = nullptr;
}

int TMediaPlayer::PollThunk(void* self) {
  // A false Poll result removes the timer. On every such return Poll has already cleared
  // pollSource_, or the player no longer exists.
  return static_cast<TMediaPlayer*>(self)->Poll() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

int TMediaPlayer::AbortThunk(void* self) {
  auto* p = static_cast<TMediaPlayer*>(self);
  // Cleared before the target runs because this source ends on return. A Play or Close called from
  // the target would otherwise remove it a second time.
  p->abortSource_ = 0;
  EndTarget target = std::move(p->abortTarget_);
  p->abortTarget_ = nullptr;
  if (target) {
    TMediaEnd end;
    end.aborted = true;
    target(end);  // may destroy the player
  }
  return G_SOURCE_REMOVE;
}

bool TMediaPlayer::Poll() {
  if (!pipe_) {
    pollSource_ = 0;
    return false;
  }
  bool newFrame = false;
  while (true) {
    // Drained until kNone, so only the newest frame stays in frame_.
    const Pulled p = PullFrame(false);
    if (p == Pulled::kNone)
      break;
    newFrame = newFrame || p == Pulled::kTaken;
  }

  bool ended = false;
  TMediaEnd end;
  // At most one EOS or error is handled per poll; the body always breaks.
  while (GstMessage* m = gst_bus_pop_filtered(
             pipe_->bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
    if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) {
      end.successful = true;
    } else {
      end.failure = ErrorMessageText(m);
      Fail(end.failure, true);
    }
    gst_message_unref(m);
    ended = true;
    break;
  }

  EndTarget target;
  if (ended) {
    // The last frame may still wait in the sink.
    while (true) {
      const Pulled p = PullFrame(false);
      if (p == Pulled::kNone)
        break;
      newFrame = newFrame || p == Pulled::kTaken;
    }
    if (end.successful) {
      // After EOS the pipeline rests PAUSED at the end. After an error it goes to READY, and
      // failed_ makes the next Play preroll from the start.
      gst_element_set_state(pipe_->playbin, GST_STATE_PAUSED);
    } else {
      gst_element_set_state(pipe_->playbin, GST_STATE_READY);
      failed_ = true;
    }
    state_ = TMediaState::kStopped;
    // Cleared because the false return below removes the timer.
    pollSource_ = 0;
    target = std::move(end_);
    end_ = nullptr;
  }

  // The targets may destroy the player: nothing of it is touched after them.
  const std::shared_ptr<bool> alive = alive_;
  // alive is taken before any target runs, so *alive can still be read after frame() even if the
  // player was destroyed.
  if (newFrame && frameTarget_) {
    // A copy is called, so frameTarget_ can be replaced from inside the call without destroying
    // the function that is running.
    FrameTarget frame = frameTarget_;
    frame();
    if (!*alive)
      return false;
  }
  if (ended) {
    // The player is not touched after this call.
    if (target)
      target(end);
    return false;
  }
  return true;
}

}  // namespace nivra
