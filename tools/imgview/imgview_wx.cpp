// Test driver of the image window (not installed): shows one picture, a file
// or a URL, in an image window, as the programs will.
//
//   imgview [--annotator] [--preview] NAME
//
// --annotator uses the annotation editor's variant, --preview the editor's
// preview mode (Return and Escape close the window). The program ends when
// the window closes; its exit code is the window's close code.
#include <wx/app.h>
#include <wx/cmdline.h>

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
      std::fprintf(stderr, "usage: imgview [--annotator] [--preview] NAME\n");
      return false;
    }
    static WxPrompt prompt;
    static ScopedPrompt scope(prompt);
    for (const std::string& name : names) {
      window_ = new TImageWindow(
          nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea,
          annotator ? TImageWindowVariant::kAnnotator : TImageWindowVariant::kEditor);
      window_->SetEditMode(!preview);
      SetTopWindow(window_);
      const bool loaded = window_->LoadImage(name.c_str());
      if (loaded || annotator)
        window_->DecodeImage(annotator);
      for (int i = 0; i < 50; ++i) {
        wxYield();
        wxMilliSleep(10);
      }
    }
    window_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
      if (e.GetEventObject() == window_)
        code_ = window_->CloseCode();
      e.Skip();
    });
    return true;
  }
  int OnRun() override {
    wxApp::OnRun();
    return code_;
  }

 private:
  TImageWindow* window_ = nullptr;
  int code_ = 0;
};

}  // namespace

wxIMPLEMENT_APP(ImgViewApp);
