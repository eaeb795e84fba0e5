/*
 * The editing window for a data set's image settings: it builds the controls, hands each user edit
 * to a TImageSettingsModel that holds the working copy, and shows only what the model reports.
 * While the window writes into its own controls, TFillingScope sets filling_ so the text handlers
 * do not take that text as the user's edit. Start loads the model from the document's record and
 * fills every control, and it must run before the window is used. Apply and OK pass the pending
 * changes to the model's Apply with the window as sender, and OnNotify reloads whatever part the
 * document reports as changed.
 */
#include "chareditors/image_settings_view_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/fontenum.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

#include "chareditors/editor_parts_wx.h"
#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "images/overlay_font_wx.h"
#include "platform/prompt.h"
#include "shell/color_control_wx.h"
#include "shell/utility_dialogs_wx.h"

namespace nivra {

namespace {

// The font rows' control ids: face, size, bold, italic.
constexpr int kRowIds[kFontCount][4] = {
    {109, 110, 111, 112},  // default
    {119, 120, 121, 122},  // button
    {114, 115, 116, 117},  // feature
};

// The overlay-default checks and their bits.
struct DefaultBit {
  int id;
  uint16_t bit;
};
// The bits match TImageSettingsModel::OverlayDefaults: omit 1, comments 2, centre 4, integral 8.
// The list follows the order of the checks on screen, and both the constructor's handlers and
// ShowOverlayDefaults walk it.
constexpr DefaultBit kDefaultBits[] = {
    {kSettingsCentreId, 4},
    {kSettingsCommentsId, 2},
    {kSettingsOmitId, 1},
    {kSettingsIntegralId, 8},
};

// The system font as a stored description, for a font that is not defined.
TLogFont SystemLogFont() {
  const wxFont font = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
  TLogFont f;
  // The pixel height is kept at 1 or more because a height of 0 would make the description count
  // as not defined. A positive height is read as a cell height.
  f.height = std::max(font.GetPixelSize().y, 1);
  f.weight = font.GetNumericWeight();
  f.italic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
  f.faceName = std::string(font.GetFaceName().utf8_str());
  return f;
}

// The installed faces once each, sorted, after the system font's entry.
wxArrayString FaceEntries() {
  wxArrayString faces = wxFontEnumerator::GetFacenames();
  faces.Sort();
  wxArrayString entries;
  // The system entry stays at index 0, which ShowFont and FontRowChanged treat as the system font.
  // Sorting puts duplicate faces next to each other, so comparing each face with the last entry
  // added keeps one copy of each.
  entries.Add(kSystemFontEntry);
  for (const wxString& f : faces)
    if (entries.Last() != f && f != kSystemFontEntry)
      entries.Add(f);
  return entries;
}

bool PickFolderWithDialog(wxWindow* owner, const std::string& start, std::string& chosen) {
  TBrowser browser(owner, kBrowsePathPrompt, kBrowsePathTitle, false);
  browser.SetStartFolder(start);
  return browser.Execute(chosen);
}

bool PickColourWithDialog(wxWindow* owner, uint32_t& rgb) {
  std::array<uint32_t, 16>& custom = CustomPopupColours();
  // Stored words hold red in the low byte, so bytes 0, 1 and 2 become red, green and blue. For
  // example, 0x123456 gives red 0x56, green 0x34 and blue 0x12.
  const auto toColour = [](uint32_t c) {
    return wxColour(static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>(c >> 8),
                    static_cast<unsigned char>(c >> 16));
  };
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(toColour(rgb));
  // The picker starts with the custom colours kept for the program's run.
  for (size_t i = 0; i < custom.size(); ++i)
    data.SetCustomColour(static_cast<int>(i), toColour(custom[i]));
  wxColourDialog dialog(owner, &data);
  const bool ok = dialog.ShowModal() == wxID_OK;
  // The picker may have changed the custom colours.
  for (size_t i = 0; i < custom.size(); ++i) {
    const wxColour c = dialog.GetColourData().GetCustomColour(static_cast<int>(i));
    // The custom colours are copied back whether or not the user pressed OK. An entry that is not
    // valid leaves the kept colour as it was.
    if (c.IsOk())
      custom[i] = static_cast<uint32_t>(c.GetRGB());
  }
  if (ok)
    rgb = static_cast<uint32_t>(dialog.GetColourData().GetColour().GetRGB()) & 0xFFFFFF;
  return ok;
}

// Set while the window fills its controls: what they report meanwhile is
// not the user's change.
class TFillingScope {
 public:
  // The earlier value is saved so that nested scopes restore correctly. For example, when Start's
  // scope is open and SelectSampleFont opens another, the inner destructor restores true rather
  // than false.
  explicit TFillingScope(bool& flag) : flag_(flag), was_(flag) { flag = true; }
  ~TFillingScope() { flag_ = was_; }
  TFillingScope(const TFillingScope&) = delete;
  TFillingScope& operator=(const TFillingScope&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

TImageSettingsDlg::TImageSettingsDlg(wxWindow* parent, TNivraDocument* doc)
    : doc_(doc), model_(SystemLogFont()) {
  Hide();
  Create(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
         wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
  // Browse and ChooseColour call these members rather than the dialogs directly.
  pickFolder_ = [this](const std::string& start, std::string& chosen) {
    return PickFolderWithDialog(this, start, chosen);
  };
  pickColour_ = [this](uint32_t& rgb) { return PickColourWithDialog(this, rgb); };

  // Left: the defaults of new overlays, the hotspots and the alignment.
  auto* defaults = new wxStaticBoxSizer(wxVERTICAL, this, "&Defaults for new overlays");
  wxWindow* box = defaults->GetStaticBox();
  defaults->Add(new wxCheckBox(box, kSettingsCentreId, "Ce&nter in box"), 0, wxBOTTOM, 3);
  defaults->Add(new wxCheckBox(box, kSettingsCommentsId, "Include co&mments"), 0, wxBOTTOM, 3);
  defaults->Add(new wxCheckBox(box, kSettingsOmitId, "&Omit description"), 0, wxBOTTOM, 3);
  defaults->Add(new wxCheckBox(box, kSettingsIntegralId, "Use &integral height"), 0, wxBOTTOM, 3);
  defaults->Add(new wxCheckBox(box, kSettingsPopupId, "Hotspots pop &up"), 0, wxTOP | wxBOTTOM, 3);
  defaults->Add(new wxCheckBox(box, kSettingsCustomId, "Cus&tom popup color"), 0, wxBOTTOM, 3);
  auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
  // The swatch starts with kInfoHotspotDefault until ShowHotspot gives it the model's word.
  swatch_ = new TColorControl(box, kSettingsSwatchId, kInfoHotspotDefault,
                              TPlainColourRule::kOwnColourBit);
  colourRow->Add(swatch_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  colourRow->Add(new wxButton(box, kSettingsChooseColourId, "Choose co&lor"));
  defaults->Add(colourRow, 0, wxBOTTOM, 6);
  defaults->Add(new wxStaticText(box, wxID_ANY, "Button ali&gnment"));
  // The selection index is the stored alignment value (0 to 2).
  const wxString alignments[] = {"don't align", "align vertically", "align horizontally"};
  alignment_ =
      new wxChoice(box, kSettingsAlignmentId, wxDefaultPosition, wxDefaultSize, 3, alignments);
  defaults->Add(alignment_, 0, wxEXPAND);

  // Right: the image path and the fonts.
  auto* pathBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Image &Path");
  path_ = new wxTextCtrl(pathBox->GetStaticBox(), kSettingsPathId);
  pathBox->Add(path_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  pathBox->Add(new wxButton(pathBox->GetStaticBox(), kSettingsBrowseId, "B&rowse..."));

  auto* fonts = new wxStaticBoxSizer(wxVERTICAL, this, "Overlay font settings");
  wxWindow* fbox = fonts->GetStaticBox();
  auto* grid = new wxFlexGridSizer(5, 4, 6);
  grid->AddGrowableCol(1);
  grid->AddSpacer(0);
  for (const char* head : {"Font name:", "Size", "Bold", "Italic"})
    grid->Add(new wxStaticText(fbox, wxID_ANY, head));
  const wxArrayString faces = FaceEntries();
  wxArrayString sizes;
  for (int p = kFirstFontPoints; p <= kLastFontPoints; ++p)
    sizes.Add(wxString::Format("%d", p));
  // This is the on-screen order. rows_ and kRowIds are indexed by font index, so the two orders
  // are independent.
  const std::pair<int, const char*> order[] = {
      {kFontDefault, "&Default:"}, {kFontFeature, "&Feature:"}, {kFontButton, "&Button:"}};
  for (const auto& [index, label] : order) {
    FontRow& row = rows_[static_cast<size_t>(index)];
    const int* ids = kRowIds[index];
    row.face = new wxChoice(fbox, ids[0], wxDefaultPosition, wxDefaultSize, faces);
    row.size = new wxChoice(fbox, ids[1], wxDefaultPosition, wxDefaultSize, sizes);
    row.bold = new wxCheckBox(fbox, ids[2], wxString());
    row.italic = new wxCheckBox(fbox, ids[3], wxString());
    grid->Add(new wxStaticText(fbox, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(row.face, 1, wxEXPAND);
    grid->Add(row.size);
    grid->Add(row.bold, 0, wxALIGN_CENTER);
    grid->Add(row.italic, 0, wxALIGN_CENTER);
    // A plain copy of the index is captured, because a structured binding cannot be captured by a
    // lambda before C++20.
    const int i = index;
    for (wxWindow* w : {static_cast<wxWindow*>(row.face), static_cast<wxWindow*>(row.size),
                        static_cast<wxWindow*>(row.bold), static_cast<wxWindow*>(row.italic)})
      w->Bind(wxEVT_SET_FOCUS, [this, i](wxFocusEvent& e) {
        e.Skip();
        SelectSampleFont(i);
      });
    row.face->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent&) { FontRowChanged(i); });
    row.size->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent&) { FontRowChanged(i); });
    row.bold->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { FontRowChanged(i); });
    row.italic->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { FontRowChanged(i); });
  }
  fonts->Add(grid, 0, wxEXPAND | wxBOTTOM, 6);
  auto* sampleRow = new wxBoxSizer(wxHORIZONTAL);
  sampleRow->Add(new wxStaticText(fbox, wxID_ANY, "&Sample:"), 0, wxRIGHT, 6);
  sample_ = new wxTextCtrl(fbox, kSettingsSampleId, "Here is a text sample.", wxDefaultPosition,
                           wxSize(-1, 70), wxTE_MULTILINE);
  sampleRow->Add(sample_, 1, wxEXPAND);
  fonts->Add(sampleRow, 1, wxEXPAND | wxBOTTOM, 4);
  auto* keep = new wxCheckBox(fbox, kSettingsSampleCommentId, "Save sample as &comment");
  // Checked from the start, so text typed into the sample becomes the comment of the shown font
  // straight away.
  keep->SetValue(true);
  fonts->Add(keep);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(pathBox, 0, wxEXPAND | wxBOTTOM, 6);
  right->Add(fonts, 1, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(defaults, 0, wxEXPAND | wxRIGHT, 8);
  top->Add(right, 1, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kSettingsApplyId, "&Apply"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(top, 1, wxEXPAND | wxALL, 8);
  sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(sizer);

  path_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Every edit of the path text goes into the model, and HoldsPendingChange then reports it as
    // waiting.
    if (!filling_)
      model_.SetPath(std::string(path_->GetValue().utf8_str()));
  });
  sample_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Typing in the sample becomes the comment of the font the sample shows, but only while "Save
    // sample as comment" is checked.
    if (!filling_ && Check(kSettingsSampleCommentId)->GetValue())
      model_.TakeSampleComment(sampleShows_, std::string(sample_->GetValue().utf8_str()));
  });
  Bind(
      wxEVT_CHECKBOX,
      [this](wxCommandEvent&) {
        // Checking the box takes the current sample text at once. Clearing it restores the stored
        // comment from the record, and the model may then drop that font's change.
        if (Check(kSettingsSampleCommentId)->GetValue()) {
          model_.TakeSampleComment(sampleShows_, std::string(sample_->GetValue().utf8_str()));
        } else if (TVOImageInfoDesc* record = doc_->GetImageSettings()) {
          model_.DropSampleComment(*record, sampleShows_);
        }
      },
      kSettingsSampleCommentId);
  for (const DefaultBit& d : kDefaultBits) {
    const DefaultBit bit = d;
    Bind(
        wxEVT_CHECKBOX,
        [this, bit](wxCommandEvent&) {
          // Each check sets or clears only its own bit in the model's overlay defaults.
          model_.SetOverlayDefault(bit.bit, Check(bit.id)->GetValue());
        },
        bit.id);
  }
  Bind(
      wxEVT_CHECKBOX,
      [this](wxCommandEvent&) { model_.SetPopup(Check(kSettingsPopupId)->GetValue()); },
      kSettingsPopupId);
  Bind(
      wxEVT_CHECKBOX,
      [this](wxCommandEvent&) {
        model_.SetCustomColour(Check(kSettingsCustomId)->GetValue());
        // ShowHotspot enables or disables the colour button and the swatch to match the new custom
        // bit.
        ShowHotspot();
      },
      kSettingsCustomId);
  alignment_->Bind(wxEVT_CHOICE,
                   [this](wxCommandEvent&) { model_.SetAlignment(alignment_->GetSelection()); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseColour(); }, kSettingsChooseColourId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kSettingsBrowseId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); }, kSettingsApplyId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // OK writes the pending changes first, then closes the tab.
        Apply();
        Close();
      },
      wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CANCEL);
  // The Apply button is enabled only while the model holds some change.
  Bind(
      wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(model_.AnyChange()); },
      kSettingsApplyId);
}

