// What the data stream and the decoders need of the window that shows the
// image: letting its input through while they wait, message boxes, the wait
// cursor, the display's depth and progressive drawing. The image window
// implements it; tests and tools use a recording host.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "images/palette.h"

namespace nivra {

struct ImageDib;

enum class MessageIcon { kError, kWarning, kQuestion, kInformation };

class TImageHost {
 public:
  virtual ~TImageHost() = default;

  // Lets the window's waiting input through (its commands and clicks, and
  // every other message but painting). Returns true when the program is
  // quitting; the caller then stops what it waits for.
  virtual bool PumpMessages() = 0;

  // Shows a modal message box.
  virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

  // Asks a Yes/No question; true for Yes.
  virtual bool AskYesNo(std::string_view text, std::string_view caption) = 0;

  // Shows or hides the wait cursor.
  virtual void SetBusy(bool busy) = 0;

  // The display the image is drawn on.
  virtual const TDisplayInfo& Display() const = 0;

  // True when the window draws the image scaled (decoders then report rows
  // in larger strips, since stretching each row alone is costly).
  virtual bool DrawsScaled() const { return false; }

  // Stored rows [firstRow, firstRow + rowCount) of |dib| (0 = bottom row)
  // have been decoded and may be drawn now.
  virtual void StripDecoded(const ImageDib& dib, const TPalette* palette, int32_t firstRow,
                            int32_t rowCount) = 0;

  // The newest frame of the video that plays: |height| rows of |width| * 3
  // bytes (red, green, blue), top row first, valid for the call only. The
  // window draws it where the picture goes (at the image offset, scale and
  // scroll position) until the next one; the same frame comes again when
  // the video must be placed anew. Null |rgb|: the video has no frame to
  // show any more. Hosts without video ignore it.
  virtual void VideoFrame(const uint8_t* /*rgb*/, int32_t /*width*/, int32_t /*height*/) {}
};

// A host without a window: no input, answers No, records the messages it was
// asked to show. Used by tools and tests; the depth is a parameter.
class TRecordingHost : public TImageHost {
 public:
  explicit TRecordingHost(int displayBits = 24, int staticColours = 20)
      : display_(MakeDisplayInfo(displayBits, staticColours)) {}

  bool PumpMessages() override {
    ++pumps;
    return quitAfterPumps >= 0 && pumps > quitAfterPumps;
  }
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon) override {
    messages += std::string(caption) + ": " + std::string(text) + "\n";
    ++messageCount;
  }
  bool AskYesNo(std::string_view text, std::string_view caption) override {
    questions += std::string(caption) + ": " + std::string(text) + "\n";
    return answerYes;
  }
  void SetBusy(bool busy) override { busy ? ++busyOn : ++busyOff; }
  const TDisplayInfo& Display() const override { return display_; }
  void StripDecoded(const ImageDib&, const TPalette*, int32_t firstRow, int32_t rowCount) override {
    ++strips;
    if (firstRow < lowestRow)
      lowestRow = firstRow;
    rowsDrawn += rowCount;
  }

  std::string messages;
  std::string questions;
  int messageCount = 0;
  bool answerYes = false;
  int pumps = 0;
  int quitAfterPumps = -1;  // -1: never quit
  int busyOn = 0;
  int busyOff = 0;
  int strips = 0;
  int64_t rowsDrawn = 0;
  int32_t lowestRow = INT32_MAX;

 private:
  TDisplayInfo display_;
};

}  // namespace nivra
