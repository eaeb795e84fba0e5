// The file-open dialogs of the image library.
//
// TCenteredFileOpenDialog is the toolkit's file-open dialog, centred on its
// parent (the annotation editor chooses its files with it).
//
// TFileOpenPreviewDialog chooses a file or a URL and previews it; the
// images page of the character and item editors uses its two variants,
// TImageOpenPreviewDialog (the picture or video in an image window) and
// TSoundOpenPreviewDialog (the sound played, the button reading "Sto&p"
// meanwhile). The toolkit's own dialog takes no controls of ours, so this
// one is our dialog "OPENFILEWITHPREVIEWDIALOG": a file chooser, the check
// box "Use &URL:" with the URL field, the button "&Preview", and "&Use" and
// "Cancel". Both dialogs read and write TOpenFileData (open_dialogs.h).
#pragma once

#include <wx/dialog.h>
#include <wx/filectrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "images/open_dialogs.h"
#include "images/sound_player.h"

class wxButton;
class wxCheckBox;
class wxTextCtrl;

namespace nivra {

class TImageWindow;

class TCenteredFileOpenDialog {
 public:
  // |data| gives the filter, the filter index, the folder to start in and
  // the name to propose, and receives the choice. |title| empty: "Open".
  TCenteredFileOpenDialog(wxWindow* parent, TOpenFileData& data, const wxString& title = {});

  // Runs the dialog modally, centred on the parent. Returns wxID_OK (|data|
  // then holds the chosen file, its title and offset, and the filter
  // index) or wxID_CANCEL (|data| unchanged).
  int Execute();

  // Tests answer the dialog through this instead of showing it (it fills
  // the data and returns wxID_OK or wxID_CANCEL); null shows the dialog.
  using Answerer = std::function<int(TOpenFileData& data, const wxString& title)>;
  static void SetAnswerer(Answerer answerer);

 private:
  wxWindow* parent_;
  TOpenFileData& data_;
  wxString title_;
};

class TFileOpenPreviewDialog : public wxDialog {
 public:
  // |data| as for TCenteredFileOpenDialog. An initial name that is a URL
  // ticks "Use &URL:", fills the URL field and leaves the file name empty.
  TFileOpenPreviewDialog(wxWindow* parent, TOpenFileData& data, const wxString& title);
  ~TFileOpenPreviewDialog() override;

  // Runs the dialog modally. Returns wxID_OK when a file or a URL was
  // chosen (|data| holds it: a URL whole, with its last part as title) or
  // wxID_CANCEL. Run again, the dialog starts in the folder it was left in,
  // with the file that was selected there.
  int Execute();
  // Keeps the chooser's folder and file for the next showing, then ends.
  void EndModal(int code) override;

  // Previews what is chosen (the button "&Preview").
  virtual void Preview() = 0;

  // True when |text| is a URL the program can open; otherwise shows "URL
  // invalid" and puts the focus into the URL field.
  bool CheckURL(const std::string& text);
  // The text to preview: the URL (when "Use &URL:" is ticked and it is
  // valid; an invalid one shows "URL invalid") or the chosen file; empty
  // when there is nothing to preview.
  std::string PreviewText();

  wxFileCtrl* FileControl() const { return files_; }
  wxCheckBox* UseUrlBox() const { return useUrl_; }
  wxTextCtrl* UrlField() const { return url_; }
  wxButton* PreviewButton() const { return preview_; }

 protected:
  // "&Use": the URL when the box is ticked and it is valid, else the file.
  void OnUse(wxCommandEvent& event);

 private:
  // The URL is ticked: accepts a valid one (ending the dialog) and returns
  // true; false when the box is not ticked.
  bool AcceptURL();
  void AcceptFile();
  void OnFileActivated(wxFileCtrlEvent& event);
  void OnPreview(wxCommandEvent& event);

  TOpenFileData& data_;
  wxFileCtrl* files_ = nullptr;
  wxCheckBox* useUrl_ = nullptr;
  wxTextCtrl* url_ = nullptr;
  wxButton* preview_ = nullptr;
  bool urlChosen_ = false;
  std::string chosen_;
  int chosenFilter_ = 1;
  // Where the chooser was when the dialog last ended.
  wxString leftFolder_;
  wxString leftFile_;
};

class TImageOpenPreviewDialog : public TFileOpenPreviewDialog {
 public:
  TImageOpenPreviewDialog(wxWindow* parent, TOpenFileData& data, const wxString& title);

  // Opens the text to preview in an image window in preview mode over this
  // dialog, which takes no input until the user closes it (Escape, Return
  // or "&Close"). A picture that cannot be opened or decoded shows the
  // image window's own box, and no window stays.
  void Preview() override;

  // The preview window while it is open, else null.
  TImageWindow* PreviewWindow() const { return window_; }

 private:
  TImageWindow* window_ = nullptr;
};

class TSoundOpenPreviewDialog : public TFileOpenPreviewDialog {
 public:
  TSoundOpenPreviewDialog(wxWindow* parent, TOpenFileData& data, const wxString& title);
  // Stops the sound.
  ~TSoundOpenPreviewDialog() override;

  // Plays the text to preview, the button reading "Sto&p"; while a sound
  // plays, stops it. A sound that cannot play turns the button back at once.
  void Preview() override;
  // Stops the sound; the button reads "&Preview" again. Also at the end of
  // the sound.
  void StopPreview();
  bool IsPlaying() const { return player_ != nullptr; }
  // Stops the sound before the dialog ends.
  void EndModal(int code) override;

 private:
  std::unique_ptr<TMCISound> player_;
  uint64_t serial_ = 0;  // the play whose end counts
};

}  // namespace nivra
