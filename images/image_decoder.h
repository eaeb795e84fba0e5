// The decoder interface: a decoder turns the content of a data stream into
// the window's bitmap block (ImageDib) and logical palette. The window picks
// one by the stream's MIME type (MakeDecoder), calls Open, reads the size
// from the block, calls ExecDecode and then destroys the decoder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "images/image_dib.h"
#include "images/image_host.h"
#include "images/in_buffer.h"
#include "images/palette.h"

namespace nivra {

// Decoder type ids (GetType).
enum DecoderType : int {
  kDecoderUnknown = 0,
  kDecoderGif = 1,
  kDecoderJpeg = 2,
  kDecoderBmp = 3,
  kDecoderVideo = 4,
};

inline constexpr const char* kStreamNotOpenText = "Data stream is not open!";

class TImageDecoder {
 public:
  // |host| is the window that owns the bitmap and palette; |cancel| its
  // cancel counter (may be null): above zero means stop.
  TImageDecoder(TImageHost& host, int32_t* cancel) : host_(host), cancel_(cancel) {}
  virtual ~TImageDecoder();
  TImageDecoder(const TImageDecoder&) = delete;
  TImageDecoder& operator=(const TImageDecoder&) = delete;

  // Reads the image's header from |stream| and makes |dib| hold a valid
  // header (and where known the colour table and |palette|). On failure the
  // stream is closed (unless a decoder says otherwise) and false returned;
  // the unknown decoder shows "Unknown image file format!".
  virtual bool Open(TInBuffer& stream, std::unique_ptr<TPalette>& palette, ImageDib& dib);

  // Decodes the pixels into |dib|, reporting strips to the host as they are
  // done and honouring the cancel counter; closes the stream. Returns whether
  // the image is complete.
  virtual bool ExecDecode(std::unique_ptr<TPalette>& palette, ImageDib& dib);

  virtual int GetType() const { return kDecoderUnknown; }

  bool DitherTablesBuilt() const { return tablesBuilt_; }
  const DitherTables& Tables() const { return tables_; }

 protected:
  // True when the stream is open; otherwise shows "Data stream is not
  // open!" with |caption| and returns false.
  bool CheckStreamOpen(const TInBuffer& stream, const char* caption);
  // Shows the memory box.
  void ReportNoMemory();
  bool Cancelled() const { return cancel_ && *cancel_ > 0; }
  const TDisplayInfo& Display() const { return host_.Display(); }

  TImageHost& host_;
  int32_t* cancel_;
  TInBuffer* stream_ = nullptr;
  bool busy_ = false;  // the wait cursor is shown
  bool tablesBuilt_ = false;
  DitherTables tables_{};
};

// The decoder for a MIME type by the editor's table (decoder_table.h): GIF
// for "image/gif", JPEG for "image/jpeg", BMP for
// "zz-application/zz-winassoc-bmp" and "image/bmp" (any case), the video
// decoder for the video types, the unknown decoder otherwise.
std::unique_ptr<TImageDecoder> MakeDecoder(std::string_view mimeType, TImageHost& host,
                                           int32_t* cancel);

}  // namespace nivra
