// The default properties of new overlays (centred text, comments, no
// description, whole-line heights) and the colour of new hotspots, with
// "&Save" and "Res&tore" against the settings file (annotator/core/
// kelvaron_settings.h). OK applies the working values to the program's
// values it was given; Cancel leaves them.
#pragma once

#include <cstdint>
#include <string>

#include "annotator/core/kelvaron_settings.h"
#include "annotator/shell/centered_dialog_wx.h"

class wxButton;
class wxCheckBox;

namespace nivra {
class TColorControl;
}

namespace kelvarn {

class TDefaultPropertiesDialog : public TCenteredDialog {
 public:
  // A dialog on the program's flag word |flags| and hotspot colour word
  // |popupColour| (both outlive the dialog), reading and writing the
  // settings file |settingsPath|.
  TDefaultPropertiesDialog(wxWindow* parent, uint32_t* flags, uint32_t* popupColour,
                           std::string settingsPath);

  // Reads the settings into the working values and the controls (without
  // settings only the working values change); with |apply| the working
  // values go into the program's values.
  void Load(bool apply);
  // Writes the working values into the settings file; a failure is shown
  // in a box naming the file, and the settings then count as absent.
  bool Save();

  uint32_t WorkingFlags() const { return flags_; }
  uint32_t WorkingColour() const { return colour_; }
  bool SettingsPresent() const { return present_; }

 private:
  void ShowFlags();
  void ShowColour();
  void OnFlag(wxCommandEvent& event);
  void OnCustom(wxCommandEvent& event);
  void OnChooseColour(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  uint32_t* target_;
  uint32_t* popupColour_;
  uint32_t flags_;
  uint32_t colour_;
  TKelvaronSettings settings_;
  bool present_;

  wxCheckBox* centre_;
  wxCheckBox* comments_;
  wxCheckBox* omit_;
  wxCheckBox* lines_;
  wxCheckBox* custom_;
  wxButton* choose_;
  nivra::TColorControl* sample_;
};

}  // namespace kelvarn
