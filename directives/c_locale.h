// Number conversions and character classes of the C locale, whatever the
// process locale is: directives files are read the same on every system.
#pragma once

#include <cstdint>
#include <string>

namespace nivra::cloc {

constexpr bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
inline bool IsAlpha(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline int ToLower(int c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}
inline int ToUpper(int c) {
  return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

// As strtoul base 10 / strtol base 10 / strtod in the C locale: the value
// and the number of characters consumed (0 when nothing was read).
unsigned long StrToUl(const char* s, size_t* consumed);
long StrToL(const char* s, size_t* consumed);
double StrToD(const char* s, size_t* consumed);

}  // namespace nivra::cloc
