// The geometry of an image window, without a window: how its frame is sized
// to the picture within the work area, how the picture is laid out (actual
// size with scroll bars, or scaled to the client area, with the frame
// following the picture or fixed by the user), and how image units
// (thousandths of the picture's width and height) map to client pixels.
//
// The window reaches the layout through TLayoutFrame, a small view of its
// frame (client size, frame rectangle, decoration, work area, menu rows,
// scroll bars), so tests drive every rule with a fake frame.
#pragma once

#include <cstdint>

namespace nivra {

// A position given to the window's constructor that asks for the frame to be
// centred on the work area on that axis when it is first shown.
inline constexpr int32_t kCentreOnWorkArea = static_cast<int32_t>(0x80000001u);

struct TLayoutPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TLayoutPoint&) const = default;
};

struct TLayoutSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TLayoutSize&) const = default;
};

struct TLayoutRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TLayoutRect&) const = default;
};

// Truncation toward zero of |v| into 32 bits: NaN gives 0, values beyond
// the range give its ends. Every conversion of a computed pixel or unit
// value goes through this, so no undefined conversion can happen.
int32_t TruncToInt32(double v);
// |v| rounded to the nearest integer, halves upward (also below 0, where
// truncating v + 0.5 would be one off), clamped as TruncToInt32 does.
int32_t RoundToInt32(double v);
// |v| + 0.5 truncated as TruncToInt32 does: halves upward above 0 (one off
// below it), the rounding of the overlays' place and size computations.
int32_t TruncHalfUpToInt32(double v);
// |v| clamped to 0..65535, for values the window keeps in 16-bit fields.
uint16_t ClampToUint16(int64_t v);

// Rows that a menu bar takes when |menuArea| pixels lie between the frame's
// caption and its client area; wrapped rows overlap by one pixel. Never
// below 1; |menuHeight| is the height of one row.
int MenuRowsFromHeight(int32_t menuArea, int32_t menuHeight);

// The height added by menu rows: 0 when |rows| <= 0 or |base| < 0; for
// |base| >= 1 the height of the rows beyond |base| ((menuHeight - 1) per
// row); for |base| 0 the full height of a bar of |rows| rows.
int32_t GetExtraMenuHeight(int rows, int base, int32_t menuHeight);

// The page by which Page Up and Page Down scroll a client side of |side|
// pixels: a quarter of it, at least 1.
inline int32_t KeyPageSize(int32_t side) {
  return side / 4 > 0 ? side / 4 : 1;
}

// What the layout reads and changes of a window and its outer frame.
// Coordinates are screen pixels; the client area is that of the window that
// shows the picture, without the scroll bars shown at the moment.
class TLayoutFrame {
 public:
  virtual ~TLayoutFrame() = default;

  virtual TLayoutSize ClientSize() const = 0;
  virtual TLayoutRect FrameRect() const = 0;
  // The frame size that a client area of |width| x |height| (without scroll
  // bars) needs, with one menu row when |withMenu| is set.
  virtual TLayoutSize FrameSizeFor(int32_t width, int32_t height, bool withMenu) const = 0;
  virtual TLayoutRect WorkArea() const = 0;
  virtual bool HasMenu() const = 0;
  // Rows the menu bar takes now; 0 without a menu bar.
  virtual int MenuRowCount() const = 0;
  // Height of one menu row.
  virtual int32_t MenuHeight() const = 0;
  // The room a shown vertical (horizontal) scroll bar takes from the client
  // area; it may change once a bar is shown (0 for bars that lie over it).
  virtual int32_t VScrollWidth() const = 0;
  virtual int32_t HScrollHeight() const = 0;
  virtual bool IsMaximised() const = 0;
  // Puts the frame into full screen (the whole screen, no menu bar, black
  // around the picture) or back into its normal geometry.
  virtual void ApplyFullScreen(bool fullScreen) = 0;
  // Moves and sizes the outer frame. The frame may refuse or change the
  // request; the layout reads the result back.
  virtual void SetFrameRect(const TLayoutRect& rect) = 0;
  // The scroll ranges: how many pixels the picture overflows the visible
  // client area on each axis (0: that axis has no bar).
  virtual void SetScrollRanges(int32_t rangeX, int32_t rangeY) = 0;
  virtual TLayoutSize ScrollRanges() const = 0;
};