wxWindow* TImageSettingsDlg::Control(int id) const {
  return FindWindow(id);
}

wxCheckBox* TImageSettingsDlg::Check(int id) const {
  return dynamic_cast<wxCheckBox*>(FindWindow(id));
}

// Returns false, leaving the window hidden, when there is no document or image-settings record.
// The filling scope covers ShowAll and the path text, and SelectSampleFont's nested scope restores
// it to true.
bool TImageSettingsDlg::Start() {
  TVOImageInfoDesc* record = doc_ != nullptr ? doc_->GetImageSettings() : nullptr;
  if (record == nullptr)
    return false;
  model_.Load(*record);
  TFillingScope filling(filling_);
  ShowAll();
  path_->ChangeValue(wxString::FromUTF8(model_.Path()));
  SelectSampleFont(kFontDefault);
  Show();
  Layout();
  return true;
}

bool TImageSettingsDlg::HoldsUnstoredText() const {
  // Once closing_ is set, the window never reports text as unstored.
  return !closing_ && model_.HoldsPendingChange();
}

void TImageSettingsDlg::ShowAll() {
  for (int i = 0; i < kFontCount; ++i)
    ShowFont(i);
  // An alignment above 2 has no entry, so no choice is selected.
  alignment_->SetSelection(model_.Alignment() <= 2 ? model_.Alignment() : wxNOT_FOUND);
  ShowOverlayDefaults();
  ShowHotspot();
}

