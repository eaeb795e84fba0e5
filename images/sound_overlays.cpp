/*
 * Plays the sound overlays of a list one after another in list order, each through a new
 * TMCISound. Every play attempt gets a new serial, captured in its end callback, so SoundEnded
 * ignores ends from players that have already been replaced. After the list changes, the playing
 * overlay is found again by its box id, or by its index when it has no id.
 */
#include "images/sound_overlays.h"

#include <utility>

#include "vocabulary/overlay_kinds.h"

namespace nivra {

namespace {

uint32_t OwnBoxId(const TImageOverlay& overlay) {
  // Returns 0 when the overlay has no location, which PlayingIndex treats as having no id.
  return overlay.locations.empty() ? 0 : overlay.locations.front().id;
}

}  // namespace

bool HasSoundOverlay(TOverlayListRef overlays) {
  return FindOverlay(overlays, kOverlaySound, nullptr) != nullptr;
}

TSoundOverlays::TSoundOverlays(Resolve resolve, EndTarget end)
    : resolve_(std::move(resolve)), end_(std::move(end)) {}

TSoundOverlays::~TSoundOverlays() {
  Stop();
}

void TSoundOverlays::Stop() {
  player_.reset();
  playing_ = false;
  playingId_ = 0;
}

void TSoundOverlays::Toggle(TOverlayListRef overlays) {
  if (playing_) {
    Stop();
    return;
  }
  player_.reset();
  PlayFrom(0, overlays);
}

bool TSoundOverlays::SoundEnded(uint64_t serial, TOverlayListRef overlays) {
  if (!playing_ || serial != serial_)
    return false;
  const long index = PlayingIndex(overlays);
  if (index < 0) {
    Stop();
    return true;
  }
  PlayFrom(static_cast<size_t>(index) + 1, overlays);
  return true;
}

void TSoundOverlays::OverlaysChanged(TOverlayListRef overlays) {
  if (playing_ && PlayingIndex(overlays) < 0)
    Stop();
}

long TSoundOverlays::PlayingIndex(TOverlayListRef overlays) const {
  if (playingId_ != 0) {
    for (size_t i = 0; i < overlays.size(); ++i)
      if (overlays[i].kind == kOverlaySound && OwnBoxId(overlays[i]) == playingId_)
        return static_cast<long>(i);
    return -1;
  }
  // Without an id, the stored index is used only if it still holds a sound overlay that has no id.
  if (playingIndex_ < overlays.size() && overlays[playingIndex_].kind == kOverlaySound &&
      OwnBoxId(overlays[playingIndex_]) == 0)
    return static_cast<long>(playingIndex_);
  return -1;
}

bool TSoundOverlays::PlayFrom(size_t index, TOverlayListRef overlays) {
  for (size_t i = index; i < overlays.size(); ++i) {
    const TImageOverlay& o = overlays[i];
    if (o.kind != kOverlaySound)
      continue;
    player_.reset();
    const std::string name = resolve_ ? resolve_(o.text) : o.text;
    player_ = std::make_unique<TMCISound>(name.c_str());
    const uint64_t serial = ++serial_;
    const bool started = player_->Play([this, serial](const TMediaEnd& end) {
      if (end_)
        end_(serial, end);
    });
    // A sound that fails to start is skipped and the next sound overlay is tried; when none
    // starts, Stop clears the state.
    if (started) {
      playing_ = true;
      playingId_ = OwnBoxId(o);
      playingIndex_ = i;
      return true;
    }
  }
  Stop();
  return false;
}

}  // namespace nivra
