// The overlay property dialog of the annotation editor: the text, state
// number, value or keywords, options, place and size of one overlay, the
// shape, pop-up mark and colour of one hotspot, or the size of the aligned
// button block, with a preview of the display text. It edits the overlay
// copy it is given; the caller applies the copy after OK and discards it
// after Cancel. A hotspot's outline on the figure window follows the shape
// and pen at once.
//
// The rules (which controls each type has, ranges, heights, checks, the
// keyword list) are annotator/core/overlay_dialog_rules.h.
#pragma once

#include <wx/colourdata.h>
#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "annotator/core/overlay_dialog_rules.h"
#include "annotator/core/text_box_layout.h"
#include "annotator/shell/figure_window_wx.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace nivra {
class TColorControl;
}

namespace kelvarn {

// What the dialog asks of the figure window that shows the overlay. The
// edit figure window supplies it; tests fake it.
class TOverlayDialogSite {
 public:
  virtual ~TOverlayDialogSite() = default;
  // The window the dialog is centred over and that is disabled while the
  // dialog shows; may be null.
  virtual wxWindow* SiteWindow() = 0;
  // The text height and font of an overlay font kind (overlay_font.h).
  virtual int32_t OverlayTextHeight(int fontKind) const = 0;
  virtual wxFont OverlayFont(int fontKind) const = 0;
  // The picture's height in pixels; 0 when it did not load.
  virtual int32_t ImageHeight() const = 0;
  // The program's push-button alignment (0 none, 1 vertical, 2 horizontal).
  virtual int ButtonAlignment() const = 0;
  // The display texts of the figure (data-set bytes), none when it shows
  // none: of an @item, of a @feature, @state, @value or @units for state
  // |n|, of a @heading and of a @keyword.
  virtual std::optional<std::string> ItemText(const TOverlay& overlay) = 0;
  virtual std::optional<std::string> DescriptionText(const TOverlay& overlay, int32_t n) = 0;
  virtual std::optional<std::string> HeadingText(const TOverlay& overlay) = 0;
  virtual std::optional<std::string> KeywordText(const TOverlay& overlay) = 0;
  // The figure's next state without a @state overlay after |state|
  // (|forward|), 0 when every state has one.
  virtual int32_t NextFreeState(int32_t state, bool forward) = 0;
  // The outline of the hotspot with link id |linkId| takes a pen or a
  // shape; nothing when it has none.
  virtual void SetHotspotPen(int32_t linkId, const TOutlinePen& pen, bool xorMode, bool redraw) = 0;
  virtual void SetHotspotShape(int32_t linkId, int32_t shape, bool redraw) = 0;
};

// The program's sixteen custom colours of the colour chooser, starting as
// DefaultCustomColours() and kept with the user's changes for the run.
wxColourData& ProgramColourData();

// The colour chooser: an RGB word (red in the low byte) from |colour|, none
// on Cancel. By default the toolkit's colour dialog with the program's
// custom colours; SetColourChooser replaces it (tests) and returns the
// previous one.
using TColourChooser = std::function<std::optional<uint32_t>(wxWindow* parent, uint32_t colour)>;
std::optional<uint32_t> ChooseColour(wxWindow* parent, uint32_t colour);
TColourChooser SetColourChooser(TColourChooser chooser);

// Puts |control| in place of the XRC placeholder |name| of |dialog| with
// room for the control's least size.
void AttachControl(wxWindow* dialog, const char* name, wxWindow* control);
// Shows or hides an attached control with its placeholder.
void ShowWithHolder(wxWindow* control, bool show);

class TPreviewBox;

class TModifyOLDialog : public wxDialog {
 public:
  // A dialog over |site| on |overlay| (edited in place) with the context
  // the edit window passes; |adding| for a new overlay; |popupColour| the
  // settings' colour of new hotspots.
  TModifyOLDialog(wxWindow* parent, TOverlayDialogSite& site, TOverlay& overlay,
                  const TOverlayDialogContext& context, bool adding, uint32_t popupColour);
  ~TModifyOLDialog() override;

  // Runs the dialog modal: wxID_OK after a successful OK, else wxID_CANCEL
  // (at once for the types without a page).
  int Run();

  const TOverlayPage& Page() const { return page_; }
  bool ListShown() const { return listShown_; }
  TPreviewBox* Preview() const { return preview_; }

 private:
  void SetUp();
  void UpdatePreview();
  void ShowHeightMode();
  void TakeH(bool modeChanged);
  void SetOutlinePen(const TOutlinePen& pen, bool xorMode);
  void ShowColourControls(bool show);
  void FocusField(wxWindow* field);
  void ShowList();
  void CloseList(bool take);
  bool ShowError(const TOverlayDialogError& error);

  void OnShow(wxShowEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnText(wxCommandEvent& event);
  void OnField(wxCommandEvent& event);
  void OnPlace(wxCommandEvent& event);
  void OnHeightFocus(wxFocusEvent& event);
  void OnCentre(wxCommandEvent& event);
  void OnComments(wxCommandEvent& event);
  void OnOmit(wxCommandEvent& event);
  void OnLines(wxCommandEvent& event);
  void OnColour(wxCommandEvent& event);
  void OnShape(wxCommandEvent& event);
  void OnSpacing(wxCommandEvent& event);
  void OnList(wxCommandEvent& event);
  void OnListDoubleClick(wxCommandEvent& event);

  TOverlayDialogSite& site_;
  TOverlay& overlay_;
  TOverlayDialogContext context_;
  bool adding_;
  uint32_t popupColour_;
  TOverlayPage page_;
  int32_t textHeight_ = 0;
  int32_t stateAtOpen_ = 0;
  bool commentsAllowed_ = true;
  bool xEdited_ = false, yEdited_ = false, wEdited_ = false, hEdited_ = false;
  bool firstShow_ = true;
  bool listShown_ = false;
  std::vector<std::string> keywordNames_;
  wxWindow* firstControl_ = nullptr;

  wxStaticText* fieldLabel_;
  wxTextCtrl* field_;
  wxButton* listButton_;
  wxStaticText* textLabel_;
  wxTextCtrl* text_;
  wxRadioButton* rectangle_;
  wxRadioButton* ellipse_;
  wxCheckBox* centre_;
  wxCheckBox* comments_;
  wxCheckBox* omit_;
  wxCheckBox* lines_;
  nivra::TColorControl* sample_;
  wxButton* colour_;
  wxListBox* list_;
  wxTextCtrl* x_;
  wxTextCtrl* y_;
  wxTextCtrl* w_;
  wxTextCtrl* h_;
  wxStaticText* hUnit_;
  wxButton* spacing_;
  wxStaticText* previewLabel_;
  TPreviewBox* preview_;
};

// The dialog's text preview: the display text in a bordered box laid out
// as the figure window lays out a text box (in pixels, three lines high).
class TPreviewBox : public wxWindow {
 public:
  TPreviewBox(wxWindow* parent, int32_t textHeight);
  // Shows |text| (data-set bytes) in |font|, centred or not.
  void SetText(std::string text, const wxFont& font, bool centred, bool heightInLines);
  const std::string& Text() const { return text_; }
  const TTextBoxLayout& BoxLayout() const { return layout_; }
  // How often the box has painted itself (a screenshot waits for a paint).
  int PaintCount() const { return paints_; }

 private:
  void Relayout();
  void OnPaint(wxPaintEvent& event);

  int32_t textHeight_;
  std::string text_;
  wxFont font_;
  bool centred_ = false;
  bool heightInLines_ = false;
  TTextBoxLayout layout_;
  int paints_ = 0;
};

}  // namespace kelvarn
