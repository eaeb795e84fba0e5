// The editor program that opens an image view on its first data set at start:
// a way to try the image view by hand until the images page of the character
// and item editors opens it. The image is the first image of character
// NIVRA_IMAGE_CHARACTER (a number, 5 when unset), or of item
// NIVRA_IMAGE_ITEM when that is set:
//   build/tests/images/image_view_host FILE.nvr
#include <wx/app.h>

#include <cstdlib>
#include <vector>

#include "attreditors/attr_editors_install_wx.h"
#include "chareditors/char_editors_install_wx.h"
#include "directives/directives_app_wx.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "images/image_view_wx.h"
#include "shell/doc_manager_wx.h"
#include "shell/nivra_app_wx.h"
#include "shell/nivra_document_wx.h"
#include "store/char_base_desc.h"

namespace {

uint32_t NumberFrom(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

class TImageViewHostProgram : public nivra::TNivraApp {
 public:
  bool OnInit() override {
    nivra::SetWindowLayersInstaller([] {
      nivra::InstallAttributeEditors();
      nivra::InstallCharacterEditors();
      nivra::InstallImageView();
      nivra::InstallDirectivesWindows();
      nivra::SetDirectivesCommands(nivra::DirectivesCommandEnabled, nivra::RunDirectivesCommand);
    });
    if (!nivra::TNivraApp::OnInit())
      return false;
    CallAfter([] { OpenFirstImage(); });
    return true;
  }

 private:
  static void OpenFirstImage() {
    auto* manager = dynamic_cast<nivra::TNivraDocManager*>(wxDocManager::GetDocumentManager());
    nivra::TNivraWxDocument* doc = manager != nullptr ? manager->CurrentDataSet() : nullptr;
    nivra::TNivraDocument* data = nivra::DataSetOf(doc);
    if (data == nullptr)
      return;
    std::vector<int32_t> images;
    if (std::getenv("NIVRA_IMAGE_ITEM") != nullptr) {
      if (auto* item = data->Item(data->ItemIdAt(NumberFrom("NIVRA_IMAGE_ITEM", 1)), false))
        item->GetImages(images);
    } else if (auto* ch = data->Character(
                   data->CharacterIdAt(NumberFrom("NIVRA_IMAGE_CHARACTER", 5)), false)) {
      ch->GetImages(images);
    }
    if (!images.empty())
      nivra::OpenImageView(doc, images.front());
  }
};

}  // namespace

wxIMPLEMENT_APP(TImageViewHostProgram);
