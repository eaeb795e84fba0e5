/*
 * Turns the editor's file request, which does not depend on the toolkit, into a toolkit file
 * dialog and turns its answer back into a result. Save requests go to TCenteredFileSaveDialog. A
 * single process-wide answerer can stand in for that dialog, so no window is shown. Open requests
 * are copied into the image library's open-dialog data and shown through its centred open dialog.
 * Text crosses into the toolkit as UTF-8, and a cancelled dialog gives no result.
 */
#include "annotator/shell/file_chooser_wx.h"

#include <wx/filedlg.h>

#include "images/open_dialogs.h"
#include "images/open_dialogs_wx.h"

namespace kelvarn {

namespace {

// A function-local static holds the one answerer that every save dialog shares; SetAnswerer
// replaces it, and while it is empty Execute shows the real dialog.
TCenteredFileSaveDialog::Answerer& SaveDialogAnswerer() {
  static TCenteredFileSaveDialog::Answerer answerer;
  return answerer;
}

// Decodes exactly s.size() bytes of UTF-8 rather than stopping at the first zero byte.
wxString ChooserText(const std::string& s) {
  return wxString::FromUTF8(s.data(), s.size());
}

}  // namespace

TCenteredFileSaveDialog::TCenteredFileSaveDialog(wxWindow* parent,
                                                 const TFileChooserRequest& request)
    : parent_(parent), request_(request) {}

void TCenteredFileSaveDialog::SetAnswerer(Answerer answerer) {
  SaveDialogAnswerer() = std::move(answerer);
}

std::optional<TFileChooserResult> TCenteredFileSaveDialog::Execute() {
  // With an answerer set, the request goes straight to it and no toolkit dialog is built.
  if (SaveDialogAnswerer())
    return SaveDialogAnswerer()(request_);
  // When the converted filter is empty, the toolkit's default wildcard is used in its place.
  const std::string filter = ChooserFilter(request_.filter);
  wxFileDialog dialog(parent_, ChooserText(request_.title), ChooserText(request_.folder),
                      ChooserText(request_.name),
                      filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                     : ChooserText(nivra::ToolkitFilter(filter)),
                      wxFD_SAVE);
  // The toolkit counts filter positions from 0, and the result adds one, so picking the second
  // pattern reports 2.
  dialog.SetFilterIndex(nivra::FilterPosition(filter, request_.filterIndex));
  dialog.CentreOnParent();
  if (dialog.ShowModal() != wxID_OK)
    return std::nullopt;
  return TFileChooserResult{dialog.GetPath().utf8_string(), dialog.GetFilterIndex() + 1};
}

std::optional<TFileChooserResult> TWxFileChooser::Choose(const TFileChooserRequest& request) {
  if (request.save)
    return TCenteredFileSaveDialog(parent_, request).Execute();
  nivra::TOpenFileData data;
  data.fileName = request.name;
  data.initialDir = request.folder;
  data.filter = ChooserFilter(request.filter);
  data.filterIndex = request.filterIndex;
  // The must-exist flag is cleared only when the request allows a new name; otherwise the data's
  // flags stay as the open-dialog data sets them.
  if (!request.mustExist)
    data.flags &= ~nivra::kOpenFileMustExist;
  nivra::TCenteredFileOpenDialog dialog(parent_, data, ChooserText(request.title));
  if (dialog.Execute() != wxID_OK)
    return std::nullopt;
  // The name and filter index are read back from data after the dialog closes with OK.
  return TFileChooserResult{data.fileName, data.filterIndex};
}

}  // namespace kelvarn
