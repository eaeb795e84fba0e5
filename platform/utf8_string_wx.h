// Conversions between the UTF-8 strings of the core code and wxString.
#pragma once

#include <wx/string.h>

#include <string>

namespace nivra {

// `utf8` up to its first NUL byte; text that is not valid UTF-8 gives an
// empty string (stored bytes that may be Windows-1252 go through WxText).
inline wxString WxFromUtf8(const std::string& utf8) {
  return wxString::FromUTF8(utf8.c_str());
}

// `text` as UTF-8, up to its first NUL character.
inline std::string Utf8FromWx(const wxString& text) {
  return std::string(text.utf8_str());
}

}  // namespace nivra
