// "Image settings": the settings that apply to all images of a data set
// (the image path, the three overlay fonts, the default button alignment,
// the defaults of new overlays and the hotspot pop-up colour), as a view of
// the data set in a tab of the main window. The working copy and its rules
// are chareditors/image_settings_model.h; this window shows it, collects the
// user's changes and writes them on "&Apply" or "OK".
#pragma once

#include <wx/panel.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "chareditors/editor_view_wx.h"
#include "chareditors/image_settings_model.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

namespace nivra {

class TColorControl;
class TNivraDocument;

// Window ids the tests reach.
enum TImageSettingsIds : int {
  kSettingsBrowseId = 100,
  kSettingsPathId = 102,
  kSettingsSampleId = 123,
  kSettingsSampleCommentId = 124,
  kSettingsAlignmentId = 126,
  kSettingsCentreId = 129,
  kSettingsCommentsId = 130,
  kSettingsOmitId = 131,
  kSettingsIntegralId = 132,
  kSettingsPopupId = 133,
  kSettingsCustomId = 134,
  kSettingsSwatchId = 135,
  kSettingsChooseColourId = 136,
  kSettingsApplyId = 10,
};

class TImageSettingsDlg : public wxPanel, public TEditorPanel {
 public:
  TImageSettingsDlg(wxWindow* parent, TNivraDocument* doc);

  // ---- TEditorPanel
  bool Start() override;
  bool CanClose() override { return true; }
  void PrepareClose() override {}
  void Forget() override { closing_ = true; }
  void OnNotify(int32_t code, const TViewNotifyArg& arg) override;
  bool CommitFocused() override { return true; }
  // A path or a font waits for Apply.
  bool HoldsUnstoredText() const override;

  // The folder and colour pickers (the toolkit's dialogs unless replaced):
  // true with a choice, false when cancelled.
  using FolderPicker = std::function<bool(const std::string& start, std::string& chosen)>;
  using ColourPicker = std::function<bool(uint32_t& rgb)>;
  void SetFolderPicker(FolderPicker picker) { pickFolder_ = std::move(picker); }
  void SetColourPicker(ColourPicker picker) { pickColour_ = std::move(picker); }

  const TImageSettingsModel& Model() const { return model_; }
  // The font rows' controls: face, size, bold, italic of font `index`.
  wxChoice* FaceList(int index) const { return rows_[static_cast<size_t>(index)].face; }
  wxChoice* SizeList(int index) const { return rows_[static_cast<size_t>(index)].size; }
  wxCheckBox* BoldBox(int index) const { return rows_[static_cast<size_t>(index)].bold; }
  wxCheckBox* ItalicBox(int index) const { return rows_[static_cast<size_t>(index)].italic; }
  wxTextCtrl* PathField() const { return path_; }
  wxTextCtrl* Sample() const { return sample_; }
  TColorControl* Swatch() const { return swatch_; }
  int SampleShows() const { return sampleShows_; }

  // The user's actions, as the controls run them.
  void Browse();
  void ChooseColour();
  void Apply();
  // A font row's face, size, bold or italic was changed by the user.
  void FontRowChanged(int index);
  void SelectSampleFont(int index);

 private:
  struct FontRow {
    wxChoice* face = nullptr;
    wxChoice* size = nullptr;
    wxCheckBox* bold = nullptr;
    wxCheckBox* italic = nullptr;
  };

  wxWindow* Control(int id) const;
  wxCheckBox* Check(int id) const;
  void ShowFont(int index);
  void ShowOverlayDefaults();
  void ShowHotspot();
  void ShowAll();
  // The OK and Cancel buttons: the editor's tab closes.
  void Close();

  TNivraDocument* doc_;
  TImageSettingsModel model_;
  std::array<FontRow, kFontCount> rows_;
  wxTextCtrl* path_ = nullptr;
  wxTextCtrl* sample_ = nullptr;
  wxChoice* alignment_ = nullptr;
  TColorControl* swatch_ = nullptr;
  int sampleShows_ = kFontDefault;
  bool closing_ = false;
  bool filling_ = false;
  FolderPicker pickFolder_;
  ColourPicker pickColour_;
};

class TImageSettingsView : public TEditorView {
 public:
  TImageSettingsView();
  TImageSettingsDlg* Dialog() const;

 protected:
  wxWindow* MakePanel(wxWindow* parent, TNivraDocument* doc) override;
};

}  // namespace nivra
