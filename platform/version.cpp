// Build information of the suite, shared by both programs.
#include "platform/version.h"

namespace nivra {

const char* BuildDate() { return __DATE__; }

}  // namespace nivra
