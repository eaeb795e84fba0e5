// The rules of the images page of the character and item editors, without a
// window: how the subject and notes fields are stored, where a new sound
// goes, which entries the page's context menus hold, and the decisions of
// the image and sound chooser (where its dialog starts and under which name
// a chosen file is stored).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/popup_menu.h"

namespace nivra {

class TResourceOpener;

// Commands of the images page (buttons and context-menu entries).
enum TImagesPageCommand : int {
  kCmImageDisplay = 504,
  kCmImageInsert = 505,
  kCmImageDelete = 506,
  kCmImageAppend = 507,
  kCmImageSubstitute = 508,
  kCmSoundInsert = 515,
  kCmImageSettings = 516,
  kCmSoundPlay = 517,
  kCmSoundDelete = 518,
  kCmSoundAppend = 519,
  kCmSoundSubstitute = 520,
  kCmMenuCancel = 11107,
};

// Window ids of the page's other controls.
enum TImagesPageIds : int {
  kImageListId = 502,
  kSubjectTextId = 510,
  kImageNotesTextId = 512,
  kSoundChoiceId = 514,
};

// The row of the sound choice that stands for "no sound".
inline constexpr const char* kEmptySoundRow = "[empty]";

// ---- The subject and developer's-notes fields --------------------------------

// What leaving a field does with the image's overlay of the field's kind.
enum class TOverlayTextStore {
  kNothing,  // the field is unmodified, or empty with no overlay
  kAdd,      // a new overlay with the text, at the front of the overlays
  kRewrite,  // the overlay's text is replaced
  kDelete,   // the overlay goes (the field was emptied)
};
TOverlayTextStore DecideOverlayTextStore(bool modified, bool hasOverlay, bool textEmpty);

// ---- Sounds --------------------------------------------------------------------
// `soundIds` are the first location ids of the image's sound overlays in
// overlay order: the rows of the sound choice before "[empty]".

// "Inse&rt...": the overlay the new sound follows: the row before `selected`
// (0, the front of the overlays, for the first row or no selection).
uint32_t SoundInsertAfter(const std::vector<uint32_t>& soundIds, int selected);
// "&Append sound...": the last sound (0 when there is none).
uint32_t SoundAppendAfter(const std::vector<uint32_t>& soundIds);
// The sound of `row`; 0 for "[empty]", no row or a row out of range.
uint32_t SoundAt(const std::vector<uint32_t>& soundIds, int row);

// ---- Context menus ---------------------------------------------------------------

// Over the image list: `imageRow` when the row under the pointer is an image;
// "&Change image settings..." is disabled without `settings` (the view kind
// that entry opens is not there).
TMenuEntries ImageListMenu(bool imageRow, bool settings = true);
// Over the sound choice: `soundRow` when the selected row is a sound.
TMenuEntries SoundChoiceMenu(bool soundRow);

// ---- The image and sound chooser ---------------------------------------------------

inline constexpr const char* kImageChooserTitle = "Select Image To Add";
inline constexpr const char* kSoundChooserTitle = "Select Sound To Add";
// The chooser's filters. File names are matched in either case; the MIDI
// entry also takes the usual ".mid" ending.
inline constexpr const char* kImageChooserFilter =
    "Image files (*.GIF;*.JPG;*.BMP;*.AVI)|*.GIF;*.JPG;*.BMP;*.AVI|GIF images (*.GIF)|*.GIF|"
    "JPEG images (*.JPG)|*.JPG|Windows bitmaps (*.BMP)|*.BMP|Video for Windows (*.AVI)|*.AVI|"
    "All files (*.*)|*.*";
inline constexpr const char* kSoundChooserFilter =
    "Sound files (*.WAV;*.MID)|*.WAV;*.MID|WAV files (*.WAV)|*.WAV|"
    "MIDI files (*.MDI)|*.MDI;*.MIDI;*.MID|All files (*.*)|*.*";

inline constexpr const char* kNotSavedText =
    "Please save the dataset to establish a \"home\" directory before attempting to add images.";
inline constexpr const char* kNotSavedCaption = "Data set not saved";
inline constexpr const char* kNotOnPathText =
    "You have specified a file which does not lie on the current IMAGEPATH. ";
inline constexpr const char* kNotOnPathCaption = "Not on IMAGEPATH";
inline constexpr const char* kDuplicateOnPathText =
    "You have specified a file with the same name as another file on the current IMAGEPATH. ";
inline constexpr const char* kDuplicateOnPathCaption = "Duplicate name on IMAGEPATH";
inline constexpr const char* kFullNameQuestion =
    "You may still use this file, but its name will be saved as a full path specification (i.e., "
    "the directory name will be included) rather than just the file's title.\n\nDo you really "
    "want to use this file?";

// What the chooser keeps from one call to the next while the program runs
// (images and sounds alike).
struct TChooserMemory {
  std::string directory;  // of the last local file chosen, separator included
  int filterIndex = 0;    // the filter last used (1-based; 0 before any)
};
TChooserMemory& ChooserMemory();

// The image path as the chooser searches it: "." (the data set's folder)
// when empty.
std::string ChooserImagePath(const std::string& imagePath);

// Where the dialog starts.
struct TChooserStart {
  std::string initialDir;  // the folder shown first
  std::string fileName;    // the name filled in (empty: none)
};
// `name` is the starting file (empty for a new one; a name located on the
// image path or a stored name for a substitution); `dataDir` the data set's
// folder, from which relative names and folders are taken.
//  - a local name: its folder, with its name filled in;
//  - otherwise, before any file was chosen and with an image path other
//    than ".": the first folder of the path that exists, the name (a URL)
//    filled in;
//  - otherwise the folder of the last file chosen (the data set's folder
//    before any).
TChooserStart ChooserStartingPoint(const std::string& name, const TChooserMemory& memory,
                                   const std::string& imagePath, const std::string& dataDir);

// How a chosen file is stored.
enum class TChosenNameKind {
  kBare,          // the image path finds that very file by its title
  kFull,          // no title: the full name is taken
  kAskNotOnPath,  // not found on the image path: asked; Yes takes the full name
  kAskDuplicate,  // another file of that title is found first: asked likewise
};
struct TChosenName {
  TChosenNameKind kind = TChosenNameKind::kFull;
  std::string name;  // the name to store (for the questions: on Yes)
};
// `chosen` is the chosen full path or URL, `title` its last part. A local
// file found on the path counts as the same when it is the same file (same
// device and inode); a URL when the texts are equal. URL prefixes of the
// path are tried through `opener`.
TChosenName DecideChosenName(const std::string& chosen, const std::string& title,
                             const std::string& imagePath, const std::string& dataDir,
                             const TResourceOpener& opener);

// The question text of kAskNotOnPath or kAskDuplicate (empty otherwise).
std::string ChosenNameQuestion(TChosenNameKind kind);
const char* ChosenNameCaption(TChosenNameKind kind);

}  // namespace nivra
