// Opening and decoding the one picture of an image window, without the
// window: the data stream, the decoder chosen by the stream's MIME type, the
// bitmap block (ImageDib), the palette and the cancel counter that the stream
// and the decoder poll.
//
// Loading and decoding run on the user-interface thread and let the window's
// input through while they wait (TImageHost::PumpMessages), so a handler of
// the window can run in the middle of them. Such a handler must not free
// what the running work uses: while the work runs (InWork), a request that
// would clear the picture, load another one or close the window is kept
// (RunOrDefer, DeferClose) and the work is cancelled; the window carries the
// kept requests out once the work has returned (RunDeferred).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "images/decoder_table.h"
#include "images/image_decoder.h"
#include "images/image_dib.h"
#include "images/image_host.h"
#include "images/image_layout.h"
#include "images/in_buffer.h"
#include "images/palette.h"
#include "images/video_decoder.h"

namespace nivra {

// Where the two programs' windows differ in loading.
struct TLoaderRules {
  TDecoderTable decoders = TDecoderTable::kEditor;
  // The "Open Error" box's text, followed by ": " and the name.
  std::string openErrorText;
  // Whether an empty name is handed to the stream (the annotation editor)
  // or opens nothing, as a null name does (the editor).
  bool emptyNameOpens = false;
  // The picture's width after a failed load (its height is 0).
  int32_t failedWidth = 300;
  // Whether ClearPicture keeps the picture's size (else 300 x 0).
  bool clearKeepsSize = false;

  static TLoaderRules Editor();
  static TLoaderRules Annotator();
};

inline constexpr const char* kEditorOpenErrorText =
    "The image file could not be opened. Please check to see if the file name and image path "
    "are correct";
inline constexpr const char* kAnnotatorOpenErrorText = "Can't open file";
inline constexpr const char* kOpenErrorBoxCaption = "Open Error";
// The width of an empty editor window's picture.
inline constexpr int32_t kEmptyImageWidth = 300;

// The states of a window's picture.
enum class TImageState {
  kEmpty,         // nothing loaded (construction, ClearImage, a failed load)
  kOpened,        // loaded: decoder made, size known, stream open
  kDecoding,      // Decode is running
  kShown,         // a still picture decoded and shown
  kHidden,        // a decoded picture, hidden (HideOverlays)
  kPlayingVideo,  // a video decoder plays; no picture yet
  kVideoEnded,    // the video's last frame is the picture
};

class TImageLoader {
 public:
  // What the loader asks of its window besides the host's services.
  class Owner {
   public:
    virtual ~Owner() = default;
    // Forgets the picture: the window's ClearImage, which calls ClearPicture
    // and removes what the window shows of the picture.
    virtual void ClearImage() = 0;
  };

  // |host| lets input through, shows boxes and the wait cursor, and draws
  // decoded rows; |layout| receives the picture's size. Without an |owner|
  // the loader clears with ClearPicture alone.
  TImageLoader(TImageHost& host, TImageLayout& layout, TLoaderRules rules, Owner* owner = nullptr);
  ~TImageLoader();
  TImageLoader(const TImageLoader&) = delete;
  TImageLoader& operator=(const TImageLoader&) = delete;

  // Opens |name| (a file or a URL) and prepares its decoder. Refused (false,
  // nothing changed) while a load runs. Clears the picture first. A null
  // name, and for the editor an empty one, opens nothing and shows no box.
  // A name that cannot be opened shows the "Open Error" box with the name
  // (a URL's password masked), unless the user cancelled. A decoder that
  // cannot read the stream's header shows its own box. On failure the
  // picture is empty (the rules' failed width x 0, unit factors 0, a fresh
  // block, no palette). Returns whether a decoder is ready.
  bool Load(const char* name);
  // The end of the editor's load, after the frame was made: a load whose
  // frame could not be made counts as failed; a failed load forgets the
  // name and closes the stream. Returns the loaded flag.
  bool FinishLoad(bool frameMade);

