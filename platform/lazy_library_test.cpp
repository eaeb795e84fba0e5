#include "platform/lazy_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace nivra::lazy_library_test {

TLazyLibraries& CLibrary() {
  static TLazyLibraries library{"libc.so.6"};
  return library;
}

TLazyLibraries& AbsentLibrary() {
  static TLazyLibraries library{"libc.so.6", "libnivra-absent.so.0"};
  return library;
}

// Calls by the plain name reach the library's functions, fixed and variable
// argument lists alike.
NIVRA_LAZY_FUNCTION(CLibrary, strlen)
NIVRA_LAZY_FUNCTION(CLibrary, snprintf)
NIVRA_LAZY_FUNCTION(AbsentLibrary, strcmp)

TEST(LazyLibrary, FunctionsAreFoundInTheOpenedLibraries) {
  ASSERT_TRUE(CLibrary().Load());
  EXPECT_NE(CLibrary().Find("strlen"), nullptr);
  EXPECT_EQ(CLibrary().Find("nivra_no_such_function"), nullptr);

  EXPECT_EQ(strlen("seven c"), 7u);
  char text[32];
  EXPECT_EQ(snprintf(text, sizeof text, "%d-%s-%.1f", 42, "x", 2.5), 8);
  EXPECT_STREQ(text, "42-x-2.5");
}

TEST(LazyLibrary, AMissingLibraryFailsTheLoadWithTheLoadersReason) {
  EXPECT_FALSE(AbsentLibrary().Load());
  EXPECT_NE(AbsentLibrary().Error().find("libnivra-absent.so.0"), std::string::npos)
      << AbsentLibrary().Error();
  // Even the functions of the libraries that did open are not handed out.
  EXPECT_EQ(AbsentLibrary().Find("strcmp"), nullptr);
  EXPECT_FALSE(AbsentLibrary().Load());
}

TEST(LazyLibraryDeathTest, CallingAFunctionThatCannotBeFoundStopsWithItsName) {
  EXPECT_DEATH(strcmp("a", "b"), "cannot call strcmp: .*libnivra-absent");
}

}  // namespace nivra::lazy_library_test
