#include "images/image_dib.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace nivra {

namespace {

// Blocks from this size on are mapped from the system; large pages are
// 2 MB. Under AddressSanitizer every block comes from calloc, so that a
// write past the rows is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define NIVRA_PIXELS_FROM_CALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIVRA_PIXELS_FROM_CALLOC 1
#endif
#endif
#ifdef NIVRA_PIXELS_FROM_CALLOC
constexpr size_t kMappedBlock = SIZE_MAX;
#else
constexpr size_t kMappedBlock = size_t{1} << 20;
#endif
constexpr size_t kLargePage = size_t{2} << 20;

size_t MappedLength(size_t bytes) {
  return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

}  // namespace

void* AllocatePixelStorage(size_t bytes) {
  if (bytes < kMappedBlock) {
    void* p = std::calloc(bytes == 0 ? 1 : bytes, 1);
    if (p == nullptr)
      throw std::bad_alloc();
    return p;
  }
  // Map a large page more than needed and keep the aligned part, so that
  // the whole block can be backed by large pages.
  const size_t length = MappedLength(bytes);
  void* raw = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kLargePage - 1) & ~(uintptr_t{kLargePage} - 1);
  if (aligned > start)
    ::munmap(raw, aligned - start);
  const uintptr_t end = start + length + kLargePage;
  if (end > aligned + length)
    ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreePixelStorage(void* p, size_t bytes) noexcept {
  if (p == nullptr)
    return;
  if (bytes < kMappedBlock) {
    std::free(p);
    return;
  }
  ::munmap(p, MappedLength(bytes));
}

uint64_t DibStride(int64_t width, int64_t bitCount) {
  if (width < 0 || bitCount < 0)
    return 0;
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}

bool CheckImageSize(int64_t width, int64_t height, int64_t bitCount) {
  if (height < 0)
    height = -height;
  if (width <= 0 || height <= 0 || bitCount <= 0 || bitCount > 32)
    return false;
  if (width > kMaxImageSide || height > kMaxImageSide)
    return false;
  return DibStride(width, bitCount) * static_cast<uint64_t>(height) <= kMaxImageBytes;
}

uint32_t ImageDib::BitsOffset() const {
  const uint32_t entry = colourUse == ColourUse::kRgbColours ? 4 : 2;
  uint32_t extra = compression == kBiBitfields ? 12 : 0;
  return kDibHeaderSize + extra + entry * ColourCount();
}

void ImageDib::Clear() {
  *this = ImageDib{};
  colours.reserve(256);
}

bool ImageDib::AllocatePixels(int32_t w, int32_t h, uint16_t bpp) {
  if (!CheckImageSize(w, h, bpp))
    return false;
  const uint64_t size = DibStride(w, bpp) * static_cast<uint64_t>(h);
  try {
    TPixelBytes fresh(static_cast<size_t>(size));
    bits.swap(fresh);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width = w;
  height = h;
  bitCount = bpp;
  planes = 1;
  sizeImage = static_cast<uint32_t>(size);
  return true;
}

}  // namespace nivra
