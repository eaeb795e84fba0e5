// Tables from MIME types to names (the devices of the players), looked up
// without regard to case.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace nivra {

struct TMimeName {
  const char* mime;
  const char* name;
};

// The name of the first entry of |table| whose type equals |mimeType| in any
// case; empty when there is none.
std::string NameForMime(std::span<const TMimeName> table, std::string_view mimeType);

}  // namespace nivra
