/*
 * Opens one sound through the data stream and plays it through the media player. The constructor
 * makes five checks in order: the stream opens, its MIME type is in the sound table, it saves to a
 * local file, the player opens it as audio, and it has a sound track. Name, device and opened flag
 * are set only after the last check, so any early return leaves all three empty and false.
 */
#include "images/sound_player.h"

#include "images/mime_table.h"

namespace nivra {

namespace {

constexpr TMimeName kSoundDevices[] = {
    {"audio/x-midi", kSequencerDevice}, {"audio/midi", kSequencerDevice},
    {"midi/mid", kSequencerDevice},     {"audio/x-wav", kWaveAudioDevice},
    {"audio/wav", kWaveAudioDevice},
};

}  // namespace

std::string SoundDeviceForMime(std::string_view mimeType) {
  return NameForMime(kSoundDevices, mimeType);
}

TMCISound::TMCISound(const char* name) {
  if (!stream_.Open(name, nullptr, nullptr, false, false, true) || stream_.State() < 0)
    return;
  const std::string device = SoundDeviceForMime(stream_.MimeType());
  if (device.empty())
    return;
  const char* file = stream_.SaveToTempFile(nullptr);
  if (!file)
    return;
  if (!player_.Open(file, TMediaKind::kAudio))
    return;
  if (player_.AudioStreams() <= 0)
    return;  // open, but nothing to hear: Play does nothing
  fileName_ = file;
  deviceType_ = device;
  opened_ = true;
}

TMCISound::~TMCISound() {
  player_.Close();
  stream_.Close();
}

bool TMCISound::Play(EndTarget end) {
  if (!opened_)
    return false;
  return player_.Play(std::move(end));
}

bool TMCISound::Stop() {
  if (!opened_)
    return false;
  // Checked first so that stopping a sound that is already stopped answers true without calling
  // the player.
  if (IsStopped())
    return true;
  return player_.Stop();
}

bool TMCISound::IsStopped() const {
  if (!opened_)
    return true;
  const TMediaState s = player_.State();
  return s != TMediaState::kPlaying && s != TMediaState::kPaused;
}

}  // namespace nivra
