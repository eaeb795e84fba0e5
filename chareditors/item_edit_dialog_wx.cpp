/*
 * Provides a taxon editor panel with a number entry and spin button, a Select toggle that swaps
 * the rich-text name field for a drag-and-drop list of all items, a variant check box and an
 * images notebook page. Every move to another item first goes through SettleFields, which commits
 * pending name and image text, and CheckItem, which rejects an empty or duplicate name or deletes
 * a blank item; only then does ShowItem load the new item. The list reads names from the document
 * each time it draws, maps its 0-based rows to 1-based item numbers, and reorders items through
 * the document's MoveItem. Document changes come back through OnNotify, which resyncs the number,
 * spin range, list and fields; once closing_ is set, most handlers return early.
 */
#include "chareditors/item_edit_dialog_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/mdi.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/valtext.h>

#include <algorithm>

#include "chareditors/char_edit_rules.h"
#include "chareditors/char_lists_wx.h"
#include "chareditors/editor_parts_wx.h"
#include "chareditors/images_page_wx.h"
#include "chareditors/item_edit_rules.h"
#include "document/doc_properties.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "shell/comment_validator_wx.h"
#include "shell/drag_list_rules.h"
#include "shell/format_bar_wx.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/pending_invalid_wx.h"
#include "store/image_holder_desc.h"
#include "store/master_desc.h"
#include "util/text_util.h"

namespace nivra {

namespace {

constexpr const char* kNameLabel = "Edit &taxon name:";
constexpr const char* kSelectTaxonLabel = "Select &taxon:";

// Converts stored rich text to plain text and passes it through CollapseBlanks; callers test the
// result for emptiness and count same-named items by it.
std::string PlainCollapsed(std::string text) {
  RtfToPlainText(text);
  CollapseBlanks(text);
  return text;
}

}  // namespace

// ---- TNivraItemList -------------------------------------------------------------

TNivraItemList::TNivraItemList(wxWindow* parent, wxWindowID id, TItemEditDialog* dialog,
                               TNivraDocument* doc)
    : TDragList(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxHSCROLL),
      dialog_(dialog),
      doc_(doc),
      rowHeight_(MeasureListRow(this)) {}

// Every row has the same height, measured once in the constructor.
wxCoord TNivraItemList::OnMeasureItem(size_t) const {
  return rowHeight_;
}

// Number of stored items, or 0 when there is no document or master; ShowItem gives the list one
// more row than this.
uint32_t TNivraItemList::Count() const {
  TVONivraMasterDesc* m = doc_ != nullptr ? doc_->Master() : nullptr;
  return m != nullptr ? static_cast<uint32_t>(m->items().size()) : 0;
}

// A new item sits last and may not be moved or used as a drop target, so it is left out: with 5
// items and the fifth new, this gives 4.
uint32_t TNivraItemList::MovableCount() const {
  const uint32_t count = Count();
  return dialog_->IsNewItem() && count > 0 ? count - 1 : count;
}

// Row r shows item r+1, and the extra row past Count is labelled by ItemListRowText; the text is
// empty while the dialog closes or has no item.
std::string TNivraItemList::RowText(int row, bool* isNew) const {
  if (isNew != nullptr)
    *isNew = false;
  if (row < 0 || dialog_ == nullptr || dialog_->IsClosing() || dialog_->ItemId() == 0)
    return {};
  const uint32_t current = dialog_->CurrentNumber();
  const bool blank = dialog_->IsBlankItem();
  const TSelectorRowText r =
      ItemListRowText(static_cast<uint32_t>(row), Count(), current,
                      blank && dialog_->NameFieldEmpty(), blank && dialog_->IsNewItem());
  if (isNew != nullptr)
    *isNew = r.isNew;
  if (!r.feature)
    return r.text;
  // The current item shows what its name field holds.
  if (static_cast<uint32_t>(row) + 1 == current) {
    // Uses the uncommitted typing, so the current row follows edits before they are stored.
    std::string live = dialog_->NameField()->GetUtf8Text();
    CollapseBlanks(live);
    return r.text + live;
  }
  // An id of 0 means no item has that number, and the row is drawn empty.
  const int32_t id = doc_->ItemIdAt(static_cast<uint32_t>(row + 1));
  if (id == 0)
    return {};
  std::string name;
  doc_->GetItemName(name, id, 0, kTextUtf8);
  return r.text + name;
}

void TNivraItemList::DrawRow(wxDC& dc, const wxRect& rect, size_t n) const {
  std::string text;
  bool isNew = false;
  // A failure while building the text is reported and the row is left undrawn, so the exception
  // does not propagate out of drawing.
  try {
    text = RowText(static_cast<int>(n), &isNew);
  } catch (const ExceptionBase& e) {
    ReportDrawFailure(e);
    return;
  }
  dc.SetFont(GetFont());
  wxColour colour = wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                              : wxSYS_COLOUR_WINDOWTEXT);
  // New-item rows and rows of a disabled list draw grey, overriding the selection colour.
  if (isNew || !IsEnabled())
    colour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
  DrawListRowText(dc, rect, wxString::FromUTF8(text), colour);
}

