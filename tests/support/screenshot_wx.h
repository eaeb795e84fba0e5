// A screenshot of the whole screen into the build folder, for a person to
// look at: each window issue's test writes one under the name it gives.
#pragma once

#include <wx/utils.h>

#include <string>

namespace nivra::testsupport {

// Writes the screen to NIVRA_BINARY_DIR/|name| with ImageMagick's import.
// Returns its exit code (0 on success).
inline long Screenshot(const char* name) {
  const std::string path = std::string(NIVRA_BINARY_DIR) + "/" + name;
  const char* argv[] = {"import", "-window", "root", path.c_str(), nullptr};
  return wxExecute(argv, wxEXEC_SYNC);
}

}  // namespace nivra::testsupport
