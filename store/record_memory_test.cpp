#include "store/record_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

namespace nivra {
namespace {

struct THeldRecordMemory {
  unsigned char* p;
  size_t bytes;
  unsigned char fill;
};

bool StillFilled(const THeldRecordMemory& h) {
  for (size_t i = 0; i < h.bytes; ++i) {
    if (h.p[i] != h.fill)
      return false;
  }
  return true;
}

// Objects of many sizes, more than one block holds, taken and given back in
// a random order: each is aligned, none shares memory with another that is
// alive, and memory given back serves the next objects of its size.
TEST(RecordMemoryTest, ObjectsNeverShareMemory) {
  std::mt19937 rng(3);
  std::vector<THeldRecordMemory> held;
  const size_t sizes[] = {1, 16, 72, 80, 200, 216, kPooledRecordMax, kPooledRecordMax + 1, 4000};
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 40000; ++i) {
      const size_t bytes = sizes[rng() % std::size(sizes)];
      auto* p = static_cast<unsigned char*>(TakeRecordMemory(bytes));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
      const auto fill = static_cast<unsigned char>(rng());
      std::memset(p, fill, bytes);
      held.push_back({p, bytes, fill});
    }
    std::shuffle(held.begin(), held.end(), rng);
    for (size_t i = 0; i < held.size(); ++i) {
      ASSERT_TRUE(StillFilled(held[i])) << round << " " << i;
    }
    // Half of them go back; the next round takes their memory again.
    const size_t keep = held.size() / 2;
    for (size_t i = keep; i < held.size(); ++i)
      GiveBackRecordMemory(held[i].p, held[i].bytes);
    held.resize(keep);
  }
  for (const THeldRecordMemory& h : held) {
    ASSERT_TRUE(StillFilled(h));
    GiveBackRecordMemory(h.p, h.bytes);
  }
}

}  // namespace
}  // namespace nivra