bool TNivraItemList::Show(bool show) {
  // A drag still running when the list hides is cancelled before hiding.
  if (!show && IsDragging())
    CancelDrag();
  return TDragList::Show(show);
}

bool TNivraItemList::OnBeginDrag(int row, const wxPoint&) {
  // Drags start only from a visible list of a dialog that is not closing; CanDragItemRow decides
  // per row, given whether the last item is new.
  return IsShown() && dialog_ != nullptr && !dialog_->IsClosing() &&
         CanDragItemRow(row, Count(), dialog_->IsNewItem());
}

wxString TNivraItemList::DragLabel(int row) const {
  const int32_t id = doc_->ItemIdAt(static_cast<uint32_t>(row + 1));
  if (id == 0)
    return wxString();
  std::string name;
  doc_->GetItemName(name, id, 0, kTextUtf8);
  return wxString::FromUTF8(name);
}

void TNivraItemList::OnDrop(int dragged, const TDropTarget& target, wxWindow*, const wxPoint&) {
  // Drops on the dragged row itself, on no row, or past the movable rows are ignored; otherwise
  // rows become numbers, so dragging row 0 onto row 2 moves item 1 to number 3, and OnNotify
  // resyncs the list on vnItemMoved.
  if (dialog_ == nullptr || dialog_->IsClosing() || target.row < 0 || target.row == dragged ||
      static_cast<uint32_t>(target.row) >= MovableCount())
    return;
  doc_->MoveItem(static_cast<uint32_t>(dragged + 1), static_cast<uint32_t>(target.row + 1));
}

