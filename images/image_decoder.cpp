#include "images/image_decoder.h"

#include <strings.h>

#include "images/bmp_decoder.h"
#include "images/gif_decoder.h"
#include "images/jpeg_decoder.h"

namespace nivra {

TImageDecoder::~TImageDecoder() {
  if (busy_)
    host_.SetBusy(false);
}

bool TImageDecoder::Open(TInBuffer& stream, std::unique_ptr<TPalette>&, ImageDib&) {
  stream_ = &stream;
  host_.ShowMessage("Unknown image file format!", "Error", MessageIcon::kError);
  return false;
}

bool TImageDecoder::ExecDecode(std::unique_ptr<TPalette>&, ImageDib&) {
  host_.ShowMessage("Stub ExecDecode routine called!", "Error", MessageIcon::kError);
  return false;
}

bool TImageDecoder::CheckStreamOpen(const TInBuffer& stream, const char* caption) {
  if (stream.State() != TInBuffer::kClosed)
    return true;
  host_.ShowMessage(kStreamNotOpenText, caption, MessageIcon::kError);
  return false;
}

void TImageDecoder::ReportNoMemory() {
  host_.ShowMessage(kInsufficientMemoryText, kMemoryErrorCaption, MessageIcon::kError);
}

std::unique_ptr<TImageDecoder> MakeDecoder(std::string_view mime, TImageHost& host,
                                           int32_t* cancel) {
  const std::string m(mime);
  if (strcasecmp(m.c_str(), "image/gif") == 0)
    return std::make_unique<TGifDecoder>(host, cancel);
  if (strcasecmp(m.c_str(), "image/jpeg") == 0)
    return std::make_unique<TJpegDecoder>(host, cancel);
  if (strcasecmp(m.c_str(), "zz-application/zz-winassoc-bmp") == 0 ||
      strcasecmp(m.c_str(), "image/bmp") == 0)
    return std::make_unique<TBMPDecoder>(host, cancel);
  return std::make_unique<TImageDecoder>(host, cancel);
}

}  // namespace nivra
