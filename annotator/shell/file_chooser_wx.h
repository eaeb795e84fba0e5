// The annotation editor's file dialogs over the toolkit: open dialogs
// through the image library's centred file-open dialog, save dialogs
// through TCenteredFileSaveDialog, both centred on their parent. Patterns
// match names in either case, and "*.*" matches every name.
#pragma once

#include <wx/string.h>

#include <functional>
#include <optional>

#include "annotator/core/file_chooser.h"

class wxWindow;

namespace kelvarn {

// The toolkit's save dialog centred on |parent|. It does not ask before
// replacing a file: the caller handles an existing one.
class TCenteredFileSaveDialog {
 public:
  TCenteredFileSaveDialog(wxWindow* parent, const TFileChooserRequest& request);

  // The chosen file, or nothing when cancelled.
  std::optional<TFileChooserResult> Execute();

  // Tests answer the dialog through this instead of showing it; null shows
  // the dialog.
  using Answerer = std::function<std::optional<TFileChooserResult>(const TFileChooserRequest&)>;
  static void SetAnswerer(Answerer answerer);

 private:
  wxWindow* parent_;
  TFileChooserRequest request_;
};

class TWxFileChooser : public TFileChooser {
 public:
  // The dialogs are owned by |parent| (borrowed).
  explicit TWxFileChooser(wxWindow* parent) : parent_(parent) {}
  std::optional<TFileChooserResult> Choose(const TFileChooserRequest& request) override;

 private:
  wxWindow* parent_;
};

}  // namespace kelvarn
