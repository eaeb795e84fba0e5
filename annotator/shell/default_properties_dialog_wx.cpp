/*
 * Edits working copies of the program's overlay flag word and hotspot colour word with four check
 * boxes, a custom-colour box, a colour sample and a chooser button. The copies go back through the
 * two pointers only on OK or on Load with apply. Save and Restore go through the settings object
 * for the given path, and present_ follows the result of each read or write. The kNoCustomColour
 * bit of the colour word records whether a colour of its own is used, and ShowColour keeps that
 * bit in line with the custom check box.
 */
#include "annotator/shell/default_properties_dialog_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "annotator/core/figure_model.h"
#include "annotator/shell/dialog_colour_wx.h"
#include "annotator/shell/overlay_dialog_resources_wx.h"
#include "annotator/shell/overlay_dialog_wx.h"
#include "platform/prompt.h"
#include "shell/color_control_wx.h"

namespace kelvarn {

namespace {

// The resources are loaded before the base class loads the dialog.
wxWindow* WithResources(wxWindow* parent) {
  LoadOverlayDialogResources();
  return parent;
}

}  // namespace

TDefaultPropertiesDialog::TDefaultPropertiesDialog(wxWindow* parent, uint32_t* flags,
                                                   uint32_t* popupColour, std::string settingsPath)
    : TCenteredDialog(WithResources(parent), "DefaultPropertiesDialog"),
      target_(flags),
      popupColour_(popupColour),
      flags_(*flags),
      colour_(*popupColour),
      settings_(settingsPath.empty() ? DefaultSettingsPath() : std::move(settingsPath)),
      present_(settings_.Present()) {
  // The sample starts with a placeholder colour; ShowColour below sets the real one.
  sample_ = new nivra::TColorControl(this, wxID_ANY, kNoCustomColour,
                                     nivra::TPlainColourRule::kTopByteClear);
  AttachControl(this, "ID_DP_SAMPLE", sample_);
  centre_ = XRCCTRL(*this, "ID_DP_CENTRE", wxCheckBox);
  comments_ = XRCCTRL(*this, "ID_DP_COMMENTS", wxCheckBox);
  omit_ = XRCCTRL(*this, "ID_DP_OMIT", wxCheckBox);
  lines_ = XRCCTRL(*this, "ID_DP_LINES", wxCheckBox);
  custom_ = XRCCTRL(*this, "ID_DP_CUSTOM", wxCheckBox);
  choose_ = XRCCTRL(*this, "ID_DP_COLOUR", wxButton);
  // One handler serves all four flag boxes and tells them apart by the event object.
  for (wxCheckBox* c : {centre_, comments_, omit_, lines_})
    c->Bind(wxEVT_CHECKBOX, &TDefaultPropertiesDialog::OnFlag, this);
  custom_->Bind(wxEVT_CHECKBOX, &TDefaultPropertiesDialog::OnCustom, this);
  choose_->Bind(wxEVT_BUTTON, &TDefaultPropertiesDialog::OnChooseColour, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); }, XRCID("ID_DP_SAVE"));
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Load(false); }, XRCID("ID_DP_RESTORE"));
  Bind(wxEVT_BUTTON, &TDefaultPropertiesDialog::OnOk, this, wxID_OK);

  ShowFlags();
  // The custom box is checked when the colour word lacks the kNoCustomColour bit.
  custom_->SetValue((colour_ & kNoCustomColour) == 0);
  ShowColour();
  PaintDialogBlue(this, {sample_});
}

void TDefaultPropertiesDialog::ShowFlags() {
  centre_->SetValue((flags_ & kOptCentred) != 0);
  comments_->SetValue((flags_ & kOptKeepComments) != 0);
  omit_->SetValue((flags_ & kOptNoDataText) != 0);
  lines_->SetValue((flags_ & kOptHeightInLines) != 0);
  // The comments option can be changed only while the description is not omitted.
  comments_->Enable(!omit_->GetValue());
}

void TDefaultPropertiesDialog::ShowColour() {
  const bool own = custom_->GetValue();
  // The bit follows the box, so unchecking keeps the colour bits but marks them as unused.
  if (own)
    colour_ &= ~kNoCustomColour;
  else
    colour_ |= kNoCustomColour;
  sample_->SetColor(colour_ & kBoxColourMask);
  ShowWithHolder(sample_, own);
  choose_->Show(own);
  // The dialog grows or shrinks with the colour row.
  GetSizer()->SetSizeHints(this);
}

void TDefaultPropertiesDialog::Load(bool apply) {
  TKelvaronValues v{flags_, colour_};
  // Read starts from the working values in v, and the working values take whatever it leaves
  // there, even when no settings are present.
  present_ = settings_.Read(v);
  flags_ = v.flags;
  colour_ = v.popupColour;
  // The controls are refreshed only when settings were read, so without settings they keep their
  // old state.
  if (present_) {
    ShowFlags();
    custom_->SetValue((colour_ & kNoCustomColour) == 0);
    ShowColour();
  }
  if (apply) {
    *target_ = flags_;
    *popupColour_ = colour_;
  }
}

bool TDefaultPropertiesDialog::Save() {
  std::string error;
  // A failed write counts as absent settings, and the box below names the file and the error.
  present_ = settings_.Write({flags_, colour_}, &error);
  if (!present_)
    nivra::AskUser("The settings could not be saved in " + settings_.Path() + ": " + error,
                   "KELVARON", nivra::PromptButtons::kOk, nivra::PromptIcon::kWarning, this);
  return present_;
}

void TDefaultPropertiesDialog::OnFlag(wxCommandEvent& event) {
  const std::pair<wxCheckBox*, uint32_t> bits[] = {{centre_, kOptCentred},
                                                   {comments_, kOptKeepComments},
                                                   {omit_, kOptNoDataText},
                                                   {lines_, kOptHeightInLines}};
  for (const auto& [box, bit] : bits) {
    // Only the box that raised the event sets or clears its bit; the other entries are skipped.
    if (event.GetEventObject() != box)
      continue;
    if (box->GetValue())
      flags_ |= bit;
    else
      flags_ &= ~bit;
  }
  comments_->Enable(!omit_->GetValue());
}

void TDefaultPropertiesDialog::OnCustom(wxCommandEvent&) {
  ShowColour();
}

void TDefaultPropertiesDialog::OnChooseColour(wxCommandEvent&) {
  if (const std::optional<uint32_t> chosen = ChooseColour(this, colour_ & kBoxColourMask)) {
    // Only the colour bits of the chosen value are kept; when the chooser is cancelled the colour
    // stays unchanged.
    colour_ = *chosen & kBoxColourMask;
    sample_->SetColor(colour_);
  }
}

// OK writes the working values through whether or not they changed; Cancel ends without this
// handler and leaves the program's values alone.
void TDefaultPropertiesDialog::OnOk(wxCommandEvent&) {
  *target_ = flags_;
  *popupColour_ = colour_;
  EndModal(wxID_OK);
}

}  // namespace kelvarn
