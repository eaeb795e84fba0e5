/*
 * Decides how a chosen image file is stored for a figure. CheckImageName looks up the chosen
 * path's last part on the data set's image path and compares the hit with the chosen file.
 * ConfirmImageName asks the user only when they differ or nothing is found. ChooseImageFile
 * repeats the open dialog through both until a name is accepted or the dialog is cancelled.
 */
#include "annotator/core/image_choice.h"

#include "annotator/core/dataset_files.h"
#include "annotator/core/image_opener.h"
#include "annotator/core/local_path.h"
#include "platform/prompt.h"
#include "util/file_util.h"

namespace kelvarn {

namespace {

// Only '/' separates parts, so a path without one is returned whole.
std::string LastPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TImageNameCheck CheckImageName(const std::string& chosenPath, const FileInfoBlock& dataSet,
                               const std::string& baseFolder, TImageOpener& opener) {
  TImageNameCheck check;
  const std::string title = LastPart(chosenPath);
  const std::optional<std::string> found =
      dataSet.FindOnImagePath(title, baseFolder.empty() ? nullptr : baseFolder.c_str(), opener);
  if (!found) {
    check.outcome = TImageNameCheck::kNotOnPath;
    check.name = chosenPath;
  } else if (!IsUrlName(*found) && nivra::IsSameFile(*found, chosenPath)) {
    check.outcome = TImageNameCheck::kOnImagePath;
    check.name = title;
  } else {
    check.outcome = TImageNameCheck::kDuplicate;
    check.name = chosenPath;
  }
  return check;
}

std::optional<std::string> ConfirmImageName(const TImageNameCheck& check, void* owner) {
  if (check.outcome == TImageNameCheck::kOnImagePath)
    return check.name;
  const bool duplicate = check.outcome == TImageNameCheck::kDuplicate;
  const std::string text = std::string(duplicate ? kSameNameOnImagePathText : kNotOnImagePathText) +
                           kImagePathQuestionTail;
  const nivra::PromptAnswer answer =
      nivra::AskUser(text, duplicate ? kDuplicateNameCaption : kNotOnImagePathCaption,
                     nivra::PromptButtons::kYesNo, nivra::PromptIcon::kQuestion, owner);
  // Any answer other than Yes, No included, gives nothing.
  if (answer != nivra::PromptAnswer::kYes)
    return std::nullopt;
  return check.name;
}

std::optional<std::string> ChooseImageFile(TFileChooser& chooser, TImageDialogPlace& place,
                                           const FileInfoBlock& dataSet,
                                           const std::string& baseFolder, TImageOpener& opener,
                                           void* owner) {
  for (;;) {
    TFileChooserRequest request;
    request.title = "Open Image to Insert";
    request.folder = place.folder;
    request.filter = kImageFileFilter;
    request.filterIndex = place.filterIndex;
    const std::optional<TFileChooserResult> chosen = chooser.Choose(request);
    if (!chosen)
      return std::nullopt;
    // The place is updated before the check, so after No the next dialog opens in the folder just
    // used, with its filter. A cancel leaves the place as it was.
    place.folder = FolderOf(chosen->path);
    place.filterIndex = chosen->filterIndex;
    if (std::optional<std::string> name =
            ConfirmImageName(CheckImageName(chosen->path, dataSet, baseFolder, opener), owner))
      return name;
  }
}

}  // namespace kelvarn