void TNivraItemList::OnMoveKeys(int row, int steps) {
  // Keyboard moves are refused while some field holds a pending invalid entry.
  if (dialog_ == nullptr || dialog_->IsClosing() || IsInvalidPending())
    return;
  const uint32_t count = MovableCount();
  const int from = row + 1;
  if (from < 1 || static_cast<uint32_t>(from) > count)
    return;
  // KeyMoveTarget works on numbers within 1..count; nothing moves when it returns the same number
  // or one below 1.
  const int to = KeyMoveTarget(from, steps, static_cast<int>(count));
  if (to != from && to > 0)
    doc_->MoveItem(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
}

// ---- TItemEditDialog --------------------------------------------------------------

TItemEditDialog::TItemEditDialog(wxWindow* parent, TNivraDocument* doc)
    : TRecordEditorPanel(doc), nameRef_(nullptr) {
  // Made hidden, at its window's size: laid out once, when shown (Start).
  Hide();
  Create(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(),
         wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
  auto* numberLabel = new wxStaticText(this, wxID_ANY, "Taxon Num&ber:");
  // The validator limits the number box to digits, and OnNumberText reads the value on each
  // change.
  number_ = new wxTextCtrl(this, kItemNumberId, wxEmptyString, wxDefaultPosition, wxSize(60, -1),
                           wxTE_CENTRE, wxTextValidator(wxFILTER_DIGITS));
  spin_ = new wxSpinButton(this, kItemSpinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // Pairs the box with the spin button; while Guarded reports true, OnNumberText ignores text
  // changes.
  numberEntry_ = TNumberEntry(number_, spin_);
  select_ = new wxToggleButton(this, kItemSelectId, "Se&lect...");
  variant_ = new wxCheckBox(this, kItemVariantId, "Treat as &Variant");
  nameLabel_ = new wxStaticText(this, wxID_ANY, kNameLabel);
  name_ = new TNivraRichEdit(this, kItemNameId, wxString(), wxDefaultPosition, wxSize(-1, 80),
                             wxRE_MULTILINE | wxWANTS_CHARS | wxBORDER_SUNKEN);
  // The validator gets a callback reporting IsClosing, so it can tell when the dialog is closing.
  name_->SetValidator(TCommentValidator(name_, this, false, [this] { return IsClosing(); }));
  // nameRef_ is the address registered with the document as the active editor; every path that
  // drops the name field compares against it before clearing.
  nameRef_ = TFieldEditorRef(name_);
  // Starts hidden and shares the name field's slot in the sizer; ShowItemList swaps the two.
  list_ = new TNivraItemList(this, kItemListId, this, doc_);
  list_->SetMinSize(wxSize(-1, 80));
  list_->Hide();

  tabs_ = new wxNotebook(this, kItemTabsId);
  images_ = new TImagesPage(tabs_, this, doc_, [this] { return IsClosing(); });
  // The notebook hands the focus to the page it gets: not before it has a
  // size.
  images_->Disable();
  tabs_->AddPage(images_, "Images");
  images_->Enable();

  auto* done = new wxButton(this, wxID_OK, "D&one");
  // The format bar acts on whichever rich-text field FocusedField reports.
  bar_ = new TFormatBar(this, wxID_ANY, [this]() { return FocusedField(); });
  bar_->Realize();
  auto* help = new wxButton(this, wxID_HELP, "Help&!");

  // The number and the variant box on the left, the name (or the list)
  // beside them, the images below; Done, the format bar and Help at the
  // bottom.
  auto* numberRow = new wxBoxSizer(wxHORIZONTAL);
  numberRow->Add(number_, 0, wxALIGN_CENTER_VERTICAL);
  numberRow->Add(spin_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  numberRow->Add(select_, 0, wxALIGN_CENTER_VERTICAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(numberLabel);
  left->Add(numberRow, 0, wxBOTTOM, 10);
  left->Add(variant_);
  auto* middle = new wxBoxSizer(wxVERTICAL);
  middle->Add(nameLabel_);
  middle->Add(name_, 1, wxEXPAND);
  middle->Add(list_, 1, wxEXPAND);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 0, wxALL, 6);
  top->Add(middle, 1, wxEXPAND | wxALL, 6);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(done, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 24);
  bottom->Add(bar_, 0, wxALIGN_CENTER_VERTICAL);
  bottom->AddStretchSpacer();
  bottom->Add(help, 0, wxALIGN_CENTER_VERTICAL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(top, 0, wxEXPAND);
  sizer->Add(tabs_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  sizer->Add(bottom, 0, wxEXPAND | wxALL, 6);
  SetSizer(sizer);

  number_->Bind(wxEVT_TEXT, &TItemEditDialog::OnNumberText, this);
  spin_->Bind(wxEVT_SPIN, &TItemEditDialog::OnSpin, this);
  select_->Bind(wxEVT_TOGGLEBUTTON, &TItemEditDialog::OnSelectButton, this);
  list_->Bind(wxEVT_LISTBOX, &TItemEditDialog::OnListSelect, this);
  list_->Bind(wxEVT_KEY_DOWN, &TItemEditDialog::OnListKey, this);
  // A double click only closes the list, leaving the item that the selection event already chose.
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { ShowItemList(false); });
  list_->Bind(wxEVT_KILL_FOCUS, &TItemEditDialog::OnListKillFocus, this);
  name_->Bind(wxEVT_TEXT, &TItemEditDialog::OnNameChange, this);
  name_->Bind(wxEVT_SET_FOCUS, &TItemEditDialog::OnNameSetFocus, this);
  name_->Bind(wxEVT_KILL_FOCUS, &TItemEditDialog::OnNameKillFocus, this);
  variant_->Bind(wxEVT_CHECKBOX, &TItemEditDialog::OnVariant, this);
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& e) {
    // Switching tabs is vetoed while an invalid entry is pending or while the fields cannot be
    // settled.
    if (IsInvalidPendingInside(this) || !SettleFields())
      e.Veto();
  });
  done->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseEditor(); });
  help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
  Bind(wxEVT_CHAR_HOOK, &TItemEditDialog::OnCharHook, this);
}

TItemEditDialog::~TItemEditDialog() {
  // Marks closing first, so handlers reached during teardown return early, then unregisters
  // nameRef_ so the document holds no pointer into the destroyed dialog.
  closing_ = true;
  if (doc_ != nullptr && doc_->ActiveEditor().editor == &nameRef_)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
}

TVOItemDesc* TItemEditDialog::Item() const {
  // Null when no item is set, the document is closed or the master is missing.
  if (doc_ == nullptr || itemId_ == 0 || !doc_->IsOpen() || doc_->Master() == nullptr)
    return nullptr;
  return doc_->Item(itemId_, false);
}

uint32_t TItemEditDialog::CurrentNumber() const {
  // The 1-based position of the item in the master list, or 0 when no item is shown.
  return itemId_ != 0 && doc_ != nullptr ? doc_->ItemNumber(itemId_) : 0;
}

bool TItemEditDialog::IsBlankItem() const {
  TVOItemDesc* item = Item();
  // An item with at most one index entry counts as blank, which lets CheckItem delete it.
  return item != nullptr && item->hdr.indexCount <= 1;
}

bool TItemEditDialog::NameFieldEmpty() const {
  std::string text = name_->GetUtf8Text();
  CollapseBlanks(text);
  return text.empty();
}

TRichEdit20* TItemEditDialog::FocusedField() const {
  wxWindow* focus = wxWindow::FindFocus();
  // Only the three rich-text fields qualify; any other focus gives null, and the format bar then
  // has no target.
  for (TNivraRichEdit* f : {name_, images_->Subject(), images_->Notes()})
    if (focus == f)
      return f;
  return nullptr;
}

bool TItemEditDialog::Start() {
  if (doc_ == nullptr || doc_->Master() == nullptr)
    return false;
  // Opens on the item id stored in the document property; ShowItem falls back to the first item
  // when none is stored.
  ShowItem(doc_->GetProperty(kPropItemId).value_or(0));
  Show();
  Layout();
  // Focus is set after pending events have run, once the shown panel is laid out, and is skipped
  // if closing began in the meantime.
  CallAfter([this] {
    if (!IsClosing())
      name_->SetFocus();
  });
  return true;
}

bool TItemEditDialog::ShowItem(int32_t id) {
  if (IsClosing())
    return false;
  TVONivraMasterDesc* master = doc_->Master();
  if (master == nullptr)
    return false;
  // An id that names no listed item (a deleted item, or the character an
  // image operation left in the property) shows the first one.
  if (id == 0 || doc_->ItemNumber(id) == 0)
    id = master->items().empty() ? doc_->InsertItem(std::string(), 1) : master->items().front();
  // When the master is empty, the fallback inserts an empty item at number 1; a null item here
  // gives up.
  TVOItemDesc* item = doc_->Item(id);
  if (item == nullptr)
    return false;
  // A different item starts from an empty field before its name is loaded.
  if (id != itemId_)
    name_->Clear();
  itemId_ = id;
  const uint32_t number = doc_->ItemNumber(id);
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->items().size());
  SetNumberText(number);
  SetSpinRange();
  std::string name;
  // newItem_ is recomputed only when reading the name succeeds or yields nothing; it marks the
  // last item when that item is blank and its plain name is empty, for example item 4 of 4 with no
  // name.
  if (item->GetAttributeText(name, kItemNameCharId, kTextStored, doc_, 0) || name.empty())
    newItem_ = IsBlankItem() && number == count && PlainCollapsed(name).empty();
  name_->TextToRtf(name, false);
  variant_->SetValue((item->hdr.flags & kItemVariant) != 0);
  images_->SetHolder(kImageOwnerItem, id);
  // One extra row beyond the items lets the list offer a new item, so 4 items give 5 rows.
  list_->SetItemCount(count + 1);
  SelectItemRow();
  // A name field that keeps the focus announces the newly shown item's name.
  if (wxWindow::FindFocus() == name_)
    NoteEditor();
  return true;
}

