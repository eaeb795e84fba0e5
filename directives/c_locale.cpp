#include "directives/c_locale.h"

#include <locale.h>
#include <stdlib.h>

namespace nivra::cloc {

namespace {

locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace

unsigned long StrToUl(const char* s, size_t* consumed) {
  // Plain digits (character numbers, thousands a file) are read here: up to
  // 19 digits cannot overflow. Blanks, signs and longer runs go to strtoul.
  static_assert(sizeof(unsigned long) == 8);
  size_t n = 0;
  unsigned long fast = 0;
  while (n < 20 && s[n] >= '0' && s[n] <= '9') {
    fast = fast * 10 + static_cast<unsigned long>(s[n] - '0');
    ++n;
  }
  if (n > 0 && n < 20) {
    *consumed = n;
    return fast;
  }
  char* end = nullptr;
  unsigned long v = strtoul_l(s, &end, 10, CLocale());
  *consumed = static_cast<size_t>(end - s);
  return v;
}

long StrToL(const char* s, size_t* consumed) {
  char* end = nullptr;
  long v = strtol_l(s, &end, 10, CLocale());
  *consumed = static_cast<size_t>(end - s);
  return v;
}

double StrToD(const char* s, size_t* consumed) {
  char* end = nullptr;
  double v = strtod_l(s, &end, CLocale());
  *consumed = static_cast<size_t>(end - s);
  return v;
}

}  // namespace nivra::cloc