  // Decodes the opened picture into the block, drawing rows through the
  // host as they come. A video decoder stays (it goes on playing) and the
  // stream with it; any other decoder is deleted and the stream closed.
  // A failed or cancelled decode clears the picture (through the owner).
  // Returns whether a picture (or a playing video) results.
  bool Decode();

  // Forgets the picture: no valid image, not placed, a fresh block, no
  // name, decoder type 0, hidden, and for the editor a size of 300 x 0. The
  // palette and the decoder stay.
  void ClearPicture();
  // The flag part of hiding: the picture may not be painted.
  void HideOverlays() { imageShown_ = false; }

  // A video plays or an image is still being read (a load or decode runs,
  // or its stream is open). A video decoder counts as busy while its video
  // plays (not once it has ended or was closed).
  bool IsBusy() const;
  // Stops a running read or decode: sets the cancel counter; a playing
  // video is closed with its stream. Returns false when nothing runs or the
  // counter was already set.
  bool AbortDecoding();
  // False (refusing once) when something was running and has now been
  // told to stop.
  bool CanClose() { return !AbortDecoding(); }

  // True while a load or a decode is on the stack (it may be pumping).
  bool InWork() const { return working_ > 0; }
  // Runs |request| now, or, while work runs, cancels the work and keeps the
  // request to run after it (a later request replaces a kept one). Returns
  // true when it ran now.
  bool RunOrDefer(std::function<void()> request);
  // While work runs: cancels it, keeps a close request and returns true.
  // Otherwise returns false (the caller closes now).
  bool DeferClose();
  bool HasDeferred() const { return deferred_ != nullptr || closePending_; }
  // Runs the kept request, then |close| when a close was kept. Does nothing
  // while work runs. REQUIRES: called from outside the work, never from
  // the pump.
  void RunDeferred(const std::function<void()>& close);

  const ImageDib& Dib() const { return dib_; }
  const TPalette* Palette() const { return palette_.get(); }
  int DecoderType() const { return decoderType_; }
  TImageDecoder* Decoder() { return decoder_.get(); }
  // The video decoder of the open video, or null.
  TVidDecoder* Video() const;
  // The video's last frame becomes the picture (its end): the image-valid
  // flag takes whether a frame was copied. False without a video.
  bool GrabVideoFrame();
  TInBuffer& Stream() { return stream_; }
  // The name of the open picture as the stream resolved it (the full path
  // of a local file, or the URL); empty without one.
  const std::string& ImageName() const { return name_; }
  int32_t& CancelCounter() { return cancel_; }
  bool Loading() const { return loading_; }
  bool Loaded() const { return loaded_; }
  bool ImageValid() const { return imageValid_; }
  void SetImageValid(bool valid) { imageValid_ = valid; }
  bool ImageShown() const { return imageShown_; }
  void SetImageShown(bool shown) { imageShown_ = shown; }
  bool Decoding() const { return decoding_; }
  TImageState State() const;
  const TLoaderRules& Rules() const { return rules_; }

 private:
  void Clear();
  void LoadFailed();

  // Marks work on the stack for the time of one step.
  class WorkScope {
   public:
    explicit WorkScope(int& depth) : depth_(depth) { ++depth_; }
    ~WorkScope() { --depth_; }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

   private:
    int& depth_;
  };

  TImageHost& host_;
  TImageLayout& layout_;
  TLoaderRules rules_;
  Owner* owner_;

  TInBuffer stream_;
  std::unique_ptr<TImageDecoder> decoder_;
  ImageDib dib_;
  std::unique_ptr<TPalette> palette_;
  int32_t cancel_ = 0;
  int decoderType_ = kDecoderUnknown;
  std::string name_;
  bool loading_ = false;
  bool loaded_ = false;
  bool decoding_ = false;
  bool imageValid_ = false;
  bool imageShown_ = false;
  int working_ = 0;
  std::function<void()> deferred_;
  bool closePending_ = false;
};

}  // namespace nivra