void TItemEditDialog::SelectItemRow() {
  // The row is the number minus one, so with no current item the selection is -1.
  list_->SetSelection(static_cast<int>(CurrentNumber()) - 1);
  list_->RefreshAll();
}

void TItemEditDialog::SetNumberText(uint32_t number) {
  numberEntry_.Set(number);
}

void TItemEditDialog::SetSpinRange() {
  if (IsClosing() || doc_->Master() == nullptr)
    return;
  // The spin range follows the current item count.
  numberEntry_.SetRange(static_cast<uint32_t>(doc_->Master()->items().size()));
}

void TItemEditDialog::ResyncNumber() {
  numberEntry_.Resync(CurrentNumber());
}

void TItemEditDialog::OnNumberText(wxCommandEvent&) {
  // Changes made by the entry itself, or made during close, are not treated as user input.
  if (numberEntry_.Guarded() || IsClosing())
    return;
  const TNumberTarget t =
      ReadCharacterNumber(number_->GetValue().ToStdString(), CurrentNumber(),
                          static_cast<uint32_t>(doc_->Master()->items().size()));
  // ReadCharacterNumber decides whether the text names another item and whether it asks for a new
  // one; anything else keeps the current item.
  if (!t.move)
    return;
  // Leaving needs settled fields and a passing check; an empty item is deleted only when moving to
  // an existing item, not when creating one. On refusal the box shows the current number again.
  if (!SettleFields() || !CheckItem(!t.creating)) {
    SetNumberText(CurrentNumber());
    return;
  }
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->items().size());
  int32_t id;
  if (t.creating) {
    id = doc_->InsertItem(std::string(), count + 1);
  } else {
    // A number past the end is clamped, so 9 with 6 items shows item 6.
    id = doc_->ItemIdAt(std::min(t.number, count));
  }
  if (id != 0)
    ShowItem(id);
  else
    SetNumberText(CurrentNumber());
}

