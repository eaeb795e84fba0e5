/*
 * Wraps libjpeg's decompressor in one heap block, JpegGlue, which holds the decompress object, its
 * error, source and progress managers, a 4096-byte input buffer, and the caller's read and message
 * callbacks. Compressed bytes reach libjpeg only through FillInputBuffer, which pulls them from
 * the read callback. Messages leave only through OutputMessage. Each entry point that calls into
 * libjpeg first arms the glue's jump buffer, so a fatal error lands back in that function as a 0
 * result. A decode must call ReadHeader, then Start, then ReadRows repeatedly, then Finish or
 * Abort, in that order, as libjpeg requires.
 */
#include "images/jpeg_glue.h"

// libjpeg's header needs FILE and size_t declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

namespace nivra {

namespace {

// Bytes requested from the read callback on each refill; InitGlue allocates the buffer at this
// same size.
constexpr size_t kSourceBuffer = 4096;
constexpr long kMaxWorkMemory = 512L * 1024 * 1024;
// Supplied to libjpeg when input runs out after the file has started, so decoding ends on an
// end-of-image marker instead of asking for bytes that will never come.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

}  // namespace

// The whole decoder state lives in one block; cinfo.client_data points back here so each libjpeg
// callback can find its glue. created tells Destroy whether jpeg_create_decompress completed.
// startOfFile tells FillInputBuffer whether any bytes have been delivered yet.
struct JpegGlue {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  jpeg_source_mgr src;
  jpeg_progress_mgr progress;
  JOCTET* buffer;
  bool startOfFile;
  bool created;
  // Target of ErrorExit's longjmp; each glue function re-arms it with setjmp before calling
  // libjpeg, so it only names a live frame during that call.
  jmp_buf jump;
  JpegReadFn read;
  JpegMessageFn message;
  void* context;
};

namespace {

JpegGlue* GlueOf(j_common_ptr c) {
  return static_cast<JpegGlue*>(c->client_data);
}

// Replaces libjpeg's own printing: formats the current message into a buffer of libjpeg's maximum
// message length and passes it to the message callback.
void OutputMessage(j_common_ptr c) {
  char text[JMSG_LENGTH_MAX];
  (*c->err->format_message)(c, text);
  JpegGlue* g = GlueOf(c);
  g->message(g->context, text);
}

// A msg_code of 0 marks an exit whose message was already shown (too many scans) or that must stay
// silent (closed stream); any other code is shown before the jump.
[[noreturn]] void ErrorExit(j_common_ptr c) {
  if (c->err->msg_code != 0)
    (*c->err->output_message)(c);
  longjmp(GlueOf(c)->jump, 1);
}

// Called by libjpeg as it reads: stops a file with more scans than any
// real progressive file has.
void ProgressMonitor(j_common_ptr c) {
  if (!c->is_decompressor)
    return;
  // Checked on each progress call, so decoding stops as soon as libjpeg reports scan 501.
  if (reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kJpegMaxScans) {
    JpegGlue* g = GlueOf(c);
    g->message(g->context, kJpegTooManyScans);
    // Cleared so ErrorExit does not show a second, generic message after the one just sent.
    c->err->msg_code = 0;
    (*c->err->error_exit)(c);
  }
}

// Runs when jpeg_read_header starts reading, so each header read counts from the start of a file
// again.
void InitSource(j_decompress_ptr c) {
  GlueOf(reinterpret_cast<j_common_ptr>(c))->startOfFile = true;
}

boolean FillInputBuffer(j_decompress_ptr c) {
  JpegGlue* g = GlueOf(reinterpret_cast<j_common_ptr>(c));
  const int n = g->read(g->context, g->buffer, static_cast<int>(kSourceBuffer));
  if (n < 0) {  // the stream was closed (cancel or read error): stop quietly
    // With the code cleared, ErrorExit jumps without showing anything.
    c->err->msg_code = 0;
    (*c->err->error_exit)(reinterpret_cast<j_common_ptr>(c));
  }
  if (n == 0) {
    // Zero bytes before any were delivered is a fatal empty file. Later, zero bytes mean the file
    // was cut short: libjpeg warns and gets the marker, so it finishes with the data it has.
    if (g->startOfFile)
      ERREXIT(c, JERR_INPUT_EMPTY);
    WARNMS(c, JWRN_JPEG_EOF);
    c->src->next_input_byte = kEndOfImage;
    c->src->bytes_in_buffer = sizeof kEndOfImage;
  } else {
    c->src->next_input_byte = g->buffer;
    c->src->bytes_in_buffer = static_cast<size_t>(n);
  }
  g->startOfFile = false;
  // Always TRUE, because this source never suspends; a failed read leaves through error_exit
  // instead.
  return TRUE;
}

// Skips across refills. For example, count 10000 with 1000 bytes buffered and full 4096-byte
// refills: 10000 − 1000 = 9000, 9000 − 4096 = 4904, 4904 − 4096 = 808, then 808 bytes are stepped
// over in the last buffer.
void SkipInputData(j_decompress_ptr c, long count) {
  if (count <= 0)
    return;
  jpeg_source_mgr* src = c->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    FillInputBuffer(c);
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release, because the buffer lives in libjpeg's permanent pool and goes away with
// jpeg_destroy_decompress.
void TermSource(j_decompress_ptr) {}

int InitGlue(JpegGlue* g);

}  // namespace

// Any depth above 8 returns the default plan unchanged: quantize false and 24 bits per pixel. At 8
// bits or below, the bitmap has 8 bits per pixel.
JpegOutputPlan ChooseJpegOutput(int displayBits, bool greyFile) {
  JpegOutputPlan p;
  if (displayBits > 8)
    return p;
  p.quantize = true;
  p.dither = greyFile ? kJpegDitherFloydSteinberg : kJpegDitherOrdered;
  p.bitsPerPixel = 8;
  if (displayBits == 8) {
    p.desiredColours = greyFile ? 240 : 256;
  } else if (displayBits < 4) {
    p.greyOutput = true;
    p.desiredColours = 2;
  } else {
    p.desiredColours = 16;
    p.fixedSixteen = true;
  }
  return p;
}

// calloc zeroes the block, so created is false and the source and progress hooks are null until
// InitGlue fills them. The error manager is installed before creation because creation itself can
// fail through error_exit.
JpegGlue* JpegGlueCreate(JpegReadFn read, JpegMessageFn message, void* context) {
  auto* g = static_cast<JpegGlue*>(std::calloc(1, sizeof(JpegGlue)));
  if (!g)
    return nullptr;
  g->read = read;
  g->message = message;
  g->context = context;
  g->cinfo.err = jpeg_std_error(&g->err);
  g->err.error_exit = ErrorExit;
  g->err.output_message = OutputMessage;
  g->cinfo.client_data = g;
  // A 0 means libjpeg failed while creating the object or allocating its buffer; the block is then
  // freed and null is returned.
  if (!InitGlue(g)) {
    std::free(g);
    return nullptr;
  }
  return g;
}

namespace {

int InitGlue(JpegGlue* g) {
  // Returns 0 when creation or the buffer allocation exits through ErrorExit.
  if (setjmp(g->jump))
    return 0;
  jpeg_create_decompress(&g->cinfo);
  g->created = true;
  // Whole-image buffers (progressive files) beyond this fail instead of
  // growing without bound.
  g->cinfo.mem->max_memory_to_use = kMaxWorkMemory;
  // Taken from the permanent pool so it survives jpeg_abort_decompress between images and is freed
  // by jpeg_destroy_decompress.
  g->buffer = static_cast<JOCTET*>((*g->cinfo.mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(&g->cinfo), JPOOL_PERMANENT, kSourceBuffer));
  g->src.init_source = InitSource;
  g->src.fill_input_buffer = FillInputBuffer;
  g->src.skip_input_data = SkipInputData;
  g->src.resync_to_restart = jpeg_resync_to_restart;
  g->src.term_source = TermSource;
  g->src.bytes_in_buffer = 0;
  g->src.next_input_byte = nullptr;
  g->cinfo.src = &g->src;
  g->progress.progress_monitor = ProgressMonitor;
  g->cinfo.progress = &g->progress;
  return 1;
}

}  // namespace

void JpegGlueDestroy(JpegGlue* g) {
  if (!g)
    return;
  // Only an object that jpeg_create_decompress finished is handed to jpeg_destroy_decompress.
  if (g->created)
    jpeg_destroy_decompress(&g->cinfo);
  std::free(g);
}

int JpegGlueReadHeader(JpegGlue* g, int* width, int* height, int* greyFile) {
  if (setjmp(g->jump))
    return 0;
  // Resets any earlier decode so the same object can read a new file. The buffer counters are
  // cleared as well, so the first bytes come fresh from the read callback.
  jpeg_abort_decompress(&g->cinfo);
  g->src.bytes_in_buffer = 0;
  g->src.next_input_byte = nullptr;
  // TRUE makes a file that holds only tables, with no image, a fatal error rather than a return
  // code.
  jpeg_read_header(&g->cinfo, TRUE);
  *width = static_cast<int>(g->cinfo.image_width);
  *height = static_cast<int>(g->cinfo.image_height);
  *greyFile = g->cinfo.jpeg_color_space == JCS_GRAYSCALE;
  return 1;
}

// Must follow a successful ReadHeader; the settings below only take effect in
// jpeg_start_decompress.
int JpegGlueStart(JpegGlue* g, const JpegOutputPlan* plan, const uint8_t (*fixedMap)[3],
                  int* outWidth, int* outHeight, int* colours, int* rowsPerCall) {
  if (setjmp(g->jump))
    return 0;
  jpeg_decompress_struct* c = &g->cinfo;
  c->two_pass_quantize = FALSE;
  c->do_fancy_upsampling = FALSE;
  if (plan->quantize) {
    c->out_color_space = plan->greyOutput ? JCS_GRAYSCALE : JCS_RGB;
    c->quantize_colors = TRUE;
    c->dither_mode = plan->dither == kJpegDitherFloydSteinberg ? JDITHER_FS
                     : plan->dither == kJpegDitherOrdered      ? JDITHER_ORDERED
                                                               : JDITHER_NONE;
    c->desired_number_of_colors = plan->desiredColours;
    // A supplied map replaces libjpeg's own palette choice. libjpeg keeps the map as one row per
    // component, so the triples are transposed: fixedMap[3] = {r, g, b} becomes map[0][3] = r,
    // map[1][3] = g, map[2][3] = b. The image pool frees it when this decode ends.
    if (plan->fixedSixteen && fixedMap) {
      JSAMPARRAY map =
          (*c->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(c), JPOOL_IMAGE, 16, 3);
      for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k)
          map[k][i] = fixedMap[i][k];
      c->colormap = map;
      c->actual_number_of_colors = 16;
    }
  } else {
    // A 24-bit bitmap row is blue first.
    c->out_color_space = JCS_EXT_BGR;
    c->quantize_colors = FALSE;
  }
  // The output size and actual_number_of_colors are only final after this call. rec_outbuf_height
  // is the number of rows libjpeg prefers per read, and a value of 1 is reported if it gives none.
  jpeg_start_decompress(c);
  *outWidth = static_cast<int>(c->output_width);
  *outHeight = static_cast<int>(c->output_height);
  *colours = c->quantize_colors ? c->actual_number_of_colors : 0;
  *rowsPerCall = c->rec_outbuf_height > 0 ? c->rec_outbuf_height : 1;
  return 1;
}

// No range check is made on component or index.
uint8_t JpegGlueMapValue(const JpegGlue* g, int component, int index) {
  return g->cinfo.colormap[component][index];
}

// got can be less than maxRows. JpegGlueOutputScanline reports how many rows have been read in
// total.
int JpegGlueReadRows(JpegGlue* g, uint8_t** rows, int maxRows, int* got) {
  if (setjmp(g->jump))
    return 0;
  *got = static_cast<int>(jpeg_read_scanlines(&g->cinfo, rows, static_cast<JDIMENSION>(maxRows)));
  return 1;
}

int JpegGlueOutputScanline(const JpegGlue* g) {
  return static_cast<int>(g->cinfo.output_scanline);
}

int JpegGlueFinish(JpegGlue* g) {
  if (setjmp(g->jump))
    return 0;
  // Reads the rest of the input up to the end marker; it fails with 0 if called before all
  // scanlines have been read.
  jpeg_finish_decompress(&g->cinfo);
  return 1;
}

void JpegGlueAbort(JpegGlue* g) {
  // Releases the image pool but keeps the permanent input buffer, so ReadHeader can start over on
  // the same object.
  jpeg_abort_decompress(&g->cinfo);
}

}  // namespace nivra
