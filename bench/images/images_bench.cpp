// Decoding speed, side by side:
//   - a 4000 x 3000 JPEG through the data stream and TJpegDecoder, against
//     libjpeg-turbo decoding the same file directly (goal: within 1.2 times);
//   - a large GIF through TGifDecoder, against ImageMagick's decode of it
//     (goal: faster);
//   - a 24-bit 4000 x 3000 BMP through TBMPDecoder (goal: at least 1 GB/s).
// Test images are made in the work folder (default /tmp). Prints the best of
// several runs of each.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "images/image_decoder.h"
#include "images/image_host.h"
#include "images/in_buffer.h"

// Declared here so that posix_spawnp in Run hands this process's environment to each spawned
// convert.
extern char** environ;

namespace {

using namespace nivra;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Each timing in Best is the fastest of this many runs.
constexpr int kRuns = 5;

// A picture with detail everywhere, so that the files are realistic in size.
uint8_t Pattern(int x, int y, int c) {
  // The x*y product shifted right adds detail that is not a plain gradient, and v ^ (v >> 5) folds
  // higher bits into the low byte. For example, x=1, y=1, c=0 gives v = 7 + 3 + (1 >> 4) = 10, and
  // 10 ^ 0 = 10.
  const unsigned v = static_cast<unsigned>(x * (7 + c) + y * (3 + 2 * c) + ((x * y) >> (4 + c)));
  return static_cast<uint8_t>(v ^ (v >> 5));
}

bool WriteJpeg(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(kWidth * 3);
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < kWidth; ++x)
      for (int k = 0; k < 3; ++k)
        row[x * 3 + k] = Pattern(x / 4, y / 4, k);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

bool WriteBmp(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  // BMP rows are padded to a multiple of 4 bytes. Here 4000 * 3 = 12000 is already one, so (12000
  // + 3) / 4 * 4 = 12000 and no padding is written.
  const uint32_t stride = (kWidth * 3 + 3) / 4 * 4;
  const uint32_t size = stride * kHeight;
  std::vector<uint8_t> h(54, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      h[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  h[0] = 'B';
  h[1] = 'M';
  // The file size is the 54-byte header plus the pixel data. Offset 10 holds the data offset, 14
  // the 40-byte info header size, and 18 and 22 the width and height. A positive height means rows
  // are stored bottom-up.
  put32(2, 54 + size);
  put32(10, 54);
  put32(14, 40);
  put32(18, kWidth);
  put32(22, kHeight);
  // One plane and 24 bits per pixel. The compression field stays zero, which means uncompressed.
  h[26] = 1;
  h[28] = 24;
  std::fwrite(h.data(), 1, h.size(), f);
  std::vector<uint8_t> row(stride, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth * 3; ++x)
      row[x] = Pattern(x, y, x % 3);
    std::fwrite(row.data(), 1, row.size(), f);
  }
  return std::fclose(f) == 0;
}

// Returns the child's exit status, or -1 when the spawn fails or the child did not exit normally.
// The argv vector is null-terminated, as posix_spawnp requires.
int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the shortest of kRuns timed calls, or -1 as soon as one call fails.
double Best(const std::function<bool()>& fn) {
  double best = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    const auto t0 = Clock::now();
    if (!fn()) {
      std::fprintf(stderr, "run failed\n");
      return -1;
    }
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

bool DecodeOurs(const std::string& path) {
  TRecordingHost host;
  TInBuffer stream;
  if (!stream.Open(path.c_str(), nullptr, &host))
    return false;
  // The decoder is picked from the stream's MIME type, so this one function times the JPEG, GIF
  // and BMP decodes alike.
  auto decoder = MakeDecoder(stream.MimeType(), host, nullptr);
  std::unique_ptr<TPalette> palette;
  ImageDib dib;
  // Because of &&, ExecDecode runs only after a successful Open.
  return decoder->Open(stream, palette, dib) && decoder->ExecDecode(palette, dib);
}

bool DecodeDirect(const std::string& path, bool fancy) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  jpeg_decompress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_stdio_src(&c, f);
  jpeg_read_header(&c, TRUE);
  // BGR byte order, bottom-up rows and a 4-byte-aligned stride give a DIB-like layout for the
  // direct decode.
  c.out_color_space = JCS_EXT_BGR;
  // main times both settings; the false case is the one printed as "same settings".
  c.do_fancy_upsampling = fancy ? TRUE : FALSE;
  jpeg_start_decompress(&c);
  const size_t stride = (c.output_width * 3 + 3) / 4 * 4;
  std::vector<uint8_t> image(stride * c.output_height);
  while (c.output_scanline < c.output_height) {
    // Scanline 0 goes to the last row. For example, with 3000 rows it lands at row 2999.
    JSAMPROW r = image.data() + (c.output_height - 1 - c.output_scanline) * stride;
    jpeg_read_scanlines(&c, &r, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  const std::string jpg = dir + "/nivra_bench_4000x3000.jpg";
  const std::string bmp = dir + "/nivra_bench_4000x3000.bmp";
  const std::string gif = dir + "/nivra_bench_large.gif";
  if (!WriteJpeg(jpg) || !WriteBmp(bmp)) {
    std::fprintf(stderr, "cannot write the test images in %s\n", dir.c_str());
    return 1;
  }
  // ImageMagick makes the GIF (a real LZW encoder), 256 colours.
  const bool haveGif = Run({"convert", jpg, "-resize", "2000x1500!", "-colors", "256", gif}) == 0;

  std::printf("JPEG 4000x3000, best of %d:\n", kRuns);
  const double ours = Best([&] { return DecodeOurs(jpg); });
  const double directPlain = Best([&] { return DecodeDirect(jpg, false); });
  const double directFancy = Best([&] { return DecodeDirect(jpg, true); });
  std::printf("  TJpegDecoder                     %8.1f ms\n", ours * 1e3);
  std::printf("  libjpeg-turbo, same settings     %8.1f ms  (ratio %.2f)\n", directPlain * 1e3,
              ours / directPlain);
  std::printf("  libjpeg-turbo, default upsampling%8.1f ms  (ratio %.2f)\n", directFancy * 1e3,
              ours / directFancy);

  if (haveGif) {
    std::printf("GIF 2000x1500, 256 colours, best of %d:\n", kRuns);
    const double g = Best([&] { return DecodeOurs(gif); });
    // [0] reads only the first frame, and null: discards the result. This timing therefore
    // includes the start-up of the convert process.
    const double im = Best([&] { return Run({"convert", gif + "[0]", "null:"}) == 0; });
    // A generated black image measures convert's start-up alone, which is subtracted from the GIF
    // time below.
    const double imStart = Best([&] { return Run({"convert", "xc:black", "null:"}) == 0; });
    std::printf("  TGifDecoder                      %8.1f ms\n", g * 1e3);
    std::printf("  ImageMagick convert GIF null:    %8.1f ms  (%.1f ms without start-up)\n",
                im * 1e3, (im - imStart) * 1e3);
  } else {
    std::printf("GIF: ImageMagick's convert is missing, skipped\n");
  }

  // The rate uses the raw pixel bytes, 4000 * 3 * 3000 = 36 MB, not the file size.
  std::printf("BMP 4000x3000 24-bit (%.1f MB), best of %d:\n", kWidth * 3.0 * kHeight / 1e6, kRuns);
  const double b = Best([&] { return DecodeOurs(bmp); });
  std::printf("  TBMPDecoder                      %8.1f ms  (%.2f GB/s)\n", b * 1e3,
              kWidth * 3.0 * kHeight / b / 1e9);
  std::remove(jpg.c_str());
  std::remove(bmp.c_str());
  std::remove(gif.c_str());
  return 0;
}