TDragList* TItemEditDialog::RecordList() const {
  return list_;
}

bool TItemEditDialog::ItemListShown() const {
  return list_->IsShown();
}

void TItemEditDialog::ShowItemList(bool show) {
  if (show) {
    // The list takes the name field's slot and the focus, with the current item selected.
    name_->Hide();
    SelectItemRow();
    list_->Show();
    list_->SetFocus();
    select_->SetValue(true);
    nameLabel_->SetLabel(kSelectTaxonLabel);
  } else {
    // Focus returns to the name field only if the list held it.
    const bool hadFocus = wxWindow::FindFocus() == list_;
    name_->Show();
    if (hadFocus)
      name_->SetFocus();
    list_->Hide();
    nameLabel_->SetLabel(kNameLabel);
    select_->SetValue(false);
  }
  Layout();
}

void TItemEditDialog::OnListSelect(wxCommandEvent&) {
  if (!ItemListShown() || IsClosing())
    return;
  const int row = list_->GetSelection();
  const uint32_t n = CurrentNumber();
  // Reselecting the current row does nothing.
  if (row == wxNOT_FOUND || static_cast<uint32_t>(row) + 1 == n)
    return;
  if (newItem_ && static_cast<uint32_t>(row) + 1 > n) {
    // The rows after a new item cannot be chosen.
    SetNumberText(n);
    SelectItemRow();
    return;
  }
  // CheckItem may delete the current item only when it is the new one; on refusal the number and
  // the selection are put back.
  if (!SettleFields() || !CheckItem(newItem_)) {
    SetNumberText(CurrentNumber());
    SelectItemRow();
    return;
  }
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->items().size());
  int32_t id = 0;
  // The extra last row inserts an item at number count+1, unless the current item is already new;
  // when no id results, the old row is reselected.
  if (static_cast<uint32_t>(row) + 1 > count) {
    if (!newItem_)
      id = doc_->InsertItem(std::string(), count + 1);
  } else {
    id = doc_->ItemIdAt(static_cast<uint32_t>(row) + 1);
  }
  if (id != 0) {
    ShowItem(id);
  } else {
    SetNumberText(CurrentNumber());
    SelectItemRow();
  }
}

void TItemEditDialog::NoteEditor() {
  // Registers nameRef_ as the document's active editor for this item's name property; nothing
  // happens while closing or with no item.
  if (!IsClosing() && itemId_ != 0)
    doc_->ActiveEditor().Set(kEditorItemText, &nameRef_, kPropItemName, -1, itemId_);
}

void TItemEditDialog::OnNameSetFocus(wxFocusEvent& event) {
  event.Skip();
  NoteEditor();
}

void TItemEditDialog::CommitName() {
  // The active-editor registration is dropped before storing; callers that keep focus on the name
  // call NoteEditor again afterwards.
  if (doc_ != nullptr && doc_->ActiveEditor().editor == &nameRef_)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
  TVOItemDesc* item = Item();
  // Stores only modified, valid text that no pending invalid report is holding; DiscardEdits then
  // clears the modified state so the same text is not stored twice.
  if (item != nullptr && name_->IsModified() && PendingInvalidControl() != name_ &&
      name_->IsValid(false)) {
    doc_->SetItemName(item, name_->RtfToText(), false);
    name_->DiscardEdits();
  }
}

