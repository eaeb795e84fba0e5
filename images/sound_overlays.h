// The sound overlays of an image window, played one after another in list
// order: command 305 starts them (or stops them while one plays), each next
// one starts when the previous one reports its end, and one that cannot be
// played is skipped.
//
// The overlay that plays is remembered by the location id of its own box
// (by its place in the list when it has no id), never by a pointer into the
// list: when the list is emptied, reloaded or loses that overlay, the
// sounds stop (OverlaysChanged).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "images/sound_player.h"
#include "store/overlay.h"

namespace nivra {

// True when |overlays| hold an overlay of kind SOUND.
bool HasSoundOverlay(TOverlayListRef overlays);

class TSoundOverlays {
 public:
  // Turns a sound overlay's text into the file name or URL to play (the
  // window's image path).
  using Resolve = std::function<std::string(const std::string& text)>;
  // Receives the end of the sound numbered |serial|. The window posts it to
  // itself and hands it back to SoundEnded from its event loop.
  using EndTarget = std::function<void(uint64_t serial, const TMediaEnd& end)>;

  TSoundOverlays(Resolve resolve, EndTarget end);
  // Stops the sound.
  ~TSoundOverlays();
  TSoundOverlays(const TSoundOverlays&) = delete;
  TSoundOverlays& operator=(const TSoundOverlays&) = delete;

  // Command 305: while a sound overlay plays, stops it; otherwise plays the
  // first sound overlay of |overlays| that can be played.
  void Toggle(TOverlayListRef overlays);
  // The end of sound |serial| arrived: plays the next sound overlay after
  // the one that played, skipping those that cannot be played. An end of a
  // sound that is no longer playing (stopped, replaced) is ignored. Returns
  // whether the end was the playing sound's.
  bool SoundEnded(uint64_t serial, TOverlayListRef overlays);
  // Stops the sound and forgets the overlay.
  void Stop();
  // Stops the sounds when the overlay that plays is no longer in |overlays|.
  void OverlaysChanged(TOverlayListRef overlays);

  // A sound overlay is playing (or its end is awaited).
  bool IsPlaying() const { return playing_; }
  // The location id of the playing overlay's own box (0 without one).
  uint32_t PlayingId() const { return playingId_; }

 private:
  // The index of the playing overlay in |overlays|, or -1 when it is gone.
  long PlayingIndex(TOverlayListRef overlays) const;
  // Plays the first playable sound overlay from |index| on; false (and
  // nothing playing) when there is none.
  bool PlayFrom(size_t index, TOverlayListRef overlays);

  Resolve resolve_;
  EndTarget end_;
  std::unique_ptr<TMCISound> player_;
  bool playing_ = false;
  uint32_t playingId_ = 0;
  size_t playingIndex_ = 0;  // for an overlay without a location id
  uint64_t serial_ = 0;
};

}  // namespace nivra
