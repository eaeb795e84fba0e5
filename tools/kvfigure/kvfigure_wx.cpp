// kvfigure: the annotation editor's edit figure window on one subject of a
// data set, to try it by hand until the program's main window exists.
//
//   kvfigure [--answer] [--align N] INI DIRECTIVES KIND SUBJECT
//
// KIND is the figure kind (0 characters, 1 items, 2 startup images, 3 and 4
// the keyword images), SUBJECT the 1-based character or item. Message boxes
// are shown. When the window closes, the figures it stored are printed.

#include <wx/app.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "annotator/core/dataset_open.h"
#include "annotator/core/model_dump.h"
#include "annotator/shell/edit_figure_window_wx.h"
#include "annotator/shell/moving_controls_wx.h"
#include "annotator/shell/overlay_controls_wx.h"
#include "images/in_buffer.h"
#include "platform/prompt_wx.h"

namespace {

// Sends data-set and parser errors to message boxes. AskContinue answers kOk only when the prompt
// returns OK, and kCancel for any other answer.
class BoxReporter : public kelvarn::TErrorReporter {
 public:
  void ShowError(const std::string& text) override { kelvarn::ShowKelvaronBox(text); }
  int AskContinue(const std::string& text) override {
    return nivra::AskUser(text, kelvarn::kKelvaronCaption, nivra::PromptButtons::kOkCancel,
                          nivra::PromptIcon::kWarning) == nivra::PromptAnswer::kOk
               ? kOk
               : kCancel;
  }
};

// Receives the window's callbacks. OnInit fills folder, kind and ds before the window is created,
// and ds stays null until then. ImageWindowDestroyed is the only place the tool prints its result.
class Owner : public kelvarn::TFigureWindowOwner {
 public:
  std::string BaseFolder() const override { return folder; }
  int ButtonAlignment() const override { return alignment; }
  void ImageWindowDestroyed(nivra::TImageWindow&) override {
    // Prints 1 or 0 for the changed flag of the window's figure kind, then the dump of every
    // figure stored in the data set.
    std::cout << "changed " << (ds->changed[static_cast<size_t>(kind)] ? 1 : 0) << "\n"
              << kelvarn::DumpFigures(*ds);
  }
  std::string folder;
  int alignment = 0;
  int kind = 0;
  kelvarn::FileInfoBlock* ds = nullptr;
};

class KvFigureApp : public wxApp {
 public:
  bool OnInit() override {
    std::vector<std::string> args;
    bool answer = false;
    // Options may stand anywhere. Every other argument is positional, in the order INI,
    // DIRECTIVES, KIND, SUBJECT. A trailing "--align" with no value after it fails the bounds test
    // and is kept as a positional argument, so the count check below rejects the run.
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i].utf8_string();
      if (a == "--answer") {
        answer = true;
      } else if (a == "--align" && i + 1 < argc) {
        // atoi gives 0 for text that is not a number, which is the same as the default alignment.
        owner_.alignment = std::atoi(argv[++i].utf8_str());
      } else {
        args.push_back(a);
      }
    }
    if (args.size() != 4) {
      std::fprintf(stderr, "usage: kvfigure [--answer] [--align N] INI DIRECTIVES KIND SUBJECT\n");
      return false;
    }
    // Kept in a member so the scoped prompt lives as long as the app, not just until OnInit
    // returns.
    scope_ = std::make_unique<nivra::ScopedPrompt>(prompt_);
    kelvarn::InstallFigureControls();
    // The reporters are set before opening, so errors raised while reading the data set or the
    // directives reach the message boxes.
    ds_.SetReporter(&reporter_);
    parser_.SetReporter(&reporter_);
    // Returning false from OnInit makes wxWidgets end the program without entering the event loop.
    if (!kelvarn::OpenDataSet(args[0], ds_, parser_, kelvarn::AlwaysTryDefaultNames) ||
        !parser_.ReadDirectivesFile(args[1], ds_)) {
      return false;
    }
    const int kind = std::atoi(args[2].c_str());
    // SUBJECT is 1-based on the command line, so "3" becomes index 2. Text that is not a number
    // gives atoi 0, which becomes -1 and is rejected below for characters and items.
    const int32_t subject = std::atoi(args[3].c_str()) - 1;
    kelvarn::TFigureList figures;
    // For characters and items, the subject picks one entry from the per-subject lists. It must be
    // below SubjectCount, but the lists may be shorter, and then the figure list stays empty. For
    // the other kinds the subject is not checked, and the data set's list for the kind is copied
    // when one exists.
    if (kind == kelvarn::kFigureCharacter || kind == kelvarn::kFigureItem) {
      const auto* lists = kelvarn::SubjectLists(ds_, kind);
      if (subject < 0 || subject >= kelvarn::SubjectCount(ds_, kind)) {
        std::fprintf(stderr, "kvfigure: no such subject\n");
        return false;
      }
      if (static_cast<size_t>(subject) < lists->size())
        figures = (*lists)[static_cast<size_t>(subject)];
    } else if (const kelvarn::TFigureList* list = ds_.FigureListOfKind(kind)) {
      figures = *list;
    }
    owner_.folder = ds_.dataSetFolder;
    owner_.kind = kind;
    owner_.ds = &ds_;
    // The window holds ds_ by pointer, so ds_ has to outlive it. As an app member it does.
    auto* window = new kelvarn::TEditFigureWindow(nullptr, "Figure", nivra::kCentreOnWorkArea,
                                                  nivra::kCentreOnWorkArea, &ds_, figures, kind,
                                                  subject, answer, 0);
    window->SetOwner(&owner_);
    // Passes each of the three overlay fonts, or null for a slot whose optional font is empty.
    for (int k = 0; k < 3; ++k)
      window->SetOverlayFont(
          ds_.fonts[static_cast<size_t>(k)] ? &*ds_.fonts[static_cast<size_t>(k)] : nullptr, k);
    window->ShowFigure();
    return true;
  }

 private:
  nivra::WxPrompt prompt_;
  std::unique_ptr<nivra::ScopedPrompt> scope_;
  BoxReporter reporter_;
  kelvarn::FileInfoBlock ds_;
  kelvarn::TParse parser_;
  Owner owner_;
};

}  // namespace

wxIMPLEMENT_APP(KvFigureApp);
