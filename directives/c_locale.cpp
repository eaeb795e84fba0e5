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
