/*
 * Picks a decoder for a stream from its MIME type and builds it. DecoderTypeOf searches a fixed
 * table, comparing without regard to case and skipping rows the annotation editor does not take;
 * MakeDecoderOfType turns the type into a decoder object, and MakeDecoder chains the two using the
 * editor's table. Video decoders come from an optional factory kept in one static.
 */
#include "images/decoder_table.h"

#include <strings.h>

#include <string>
#include <utility>

#include "images/bmp_decoder.h"
#include "images/gif_decoder.h"
#include "images/jpeg_decoder.h"
#include "images/video_decoder.h"

namespace nivra {
namespace {

struct Entry {
  const char* mime;
  int type;
  bool annotator;  // the annotation editor recognises it too
};

// Searched in order; each MIME string appears once, so the first match is the only one.
constexpr Entry kTable[] = {
    {"image/gif", kDecoderGif, true},
    {"image/jpeg", kDecoderJpeg, true},
    {"zz-application/zz-winassoc-bmp", kDecoderBmp, true},
    {"image/bmp", kDecoderBmp, false},
    {"video/x-msvideo", kDecoderVideo, true},
    {"video/msvideo", kDecoderVideo, true},
    {"video/avi", kDecoderVideo, true},
    {"video/quicktime", kDecoderVideo, false},
    {"video/mpeg", kDecoderVideo, false},
};

// A function-local static is built on first use; SetVideoDecoderFactory replaces it, and an empty
// function means no factory.
TVideoDecoderFactory& VideoFactory() {
  static TVideoDecoderFactory factory;
  return factory;
}

}  // namespace

int DecoderTypeOf(std::string_view mimeType, TDecoderTable table) {
  // Copied because strcasecmp needs a NUL-terminated string, which a string_view need not be.
  const std::string mime(mimeType);
  for (const Entry& e : kTable) {
    if (table == TDecoderTable::kAnnotator && !e.annotator)
      continue;
    if (strcasecmp(mime.c_str(), e.mime) == 0)
      return e.type;
  }
  return kDecoderUnknown;
}

void SetVideoDecoderFactory(TVideoDecoderFactory factory) {
  VideoFactory() = std::move(factory);
}

std::unique_ptr<TImageDecoder> MakeDecoderOfType(int type, std::string_view mimeType,
                                                 TImageHost& host, int32_t* cancel) {
  switch (type) {
    case kDecoderGif:
      return std::make_unique<TGifDecoder>(host, cancel);
    case kDecoderJpeg:
      return std::make_unique<TJpegDecoder>(host, cancel);
    case kDecoderBmp:
      return std::make_unique<TBMPDecoder>(host, cancel);
    case kDecoderVideo:
      // Without a factory TVidDecoder is made; a factory that returns null falls through to the
      // plain TImageDecoder below.
      if (!VideoFactory())
        return std::make_unique<TVidDecoder>(host, cancel, mimeType);
      if (auto video = VideoFactory()(mimeType, host, cancel))
        return video;
      break;
    default:
      break;
  }
  return std::make_unique<TImageDecoder>(host, cancel);
}

std::unique_ptr<TImageDecoder> MakeDecoder(std::string_view mimeType, TImageHost& host,
                                           int32_t* cancel) {
  return MakeDecoderOfType(DecoderTypeOf(mimeType, TDecoderTable::kEditor), mimeType, host, cancel);
}

}  // namespace nivra
