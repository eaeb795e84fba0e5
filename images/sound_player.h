// TMCISound: plays one WAV or MIDI sound, from a file or a URL, from the
// start as often as asked. The image window plays the sound overlays with
// it, the sound preview of the open dialog and the images page of the
// character and item editors play a chosen sound, and the annotation editor
// plays the figures' sounds.
//
// The sound is opened by the constructor and never reports a failure: a
// missing file, a type that is not a sound, a URL that cannot be read, a
// file without sound or a system without a MIDI synthesiser leave the player
// unopened, and Play answers false. The caller reports that, or ignores it.
//
// A URL is copied into a temporary file first (while no input is let
// through); the copy goes when the player does.
#pragma once

#include <string>
#include <string_view>

#include "images/in_buffer.h"
#include "platform/media_gst.h"

namespace nivra {

// The devices of the sound types.
inline constexpr const char* kSequencerDevice = "sequencer";
inline constexpr const char* kWaveAudioDevice = "WaveAudio";

// The device that plays a stream of |mimeType| (compared without regard to
// case): kSequencerDevice for "audio/x-midi", "audio/midi" and "midi/mid",
// kWaveAudioDevice for "audio/x-wav" and "audio/wav", empty for any other
// type (not a sound).
std::string SoundDeviceForMime(std::string_view mimeType);

class TMCISound {
 public:
  // Receives the end of a play (TMediaEnd); it may destroy the player.
  using EndTarget = TMediaPlayer::EndTarget;

  // Opens |name| (a file name or URL; null opens nothing). The player is
  // "opened" when the stream's MIME type names a sound device, the file
  // prerolled and it has a sound track.
  explicit TMCISound(const char* name);
  // Stops the sound and closes it; no end is reported afterwards. A
  // temporary copy of a URL is deleted.
  ~TMCISound();
  TMCISound(const TMCISound&) = delete;
  TMCISound& operator=(const TMCISound&) = delete;

  // Plays from the start. With |end|, the end of this play is reported to it
  // from the main loop; without, no end is reported. False when not opened
  // or the sound cannot start.
  bool Play(EndTarget end = nullptr);
  // False when not opened; true when the sound is not playing; otherwise
  // stops it (a play with an end target then reports an abort).
  bool Stop();
  // True when not opened or not playing.
  bool IsStopped() const;

  bool IsOpened() const { return opened_; }
  // "sequencer" or "WaveAudio" once opened; empty otherwise.
  const std::string& DeviceType() const { return deviceType_; }
  // The local file that plays (a temporary copy for a URL); empty when
  // unopened.
  const std::string& FileName() const { return fileName_; }

 private:
  TInBuffer stream_;
  TMediaPlayer player_;
  bool opened_ = false;
  std::string deviceType_;
  std::string fileName_;
};

}  // namespace nivra
