/*
 * Opens and decodes the one picture of an image window, holding the stream, the decoder, the
 * bitmap block, the palette and the cancel counter that the stream and decoder poll. Load clears
 * the picture, opens the stream, picks a decoder type from the stream's MIME type within the
 * rules' table and reads the header into the block. Decode then fills the block and drops decoder
 * and stream, or keeps both for a video. A WorkScope raises working_ around each step that may
 * pump input, so that InWork makes a nested Load or Decode refuse and makes requests wait for
 * RunDeferred.
 */
#include "images/image_loader.h"

#include <utility>

#include "platform/url_transport.h"

namespace nivra {

// Editor rules: an empty name opens nothing, and both a failed load and a clear leave a 300 x 0
// picture.
TLoaderRules TLoaderRules::Editor() {
  TLoaderRules r;
  r.decoders = TDecoderTable::kEditor;
  r.openErrorText = kEditorOpenErrorText;
  r.emptyNameOpens = false;
  r.failedWidth = kEmptyImageWidth;
  r.clearKeepsSize = false;
  return r;
}

// Annotator rules: an empty name is handed to the stream, a failed load leaves 0 x 0, and a clear
// keeps the last size.
TLoaderRules TLoaderRules::Annotator() {
  TLoaderRules r;
  r.decoders = TDecoderTable::kAnnotator;
  r.openErrorText = kAnnotatorOpenErrorText;
  r.emptyNameOpens = true;
  r.failedWidth = 0;
  r.clearKeepsSize = true;
  return r;
}

TImageLoader::TImageLoader(TImageHost& host, TImageLayout& layout, TLoaderRules rules, Owner* owner)
    : host_(host), layout_(layout), rules_(std::move(rules)), owner_(owner) {
  dib_.Clear();
}

TImageLoader::~TImageLoader() {
  // The decoder may refer to the stream: it goes first.
  decoder_.reset();
  stream_.Close();
}

// Going through the owner lets the window remove what it shows as well; with no owner only the
// loader's own state is reset.
void TImageLoader::Clear() {
  if (owner_)
    owner_->ClearImage();
  else
    ClearPicture();
}

// Palette and decoder are left alone here; LoadFailed and Decode drop them themselves before
// clearing.
void TImageLoader::ClearPicture() {
  imageValid_ = false;
  layout_.placed = false;
  dib_.Clear();
  name_.clear();
  decoderType_ = kDecoderUnknown;
  imageShown_ = false;
  if (!rules_.clearKeepsSize)
    layout_.SetEmptyImage(kEmptyImageWidth, 0);
}

void TImageLoader::LoadFailed() {
  decoder_.reset();
  palette_.reset();
  dib_.Clear();
}

bool TImageLoader::Load(const char* name) {
  // A Load reached from the pump during a load or decode returns here with nothing changed, so the
  // running work keeps its block and decoder.
  if (loading_ || InWork())
    return false;
  loading_ = true;
  loaded_ = false;
  decoderType_ = kDecoderUnknown;
  name_.clear();
  Clear();
  decoder_.reset();
  // A counter left set by an earlier abort would otherwise cancel this load at once.
  cancel_ = 0;
  // No return follows before the matching SetBusy(false), so busy on and off stay paired on every
  // path.
  host_.SetBusy(true);

  // For example, a null name never opens; "" opens nothing under the Editor rules but reaches the
  // stream, and fails there, under the Annotator rules.
  const bool opens = name != nullptr && (rules_.emptyNameOpens || *name != '\0');
  if (opens) {
    WorkScope work(working_);
    // A negative stream state after Open counts as a failed open too.
    const bool open =
        stream_.Open(name, &cancel_, &host_, false, false, true) && stream_.State() >= 0;
    if (!open) {
      // A cancelled open is no error: the counter was set by AbortDecoding during the stream's
      // wait.
      if (cancel_ == 0) {
        std::string text = rules_.openErrorText + ": " + MaskUrlPassword(name);
        if (!stream_.FailureReason().empty())
          text += "\n\n" + stream_.FailureReason();
        host_.ShowMessage(text, kOpenErrorBoxCaption, MessageIcon::kError);
      }
    } else if (cancel_ == 0) {
      name_ = stream_.Name();
      decoderType_ = DecoderTypeOf(stream_.MimeType(), rules_.decoders);
      palette_.reset();
      decoder_ = MakeDecoderOfType(decoderType_, stream_.MimeType(), host_, &cancel_);
      // Open reads the header into dib_ and may fill palette_; only then is the size known for the
      // layout.
      if (decoder_->Open(stream_, palette_, dib_)) {
        layout_.SetImageSize(dib_.width, dib_.height);
        loaded_ = true;
      } else {
        LoadFailed();
      }
    }
  }
  if (!loaded_) {
    // Whatever failed, the picture is gone: the annotation editor, whose
    // clearing keeps the size, must not keep the last picture's either.
    layout_.SetEmptyImage(rules_.failedWidth, 0);
    if (stream_.State() != TInBuffer::kClosed)
      stream_.Close();
  }
  host_.SetBusy(false);
  loading_ = false;
  return loaded_;
}

// Only both a ready decoder and a made frame keep the load; a false loaded_ stays false whatever
// frameMade says.
bool TImageLoader::FinishLoad(bool frameMade) {
  loaded_ = loaded_ && frameMade;
  if (!loaded_) {
    name_.clear();
    if (stream_.State() != TInBuffer::kClosed)
      stream_.Close();
  }
  return loaded_;
}

bool TImageLoader::Decode() {
  // Refused while any work is on the stack, as for Load.
  if (InWork())
    return false;
  // Set even when the decode then fails; a failure's Clear resets it through the owner's
  // ClearPicture.
  imageShown_ = true;
  cancel_ = 0;
  bool result = false;
  if (decoder_) {
    host_.SetBusy(true);
    {
      WorkScope work(working_);
      decoding_ = true;
      result = decoder_->ExecDecode(palette_, dib_);
      decoding_ = false;
    }
    host_.SetBusy(false);
    if (decoderType_ == kDecoderVideo) {
      // The video goes on playing: its decoder and stream stay.
      imageValid_ = false;
    } else {
      // The decoder goes before Clear so a failed still picture leaves no decoder behind.
      imageValid_ = result;
      decoder_.reset();
    }
    if (!result)
      Clear();
  }
  // With a kept video decoder the stream stays open, even after a failed decode; without any
  // decoder an open stream is still closed.
  if (stream_.State() != TInBuffer::kClosed && !(decoder_ && decoderType_ == kDecoderVideo))
    stream_.Close();
  return result;
}

TVidDecoder* TImageLoader::Video() const {
  if (decoderType_ != kDecoderVideo)
    return nullptr;
  // Null when the decoder of video type is not a TVidDecoder.
  return dynamic_cast<TVidDecoder*>(decoder_.get());
}

bool TImageLoader::GrabVideoFrame() {
  TVidDecoder* video = Video();
  if (!video)
    return false;
  imageValid_ = video->GrabFrame(dib_, palette_, TVidDecoder::kEndPosition);
  return imageValid_;
}

// After a successful Load the stream stays open, so the loader is busy until Decode closes it.
bool TImageLoader::IsBusy() const {
  // A stream being opened is not open yet, but it is being read.
  if (InWork())
    return true;
  if (const TVidDecoder* video = Video())
    return !video->IsStopped();
  return stream_.State() != TInBuffer::kClosed;
}

bool TImageLoader::AbortDecoding() {
  // The second call returns false once the counter is set: CanClose is false the first time and
  // true the next.
  if (!IsBusy() || cancel_ != 0)
    return false;
  // A video that plays stops now. One that is being opened sees the counter
  // in its wait and is left to close itself.
  if (TVidDecoder* video = Video(); video && !InWork()) {
    video->CloseVideo();
    if (stream_.State() != TInBuffer::kClosed)
      stream_.Close();
  }
  cancel_ = 1;
  return true;
}

// There is a single slot, so a later deferred request replaces an earlier one.
bool TImageLoader::RunOrDefer(std::function<void()> request) {
  if (!InWork()) {
    request();
    return true;
  }
  cancel_ = 1;
  deferred_ = std::move(request);
  return false;
}

bool TImageLoader::DeferClose() {
  if (!InWork())
    return false;
  cancel_ = 1;
  closePending_ = true;
  return true;
}

void TImageLoader::RunDeferred(const std::function<void()>& close) {
  if (InWork())
    return;
  // Both slots are emptied before anything runs, so a request that calls back into the loader
  // starts from empty slots; a moved-from std::function is not guaranteed empty, hence the
  // explicit reset.
  std::function<void()> request = std::move(deferred_);
  deferred_ = nullptr;
  const bool closing = closePending_;
  closePending_ = false;
  if (request)
    request();
  if (closing && close)
    close();
}

// Checks go from most to least specific: after Load loaded_ and decoder_ give kOpened; after a
// still decode decoder_ is gone and imageValid_ gives kShown; a video with imageValid_ false is
// still playing, and after GrabVideoFrame succeeds it has ended.
TImageState TImageLoader::State() const {
  if (decoding_)
    return TImageState::kDecoding;
  if (decoder_ && decoderType_ == kDecoderVideo)
    return imageValid_ ? TImageState::kVideoEnded : TImageState::kPlayingVideo;
  if (imageValid_)
    return imageShown_ ? TImageState::kShown : TImageState::kHidden;
  if (loaded_ && decoder_)
    return TImageState::kOpened;
  return TImageState::kEmpty;
}

}  // namespace nivra
