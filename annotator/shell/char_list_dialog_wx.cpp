/*
 * Shows the numbered entries of a character or item list in an owner-drawn list box, drawing
 * entries with figures bold and excluded ones as never selected, inside a dialog with find and
 * filter controls. The filter in force is one static value shared by every list box and dialog,
 * and Fill skips the rebuild when it is unchanged unless forced. The find text searches from the
 * current entry and Find Next from the entry after it. OK or a double click turns the selection
 * into a number through ChosenNumber, and Execute returns that number.
 */
#include "annotator/shell/char_list_dialog_wx.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "annotator/shell/dialog_colour_wx.h"

namespace kelvarn {

namespace {

// The resources are loaded before the name is returned, so the base constructor can find the
// dialog among them.
const char* CharListResource() {
  LoadMainDialogResources();
  return "CharListDialog";
}

wxString CharListText(const std::string& s) {
  return wxString::FromUTF8(s.data(), s.size());
}

}  // namespace

// --- TCharListBox ---

TCharListBox::TCharListBox(wxWindow* parent, wxWindowID id, int kind, FileInfoBlock& dataSet)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN),
      kind_(kind),
      dataSet_(dataSet) {
  // The regular and bold fonts are built once from the list's own font, so drawing only switches
  // between them.
  normal_ = GetFont();
  normal_.SetWeight(wxFONTWEIGHT_NORMAL);
  boldFont_ = normal_;
  boldFont_.SetWeight(wxFONTWEIGHT_BOLD);
}

void TCharListBox::Fill(int filter, bool force) {
  // A reference to the shared static lets the assignment below change the filter for every list.
  int& inForce = TCharListDialog::CharacterFilter();
  if (!force && filter == inForce)
    return;
  inForce = filter;
  // bold_ is rebuilt with entries_, one flag per entry, so the two keep the same indices.
  entries_ = CharListEntries(dataSet_, kind_, filter);
  bold_.clear();
  for (const NumberedText& e : entries_)
    bold_.push_back(IsIllustrated(dataSet_, kind_, e.number));
  SetItemCount(entries_.size());
  // An empty list gets no selection (wxNOT_FOUND); otherwise the first entry is selected.
  SetSelection(entries_.empty() ? wxNOT_FOUND : 0);
  Refresh();
}

bool TCharListBox::DrawsBold(size_t n) const {
  // An index past the flags draws in the normal font instead of reading out of range.
  return n < bold_.size() && bold_[n];
}

bool TCharListBox::ShownSelected(size_t n) const {
  // An entry selected in the control still draws unselected when the data set excludes its number.
  return IsSelected(n) && n < entries_.size() &&
         !IsExcludedEntry(dataSet_, kind_, entries_[n].number);
}

void TCharListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  // The toolkit's own background, but an excluded character never looks
  // selected.
  if (ShownSelected(n)) {
    wxVListBox::OnDrawBackground(dc, rect, n);
    return;
  }
  // An unselected or excluded entry gets only the current-item frame, with no selection fill.
  if (IsCurrent(n)) {
    int flags = wxCONTROL_CURRENT;
    if (HasFocus())
      flags |= wxCONTROL_FOCUSED;
    // The renderer takes a non-const window pointer, so the const method casts it.
    wxRendererNative::Get().DrawItemSelectionRect(const_cast<TCharListBox*>(this), dc, rect, flags);
  }
}

void TCharListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  if (n >= entries_.size())
    return;
  dc.SetFont(DrawsBold(n) ? boldFont_ : normal_);
  dc.SetTextForeground(ShownSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                        : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
  const wxString text = CharListText(CharListEntryText(entries_[n]));
  // The text is centred vertically: in a row 18 pixels high with characters 14 high, it starts (18
  // - 14) / 2 = 2 pixels below the row's top.
  const int y = rect.y + (rect.height - dc.GetCharHeight()) / 2;
  dc.DrawText(text, rect.x + 2, y);
}

wxCoord TCharListBox::OnMeasureItem(size_t) const {
  // Every row is two pixels taller than the parent's character height, and OnDrawItem centres the
  // text in it.
  return GetParent()->GetCharHeight() + 2;
}

// --- TCharListDialog ---

int& TCharListDialog::CharacterFilter() {
  // Starts as kListAll and keeps the last choice for the rest of the run, across dialogs and list
  // kinds.
  static int filter = kListAll;
  return filter;
}