void TImageSettingsDlg::ShowFont(int index) {
  const FontRow& row = rows_[static_cast<size_t>(index)];
  const TFontRow shown = model_.Row(index);
  // The face is searched case-sensitively. A face not installed here gives wxNOT_FOUND, and
  // FontRowChanged then keeps it. A size outside 7 to 25 selects nothing, while 11, for example,
  // selects index 4.
  row.face->SetSelection(shown.system ? 0
                                      : row.face->FindString(wxString::FromUTF8(shown.face), true));
  row.size->SetSelection(shown.points >= kFirstFontPoints && shown.points <= kLastFontPoints
                             ? shown.points - kFirstFontPoints
                             : wxNOT_FOUND);
  row.bold->SetValue(shown.bold);
  row.italic->SetValue(shown.italic);
}

void TImageSettingsDlg::ShowOverlayDefaults() {
  for (const DefaultBit& d : kDefaultBits)
    Check(d.id)->SetValue((model_.OverlayDefaults() & d.bit) != 0);
}

void TImageSettingsDlg::ShowHotspot() {
  const uint32_t word = model_.ColourWord();
  const bool custom = (word & kInfoHotspotCustomColour) != 0;
  Check(kSettingsPopupId)->SetValue((word & kInfoHotspotPopup) != 0);
  Check(kSettingsCustomId)->SetValue(custom);
  Control(kSettingsChooseColourId)->Enable(custom);
  swatch_->Enable(custom);
  swatch_->SetColor(word);
}

