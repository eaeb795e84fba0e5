/*
 * Runs an open or save dialog over a parent window, or hands the request to a test answerer when
 * one is set. A chosen path is passed to the settings as the last choice either way.
 */
#include "shell/file_dialogs_wx.h"

#include <wx/filedlg.h>

#include "platform/utf8_string_wx.h"
#include "shell/app_settings.h"

namespace nivra {

namespace {

// A function-local static, so the answerer exists on first use. It is empty until set, and an
// empty answerer means the real dialog is shown.
FileDialogAnswerer& Answerer() {
  static FileDialogAnswerer a;
  return a;
}

}  // namespace

void SetFileDialogAnswerer(FileDialogAnswerer answerer) {
  Answerer() = std::move(answerer);
}

std::optional<TFileChoice> RunFileDialog(wxWindow* parent, const TFileDialogRequest& request) {
  std::optional<TFileChoice> choice;
  if (Answerer()) {
    choice = Answerer()(request);
  } else {
    const long style =
        request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dlg(parent, WxFromUtf8(request.title), WxFromUtf8(request.folder),
                     WxFromUtf8(request.name), WxFromUtf8(request.filters), style);
    dlg.CentreOnParent();
    if (dlg.ShowModal() == wxID_OK)
      choice = TFileChoice{std::string(dlg.GetPath().utf8_str()), dlg.GetFilterIndex()};
  }
  // The choice is recorded whether it came from the answerer or from the real dialog; a cancel
  // records nothing.
  if (choice)
    TNivraSettings::NoteDialogChoice(choice->path);
  return choice;
}

}  // namespace nivra