TCharListDialog::TCharListDialog(wxWindow* parent, int kind, FileInfoBlock& dataSet,
                                 const wxString& caption, const wxString& label)
    : TCenteredDialog(parent, CharListResource()) {
  SetTitle(caption);
  if (auto* l = XRCCTRL(*this, "ID_CHAR_LIST_LABEL", wxStaticText))
    l->SetLabel(label);
  // The XRC holds a placeholder for the list; the owner-drawn box takes its id and is attached in
  // its place.
  list_ = new TCharListBox(this, XRCID("ID_CHAR_LIST"), kind, dataSet);
  wxXmlResource::Get()->AttachUnknownControl("ID_CHAR_LIST", list_, this);
  find_ = XRCCTRL(*this, "ID_FIND_TEXT", wxTextCtrl);
  findNext_ = XRCCTRL(*this, "ID_FIND_NEXT", wxButton);
  combo_ = XRCCTRL(*this, "ID_SHOW_COMBO", wxComboBox);
  illustrated_ = XRCCTRL(*this, "ID_SHOW_ILLUSTRATED", wxRadioButton);
  unillustrated_ = XRCCTRL(*this, "ID_SHOW_UNILLUSTRATED", wxRadioButton);
  both_ = XRCCTRL(*this, "ID_SHOW_BOTH", wxRadioButton);
  PaintDialogBlue(this, {list_, find_, combo_});

  // Forced, because the filter passed equals the stored one and an unforced Fill would return
  // without filling.
  list_->Fill(CharacterFilter(), true);
  if (wxRadioButton* button = FilterButton(CharacterFilter()))
    button->SetValue(true);
  // Find Next stays disabled until some find text is typed.
  if (findNext_ != nullptr)
    findNext_->Disable();

  Bind(wxEVT_TEXT, &TCharListDialog::OnFindText, this, XRCID("ID_FIND_TEXT"));
  Bind(wxEVT_BUTTON, &TCharListDialog::OnFindNext, this, XRCID("ID_FIND_NEXT"));
  for (const char* name : {"ID_SHOW_ILLUSTRATED", "ID_SHOW_UNILLUSTRATED", "ID_SHOW_BOTH"})
    Bind(wxEVT_RADIOBUTTON, &TCharListDialog::OnFilter, this, XRCID(name));
  Bind(wxEVT_BUTTON, &TCharListDialog::OnOk, this, wxID_OK);
  Bind(wxEVT_LISTBOX_DCLICK, &TCharListDialog::OnOk, this, XRCID("ID_CHAR_LIST"));
  GetSizer()->SetSizeHints(this);
  list_->SetFocus();
}

int32_t TCharListDialog::Execute() {
  chosen_ = 0;
  // chosen_ is reset so that Cancel or closing the window gives 0; only OnOk sets it.
  return ShowModal() == wxID_OK ? chosen_ : 0;
}

wxRadioButton* TCharListDialog::FilterButton(int filter) const {
  switch (filter) {
    case kListWithFigures:
      return illustrated_;
    case kListWithoutFigures:
      return unillustrated_;
    // Any other value, kListAll included, maps to the "both" button.
    default:
      return both_;
  }
}

int32_t TCharListDialog::Chosen() const {
  return ChosenNumber(list_->DataSetOf(), list_->Kind(), list_->Entries(), list_->GetSelection());
}

void TCharListDialog::FindFrom(int start) {
  // When FindKey rejects the typed text, the selection stays as it is.
  const std::optional<std::string> key = FindKey(find_->GetValue().utf8_string());
  if (!key)
    return;
  // Only a match moves the selection; with no match the list is left unchanged.
  if (std::optional<int> found = FindEntry(list_->Entries(), *key, start)) {
    list_->SetSelection(*found);
    list_->Refresh();
  }
}

void TCharListDialog::OnFindText(wxCommandEvent&) {
  const bool typed = !find_->GetValue().empty();
  findNext_->Enable(typed);
  // Searching from the selected entry keeps the selection on it while it still matches the growing
  // text.
  if (typed)
    FindFrom(list_->GetSelection());
}

void TCharListDialog::OnFindNext(wxCommandEvent&) {
  // One past the selection finds the next match; with no selection (-1) the search starts at entry
  // 0.
  FindFrom(list_->GetSelection() + 1);
}

void TCharListDialog::OnFilter(wxCommandEvent& event) {
  // The event id picks the filter, and the "both" button falls through to kListAll.
  int filter = kListAll;
  if (event.GetId() == XRCID("ID_SHOW_ILLUSTRATED"))
    filter = kListWithFigures;
  else if (event.GetId() == XRCID("ID_SHOW_UNILLUSTRATED"))
    filter = kListWithoutFigures;
  // Not forced, so clicking the button of the filter already in force does nothing.
  list_->Fill(filter, false);
}

void TCharListDialog::OnOk(wxCommandEvent&) {
  chosen_ = Chosen();
  EndModal(wxID_OK);
}

}  // namespace kelvarn
