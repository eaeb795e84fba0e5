// The window layer's prompt: message boxes on wx.
#pragma once

#include <wx/dialog.h>

#include "platform/prompt.h"

namespace nivra {

// Shows each request in a modal TMessageBox. A request without an owner is
// parented to the application's top window.
class WxPrompt : public Prompt {
 public:
  PromptAnswer Ask(const PromptRequest& request) override;
};

// The program's message box: the icon, the text and the buttons of a
// request, wide enough that its caption is never cut (within the screen),
// and centred on its owner (on the screen while the owner is maximised or
// not shown yet, where its size is not known). Enter takes Yes or OK,
// Escape Cancel, else No, else OK.
class TMessageBox : public wxDialog {
 public:
  TMessageBox(wxWindow* owner, const wxString& text, const wxString& caption,
              PromptButtons buttons, PromptIcon icon);
  // The answer of a button id (the window's close gives the Escape button's).
  PromptAnswer AnswerOf(int id) const;

 private:
  void Centre(wxWindow* owner);

  PromptButtons buttons_;
};

// Widens a dialog whose caption would be cut to the caption's width (within
// nine tenths of the screen). Call it once the dialog has its size.
void FitCaption(wxTopLevelWindow* window);

// A message box with UTF-8 text and caption; text that is not valid UTF-8 is
// shown empty rather than mangled.
PromptAnswer MessageBoxUtf8(wxWindow* owner, const char* text, const char* caption,
                            PromptButtons buttons, PromptIcon icon);

}  // namespace nivra
