// Media files made by the tests: a WAV written byte by byte, a small MIDI
// file, and an MJPEG AVI of one solid colour made by a fixed GStreamer
// pipeline (test source, JPEG encoder, AVI muxer). And the silent audio sink
// that tests play through (no sound card needed).
#pragma once

#include <stdlib.h>
#include "platform/gst_library.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/media_gst.h"

// GLib keeps a few allocations of its own start-up beyond the end of a
// process that started GStreamer; the leak check of the sanitized tests
// leaves allocations made inside GLib and GStreamer alone. (Weak, so that
// every test source of a binary may include this header.)
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
  return "leak:libglib-2.0.so\nleak:libgstreamer-1.0.so\nleak:libgobject-2.0.so\n";
}

namespace nivra::testing {

// Makes GStreamer's silent audio sink the one every player picks. Must run
// before the first player (GStreamer reads it when it starts); a value set
// in the environment already wins.
inline void UseSilentAudioSink() {
  ::setenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX", 0);
}

inline void PutLe16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutLe32(std::string& s, uint32_t v) {
  PutLe16(s, v & 0xFFFF);
  PutLe16(s, v >> 16);
}

// A mono 8-bit PCM WAV of |ms| milliseconds at 8000 Hz: a square wave.
inline std::string WavBytes(int ms) {
  const uint32_t rate = 8000;
  const uint32_t n = rate * static_cast<uint32_t>(ms) / 1000;
  std::string s = "RIFF";
  PutLe32(s, 36 + n);
  s += "WAVEfmt ";
  PutLe32(s, 16);
  PutLe16(s, 1);     // PCM
  PutLe16(s, 1);     // mono
  PutLe32(s, rate);  // samples a second
  PutLe32(s, rate);  // bytes a second
  PutLe16(s, 1);     // block
  PutLe16(s, 8);     // bits
  s += "data";
  PutLe32(s, n);
  for (uint32_t i = 0; i < n; ++i)
    s += static_cast<char>((i / 10) % 2 ? 168 : 88);
  return s;
}

// A standard MIDI file (format 0, one track): one quarter note (0.5 s).
inline std::string MidiBytes() {
  const unsigned char track[] = {0x00, 0xC0, 0x00,         // program 0
                                 0x00, 0x90, 60,   100,    // note on
                                 0x60, 0x80, 60,   0,      // note off after 96 ticks
                                 0x00, 0xFF, 0x2F, 0x00};  // end of track
  std::string s = "MThd";
  s += std::string("\0\0\0\x06\0\0\0\x01\0\x60", 10);  // length 6, format 0, 1 track, 96 ticks
  s += "MTrk";
  s += std::string("\0\0\0", 3);
  s += static_cast<char>(sizeof track);
  s.append(reinterpret_cast<const char*>(track), sizeof track);
  return s;
}

// Writes a motion-JPEG video of |frames| frames of |width| x |height| at 10
// frames a second, every pixel 0xRRGGBB |rgb|, in an AVI file, or with
// |muxer| "qtmux" in a QuickTime file (AVI takes at most 4096 pixels a
// side). False when GStreamer or one of its elements is missing, or the
// pipeline fails.
inline bool MakeSolidVideo(const std::string& path, int width, int height, int frames, uint32_t rgb,
                           const char* muxer = "avimux") {
  if (!InitMedia())
    return false;
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* src = gst_element_factory_make("videotestsrc", nullptr);
  GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
  GstElement* enc = gst_element_factory_make("jpegenc", nullptr);
  GstElement* mux = gst_element_factory_make(muxer, nullptr);
  GstElement* sink = gst_element_factory_make("filesink", nullptr);
  if (!pipeline || !src || !filter || !enc || !mux || !sink)
    return false;
  g_object_set(src, "num-buffers", frames, nullptr);
  gst_util_set_object_arg(G_OBJECT(src), "pattern", "solid-color");
  g_object_set(src, "foreground-color", 0xFF000000u | rgb, nullptr);
  GstCaps* caps =
      gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height,
                          "framerate", gst_fraction_get_type(), 10, 1, nullptr);
  g_object_set(filter, "caps", caps, nullptr);
  gst_caps_unref(caps);
  g_object_set(enc, "quality", 95, nullptr);
  g_object_set(sink, "location", path.c_str(), nullptr);
  gst_bin_add_many(GST_BIN(pipeline), src, filter, enc, mux, sink, nullptr);
  bool ok = gst_element_link_many(src, filter, enc, mux, sink, nullptr);
  if (ok && gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    ok = false;
  if (ok) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* m = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m)
      gst_message_unref(m);
    gst_object_unref(bus);
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

// Runs GLib's default main context until |done| answers true or |seconds|
// have passed. Returns |done|'s last answer.
inline bool RunMediaUntil(const std::function<bool()>& done, int seconds = 20) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    RunMediaEvents(20);
  }
  return true;
}

}  // namespace nivra::testing