void TItemEditDialog::OnNameKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!IsClosing())
    CommitName();
}

void TItemEditDialog::AnnounceName() {
  // Publishes the current item and the name property as the changed character; sending this as the
  // sender lets OnNotify skip reloading its own change.
  doc_->SetProperty(kPropItemId, itemId_);
  doc_->SetProperty(kPropItemNumber, static_cast<int32_t>(CurrentNumber()));
  doc_->SetProperty(kPropCharId, kPropItemName);
  doc_->SetProperty(kPropCharNumber, kPropItemName);
  doc_->SetProperty(kPropStateId, -1);
  doc_->SetProperty(kPropStateNumber, 0);
  doc_->NotifyViews(vnAttributeChanged, TViewNotifyArg{-1, this});
}

void TItemEditDialog::OnNameChange(wxCommandEvent& event) {
  event.Skip();
  // Changes from loading the field, during close, or with no item are not announced.
  if (name_->IsLoading() || IsClosing() || Item() == nullptr)
    return;
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->items().size());
  // Only the blank last item can become new, or stop being new, as its name is typed or cleared.
  if (IsBlankItem() && CurrentNumber() == count)
    newItem_ = NameFieldEmpty();
  AnnounceName();
}

void TItemEditDialog::OnVariant(wxCommandEvent&) {
  TVOItemDesc* item = Item();
  if (item == nullptr)
    return;
  // Sets or clears only the variant bit in the 8-bit flags, then marks the item changed.
  if (variant_->GetValue())
    item->hdr.flags |= kItemVariant;
  else
    item->hdr.flags &= static_cast<uint8_t>(~kItemVariant);
  item->SetChanged(true);
  AnnounceName();
}

bool TItemEditDialog::SettleFields() {
  // During close nothing is held back.
  if (IsClosing())
    return true;
  if (IsInvalidPendingInside(this))
    return false;
  // An invalid modified name blocks any move; CanClose reports it.
  if (name_->IsModified() && !name_->IsValid(false)) {
    name_->CanClose();  // reports, and the field takes the focus back
    return false;
  }
  const bool nameFocused = wxWindow::FindFocus() == name_;
  CommitName();
  // CommitName dropped the active-editor registration, so a name field that still has focus takes
  // it back.
  if (nameFocused)
    NoteEditor();
  images_->CommitTexts();
  return true;
}

bool TItemEditDialog::CheckItem(bool deleteEmpty) {
  TVOItemDesc* item = Item();
  if (item == nullptr)
    return true;
  if (name_->IsModified()) {
    const bool nameFocused = wxWindow::FindFocus() == name_;
    CommitName();
    if (nameFocused && !closing_)
      NoteEditor();
  }
  // DecideItemCheck chooses from these facts: whether the plain name is empty, how many stored
  // items carry that name, whether the item is blank, and whether an empty blank item may be
  // deleted.
  TItemCheckFacts facts;
  const std::string plain = PlainCollapsed(name_->RtfToText());
  facts.nameEmpty = plain.empty();
  facts.sameNamed = facts.nameEmpty ? 0 : doc_->Store().CountItemsNamed(plain);
  facts.itemBlank = IsBlankItem();
  facts.deleteEmpty = deleteEmpty;
  const char* text = kEmptyItemText;
  const char* caption = kEmptyItemCaption;
  switch (DecideItemCheck(facts)) {
    case TItemCheck::kPass:
      return true;
    case TItemCheck::kDeleteBlank:
      if (doc_->DeleteItem(itemId_, true)) {
        // The deletion's notification has shown another item, unless the
        // editor closes; a named one is checked in turn.
        if (closing_ || IsBlankItem())
          return true;
        // deleteEmpty is false here, so the item shown next is not deleted in turn.
        return CheckItem(false);
      }
      // A failed deletion falls through to the empty-item warning.
      break;
    case TItemCheck::kDuplicate:
      text = kDuplicateItemText;
      caption = kDuplicateItemCaption;
      break;
    case TItemCheck::kEmpty:
      break;
  }
  // Warns with the empty-item text unless the duplicate case replaced it; outside of close, the
  // name field is then shown and focused.
  AskUser(text, caption, PromptButtons::kOk, PromptIcon::kWarning, this);
  if (!closing_) {
    ShowItemList(false);
    name_->SetFocus();
  }
  return false;
}

