// Test driver of the image window (not installed): shows pictures, files or
// URLs, each in an image window, as the programs will.
//
//   imgview [--annotator] [--preview] NAME...
//
// --annotator uses the annotation editor's variant, --preview the editor's
// preview mode (Return and Escape close the window). The program ends when
// the last window closes; its exit code is that window's close code.
#include <wx/app.h>

#include <cstdio>
#include <string>
#include <vector>

#include "images/image_window_wx.h"
#include "platform/prompt_wx.h"

namespace {

using namespace nivra;

class ImgViewApp : public wxApp {
 public:
  bool OnInit() override {
    bool annotator = false;
    bool preview = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i].utf8_string();
      if (a == "--annotator")
        annotator = true;
      else if (a == "--preview")
        preview = true;
      else
        names.push_back(a);
    }
    if (names.empty()) {
      std::fprintf(stderr, "usage: imgview [--annotator] [--preview] NAME...\n");
      return false;
    }
    scope_ = std::make_unique<ScopedPrompt>(prompt_);
    for (const std::string& name : names) {
      auto* window = new TImageWindow(
          nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea,
          annotator ? TImageWindowVariant::kAnnotator : TImageWindowVariant::kEditor);
      window->SetEditMode(!preview);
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
