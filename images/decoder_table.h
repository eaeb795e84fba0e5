// Which decoder reads a stream: the table from a stream's MIME type to a
// decoder type, one per program (the editor and the annotation editor
// recognise different types), and the making of a decoder of a type.
//
// A video gets the video decoder (video_decoder.h), which plays through the
// media layer; tests may install a factory that makes another one.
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

// Installs a video decoder factory in place of TVidDecoder (null: back to
// TVidDecoder). A factory that returns null gives the unknown decoder.
void SetVideoDecoderFactory(TVideoDecoderFactory factory);

// A decoder of |type| for a stream of |mimeType|: GIF, JPEG, BMP, video
// (TVidDecoder, or what an installed factory makes), else the unknown
// decoder. Never null.
std::unique_ptr<TImageDecoder> MakeDecoderOfType(int type, std::string_view mimeType,
                                                 TImageHost& host, int32_t* cancel);

}  // namespace nivra
