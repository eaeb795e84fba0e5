/*
 * Checks seconds removal on fixed format strings, then the whole text in the C locale with TZ set
 * to UTC. The LC_TIME locale and TZ are saved beforehand and restored afterwards, so the other
 * tests see the process as it was.
 */
#include "util/local_time.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace nivra {
namespace {

TEST(LocalTimeTest, SecondsComeOutOfTheLocalesTimeFormat) {
  struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"%H:%M:%S", "%H:%M"}, {"%I:%M:%S %p", "%I:%M %p"}, {"%H.%M.%S", "%H.%M"},
      {"%T", "%H:%M"},       {"%r", "%I:%M %p"},          {"%Hh%M", "%Hh%M"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeFormatWithoutSeconds(c.format), c.expected) << c.format;
}

TEST(LocalTimeTest, TheCLocalesFormIsUsedWhenNoOtherIsSet) {
  const std::string saved = std::setlocale(LC_TIME, nullptr);
  std::setlocale(LC_TIME, "C");
  const char* oldTz = std::getenv("TZ");
  // TZ is copied before setenv, which may invalidate the pointer getenv returned.
  const std::string savedTz = oldTz != nullptr ? oldTz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const std::time_t t = 1797231071;  // 14 December 2026, 06:51:11 UTC
  // The C locale writes %x as %m/%d/%y and its time as %H:%M:%S, so the short text only drops
  // ":11".
  EXPECT_EQ(LocalDateTimeText(t, false), "12/14/26 06:51");
  EXPECT_EQ(LocalDateTimeText(t, true), "12/14/26 06:51:11");
  if (oldTz != nullptr)
    ::setenv("TZ", savedTz.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
  std::setlocale(LC_TIME, saved.c_str());
}

}  // namespace
}  // namespace nivra