// What a layout run changed, for the window to repaint and move its
// overlays.
struct TLayoutResult {
  bool ran = false;      // the layout ran (not skipped as a nested size event)
  bool changed = false;  // an image offset or the horizontal scale changed
};

// The layout state of one image window and its rules.
class TImageLayout {
 public:
  // Sets the picture's size and the unit factors at the current scales.
  void SetImageSize(int32_t width, int32_t height);
  // The picture's size and unit factors after a failed load: the unit
  // factors are 0 whatever the size.
  void SetEmptyImage(int32_t width, int32_t height);

  // The rectangle of a frame made for the picture (a new window): the frame
  // for the picture without a menu, within the work area, at |position|;
  // a side as large as the work area moves that coordinate to the work
  // area's edge.
  TLayoutRect NewFrameRect(const TLayoutFrame& frame, TLayoutPoint position) const;

  // The geometry part of making or re-making the window's frame: the
  // scroll bars go, the frame enters or leaves full screen, and (not full
  // screen) it is sized to the picture when |fitNow|, or when the fit-frame
  // flag was set and the user has placed nothing, else to the saved
  // placement (only when |fitNow| or the maximised-or-full-screen flag is
  // set, and never while the frame is maximised: it keeps that geometry
  // itself); then the layout runs. The frame-sizing flag is set meanwhile
  // and the fit-frame flag is |fitNow| for the sizing; both are as before
  // afterwards. REQUIRES: the menu bar is already set.
  TLayoutResult CreateFrameLayout(TLayoutFrame& frame, bool fitNow);

  // The layout run on each change of the window's size. |maximised| is set
  // when the size change is a maximise. Skipped while another layout runs,
  // except a nested run during scroll-bar set-up (up to depth 3), and when
  // the client area is 0 x 0 (minimised). The loop is bounded: at most two
  // retries for menu rows that change with the frame's width and one growth
  // step that does not count as a retry, so a frame that refuses every size
  // still ends it.
  TLayoutResult Layout(TLayoutFrame& frame, bool maximised = false);

  // A move of the outer frame by the user (or the system): remembers the
  // placement unless the frame is maximised or full screen.
  void FrameMoved(const TLayoutFrame& frame, bool iconic);

  // The frame's position that centres it on the work area on the axes
  // asked for (the other axis keeps the position attribute).
  TLayoutPoint CentredPosition(const TLayoutFrame& frame, bool horizontally, bool vertically) const;

  // Client point to image units and back, with the picture scrolled by
  // |scroll|. A picture of width (height) 0 or a zero scale gives 0.
  TLayoutPoint ClientToImage(TLayoutPoint client, TLayoutPoint scroll) const;
  TLayoutPoint ImageToClient(TLayoutPoint units, TLayoutPoint scroll) const;

  // The scale of one axis, never below 0.000001.
  double GetScale(bool vertical) const;
  // The drawn size of the picture: trunc(size x scale + 0.4999).
  TLayoutSize DrawnSize() const;

  // Flags and values of the window's geometry (see the window's header).
  bool fullScreen = false;
  bool fitFrame = true;
  bool scaled = false;
  bool maximisedOrFullScreen = false;
  bool frameSizing = false;
  bool frameHidden = false;
  bool scrollSetup = false;
  bool placed = false;
  bool fullScreenApplied = false;
  int32_t layoutDepth = 0;

  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  double hScale = 1.0;
  double vScale = 1.0;
  double unitsX = 0.0;  // client pixels per thousandth of the picture's width
  double unitsY = 0.0;  // client pixels per thousandth of the picture's height
  uint16_t xOffset = 0;
  uint16_t yOffset = 0;

  // The frame's last rectangle in the normal state, and its position
  // attribute (the constructor's position until the frame is placed).
  TLayoutRect savedPlacement;
  TLayoutPoint position;

 private:
  void UpdateUnitFactors();
  void SizeFrame(TLayoutFrame& frame, bool fitNow, bool rememberedFit);
  // Sizes the frame to the picture at the saved placement, within the work
  // area, with a second step for a menu bar that wraps.
  void SizeFrameToImage(TLayoutFrame& frame, const TLayoutRect& work);
  // The scale that fits the picture into |client|, at most 1.0; false
  // without a picture width.
  bool FitScale(TLayoutSize client, double& scale) const;
  void ComputeOffsets(const TLayoutFrame& frame);
};

}  // namespace nivra
