// A small C-style layer over libjpeg's decompressor. libjpeg reports fatal
// errors through an error-exit hook that must not return; here it jumps
// (longjmp) back to the setjmp of the glue function that called into
// libjpeg. Those functions hold no C++ objects, so nothing is skipped; the
// failure leaves them as a plain 0 result that the decoder turns into its
// own failure, outside libjpeg's frames.
#pragma once

#include <cstdint>

namespace nivra {

// Supplies compressed bytes: returns the count delivered (0 when none came,
// negative when the stream is closed and decoding must stop). Must not throw.
using JpegReadFn = int (*)(void* context, uint8_t* buffer, int size);
// Shows one of libjpeg's messages. Must not throw.
using JpegMessageFn = void (*)(void* context, const char* text);

enum JpegDither { kJpegDitherNone = 0, kJpegDitherOrdered = 1, kJpegDitherFloydSteinberg = 2 };

// How the decompressor's output is to suit the display.
struct JpegOutputPlan {
  bool quantize = false;  // quantise to a colour map (displays of 8 bits or fewer)
  int dither = kJpegDitherNone;
  int desiredColours = 0;
  bool greyOutput = false;    // quantise to grey levels
  bool fixedSixteen = false;  // use the fixed 16-colour map
  int bitsPerPixel = 24;      // of the bitmap: 8 with quantisation, else 24 (B, G, R)
};

// The plan for a display of |displayBits| and a file that is greyscale or
// not: 8-bit displays get 240 colours for grey files and 256 otherwise,
// displays below 4 bits 2 grey levels, 4- to 7-bit displays the fixed 16
// colours; grey files are dithered Floyd-Steinberg, colour files ordered;
// deeper displays get 24-bit output without quantisation.
JpegOutputPlan ChooseJpegOutput(int displayBits, bool greyFile);

// A file is refused once it has more scans than this: a progressive file
// has about ten, and each scan costs a pass over the whole image.
inline constexpr int kJpegMaxScans = 500;
// The message shown when a file has more scans.
inline constexpr const char* kJpegTooManyScans =
    "This JPEG file has more than 500 scans and is not shown.";

struct JpegGlue;

// Null when memory is short.
JpegGlue* JpegGlueCreate(JpegReadFn read, JpegMessageFn message, void* context);
void JpegGlueDestroy(JpegGlue* glue);

// Reads the header (aborting any earlier decompression first). Returns 1 on
// success, 0 on a fatal error (already shown through the message hook).
int JpegGlueReadHeader(JpegGlue* glue, int* width, int* height, int* greyFile);

// Applies |plan| (fancy upsampling and two-pass quantisation off) and starts
// decompression. |fixedMap| is the 16-colour map (red, green, blue triples)
// used when plan->fixedSixteen. Returns 1, or 0 on a fatal error.
int JpegGlueStart(JpegGlue* glue, const JpegOutputPlan* plan, const uint8_t (*fixedMap)[3],
                  int* outWidth, int* outHeight, int* colours, int* rowsPerCall);

// Colour-map component |component| (0..2; for grey output only 0 exists) of
// entry |index|. REQUIRES: started with quantisation and index < colours.
uint8_t JpegGlueMapValue(const JpegGlue* glue, int component, int index);

// Reads up to |maxRows| scanlines into |rows|. Returns 1 with |*got| set,
// or 0 on a fatal error.
int JpegGlueReadRows(JpegGlue* glue, uint8_t** rows, int maxRows, int* got);

int JpegGlueOutputScanline(const JpegGlue* glue);

// Finishes a complete decompression: 1, or 0 on a fatal error.
int JpegGlueFinish(JpegGlue* glue);

// Abandons the current decompression (the object stays usable).
void JpegGlueAbort(JpegGlue* glue);

}  // namespace nivra
