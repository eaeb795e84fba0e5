// JFIF JPEG images (type id 2) through libjpeg: a source manager that reads
// the data stream, an error manager that shows libjpeg's messages (caption
// "KELVARON") and turns fatal errors into a failed Open or ExecDecode, output
// that suits the display (24-bit B, G, R rows on true-colour displays,
// quantised to a colour map on displays of 8 bits or fewer), and strips
// reported to the host as scanlines arrive.
#pragma once

#include "images/image_decoder.h"
#include "images/jpeg_glue.h"

namespace nivra {

class TJpegDecoder : public TImageDecoder {
 public:
  using TImageDecoder::TImageDecoder;
  ~TJpegDecoder() override;

  bool Open(TInBuffer& stream, std::unique_ptr<TPalette>& palette, ImageDib& dib) override;
  bool ExecDecode(std::unique_ptr<TPalette>& palette, ImageDib& dib) override;
  int GetType() const override { return kDecoderJpeg; }

  // The plan chosen by the last Open.
  const JpegOutputPlan& Plan() const { return plan_; }

 private:
  static int ReadHook(void* context, uint8_t* buffer, int size);
  static void MessageHook(void* context, const char* text);
  void Destroy();

  JpegGlue* glue_ = nullptr;
  JpegOutputPlan plan_;
  int rowsPerCall_ = 1;
};

}  // namespace nivra
