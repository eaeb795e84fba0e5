/*
 * Gives the base decoder used for unknown formats: Open keeps the stream and reports an unknown
 * format, ExecDecode reports that it was called, and both return false. Subclasses get shared
 * error reports that go through the host.
 */
#include "images/image_decoder.h"

namespace nivra {

TImageDecoder::~TImageDecoder() {
  // Turns the wait cursor off if a decoder is destroyed while busy_ is still set.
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

// Any state other than kClosed counts as open.
bool TImageDecoder::CheckStreamOpen(const TInBuffer& stream, const char* caption) {
  if (stream.State() != TInBuffer::kClosed)
    return true;
  host_.ShowMessage(kStreamNotOpenText, caption, MessageIcon::kError);
  return false;
}

void TImageDecoder::ReportNoMemory() {
  host_.ShowMessage(kInsufficientMemoryText, kMemoryErrorCaption, MessageIcon::kError);
}

}  // namespace nivra