// Shows font index in the sample: its sample text, in the system font when the model shows only
// that, else in a font built by MakeOverlayFont from the shown description. For the feature font,
// that description may be the default font.
void TImageSettingsDlg::SelectSampleFont(int index) {
  TFillingScope filling(filling_);
  sampleShows_ = index;
  sample_->ChangeValue(wxString::FromUTF8(model_.SampleText(index)));
  wxFont font = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
  if (!model_.ShowsSystemFont(index)) {
    const TLogFont& f = model_.ShownFont(index);
    TOverlayFontSpec spec;
    spec.height = f.height;
    spec.weight = f.weight;
    spec.italic = f.italic != 0;
    spec.pitchAndFamily = f.pitchAndFamily;
    spec.charSet = f.charSet;
    spec.faceName = f.faceName;
    font = MakeOverlayFont(spec);
  }
  sample_->SetFont(font);
  sample_->Refresh();
}

// Index 0 of the face choice is the system entry, which gives an empty name and so makes the font
// undefined. A higher index names the chosen face. If no size is selected, points is 0 and the
// model uses the size the row showed, else 10; selection 3, for example, gives 10 points. Every
// row the model returns is redrawn, which includes the feature row when a default change carries
// it.
void TImageSettingsDlg::FontRowChanged(int index) {
  if (closing_)
    return;
  const FontRow& row = rows_[static_cast<size_t>(index)];
  const int face = row.face->GetSelection();
  std::string faceName;
  if (face > 0)
    faceName = std::string(row.face->GetString(static_cast<unsigned>(face)).utf8_str());
  else if (face == wxNOT_FOUND && !model_.ShowsSystemFont(index))
    faceName = model_.ShownFont(index).faceName;  // a face not installed here stays
  const int size = row.size->GetSelection();
  const int points = size == wxNOT_FOUND ? 0 : size + kFirstFontPoints;
  for (int shown :
       model_.ChangeFont(index, faceName, points, row.bold->GetValue(), row.italic->GetValue()))
    ShowFont(shown);
  SelectSampleFont(index);
}

