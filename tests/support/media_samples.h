// The sample data set's pictures and media, for the window tests that open
// them, with GStreamer's silent audio sink chosen before any player starts.
#pragma once

#include <string>

#include "tests/support/media_fixtures.h"

namespace nivra::testing {

// The folder of the sample pictures and media, ending in a slash.
inline const std::string kBeetleSamples = std::string(NIVRA_SOURCE_DIR) + "/samples/beetles/";

// Initialised before main(), so before anything starts GStreamer.
inline const bool kSilentSink = (UseSilentAudioSink(), true);

}  // namespace nivra::testing
