/*
 * Runs the open dialog for an image or sound file and decides the name to store. The data set's
 * folder and image path set the starting point. The dialog repeats until the user accepts a choice
 * or cancels, and each round saves the filter and folder in the shared chooser memory for the next
 * call.
 */
#include "chareditors/image_chooser_wx.h"

#include <memory>

#include "chareditors/images_page_rules.h"
#include "document/nivra_document.h"
#include "images/open_dialogs_wx.h"
#include "images/stream_opener.h"
#include "platform/prompt.h"
#include "platform/url_transport.h"

namespace nivra {

bool ChooseImageOrSoundFile(wxWindow* owner, std::string& name, TNivraDocument* doc, bool sound) {
  std::string dataDir;
  std::string imagePath;
  if (doc != nullptr) {
    // A data set that was never saved has no folder for relative entries, so the user is told,
    // name is emptied and the call returns false.
    if (doc->GetDocPath().empty()) {
      AskUser(kNotSavedText, kNotSavedCaption, PromptButtons::kOk, PromptIcon::kInformation, owner);
      name.clear();
      return false;
    }
    doc->GetDataDirectory(dataDir, false);
    doc->GetImagePath(imagePath);
  }
  imagePath = ChooserImagePath(imagePath);
  TChooserMemory& memory = ChooserMemory();
  const TChooserStart start = ChooserStartingPoint(name, memory, imagePath, dataDir);

  TOpenFileData data;
  data.filter = sound ? kSoundChooserFilter : kImageChooserFilter;
  data.filterIndex = memory.filterIndex;
  data.initialDir = start.initialDir;
  data.fileName = start.fileName;
  const wxString title = sound ? kSoundChooserTitle : kImageChooserTitle;
  std::unique_ptr<TFileOpenPreviewDialog> dialog;
  if (sound)
    dialog = std::make_unique<TSoundOpenPreviewDialog>(owner, data, title);
  else
    dialog = std::make_unique<TImageOpenPreviewDialog>(owner, data, title);

  const TStreamOpener opener(nullptr);
  // name is cleared before the loop, so a cancelled dialog leaves it empty and the function
  // returns false.
  name.clear();
  while (dialog->Execute() == wxID_OK) {
    memory.filterIndex = data.filterIndex;
    const bool url = IsUrlName(data.fileName);
    // A URL has no folder, so the remembered directory keeps its earlier value.
    if (!url)
      memory.directory = data.fileName.substr(0, data.fileOffset);
    const TChosenName decision =
        DecideChosenName(data.fileName, data.fileTitle, imagePath, dataDir, opener);
    // Answering No to either question opens the dialog again instead of returning.
    if (decision.kind == TChosenNameKind::kAskNotOnPath ||
        decision.kind == TChosenNameKind::kAskDuplicate) {
      if (AskUser(ChosenNameQuestion(decision.kind), ChosenNameCaption(decision.kind),
                  PromptButtons::kYesNo, PromptIcon::kQuestion, owner) != PromptAnswer::kYes)
        continue;
    }
    name = decision.name;
    break;
  }
  dialog.reset();
  return !name.empty();
}

}  // namespace nivra
