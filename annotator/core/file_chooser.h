// The file dialogs of the annotation editor as an interface, so that the
// commands that choose image, sound and directives files run in tests
// without the toolkit's chooser. The window layer implements it over the
// centred file dialogs (file_chooser_wx.h); TScriptedFileChooser answers
// from a script.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarn {

struct TFileChooserRequest {
  bool save = false;  // a save dialog, else an open dialog
  std::string title;
  std::string folder;     // where the dialog opens ("": the data set's folder is not known)
  std::string name;       // the name proposed
  std::string filter;     // "Label|patterns|Label|patterns", patterns separated by ';'
  int filterIndex = 1;    // the filter in force, 1 for the first
  bool mustExist = true;  // open dialogs: only existing files are accepted
};

struct TFileChooserResult {
  std::string path;     // the chosen file's full path
  int filterIndex = 1;  // the filter in force when it was chosen
};

class TFileChooser {
 public:
  virtual ~TFileChooser() = default;
  // Shows the dialog of |request|; the chosen file, or nothing when the
  // user cancelled. A save dialog does not ask before replacing a file:
  // the caller decides what happens to an existing one.
  virtual std::optional<TFileChooserResult> Choose(const TFileChooserRequest& request) = 0;
};

// The filters of the image, sound and directives file dialogs.
inline constexpr const char* kImageFileFilter =
    "Image files (*.GIF;*.JPG;*.BMP;*.AVI)|*.GIF;*.JPG;*.BMP;*.AVI|GIF images (*.GIF)|*.GIF|"
    "JPEG images (*.JPG)|*.JPG|Windows bitmaps (*.BMP)|*.BMP|Video for Windows (*.AVI)|*.AVI|"
    "All files (*.*)|*.*";
inline constexpr const char* kSoundFileFilter =
    "Sound files (*.WAV;*.MID)|*.WAV;*.MID|WAV files (*.WAV)|*.WAV|MIDI files (*.MID)|*.MID|"
    "All files (*.*)|*.*";
inline constexpr const char* kDirectivesFileFilter = "All files (*.*)|*.*";

// |filter| as the dialogs here show it: a pattern "*.*" (every name on the
// system the filters were written for) becomes "*", which also matches
// names without an extension.
std::string ChooserFilter(std::string_view filter);

// Answers the dialogs from a script and records every request.
class TScriptedFileChooser : public TFileChooser {
 public:
  // Queues the choice of |path| (with |filterIndex|; 0 keeps the request's).
  void Answer(std::string path, int filterIndex = 0);
  // Queues a cancelled dialog.
  void Cancel();

  std::optional<TFileChooserResult> Choose(const TFileChooserRequest& request) override;

  const std::vector<TFileChooserRequest>& Requests() const { return requests_; }
  // Dialogs shown with no answer left in the script (answered as cancelled).
  int Unexpected() const { return unexpected_; }
  size_t Pending() const { return script_.size(); }

 private:
  std::deque<std::optional<TFileChooserResult>> script_;
  std::vector<TFileChooserRequest> requests_;
  int unexpected_ = 0;
};

}  // namespace kelvarn
