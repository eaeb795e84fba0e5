// Which decoder reads a stream: the table from a stream's MIME type to a
// decoder type, one per program (the editor and the annotation editor
// recognise different types), and the making of a decoder of a type.
//
// Video decoders live in the media layer, which the decoders do not link:
// the program installs a factory for them at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "images/image_decoder.h"

namespace nivra {

// The program whose table applies.
enum class TDecoderTable {
  // GIF, JPEG, BMP ("zz-application/zz-winassoc-bmp" and "image/bmp"),
  // video ("video/x-msvideo", "video/msvideo", "video/avi",
  // "video/quicktime", "video/mpeg").
  kEditor,
  // As the editor, without "image/bmp", "video/quicktime" and "video/mpeg".
  kAnnotator,
};

// The decoder type (DecoderType) for |mimeType|, compared without regard to
// case; kDecoderUnknown for an empty or unlisted type.
int DecoderTypeOf(std::string_view mimeType, TDecoderTable table);

// Makes the video decoder of a stream of |mimeType|.
using TVideoDecoderFactory = std::function<std::unique_ptr<TImageDecoder>(
    std::string_view mimeType, TImageHost& host, int32_t* cancel)>;

// Installs the program's video decoder factory (null: none). Without one a
// video gets the unknown decoder, which reports a format it does not know.
void SetVideoDecoderFactory(TVideoDecoderFactory factory);

// A decoder of |type| for a stream of |mimeType|: GIF, JPEG, BMP, video
// through the installed factory, else the unknown decoder. Never null.
std::unique_ptr<TImageDecoder> MakeDecoderOfType(int type, std::string_view mimeType,
                                                 TImageHost& host, int32_t* cancel);

}  // namespace nivra
