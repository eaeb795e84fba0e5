/*
 * Three small dialogs of the main window, each built from the main dialog resources. The
 * sound-file dialog plays, browses for, checks and deletes a sound and writes its choice into the
 * caller's sound data. The emulated-size dialog checks both fields against the screen before it
 * writes the caller's width and height. The about box shows the product version and build date.
 * Each dialog fills its controls and then takes its size from its sizer.
 */
#include "annotator/shell/small_dialogs_wx.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>
#include <wx/xrc/xmlres.h>

#include <filesystem>

#include "annotator/core/figure_rules.h"
#include "annotator/core/local_path.h"
#include "annotator/core/small_dialogs.h"
#include "annotator/shell/char_list_dialog_wx.h"
#include "annotator/shell/dialog_colour_wx.h"
#include "annotator/shell/file_chooser_wx.h"
#include "images/sound_player.h"
#include "platform/prompt.h"
#include "shell/app_texts.h"
#include "shell/nivra_version.h"

namespace kelvarn {

namespace {

// Called inside the base constructor's argument list, so the resources are loaded before the base
// dialog is built from |name|.
const char* MainDialogResource(const char* name) {
  LoadMainDialogResources();
  return name;
}

wxString SoundDialogText(const std::string& s) {
  return wxString::FromUTF8(s.data(), s.size());
}

bool IsSoundFileOnDisk(const std::string& path) {
  // The error_code overload turns a failing file-system query into false instead of an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// --- TSoundFileOpenDialog ---

TSoundFileOpenDialog::TSoundFileOpenDialog(wxWindow* parent, TSoundDialogData& data,
                                           const wxString& title, TFileChooser* browse)
    : TCenteredDialog(parent, MainDialogResource("OpenSoundFileDialog")),
      data_(data),
      browse_(browse),
      title_(title) {
  // title_ keeps the title for the browse request and the not-found box.
  SetTitle(title);
  file_ = XRCCTRL(*this, "ID_SOUND_FILE", wxTextCtrl);
  play_ = XRCCTRL(*this, "ID_PLAY_SOUND", wxButton);
  delete_ = XRCCTRL(*this, "ID_DELETE_SOUND", wxButton);
  PaintDialogBlue(this, {file_});
  file_->ChangeValue(SoundDialogText(data_.fileName));
  delete_->Enable(data_.hasSound);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { PlayOrStop(); }, XRCID("ID_PLAY_SOUND"));
  Bind(wxEVT_BUTTON, &TSoundFileOpenDialog::OnBrowse, this, XRCID("ID_SOUND_BROWSE"));
  Bind(wxEVT_BUTTON, &TSoundFileOpenDialog::OnDelete, this, XRCID("ID_DELETE_SOUND"));
  Bind(wxEVT_BUTTON, &TSoundFileOpenDialog::OnOk, this, wxID_OK);
  GetSizer()->SetSizeHints(this);
}

// Releases the player at the start of destruction, before the members and the base dialog are torn
// down.
TSoundFileOpenDialog::~TSoundFileOpenDialog() {
  player_.reset();
}

// deleteChosen_ is reset so that an earlier run cannot report a delete. A delete returns
// kIdDeleteSound whatever code closed the dialog, and any other result that is not OK becomes
// Cancel.
int TSoundFileOpenDialog::Execute() {
  deleteChosen_ = false;
  const int result = ShowModal();
  if (deleteChosen_)
    return kIdDeleteSound;
  return result == wxID_OK ? wxID_OK : wxID_CANCEL;
}

// Works as a toggle: while a player exists, a click stops it.
void TSoundFileOpenDialog::PlayOrStop() {
  if (player_) {
    StopSound();
    return;
  }
  const std::string text = file_->GetValue().utf8_string();
  if (!IsPlayableSoundText(text))
    return;
  const std::string path = SoundPathOf(text, data_.folder);
  player_ = std::make_unique<nivra::TMCISound>(path.c_str());
  // Each play gets a new serial. The end callback is posted to the dialog's queue and stops only
  // the sound with that serial, so the late end of an earlier sound cannot stop a newer one.
  const uint64_t serial = ++serial_;
  const bool playing = player_->Play([this, serial](const nivra::TMediaEnd&) {
    // Handled from the dialog's queue, where the player may go.
    CallAfter([this, serial] {
      if (serial == serial_ && player_)
        StopSound();
    });
  });
  // A player that cannot start is dropped, so the button keeps its play label.
  if (!playing) {
    player_.reset();
    nivra::AskUser("Unable to play this file.", "PLAY ERROR", nivra::PromptButtons::kOk,
                   nivra::PromptIcon::kError);
    return;
  }
  play_->SetLabel("&Stop sound");
}

void TSoundFileOpenDialog::StopSound() {
  player_.reset();
  play_->SetLabel("&Play sound");
}

// Closing the dialog by any path stops a playing sound first.
void TSoundFileOpenDialog::EndModal(int code) {
  if (player_)
    StopSound();
  TCenteredDialog::EndModal(code);
}

void TSoundFileOpenDialog::OnBrowse(wxCommandEvent&) {
  TFileChooserRequest request;
  request.title = title_.utf8_string();
  const std::string current = SoundPathOf(file_->GetValue().utf8_string(), data_.folder);
  // The chooser opens in the folder and with the name of the current entry, or in the data set's
  // folder when the field resolves to no path.
  request.folder = current.empty() ? data_.folder : FolderOf(current);
  request.name =
      current.empty() ? std::string() : std::filesystem::path(current).filename().string();
  request.filter = kSoundFileFilter;
  TWxFileChooser toolkit(this);
  // Uses the injected chooser when there is one, otherwise the toolkit chooser made for this call.
  TFileChooser& chooser = browse_ != nullptr ? *browse_ : toolkit;
  if (std::optional<TFileChooserResult> chosen = chooser.Choose(request))
    file_->ChangeValue(SoundDialogText(chosen->path));
}

void TSoundFileOpenDialog::OnDelete(wxCommandEvent&) {
  // Only an existing sound counts as deleted; without one, the button closes the dialog as a plain
  // Cancel.
  deleteChosen_ = data_.hasSound;
  EndModal(wxID_CANCEL);
}

void TSoundFileOpenDialog::OnOk(wxCommandEvent&) {
  const std::string path = SoundPathOf(file_->GetValue().utf8_string(), data_.folder);
  // An empty path is accepted and stored as no sound. A path that does not name a regular file
  // keeps the dialog open with the focus on the field.
  if (!path.empty() && !IsSoundFileOnDisk(path)) {
    nivra::AskUser(path + "\r\nFile not found.", title_.utf8_string(), nivra::PromptButtons::kOk,
                   nivra::PromptIcon::kWarning, this);
    file_->SetFocus();
    return;
  }
  data_.fileName = path;
  if (!path.empty())
    data_.folder = FolderOf(path);
  EndModal(wxID_OK);
}

// --- TEmulateResDialog ---

TEmulateResDialog::TEmulateResDialog(wxWindow* parent, uint16_t& width, uint16_t& height,
                                     int screenWidth, int screenHeight)
    : TCenteredDialog(parent, MainDialogResource("EmulationSizeDlg")),
      widthValue_(width),
      heightValue_(height),
      screenWidth_(screenWidth > 0 ? screenWidth : wxSystemSettings::GetMetric(wxSYS_SCREEN_X)),
      screenHeight_(screenHeight > 0 ? screenHeight : wxSystemSettings::GetMetric(wxSYS_SCREEN_Y)) {
  width_ = XRCCTRL(*this, "ID_EMULATE_WIDTH", wxTextCtrl);
  height_ = XRCCTRL(*this, "ID_EMULATE_HEIGHT", wxTextCtrl);
  PaintDialogBlue(this, {width_, height_});
  // The digit filter stops non-digits from being typed. The range checks at OK use the screen
  // size.
  width_->SetValidator(wxTextValidator(wxFILTER_DIGITS));
  height_->SetValidator(wxTextValidator(wxFILTER_DIGITS));
  width_->ChangeValue(EmulatedFieldText(width, screenWidth_));
  height_->ChangeValue(EmulatedFieldText(height, screenHeight_));
  Bind(wxEVT_BUTTON, &TEmulateResDialog::OnOk, this, wxID_OK);
  GetSizer()->SetSizeHints(this);
}

void TEmulateResDialog::OnOk(wxCommandEvent&) {
  const std::string w = width_->GetValue().utf8_string();
  const std::string h = height_->GetValue().utf8_string();
  // Checks width and then height; the first field in error gets the box and the focus, and nothing
  // is written.
  for (auto [field, text, screen] :
       {std::tuple{width_, w, screenWidth_}, std::tuple{height_, h, screenHeight_}}) {
    if (std::optional<std::string> error = EmulatedFieldError(text, screen)) {
      nivra::AskUser(*error, kKelvaronCaption, nivra::PromptButtons::kOk,
                     nivra::PromptIcon::kWarning, this);
      field->SetFocus();
      return;
    }
  }
  // ApplyEmulatedSize works on int copies of the caller's values, which are narrowed back to
  // uint16_t only after every check has passed.
  int width = widthValue_;
  int height = heightValue_;
  ApplyEmulatedSize(w, h, width, height);
  widthValue_ = static_cast<uint16_t>(width);
  heightValue_ = static_cast<uint16_t>(height);
  EndModal(wxID_OK);
}

// --- TKelvaronAboutBox ---

TKelvaronAboutBox::TKelvaronAboutBox(wxWindow* parent)
    : TCenteredDialog(parent, MainDialogResource("AboutBox")) {
  PaintDialogBlue(this);
  // Each label is set only when the resource has its control.
  if (auto* version = XRCCTRL(*this, "ID_ABOUT_VERSION", wxStaticText))
    version->SetLabel(wxString("Version ") + nivra::version::kProductVersion);
  if (auto* date = XRCCTRL(*this, "ID_ABOUT_DATE", wxStaticText))
    date->SetLabel(SoundDialogText(nivra::CreationDateText(nivra::version::kBuildDate)));
  GetSizer()->SetSizeHints(this);
}

// Gives an empty string when the resource lacks the control.
wxString TKelvaronAboutBox::VersionText() const {
  auto* t = XRCCTRL(*this, "ID_ABOUT_VERSION", wxStaticText);
  return t != nullptr ? t->GetLabel() : wxString();
}

wxString TKelvaronAboutBox::DateText() const {
  auto* t = XRCCTRL(*this, "ID_ABOUT_DATE", wxStaticText);
  return t != nullptr ? t->GetLabel() : wxString();
}

}  // namespace kelvarn
