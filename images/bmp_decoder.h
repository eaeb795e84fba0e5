// Windows and OS/2 bitmap files (type id 3). The block holds the file's
// header, colour table and rows; top-down files are flipped into bottom-up
// rows and run-length compressed files are expanded, so that the block is
// always drawable as it stands. Open reads the headers and the colour table;
// ExecDecode allocates and reads the rows, so a file shorter than its header
// claims fails there. Nothing is drawn while reading.
#pragma once

#include "images/image_decoder.h"

namespace nivra {

class TBMPDecoder : public TImageDecoder {
 public:
  using TImageDecoder::TImageDecoder;

  bool Open(TInBuffer& stream, std::unique_ptr<TPalette>& palette, ImageDib& dib) override;
  bool ExecDecode(std::unique_ptr<TPalette>& palette, ImageDib& dib) override;
  int GetType() const override { return kDecoderBmp; }

 private:
  bool ReadPixels(ImageDib& dib);
  bool ExpandRle(ImageDib& dib);

  bool topDown_ = false;
  uint32_t fileCompression_ = 0;
  uint32_t imageSize_ = 0;  // the header's image size: 0, or the bytes to read
};

}  // namespace nivra
