// Loading XRC resources that are compiled into the program as text.
#pragma once

#include <string_view>

namespace nivra {

// Parses |xrc| (UTF-8 XRC text) and adds its resources under |name|, once
// per name (later calls with the same name do nothing and return the first
// result). Returns false when the text cannot be parsed.
bool LoadXrcText(std::string_view xrc, const char* name);

}  // namespace nivra
