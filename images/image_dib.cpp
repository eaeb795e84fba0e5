/*
 * Supplies pixel storage, row stride and size caps, plus the ImageDib methods.
 * AllocatePixelStorage maps large blocks from the system and uses calloc for small ones, and
 * FreePixelStorage picks the same path from the same byte count. AllocatePixels checks
 * CheckImageSize before it allocates.
 */
#include "images/image_dib.h"

#include <cstdlib>
#include <new>

#include "util/large_block.h"

namespace nivra {

void* AllocatePixelStorage(size_t bytes) {
  if (bytes >= kLargeBlockMin)
    return MapLargeBlock(bytes);
  // calloc of zero bytes may return null, so at least one byte is asked for, and null then means a
  // real failure.
  void* p = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (p == nullptr)
    throw std::bad_alloc();
  return p;
}

// The byte count must match the one given to AllocatePixelStorage, so a mapped block is unmapped
// and never passed to free.
void FreePixelStorage(void* p, size_t bytes) noexcept {
  if (bytes >= kLargeBlockMin)
    UnmapLargeBlock(p, bytes);
  else
    std::free(p);
}

uint64_t DibStride(int64_t width, int64_t bitCount) {
  if (width < 0 || bitCount < 0)
    return 0;
  // For width 3 at 24 bits: 72 bits + 31 = 103, divided by 32 gives 3 words, so the stride is 12
  // bytes.
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}

bool CheckImageSize(int64_t width, int64_t height, int64_t bitCount) {
  // A negative height marks top-down rows; only its size is checked.
  if (height < 0)
    height = -height;
  if (width <= 0 || height <= 0 || bitCount <= 0 || bitCount > 32)
    return false;
  if (width > kMaxImageSide || height > kMaxImageSide)
    return false;
  // For 16384 x 16384 at 24 bits: 49152 x 16384 bytes exceeds 2^28, so it is refused. At 8 bits
  // the product equals 2^28 and passes.
  return DibStride(width, bitCount) * static_cast<uint64_t>(height) <= kMaxImageBytes;
}

uint32_t ImageDib::BitsOffset() const {
  // RGB entries take 4 bytes and palette-index entries take 2. Bit fields add 12 bytes of masks.
  // Sixteen RGB colours give 40 + 64 = 104.
  const uint32_t entry = colourUse == ColourUse::kRgbColours ? 4 : 2;
  uint32_t extra = compression == kBiBitfields ? 12 : 0;
  return kDibHeaderSize + extra + entry * ColourCount();
}

void ImageDib::Clear() {
  *this = ImageDib{};
  // The reserve comes after the reset, because the assignment replaced the vector.
  colours.reserve(256);
}

bool ImageDib::AllocatePixels(int32_t w, int32_t h, uint16_t bpp) {
  if (!CheckImageSize(w, h, bpp))
    return false;
  const uint64_t size = DibStride(w, bpp) * static_cast<uint64_t>(h);
  try {
    // The rows are built in a temporary and swapped in, so a failed allocation leaves the block as
    // it was.
    TPixelBytes fresh(static_cast<size_t>(size));
    bits.swap(fresh);
  } catch (const std::bad_alloc&) {
    return false;
  }
  width = w;
  height = h;
  bitCount = bpp;
  planes = 1;
  // Fits in 32 bits because CheckImageSize caps the size at 2^28 bytes.
  sizeImage = static_cast<uint32_t>(size);
  return true;
}

}  // namespace nivra
