// GIF 87a and 89a images (type id 1): the first image of the file, without
// transparency or animation. Open reads the headers and colour tables and
// sizes the bitmap; ExecDecode decompresses the LZW data row by row straight
// into the 8-bit bitmap, reporting rows to the host as they are done, so a
// large or slow image shows progressively and can be cancelled.
#pragma once

#include <array>
#include <vector>

#include "images/image_decoder.h"

namespace nivra {

class TGifDecoder : public TImageDecoder {
 public:
  using TImageDecoder::TImageDecoder;

  bool Open(TInBuffer& stream, std::unique_ptr<TPalette>& palette, ImageDib& dib) override;
  bool ExecDecode(std::unique_ptr<TPalette>& palette, ImageDib& dib) override;
  int GetType() const override { return kDecoderGif; }

  // The largest number of compressed bytes asked of the stream at once.
  static constexpr int32_t kBlockBuffer = 30000;

 private:
  bool ReadColourTable(int count, std::vector<uint16_t>& map, std::unique_ptr<TPalette>& palette);
  bool SkipSubBlocks();
  // LZW state.
  void ResetCodes();
  int ReadCode();
  bool FillCodeBuffer();
  bool DecodeRow(uint8_t* row, int32_t width, int32_t gifRow, uint32_t colourCount);

  bool interlaced_ = false;
  int minCodeSize_ = 0;
  int codeSize_ = 0;
  int codeMask_ = 0;
  int clearCode_ = 0;
  int endCode_ = 0;
  int nextThreshold_ = 0;
  int nextCode_ = 0;
  int oldCode_ = 0;
  int firstChar_ = 0;
  bool endReached_ = false;
  bool exhausted_ = false;

  // Compressed bytes with the sub-block lengths taken out, followed by 4
  // zero bytes so that a 32-bit code fetch never passes the end.
  std::vector<uint8_t> codes_;
  size_t codeBytes_ = 0;  // valid bytes in codes_
  uint64_t bitPos_ = 0;   // next code's first bit within codes_
  // Sub-block parsing across stream reads.
  std::vector<uint8_t> raw_;
  int subBlockLeft_ = 0;  // data bytes left in the current sub-block

  std::array<uint16_t, 4096> prefix_{};
  std::array<uint8_t, 4096> suffix_{};
  std::array<uint8_t, 4097> stack_{};
  int sp_ = 0;
};

}  // namespace nivra
