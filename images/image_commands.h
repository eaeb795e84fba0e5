// Command ids of the image windows, shared by their menus, keys and
// handlers and by the windows built on them. Never renumber them.
#pragma once

namespace nivra {

// The push buttons OK and Cancel on a picture; as commands they act as the
// Return and Escape keys.
inline constexpr int kCmImageOk = 1;
inline constexpr int kCmImageCancel = 2;
// The Notes and Image notes buttons on a picture.
inline constexpr int kCmOverlayNotes = 8;
inline constexpr int kCmOverlayImageNotes = 11;

inline constexpr int kCmScaled = 301;        // "&Scaled"
inline constexpr int kCmFitToImage = 302;    // "F&it to image"
inline constexpr int kCmFullScreen = 303;    // "&Full Screen"
inline constexpr int kCmHideText = 304;      // "Hide &text"
inline constexpr int kCmReplaySound = 305;   // "Replay so&und" / "Stop so&und"
inline constexpr int kCmReplayVideo = 306;   // "Replay &video"
inline constexpr int kCmHideHotspots = 307;  // "Hide &hotspots"
inline constexpr int kCmCloseImage = 308;    // "&Close"
inline constexpr int kCmShowImage = 310;     // lay out and show the picture again
inline constexpr int kCmAboutImage = 311;    // "&About image..."

}  // namespace nivra
