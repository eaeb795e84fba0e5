/*
 * Builds date-and-time text from the C library's locale queries. LocalDateTimeText takes the
 * locale's time format, removes its seconds through TimeFormatWithoutSeconds when asked, puts the
 * locale's short date before it and formats the local time with strftime.
 */
#include "util/local_time.h"

#include <langinfo.h>

#include <utility>

namespace nivra {

std::string TimeFormatWithoutSeconds(std::string format) {
  // The short forms of a time with seconds, spelt out first.
  for (auto [shortForm, longForm] : {std::pair{"%T", "%H:%M:%S"}, std::pair{"%r", "%I:%M:%S %p"}}) {
    for (size_t at = format.find(shortForm); at != std::string::npos; at = format.find(shortForm))
      format.replace(at, 2, longForm);
  }
  for (size_t at = format.find("%S"); at != std::string::npos; at = format.find("%S")) {
    size_t from = at;
    // The separator before the seconds goes with them ("%H:%M:%S").
    if (from > 0 && format[from - 1] != '%' && format[from - 1] != ' ')
      --from;
    format.erase(from, at + 2 - from);
  }
  return format;
}

std::string LocalDateTimeText(std::time_t t, bool withSeconds) {
  std::tm tm{};
  localtime_r(&t, &tm);
  std::string timeFormat = nl_langinfo(T_FMT);
  // A bare "%r" is replaced by the locale's own 12-hour format, so seconds come out of that form
  // rather than out of the fixed expansion.
  if (timeFormat == "%r")
    timeFormat = nl_langinfo(T_FMT_AMPM);
  if (timeFormat.empty())
    timeFormat = "%H:%M:%S";
  if (!withSeconds)
    timeFormat = TimeFormatWithoutSeconds(timeFormat);
  const std::string format = "%x " + timeFormat;
  char buf[128];
  // strftime returns 0 when the text does not fit in 128 bytes, which yields an empty string.
  const size_t n = std::strftime(buf, sizeof buf, format.c_str(), &tm);
  return std::string(buf, n);
}

}  // namespace nivra
