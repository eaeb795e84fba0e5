// Dates and times shown to the user, written the way the user's locale
// writes them (the LC_TIME category of the process).
#pragma once

#include <ctime>
#include <string>

namespace nivra {

// `t` in local time: the locale's short date, a blank, and the locale's
// time of day, without its seconds unless `withSeconds`.
std::string LocalDateTimeText(std::time_t t, bool withSeconds);

// The locale's time format without its seconds field: %T and %r spelt
// out, then %S and the separator before it taken out of `format`.
std::string TimeFormatWithoutSeconds(std::string format);

}  // namespace nivra
