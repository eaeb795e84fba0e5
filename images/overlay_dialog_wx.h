// The overlay property dialog of the editor's image window: the text, state
// or value, keywords, options, place and size of one overlay, the shape,
// pop-up and colour of one hotspot place, or the extent of the aligned
// button block. Modeless; one per image window. It works on its own copy of
// the overlay, names what it edits by location id and stores through the
// document (Apply and OK), and the image view makes it read its overlay
// again when the document reports a change.
#pragma once

#include <cstdint>

#include "images/nivra_image_window_wx.h"
#include "images/overlay_dialog_rules.h"
#include "shell/resize_dialog_wx.h"

class wxCheckBox;
class wxListBox;
class wxRadioBox;
class wxStaticText;
class wxTextCtrl;

namespace nivra {

class TColorControl;
class TFormatBar;
class TNivraRichEdit;

class TModifyOverlayDialog : public TResizeDialog, public TOverlayEditor {
 public:
  // A dialog of |window| on |overlay| (copied): |isNew| for an overlay not
  // stored yet; |parent| the overlay a hotspot or the button block belongs
  // to; |insertAfter| where a new hotspot goes (0: after its overlay's
  // place). Shown modeless by Open.
  TModifyOverlayDialog(TNivraImageWindow& window, const TImageOverlay& overlay, bool isNew,
                       const TImageOverlay* parent, uint32_t insertAfter);
  ~TModifyOverlayDialog() override;

  // Sets the controls up for the kind and shows the dialog; false when the
  // kind has no properties or a block has no alignment (the dialog then
  // goes at once).
  bool Open();

  // TOverlayEditor
  int32_t EditedKind() const override { return overlay_.kind; }
  uint32_t EditedLocationId() const override;
  uint32_t ParentLocationId() const override { return parentId_; }
  const void* Sender() const override { return this; }
  void Reload() override;
  void LoadValues() override;
  void SetTitle() override;
  void Dismiss() override;

  // OK and Apply: the state-number check and the store. True when stored.
  bool Apply();
  const TImageOverlay& Overlay() const { return overlay_; }
  bool IsNew() const { return isNew_; }
  TNivraRichEdit* TextField() const { return text_; }

 private:
  void Configure();
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnApply(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnOption(wxCommandEvent& event);
  void OnShape(wxCommandEvent& event);
  void OnColour(wxCommandEvent& event);
  void OnSpacing(wxCommandEvent& event);
  void OnList(wxCommandEvent& event);
  void OnListDoubleClick(wxCommandEvent& event);
  void OnHeightFocus(wxFocusEvent& event);
  void OnTextChanged(wxCommandEvent& event);
  void Close(bool cancelled);
  void ShowList(bool show);
  bool CheckStateNumber();
  bool Validate();
  void ReadTexts();
  void UpdateHeight(bool force);
  void ShowHeightRange();
  TLineUnits LineUnits() const;
  bool Failed(const std::string& text, const std::string& caption, wxWindow* focus);
  TImageOverlay* ParentOverlay() const;
  TOverlayLoc& Place() { return overlay_.locations.front(); }

  TNivraImageWindow& window_;
  TImageOverlay overlay_;
  uint32_t parentId_ = 0;
  uint32_t insertAfter_ = 0;
  bool isNew_;
  bool loading_ = false;
  bool closing_ = false;
  bool listShown_ = false;
  int32_t oldState_ = 0;
  TOverlayDialogConfig config_;

  wxStaticText* textLabel_ = nullptr;
  TNivraRichEdit* text_ = nullptr;
  TFormatBar* bar_ = nullptr;
  wxStaticText* fieldLabel_ = nullptr;
  wxTextCtrl* field_ = nullptr;
  wxWindow* listButton_ = nullptr;
  wxListBox* list_ = nullptr;
  wxCheckBox* centre_ = nullptr;
  wxCheckBox* comments_ = nullptr;
  wxCheckBox* omit_ = nullptr;
  wxCheckBox* integral_ = nullptr;
  wxRadioBox* shape_ = nullptr;
  TColorControl* swatch_ = nullptr;
  wxWindow* colour_ = nullptr;
  wxTextCtrl* x_ = nullptr;
  wxTextCtrl* y_ = nullptr;
  wxTextCtrl* w_ = nullptr;
  wxTextCtrl* h_ = nullptr;
  wxStaticText* hUnits_ = nullptr;
  wxWindow* spacing_ = nullptr;
};

// Installs the opener that makes these dialogs for every editor's image
// window.
void InstallOverlayDialog();

}  // namespace nivra