void TItemEditDialog::PrepareClose() {
  if (IsClosing())
    return;
  // closing_ is set before the check, so CheckItem neither registers the editor again nor reopens
  // the name field, while a blank item may still be deleted.
  closing_ = true;
  if (doc_->ActiveEditor().editor == &nameRef_)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
  if (doc_->IsOpen() && doc_->Master() != nullptr)
    CheckItem(true);
}

void TItemEditDialog::Forget() {
  // Drops the item without storing anything: typed text is discarded, any pending invalid report
  // on the name is cleared and the images page is reset.
  closing_ = true;
  itemId_ = 0;
  if (doc_ != nullptr && doc_->ActiveEditor().editor == &nameRef_)
    doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
  name_->DiscardEdits();
  ClearPendingInvalid(name_);
  images_->Forget();
}

bool TItemEditDialog::HoldsUnstoredText() const {
  if (IsClosing())
    return false;
  // Nothing counts as unstored once closing has begun.
  return name_->IsModified() || images_->HoldsUnstoredText();
}

bool TItemEditDialog::SentFromInside(const void* sender) const {
  // Notifications sent by this dialog or by its images page count as its own.
  return sender != nullptr &&
         (sender == static_cast<const void*>(this) || sender == static_cast<const void*>(images_));
}

void TItemEditDialog::OnNotify(int32_t code, const TViewNotifyArg& arg) {
  if (IsClosing() || doc_->Master() == nullptr)
    return;
  // A missing property reads as the given fallback.
  const auto prop = [this](int index, int32_t fallback) {
    return doc_->GetProperty(index).value_or(fallback);
  };
  const int32_t itemProp = prop(kPropItemId, 0);
  const uint32_t count = static_cast<uint32_t>(doc_->Master()->items().size());
  switch (code) {
    case vnItemInserted:
    case vnItemMoved:
      ResyncNumber();
      SetSpinRange();
      list_->SetItemCount(count + 1);
      SelectItemRow();
      break;
    case vnItemDeleted:
      ResyncNumber();
      SetSpinRange();
      list_->SetItemCount(count + 1);
      // The shown item is gone when the property still names it or when it no longer has a number.
      // The next item is taken at the deleted number, clamped to the new count: deleting item 5 of
      // 5 shows item 4, and with no items left, ShowItem(0) inserts an empty one.
      if (itemProp == itemId_ || doc_->ItemNumber(itemId_) == 0) {
        const uint32_t n = static_cast<uint32_t>(std::max(prop(kPropItemNumber, 1), 1));
        const int32_t next = count > 0 ? doc_->ItemIdAt(std::min(n, count)) : 0;
        // The deleted item's typing is gone with it.
        name_->DiscardEdits();
        if (doc_->ActiveEditor().editor == &nameRef_)
          doc_->ActiveEditor().Set(kEditorNone, nullptr, 0, -1, 0);
        // Zeroing itemId_ makes ShowItem treat the next item as a change of item and clear the
        // field.
        itemId_ = 0;
        ShowItem(next);
      } else {
        SelectItemRow();
      }
      break;
    case vnAttributeChanged: {
      const int32_t charProp = prop(kPropCharId, 0);
      // Only changes to the name property, or changes that name no character, concern this dialog.
      if (charProp != kPropItemName && charProp != 0)
        break;
      if (ItemListShown())
        list_->RefreshAll();
      // Reloads from the store only when another sender changed this item, so the announcements
      // made on each keystroke do not overwrite the typing.
      if (itemProp == itemId_ && arg.sender != this) {
        if (TVOItemDesc* item = Item()) {
          std::string name;
          item->GetAttributeText(name, kItemNameCharId, kTextStored, doc_, 0);
          name_->TextToRtf(name, true);
          variant_->SetValue((item->hdr.flags & kItemVariant) != 0);
        }
      }
      break;
    }
    case vnImageAdded:
    case vnImageDeleted:
    case vnImageFileChanged:
    case vnImageMoved:
    case vnOverlayWritten:
    case vnOverlayAdded:
    case vnOverlayDeleted:
      // Image changes go to the images page together with whether this dialog caused them.
      PassImageNotification(*images_, *doc_, kImageOwnerItem, itemId_, code,
                            SentFromInside(arg.sender));
      break;
    default:
      break;
  }
}

}  // namespace nivra
