/*
 * Checks DescRef lookup by id and class, returning null or throwing TInternalErrorEx when the
 * class does not match, and the exact wording of the error text.
 */
#include "store/desc_ref.h"

#include <gtest/gtest.h>

#include "store/master_desc.h"
#include "store/note_desc.h"

namespace nivra {

// Lookup names for the two classes of this folder, for the test only.
template <>
struct DescRefTypeName<TVONoteDesc> {
  static constexpr const char* value = "TVONoteDesc *";
};
template <>
struct DescRefTypeName<TVONivraMasterDesc> {
  static constexpr const char* value = "TVONivraMasterDesc *";
};

namespace {

TEST(DescRefTest, LookupByIdAndClass) {
  TVop v;
  TVONoteHeader h;
  h.Init("n");
  char b[TVONoteHeader::kSize];
  h.EncodeTo(b);
  // The first record created in an empty store gets id 1.
  TVOAnyDesc* note = v.CreateObject(b, sizeof b, nullptr, 0, 0, 0);
  EXPECT_EQ(DescRef<TVONoteDesc>(1, &v).Get(), note);
  // A found record is returned the same way whether or not it must exist.
  EXPECT_EQ(DescRef<TVONoteDesc>(1, &v).Get(), DescRef<TVONoteDesc>(1, &v, false).Get());
  // A record of another class is as good as absent.
  EXPECT_EQ(DescRef<TVONivraMasterDesc>(1, &v, false).Get(), nullptr);
  EXPECT_EQ(DescRef<TVONoteDesc>(2, &v, false).Get(), nullptr);
  try {
    // With mustExist the class mismatch throws, and the text names the requested type.
    DescRef<TVONivraMasterDesc>(1, &v).Get();
    FAIL();
  } catch (const TInternalErrorEx& ex) {
    EXPECT_NE(std::string(ex.GetMessageText()).find("TVONivraMasterDesc *"), std::string::npos);
  }
}

TEST(DescRefTest, ErrorTextNamesTheIdUnsigned) {
  EXPECT_EQ(DescRefErrorText(0, "TVOCharBaseDesc *"),
            "INTERNAL ERROR: A descriptor was requested, but its ID was not found in the "
            "database!\r\n\r\nDEBUGGING INFORMATION:\r\n     The ID being sought was 0\r\n"
            "     The typeid being sought was TVOCharBaseDesc *\r\n\r\n");
  // The id is printed unsigned, so -1 appears as 4294967295.
  EXPECT_NE(DescRefErrorText(-1, "TVOItemDesc *").find("was 4294967295\r\n"), std::string::npos);
  EXPECT_STREQ(DescRefTypeName<TVOControllingDesc>::value, "TVOControllingDesc *");
}

}  // namespace
}  // namespace nivra
