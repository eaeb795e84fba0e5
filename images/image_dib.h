// The bitmap block that decoders fill and windows draw: a device-independent
// bitmap with a 40-byte information header, a colour table and bottom-up rows
// padded to 4 bytes.
//
// Sizes read from image files are never trusted: every allocation goes
// through CheckImageSize, which refuses images above a fixed cap so that a
// hostile header cannot make the program allocate gigabytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace nivra {

// Compression values of the information header.
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;

// Size of the information header in the block.
inline constexpr uint32_t kDibHeaderSize = 40;

// An image is refused when one side exceeds this many pixels...
inline constexpr int64_t kMaxImageSide = 16384;
// ...or when its pixel rows need more than this many bytes.
inline constexpr uint64_t kMaxImageBytes = uint64_t{1} << 28;

// The text every decoder shows when the bitmap cannot be had.
inline constexpr const char* kInsufficientMemoryText = "Insufficient memory to display this image!";
inline constexpr const char* kMemoryErrorCaption = "Memory Error";

// How the colour table is to be read.
enum class ColourUse {
  kRgbColours,  // each entry is a colour 0x00RRGGBB (stored blue, green, red, 0)
  kPalColours,  // each entry is an index into the window's logical palette
};

// Storage of pixel rows. Every block it hands out is zero already: large
// ones come straight from the system as fresh pages (backed by large pages
// where the system offers them, so a frame does not fault in 4 KB at a
// time), small ones from calloc. So value-initialising elements writes
// nothing: a vector of it sized once is zero without a second pass over
// memory.
void* AllocatePixelStorage(size_t bytes);
void FreePixelStorage(void* p, size_t bytes) noexcept;

template <typename T>
struct TPixelAllocator {
  using value_type = T;
  TPixelAllocator() = default;
  template <typename U>
  TPixelAllocator(const TPixelAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T))
      throw std::bad_alloc();
    return static_cast<T*>(AllocatePixelStorage(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreePixelStorage(p, n * sizeof(T)); }
  // Default-initialises: the storage is zero already.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
  template <typename U>
  bool operator==(const TPixelAllocator<U>&) const noexcept {
    return true;
  }
};

class TPixelBytes : public std::vector<uint8_t, TPixelAllocator<uint8_t>> {
 public:
  using vector::vector;
  // Growth within the capacity would otherwise show bytes of an earlier,
  // longer size: those are zeroed; growth beyond it gets fresh zero pages.
  void resize(size_t n) {
    const size_t old = size();
    const bool within = n <= capacity();
    vector::resize(n);
    if (within && n > old)
      std::fill(begin() + static_cast<std::ptrdiff_t>(old), end(), uint8_t{0});
  }
  // A plain copy of the bytes.
  operator std::vector<uint8_t>() const { return std::vector<uint8_t>(begin(), end()); }
};

inline bool operator==(const TPixelBytes& a, const std::vector<uint8_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
inline bool operator==(const std::vector<uint8_t>& a, const TPixelBytes& b) {
  return b == a;
}

// Bytes of one padded row: (width * bits + 31) / 32 * 4, in 64 bits.
// Returns 0 for a negative width or depth.
uint64_t DibStride(int64_t width, int64_t bitCount);

// True when an image of |width| x |height| pixels (height may be negative for
// top-down rows) at |bitCount| bits per pixel fits under the caps. Zero or
// negative width and zero height are refused too.
bool CheckImageSize(int64_t width, int64_t height, int64_t bitCount);

struct ImageDib {
  // Information header fields (the two resolution fields are always 0).
  int32_t width = 0;
  int32_t height = 0;  // always positive here: rows are stored bottom-up
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t sizeImage = 0;
  uint32_t clrImportant = 0;

  ColourUse colourUse = ColourUse::kRgbColours;
  // The colour table; its size is the header's colour count.
  std::vector<uint32_t> colours;
  // Red, green and blue masks when compression is kBiBitfields.
  std::array<uint32_t, 3> masks{};
  // The pixel rows, bottom row first.
  TPixelBytes bits;

  uint32_t ColourCount() const { return static_cast<uint32_t>(colours.size()); }
  // Offset of the rows from the start of the block: 40 + colour-table bytes.
  uint32_t BitsOffset() const;
  uint64_t Stride() const { return DibStride(width, bitCount); }
  // The stored row |y| (0 = bottom row). REQUIRES: 0 <= y < height and the
  // rows are allocated.
  uint8_t* Row(int32_t y) { return bits.data() + static_cast<size_t>(y) * Stride(); }
  const uint8_t* Row(int32_t y) const { return bits.data() + static_cast<size_t>(y) * Stride(); }

  // Resets to an empty block: no image, no colours, room for 256 colours.
  void Clear();

  // Sets width, height and depth and allocates zero-filled rows (sizeImage
  // becomes stride * height); the zeros cost no pass over the memory. Returns false, leaving the
  // block unchanged, when the size fails CheckImageSize or memory cannot be had.
  bool AllocatePixels(int32_t w, int32_t h, uint16_t bits);
};

}  // namespace nivra
