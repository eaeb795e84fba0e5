// Test driver of the image window (not installed): shows pictures, files or
// URLs, each in an image window, as the programs will.
//
//   imgview [--annotator] [--preview] [--sound FILE]... NAME...
//   imgview --choose image|sound [NAME]
//
// --annotator uses the annotation editor's variant, --preview the editor's
// preview mode (Return and Escape close the window), --sound adds a sound
// overlay playing FILE (in the order given). The program ends when the last
// window closes; its exit code is that window's close code.
// --choose runs the open dialog with preview of images or of sounds,
// starting at NAME, and prints the chosen name, its title and the filter
// index; exit code 0, or 1 when cancelled.
#include <wx/app.h>

#include <cstdio>
#include <string>
#include <vector>

#include "images/image_window_wx.h"
#include "images/open_dialogs_wx.h"
#include "platform/prompt_wx.h"
#include "vocabulary/overlay_kinds.h"

namespace {

using namespace nivra;

class ImgViewApp : public wxApp {
 public:
  bool OnInit() override {
    bool annotator = false;
    bool preview = false;
    std::string choose;
    std::vector<std::string> names;
    std::vector<TImageOverlay> sounds;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i].utf8_string();
      if (a == "--annotator") {
        annotator = true;
      } else if (a == "--preview") {
        preview = true;
      } else if (a == "--sound" && i + 1 < argc) {
        TImageOverlay sound(kOverlaySound);
        sound.text = argv[++i].utf8_string();
        sound.locations.emplace_back();
        sound.locations.back().id = kFirstLocationId + 1 + static_cast<uint32_t>(sounds.size());
        sounds.push_back(sound);
      } else if (a == "--choose" && i + 1 < argc) {
        choose = argv[++i].utf8_string();
      } else {
        names.push_back(a);
      }
    }
    scope_ = std::make_unique<ScopedPrompt>(prompt_);
    if (choose == "image" || choose == "sound") {
      const std::string start = names.empty() ? std::string() : names.front();
      CallAfter([this, choose, start] {
        code_ = Choose(choose == "sound", start);
        ExitMainLoop();
      });
      return true;
    }
    if (names.empty()) {
      std::fprintf(stderr,
                   "usage: imgview [--annotator] [--preview] [--sound FILE]... NAME...\n"
                   "       imgview --choose image|sound [NAME]\n");
      return false;
    }
    for (const std::string& name : names) {
      auto* window = new TImageWindow(
          nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea,
          annotator ? TImageWindowVariant::kAnnotator : TImageWindowVariant::kEditor);
      window->SetEditMode(!preview);
      window->SetOverlays(sounds);
      window->Bind(wxEVT_DESTROY, [this, window](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == window)
          code_ = window->CloseCode();
        e.Skip();
      });
      // The annotation editor's load makes no frame; its decode does.
      if (window->LoadImage(name.c_str()) || annotator)
        window->DecodeImage(annotator);
    }
    return true;
  }
  // The images page's dialogs, with their titles and filters.
  int Choose(bool sound, const std::string& name) {
    TOpenFileData data;
    data.fileName = name;
    data.filter = sound ? "Sound files (*.WAV;*.MID)|*.WAV;*.MID|WAV files (*.WAV)|*.WAV|"
                          "MIDI files (*.MDI)|*.MDI;*.MIDI|All files (*.*)|*.*"
                        : "Image files (*.GIF;*.JPG;*.BMP;*.AVI)|*.GIF;*.JPG;*.BMP;*.AVI|"
                          "GIF images (*.GIF)|*.GIF|JPEG images (*.JPG)|*.JPG|"
                          "Windows bitmaps (*.BMP)|*.BMP|Video for Windows (*.AVI)|*.AVI|"
                          "All files (*.*)|*.*";
    int result;
    if (sound) {
      TSoundOpenPreviewDialog dialog(nullptr, data, "Select Sound To Add");
      result = dialog.Execute();
    } else {
      TImageOpenPreviewDialog dialog(nullptr, data, "Select Image To Add");
      result = dialog.Execute();
    }
    if (result != wxID_OK)
      return 1;
    std::printf("%s\n%s\n%d\n", data.fileName.c_str(), data.fileTitle.c_str(), data.filterIndex);
    return 0;
  }

  int OnRun() override {
    wxApp::OnRun();
    return code_;
  }
  int OnExit() override {
    scope_.reset();
    return wxApp::OnExit();
  }

 private:
  WxPrompt prompt_;
  std::unique_ptr<ScopedPrompt> scope_;
  int code_ = 0;
};

}  // namespace

wxIMPLEMENT_APP(ImgViewApp);
