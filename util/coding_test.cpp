/*
 * Checks that the coding helpers write exact little-endian bytes and that the span readers advance
 * only when they succeed.
 */
#include "util/coding.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

TEST(CodingTest, LittleEndianByteExact) {
  std::string s;
  PutFixed16(&s, 0x1234);
  PutFixed32(&s, 0x89abcdefu);
  PutInt32(&s, -2);
  PutInt16(&s, -1);
  // 0x1234 goes out low byte first as 34 12; -2 as a 32-bit two's-complement value is fe ff ff ff
  // and -1 as 16 bits is ff ff, twelve bytes in all.
  EXPECT_EQ(s, std::string("\x34\x12\xef\xcd\xab\x89\xfe\xff\xff\xff\xff\xff", 12));
  EXPECT_EQ(DecodeFixed16(s.data()), 0x1234);
  EXPECT_EQ(DecodeFixed32(s.data() + 2), 0x89abcdefu);
  EXPECT_EQ(DecodeInt32(s.data() + 6), -2);
  EXPECT_EQ(DecodeInt16(s.data() + 10), -1);
}

TEST(CodingTest, GetAdvancesAndStopsOnShortInput) {
  const std::string s("\x01\x00\x00\x00\x02\x00\x03", 7);
  std::span<const char> in(s.data(), s.size());
  uint32_t v32 = 0;
  uint16_t v16 = 0;
  ASSERT_TRUE(GetFixed32(&in, &v32));
  EXPECT_EQ(v32, 1u);
  ASSERT_TRUE(GetFixed16(&in, &v16));
  EXPECT_EQ(v16, 2u);
  // With a single byte left, both the 4-byte and the 2-byte read must fail.
  EXPECT_FALSE(GetFixed32(&in, &v32));
  EXPECT_FALSE(GetFixed16(&in, &v16));
  EXPECT_EQ(in.size(), 1u);  // nothing consumed by the failed reads
  uint8_t v8 = 0;
  ASSERT_TRUE(GetFixed8(&in, &v8));
  EXPECT_EQ(v8, 3u);
  EXPECT_TRUE(in.empty());
}

}  // namespace
}  // namespace nivra
