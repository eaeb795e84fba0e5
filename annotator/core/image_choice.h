// What follows the choice of an image or sound file for a figure: a file
// that lies on the data set's image path is stored by its name alone; a
// file elsewhere, or one whose name the image path finds in another place,
// is stored with its full path only when the user confirms it.
#pragma once

#include <optional>
#include <string>

#include "annotator/core/file_chooser.h"

namespace kelvarn {

class FileInfoBlock;
class TImageOpener;

// The texts of the two questions.
inline constexpr const char* kNotOnImagePathText =
    "You have specified a file which does not lie on the current IMAGEPATH. ";
inline constexpr const char* kSameNameOnImagePathText =
    "You have specified a file with the same name as another file on the current IMAGEPATH. ";
inline constexpr const char* kImagePathQuestionTail =
    "You may still use this file, but its name will be saved as a full path specification "
    "(i.e., the directory name will be included) rather than just the file's title.\r\n\r\n"
    "Do you really want to use this file?";
inline constexpr const char* kNotOnImagePathCaption = "Not on IMAGEPATH";
inline constexpr const char* kDuplicateNameCaption = "Duplicate name on IMAGEPATH";

struct TImageNameCheck {
  enum Outcome {
    kOnImagePath,  // found at the chosen file itself: store the name alone
    kDuplicate,    // the image path finds that name in another place
    kNotOnPath,    // the image path does not find that name
  } outcome = kNotOnPath;
  // What is stored: the name as on disk for kOnImagePath, else the full path.
  std::string name;
};

// Looks up the last part of |chosenPath| (a full path) on |dataSet|'s image
// path, relative entries taken against |baseFolder|. The file found counts
// as the chosen one when both name the same file on disk.
TImageNameCheck CheckImageName(const std::string& chosenPath, const FileInfoBlock& dataSet,
                               const std::string& baseFolder, TImageOpener& opener);

// The name to store after |check|: the name alone, or the full path when the
// user answers Yes to the question ("Duplicate name on IMAGEPATH" or "Not on
// IMAGEPATH", Yes and No, question icon, owned by |owner|) asked through the
// program's prompt; nothing after No.
std::optional<std::string> ConfirmImageName(const TImageNameCheck& check, void* owner = nullptr);

// Where the image dialogs open and the filter they show, kept between them.
struct TImageDialogPlace {
  std::string folder;
  int filterIndex = 1;
};

// Chooses an image file for a figure: the open dialog "Open Image to Insert"
// with the image filters, opening in |place| (which takes the folder of
// the chosen file and the filter in force), then CheckImageName and
// ConfirmImageName; after No the dialog is shown again. Returns the name to
// store, or nothing when the dialog was cancelled.
std::optional<std::string> ChooseImageFile(TFileChooser& chooser, TImageDialogPlace& place,
                                           const FileInfoBlock& dataSet,
                                           const std::string& baseFolder, TImageOpener& opener,
                                           void* owner = nullptr);

}  // namespace kelvarn