void TImageSettingsDlg::Browse() {
  if (closing_ || doc_ == nullptr)
    return;
  std::string folder;
  // The data directory is both the picker's start folder and the base that entries are resolved
  // against.
  doc_->GetDataDirectory(folder, false);
  std::string chosen;
  if (!pickFolder_(folder, chosen) || chosen.empty())
    return;
  const TBrowsedFolder added =
      AddBrowsedFolder(model_.Path(), chosen, folder, !doc_->GetDocPath().empty());
  // A folder already on the path only brings up the information prompt; the path stays as it was.
  if (added.alreadyOnPath) {
    AskUser(kAlreadyOnPathText, kAlreadyOnPathCaption, PromptButtons::kOk, PromptIcon::kInformation,
            this);
    return;
  }
  {
    // The control is filled under filling_, and the model is then set explicitly.
    TFillingScope filling(filling_);
    path_->ChangeValue(wxString::FromUTF8(added.path));
  }
  model_.SetPath(added.path);
}

void TImageSettingsDlg::ChooseColour() {
  // The colour can be chosen only while the custom bit is set.
  if (closing_ || (model_.ColourWord() & kInfoHotspotCustomColour) == 0)
    return;
  // The picker starts from the current colour (bits 0-23). Cancelling leaves the model untouched.
  uint32_t rgb = model_.ColourWord() & kInfoHotspotColourMask;
  if (!pickColour_(rgb))
    return;
  model_.SetColour(rgb);
  ShowHotspot();
}

void TImageSettingsDlg::Apply() {
  if (closing_ || doc_ == nullptr || !model_.AnyChange())
    return;
  // With this window as sender, OnNotify passes over its own path and font notifications. ShowAll
  // then refreshes every control from the model.
  model_.Apply(*doc_, this);
  ShowAll();
}

void TImageSettingsDlg::Close() {
  // Deferred with CallAfter, so the tab is closed only after the current event handler has
  // returned.
  CallAfter([this] { CloseEditorTab(this); });
}

void TImageSettingsDlg::OnNotify(int32_t code, const TViewNotifyArg& arg) {
  TVOImageInfoDesc* record = doc_->FindImageSettings();
  if (closing_ || record == nullptr)
    return;
  switch (code) {
    case vnOverlayFontChanged: {
      // A font written by this window's own Apply is already in the model.
      if (arg.sender == this)
        break;
      // The document's item-number property names the changed font. A missing or out-of-range
      // number is ignored.
      const int index = doc_->GetProperty(kPropItemNumber).value_or(-1);
      if (index < 0 || index >= kFontCount)
        break;
      model_.ReloadFont(*record, index);
      // Every row is redrawn, because a change to the default font can change what the feature row
      // shows.
      for (int i = 0; i < kFontCount; ++i)
        ShowFont(i);
      SelectSampleFont(sampleShows_);
      break;
    }
    case vnImagePathChanged: {
      if (arg.sender == this)
        break;
      // Reloading the path drops any path change the user typed and has not applied.
      model_.ReloadPath(*record);
      TFillingScope filling(filling_);
      path_->ChangeValue(wxString::FromUTF8(model_.Path()));
      break;
    }
    // The flag and colour notifications are reloaded even when this window sent them, so what was
    // written is read back into the model and the checks.
    case vnImageSettingsFlagsChanged:
      model_.ReloadOverlayDefaults(*record);
      ShowOverlayDefaults();
      break;
    case vnImageSettingsColourChanged:
      model_.ReloadColourWord(*record);
      ShowHotspot();
      break;
    default:
      break;
  }
}

// ---- TImageSettingsView ------------------------------------------------------------

TImageSettingsView::TImageSettingsView() : TEditorView("Image Settings") {}

TImageSettingsDlg* TImageSettingsView::Dialog() const {
  return dynamic_cast<TImageSettingsDlg*>(PanelWindow());
}

// Each panel is a new settings window for doc.
wxWindow* TImageSettingsView::MakePanel(wxWindow* parent, TNivraDocument* doc) {
  return new TImageSettingsDlg(parent, doc);
}

}  // namespace nivra
