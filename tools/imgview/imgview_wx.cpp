// Test driver of the image window (not installed): shows pictures, files or
// URLs, each in an image window, as the programs will.
//
//   imgview [--annotator | --figure] [--preview] [--overlays TEXT] [--sound FILE]... NAME...
//   imgview --choose image|sound [NAME]
//
// --annotator uses the annotation editor's variant, --figure its figure
// window (the overlays of --overlays become its controls and its hotspot
// outlines; without --preview in design mode, where a press selects an
// overlay and its movable control drags and sizes it), --preview the
// editor's preview mode (Return and Escape close the window; in a figure
// window clicks and Space mark states). --overlays puts the overlays of
// TEXT, in the annotation syntax of the image directives (as
// "<@text X=100 Y=100 W=300 H=0 T=Hello>"), on every picture of the editor's
// window, whose menu then also has "Hide &text" and "Hide &hotspots"; state
// overlays take their state number as their state. --sound adds a sound
// overlay playing FILE (in the order given, after those of --overlays). The
// program ends when the last window closes; its exit code is that window's
// close code.
// --choose runs the open dialog with preview of images or of sounds,
// starting at NAME, and prints the chosen name, its title and the filter
// index; exit code 0, or 1 when cancelled.
#include <wx/app.h>
#include <wx/menu.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "annotator/shell/figure_window_wx.h"
#include "annotator/shell/moving_controls_wx.h"
#include "annotator/shell/overlay_controls_wx.h"
#include "images/image_window_wx.h"
#include "images/in_buffer.h"
#include "images/open_dialogs_wx.h"
#include "platform/prompt_wx.h"
#include "store/annotation_parser.h"
#include "util/exception.h"
#include "vocabulary/overlay_kinds.h"

namespace {

using namespace nivra;

// The editor's window with the overlay commands in its menu.
class OverlayViewWindow : public TImageWindow {
 public:
  using TImageWindow::TImageWindow;
  wxMenuBar* BuildMenuBar() override {
    wxMenuBar* bar = TImageWindow::BuildMenuBar();
    wxMenu* window = bar->GetMenu(0);
    window->InsertCheckItem(1, kCmHideText, "Hide &text");
    window->InsertCheckItem(2, kCmHideHotspots, "Hide &hotspots");
    return bar;
  }
};

// The edit window as far as the movable controls need it: a press selects
// the overlay (its node makes its movable control, the one selected before
// goes back to its display control); moves are kept in the nodes only.
class ToolEditSite : public kelvarn::TFigureEditSite {
 public:
  explicit ToolEditSite(kelvarn::TFigureWindow& window) : window_(window) {}
  kelvarn::TFigureControl* SelectOverlay(int32_t id) override {
    for (const auto& n : window_.Controls()) {
      const bool select = n->info.id == id;
      if (n->selected != select) {
        n->selected = select;
        n->CreateControl(true);
      }
    }
    kelvarn::TTextBoxNode* node = window_.FindControl(id);
    return node != nullptr ? node->Control() : nullptr;
  }
  void DeselectOverlay() override {}
  void SetChanged() override {}
  void ModifyOverlay() override { std::fprintf(stderr, "imgview: properties asked\n"); }
  int FigureKind() const override { return 0; }
  kelvarn::TOverlay* FindOverlay(int32_t) override { return nullptr; }
  int ButtonAlignment() const override { return 1; }

 private:
  kelvarn::TFigureWindow& window_;
};

class ImgViewApp : public wxApp {
 public:
  bool OnInit() override {
    bool annotator = false;
    bool figure = false;
    bool preview = false;
    std::string choose;
    bool withOverlays = false;
    std::string annotation;
    std::vector<std::string> names;
    std::vector<TImageOverlay> sounds;
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i].utf8_string();
      if (a == "--annotator") {
        annotator = true;
      } else if (a == "--figure") {
        figure = true;
      } else if (a == "--preview") {
        preview = true;
      } else if (a == "--overlays" && i + 1 < argc) {
        withOverlays = true;
        annotation = argv[++i].utf8_string();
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
    std::vector<TImageOverlay> overlays;
    if (withOverlays) {
      TAnnotationOwner owner;
      owner.kind = kOwnerCharacter;
      owner.lookupState = [](int32_t number) { return TStateLookup{true, number}; };
      try {
        overlays = ParseAnnotation(annotation, owner);
      } catch (const ExceptionBase& e) {
        std::fprintf(stderr, "imgview: %s\n", e.GetMessageText());
        return false;
      }
    }
    overlays.insert(overlays.end(), sounds.begin(), sounds.end());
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
                   "usage: imgview [--annotator | --figure] [--preview] [--overlays TEXT] "
                   "[--sound FILE]... "
                   "NAME...\n"
                   "       imgview --choose image|sound [NAME]\n");
      return false;
    }
    if (figure) {
      SetStreamSettings(AnnotatorStreamSettings());
      kelvarn::InstallOverlayControls();
      kelvarn::InstallMovingControls();
      for (const std::string& name : names)
        ShowFigure(name, overlays, preview);
      return true;
    }
    for (const std::string& name : names) {
      const TImageWindowVariant variant =
          annotator ? TImageWindowVariant::kAnnotator : TImageWindowVariant::kEditor;
      TImageWindow* window =
          withOverlays && !annotator
              ? new OverlayViewWindow(nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea,
                                      variant)
              : new TImageWindow(nullptr, "Image", kCentreOnWorkArea, kCentreOnWorkArea, variant);
      window->SetEditMode(!preview);
      window->SetOverlays(overlays);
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
  // A figure window on |name|: each overlay's own place a control, its
  // hotspots outlines.
  void ShowFigure(const std::string& name, const std::vector<TImageOverlay>& overlays,
                  bool preview) {
    auto* window = new kelvarn::TFigureWindow(nullptr, wxString::FromUTF8(name));
    window->SetDesignMode(!preview);
    // In design mode a press selects an overlay and its movable control
    // drags and sizes it.
    sites_.push_back(std::make_unique<ToolEditSite>(*window));
    window->SetEditSite(sites_.back().get());
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& e) {
      if (e.GetEventObject() == window)
        window->SetEditSite(nullptr);
      e.Skip();
    });
    if (!window->LoadImage(name.c_str()))
      window->ClearImage();
    window->DecodeImage(true);
    window->SetOverlayFont(nullptr, kelvarn::kFontButton);
    int32_t id = 2001;
    for (const TImageOverlay& o : overlays) {
      for (size_t i = 0; i < o.locations.size(); ++i) {
        const TOverlayLoc& l = o.locations[i];
        kelvarn::TBox box;
        box.x = l.x;
        box.y = l.y;
        box.w = l.width;
        box.h = l.height;
        box.shape = static_cast<int32_t>(l.shape);
        if (i == 0) {
          // Push buttons have their measured size in pixels.
          if (kelvarn::IsPushButtonType(o.kind)) {
            box.w = window->ButtonWidth();
            box.h = window->ButtonHeight();
          }
          window->AddControl(id, o.text, box, o.kind, true, true, false, false, o.state, false,
                             false);
        } else {
          box.flags = l.options;
          box.linkId = static_cast<int32_t>(l.id);
          window->AddHotspot(id, box, {}, true, window->ShowHotspots());
        }
      }
      ++id;
    }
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
  std::vector<std::unique_ptr<ToolEditSite>> sites_;
};

}  // namespace

wxIMPLEMENT_APP(ImgViewApp);
