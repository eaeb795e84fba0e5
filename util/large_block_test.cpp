/*
 * Exercises util/large_block.h. Mapped blocks come zeroed, 2 MB aligned and writable to their last
 * requested byte. Blocks held together through TakeLargeBlock never overlap, and one given back is
 * handed out again. TByteBuffer keeps its bytes across large resizes and copies.
 */
#include "util/large_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "util/byte_buffer.h"

namespace nivra {
namespace {

TEST(LargeBlockTest, MappedBlocksAreZeroAndWritableToTheirEnd) {
  // 3 MB + 17 bytes rounds up to 4 MB mapped, so the byte at bytes - 1 still lies inside the
  // block.
  for (size_t bytes : {size_t{1} << 20, (size_t{3} << 20) + 17}) {
    auto* p = static_cast<unsigned char*>(MapLargeBlock(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (size_t{2} << 20), 0u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[bytes - 1], 0);
    std::memset(p, 0xA5, bytes);
    EXPECT_EQ(p[bytes - 1], 0xA5);
    UnmapLargeBlock(p, bytes);
  }
}

TEST(LargeBlockTest, BlocksGivenBackAreHandedOutOnceEach) {
  // Blocks held at the same time never share storage, whether new or kept;
  // a block given back comes back for the next request of its size.
  const size_t small = size_t{1} << 20;
  const size_t large = size_t{9} << 20;
  std::vector<unsigned char*> held;
  // Three rounds, so the later ones draw on blocks kept from the round before. Of the nine small
  // blocks returned per round, eight fit in the kept set.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 12; ++i) {
      // Every fourth request is 9 MB, above the kept length, so it is always freshly mapped and
      // unmapped on return. The others, 1 MB + i, all round to the same 2 MB length and can come
      // from the kept blocks.
      const size_t bytes = i % 4 == 3 ? large : small + static_cast<size_t>(i);
      auto* p = static_cast<unsigned char*>(TakeLargeBlock(bytes));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (size_t{2} << 20), 0u);
      // Each block is filled with its own index, so two held blocks sharing storage would show a
      // wrong byte at one of the three points checked.
      std::memset(p, i, bytes);
      held.push_back(p);
    }
    for (size_t i = 0; i < held.size(); ++i) {
      const size_t bytes = i % 4 == 3 ? large : small + i;
      for (size_t at : {size_t{0}, bytes / 2, bytes - 1})
        ASSERT_EQ(held[i][at], static_cast<unsigned char>(i)) << round << " " << i << " " << at;
    }
    for (size_t i = 0; i < held.size(); ++i)
      ReturnLargeBlock(held[i], i % 4 == 3 ? large : small + i);
    held.clear();
  }
  void* p = TakeLargeBlock(small);
  ReturnLargeBlock(p, small);
  // small + 5 rounds to the same 2 MB length as small, so the block just given back is the one
  // handed out.
  EXPECT_EQ(TakeLargeBlock(small + 5), p);
  ReturnLargeBlock(p, small + 5);
}

TEST(LargeBlockTest, ByteBufferKeepsItsBytesAcrossTheMappedSize) {
  // Grows from the heap into mapped storage and back again.
  TByteBuffer buf(1000);
  std::iota(buf.begin(), buf.end(), char{0});
  buf.resize((size_t{2} << 20) + 5);
  buf.back() = 'x';
  for (size_t i = 0; i < 1000; ++i)
    ASSERT_EQ(buf[i], static_cast<char>(i)) << i;
  TByteBuffer copy(buf.begin(), buf.end());
  EXPECT_EQ(copy.back(), 'x');
  buf.resize(10);
  buf.shrink_to_fit();
  EXPECT_EQ(buf[9], char{9});
  EXPECT_EQ(copy[999], static_cast<char>(999));
}

}  // namespace
}  // namespace nivra
