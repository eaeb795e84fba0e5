/*
 * Chooses the box icon from the severity, anything up to 1 an error, 2 a warning and above that
 * information, and shows the formatted caption and body with OK.
 */
#include "shell/diag_out_win.h"

#include "platform/prompt.h"

namespace nivra {

void DiagOutWin::Output(const char* text, const char* title, int severity) {
  DiagMessage m = FormatDiagMessage(text, title, severity);
  PromptIcon icon = severity <= 1   ? PromptIcon::kError
                    : severity == 2 ? PromptIcon::kWarning
                                    : PromptIcon::kInformation;
  AskUser(m.body, m.caption, PromptButtons::kOk, icon);
}

}  // namespace nivra
