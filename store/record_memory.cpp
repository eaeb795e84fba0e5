/*
 * Hands out memory for record objects. TakeRecordMemory rounds a pooled size up to a multiple of
 * kRecordGrain and reuses an object given back for that rounded size; failing that, it cuts the
 * next bytes from the newest block got from MapLargeBlock. GiveBackRecordMemory pushes the object
 * onto the list of its rounded size, so the caller must pass the same bytes it took. A size of
 * zero or above kPooledRecordMax goes to the global operator new and delete, and so does every
 * size when NIVRA_NO_MAPPED_BLOCKS is defined. All pooled calls share one pool behind a spin lock.
 */
#include "store/record_memory.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

#include "util/large_block.h"

namespace nivra {

namespace {

constexpr size_t kRecordGrain = 16;
constexpr size_t kRecordBlockBytes = size_t{2} << 20;
static_assert(kRecordGrain % alignof(std::max_align_t) == 0);

struct TFreeRecordMemory {
  TFreeRecordMemory* next;
};

// A lock held for a few instructions: taking a free mutex costs more than
// the work it guards.
class TRecordMemoryLock {
 public:
  // While the flag is held, a waiting thread only reads it and yields, and it tries the exchange
  // again once the flag reads free.
  void lock() noexcept {
    while (held_.exchange(true, std::memory_order_acquire)) {
      while (held_.load(std::memory_order_relaxed))
        std::this_thread::yield();
    }
  }
  void unlock() noexcept { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

struct TRecordMemoryPool {
  TRecordMemoryLock lock;
  // Objects given back, by size / kRecordGrain.
  TFreeRecordMemory* given[kPooledRecordMax / kRecordGrain + 1] = {};
  // The unused rest of the newest block.
  char* next = nullptr;
  char* end = nullptr;
};

TRecordMemoryPool& RecordMemoryPool() {
  // Never destroyed: records may die while the destructors of statics run.
  static TRecordMemoryPool* pool = new TRecordMemoryPool;
  return *pool;
}

bool PooledRecordSize(size_t bytes) {
#ifdef NIVRA_NO_MAPPED_BLOCKS
  (void)bytes;
  return false;
#else
  return bytes > 0 && bytes <= kPooledRecordMax;
#endif
}

}  // namespace

void* TakeRecordMemory(size_t bytes) {
  if (!PooledRecordSize(bytes))
    return ::operator new(bytes);
  // For 72 bytes, step is 5 and size is 80, which is the same list as a request for 80 bytes.
  const size_t step = (bytes + kRecordGrain - 1) / kRecordGrain;
  const size_t size = step * kRecordGrain;
  TRecordMemoryPool& pool = RecordMemoryPool();
  std::lock_guard<TRecordMemoryLock> hold(pool.lock);
  if (TFreeRecordMemory* f = pool.given[step]) {
    pool.given[step] = f->next;
    return f;
  }
  // Next and end start null, so the first pooled call maps a block here. The rest of a block that
  // is too small for size is left unused.
  if (static_cast<size_t>(pool.end - pool.next) < size) {
    pool.next = static_cast<char*>(MapLargeBlock(kRecordBlockBytes));
    pool.end = pool.next + kRecordBlockBytes;
  }
  void* p = pool.next;
  pool.next += size;
  return p;
}

void GiveBackRecordMemory(void* p, size_t bytes) noexcept {
  if (p == nullptr)
    return;
  if (!PooledRecordSize(bytes)) {
    ::operator delete(p);
    return;
  }
  // The freed object stores its list link in its own first bytes; every pooled size is at least 16
  // bytes.
  const size_t step = (bytes + kRecordGrain - 1) / kRecordGrain;
  TRecordMemoryPool& pool = RecordMemoryPool();
  std::lock_guard<TRecordMemoryLock> hold(pool.lock);
  auto* f = static_cast<TFreeRecordMemory*>(p);
  f->next = pool.given[step];
  pool.given[step] = f;
}

}  // namespace nivra
