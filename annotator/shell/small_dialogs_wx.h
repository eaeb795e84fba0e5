// The annotation editor's small dialogs of the main menu: the sound
// chooser (TSoundFileOpenDialog, "OpenSoundFileDialog"), the emulated
// screen size (TEmulateResDialog, "EmulationSizeDlg") and the About box
// (TKelvaronAboutBox, "AboutBox"). Their checks are in
// annotator/core/small_dialogs.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "annotator/core/file_chooser.h"
#include "annotator/shell/centered_dialog_wx.h"

class wxButton;
class wxTextCtrl;

namespace nivra {
class TMCISound;
}

namespace kelvarn {

// What Execute of the sound chooser returns when "De&lete sound" was pressed.
inline constexpr int kIdDeleteSound = 102;

struct TSoundDialogData {
  // In: the figure's sound. Out after OK: the file chosen, a full path
  // (empty when the field was emptied).
  std::string fileName;
  // In: where "&Browse..." opens and against which a typed name is taken.
  // Out after OK with a name: the chosen file's folder.
  std::string folder;
  bool hasSound = false;  // the figure has a sound: "De&lete sound" is enabled
};

class TSoundFileOpenDialog : public TCenteredDialog {
 public:
  // |browse| answers "&Browse..." (null: the toolkit's dialog over this one).
  TSoundFileOpenDialog(wxWindow* parent, TSoundDialogData& data, const wxString& title,
                       TFileChooser* browse = nullptr);
  // Stops a sound that plays.
  ~TSoundFileOpenDialog() override;

  // wxID_OK (the data holds the choice), wxID_CANCEL, or kIdDeleteSound.
  int Execute();

  // "&Play sound": plays the file named in the field; while a sound plays,
  // stops it. A file that does not play shows "Unable to play this file."
  void PlayOrStop();
  bool IsPlaying() const { return player_ != nullptr; }
  void EndModal(int code) override;

  wxTextCtrl* FileField() const { return file_; }
  wxButton* PlayButton() const { return play_; }
  wxButton* DeleteButton() const { return delete_; }

 private:
  void StopSound();
  void OnBrowse(wxCommandEvent& event);
  void OnDelete(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  TSoundDialogData& data_;
  TFileChooser* browse_;
  wxString title_;
  wxTextCtrl* file_ = nullptr;
  wxButton* play_ = nullptr;
  wxButton* delete_ = nullptr;
  std::unique_ptr<nivra::TMCISound> player_;
  uint64_t serial_ = 0;  // the play whose end counts
  bool deleteChosen_ = false;
};

class TEmulateResDialog : public TCenteredDialog {
 public:
  // Edits |width| and |height| (changed only by OK with two numbers above
  // 0); the fields take at most the screen's size |screenWidth| by
  // |screenHeight| (0: the real screen's).
  TEmulateResDialog(wxWindow* parent, uint16_t& width, uint16_t& height, int screenWidth = 0,
                    int screenHeight = 0);

  // wxID_OK or wxID_CANCEL.
  int Execute() { return ShowModal(); }

  wxTextCtrl* WidthField() const { return width_; }
  wxTextCtrl* HeightField() const { return height_; }

 private:
  void OnOk(wxCommandEvent& event);

  uint16_t& widthValue_;
  uint16_t& heightValue_;
  int screenWidth_;
  int screenHeight_;
  wxTextCtrl* width_ = nullptr;
  wxTextCtrl* height_ = nullptr;
};

class TKelvaronAboutBox : public TCenteredDialog {
 public:
  explicit TKelvaronAboutBox(wxWindow* parent);

  // The texts as set up, for tests.
  wxString VersionText() const;
  wxString DateText() const;
};

}  // namespace kelvarn
