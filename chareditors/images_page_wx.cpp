/*
 * Builds the images page: a drag list showing the holder's images plus a trailing blank row, and,
 * for the selected image, rich edits for its subject and notes and a choice of its sounds.
 * Selecting a row runs ShowSelectedImage, which clears every field and refills them from the
 * image's overlays. Edited text goes back into overlays only through CommitField, when a field
 * loses the focus or CommitTexts is called. Buttons and context menus all end in RunCommand, whose
 * Cm methods that open a chooser look their records up again afterwards. The list reads the page's
 * ids_ vector through a pointer, so SetHolder resets the list's item count each time it refills
 * that vector.
 */
#include "chareditors/images_page_wx.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/docmdi.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

#include "chareditors/char_edit_resources_wx.h"
#include "chareditors/char_edit_rules.h"
#include "chareditors/char_lists_wx.h"
#include "chareditors/image_chooser_wx.h"
#include "chareditors/images_page_rules.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "images/image_view_wx.h"
#include "images/sound_player.h"
#include "images/stream_opener.h"
#include "platform/prompt.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_template_wx.h"
#include "shell/drag_list_rules.h"
#include "shell/nivra_rich_edit_wx.h"
#include "shell/popup_menu_wx.h"
#include "shell/template_table.h"
#include "store/char_base_desc.h"
#include "store/image_desc.h"
#include "store/image_holder_desc.h"

namespace nivra {

namespace {

constexpr const char* kConfirmDeleteText =
    "Please confirm that you really wish to delete this image.";
constexpr const char* kDeleteFailedText = "Deletion failed!";
constexpr const char* kInternalErrorCaption = "INTERNAL ERROR";

// The pictures of the sound buttons, drawn here: delete (a red cross), play
// (a green triangle) and stop (a black square).
enum class SoundPicture { kDelete, kPlay, kStop };

wxBitmap MakeSoundPicture(SoundPicture kind) {
  constexpr int kSize = 14;
  wxBitmap bitmap(kSize, kSize, 24);
  {
    // The DC lives in its own block so that it releases the bitmap before the mask is built from
    // that bitmap below.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    switch (kind) {
      case SoundPicture::kDelete:
        dc.SetPen(wxPen(wxColour(200, 0, 0), 2));
        dc.DrawLine(3, 3, kSize - 3, kSize - 3);
        dc.DrawLine(kSize - 3, 3, 3, kSize - 3);
        break;
      case SoundPicture::kPlay: {
        // With kSize 14 the triangle runs from (3,2) to (12,7) to (3,12), pointing right.
        const wxPoint points[] = {{3, 2}, {kSize - 2, kSize / 2}, {3, kSize - 2}};
        dc.SetPen(wxPen(wxColour(0, 120, 0)));
        dc.SetBrush(wxBrush(wxColour(0, 160, 0)));
        dc.DrawPolygon(3, points);
        break;
      }
      case SoundPicture::kStop:
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        // With kSize 14 this is an 8 by 8 square from (3,3) to (11,11).
        dc.DrawRectangle(3, 3, kSize - 6, kSize - 6);
        break;
    }
  }
  // Every white pixel, the cleared background included, becomes transparent, so only the drawn
  // shape shows on the button.
  bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
  return bitmap;
}

// Returns a record only when the document is open, the id is nonzero and the kind is character or
// item; any other kind gives nullptr.
TVOImageHolderDesc* HolderRecord(TNivraDocument* doc, int kind, int32_t id) {
  if (doc == nullptr || id == 0 || !doc->IsOpen())
    return nullptr;
  if (kind == kImageOwnerCharacter)
    return doc->Character(id, false);
  if (kind == kImageOwnerItem)
    return doc->Item(id, false);
  return nullptr;
}

}  // namespace

// ---- TNivraImageDragList -------------------------------------------------------

TNivraImageDragList::TNivraImageDragList(wxWindow* parent, wxWindowID id, TNivraDocument* doc,
                                         const std::vector<int32_t>* ids)
    : TDragList(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxWANTS_CHARS),
      doc_(doc),
      ids_(ids) {
  // Measured once here: OnMeasureItem gives every row this same height.
  rowHeight_ = MeasureListRow(this);
  Bind(wxEVT_RIGHT_DOWN, &TNivraImageDragList::OnRightDown, this);
  // Both background and text colours of the selected row depend on HasFocus, so every row is
  // repainted when the focus comes or goes; Skip keeps the default focus handling.
  const auto repaint = [this](wxFocusEvent& e) {
    e.Skip();
    RefreshAll();
  };
  Bind(wxEVT_SET_FOCUS, repaint);
  Bind(wxEVT_KILL_FOCUS, repaint);
}

std::string TNivraImageDragList::RowText(int row) const {
  // The blank row has index ImageCount, so it and any out-of-range row give empty text, as does an
  // id whose image no longer exists.
  if (doc_ == nullptr || row < 0 || row >= ImageCount())
    return {};
  TVOImageDesc* image = doc_->Image((*ids_)[static_cast<size_t>(row)]);
  return image != nullptr ? image->FileName() : std::string();
}

int TNivraImageDragList::RowAtPoint(const wxPoint& client) const {
  // A point below the last row maps to the blank row; with 2 images a click under the rows gives
  // 2.
  const int row = VirtualHitTest(client.y);
  return row == wxNOT_FOUND ? ImageCount() : row;
}

void TNivraImageDragList::DrawRow(wxDC& dc, const wxRect& rect, size_t n) const {
  std::string text;
  try {
    text = RowText(static_cast<int>(n));
  } catch (const ExceptionBase& e) {
    ReportDrawFailure(e);
    return;
  }
  dc.SetFont(GetFont());
  // The text takes the highlight colour only under the same condition that OnDrawBackground uses
  // for the highlight background.
  const bool highlighted = IsSelected(n) && HasFocus();
  DrawListRowText(dc, rect, wxString::FromUTF8(text),
                  wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                          : wxSYS_COLOUR_WINDOWTEXT));
}

void TNivraImageDragList::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const {
  wxColour back = GetBackgroundColour();
  if (IsSelected(n))
    back = wxSystemSettings::GetColour(HasFocus() ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNFACE);
  dc.SetBrush(wxBrush(back));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(rect);
}

wxCoord TNivraImageDragList::OnMeasureItem(size_t) const {
  return rowHeight_;
}

bool TNivraImageDragList::OnBeginDrag(int row, const wxPoint&) {
  // The blank row stands for the end of the list and is never dragged.
  return doc_ != nullptr && row >= 0 && row < ImageCount();
}

wxString TNivraImageDragList::DragLabel(int row) const {
  return wxString::FromUTF8(RowText(row));
}

// Rows are 0-based and MoveImage positions are 1-based: dragging row 0 onto row 1 calls
// MoveImage(ids, 1, 2) and then selects row 1.
void TNivraImageDragList::OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
                                 const wxPoint&) {
  int row = dragged;
  // A drop on the blank row, on the dragged row or outside the list moves
  // nothing and keeps the dragged row selected.
  if (over == this && target.row >= 0 && target.row < ImageCount() && target.row != dragged) {
    // MoveImage gets a copy because SetHolder can clear and refill the page's vector behind ids_
    // while the document announces the move.
    const std::vector<int32_t> ids = *ids_;
    if (doc_->MoveImage(ids, static_cast<uint32_t>(dragged + 1),
                        static_cast<uint32_t>(target.row + 1)))
      row = target.row;
  }
  // SetSelection raises no selection event, so the page is told through onSelect_ instead.
  if (row < static_cast<int>(GetItemCount()) && GetSelection() != row) {
    SetSelection(row);
    if (onSelect_)
      onSelect_();
  }
}

void TNivraImageDragList::OnCancelDrag(int dragged) {
  // A cancelled drag puts the selection back on the dragged row.
  if (dragged >= 0 && dragged < static_cast<int>(GetItemCount()) && GetSelection() != dragged) {
    SetSelection(dragged);
    if (onSelect_)
      onSelect_();
  }
}

void TNivraImageDragList::OnMoveKeys(int row, int steps) {
  // The row is made 1-based; the blank row gives ImageCount plus 1 and is rejected.
  const int from = row + 1;
  if (doc_ == nullptr || from < 1 || from > ImageCount())
    return;
  const int to = KeyMoveTarget(from, steps, ImageCount());
  // A target equal to the source, or not above 0, leaves the order as it is.
  if (to != from && to > 0) {
    const std::vector<int32_t> ids = *ids_;
    doc_->MoveImage(ids, static_cast<uint32_t>(from), static_cast<uint32_t>(to));
  }
}

void TNivraImageDragList::OnRightDown(wxMouseEvent& event) {
  // The focus and the selection follow a right click, so the context menu that comes next is built
  // for the row under the mouse.
  SetFocus();
  const int row = RowAtPoint(event.GetPosition());
  if (row < static_cast<int>(GetItemCount())) {
    SetSelection(row);
    if (onSelect_)
      onSelect_();
  }
  // The page's context menu follows.
  event.Skip();
}

// ---- TImagesPage -----------------------------------------------------------------

TImagesPage::TImagesPage(wxWindow* parent, wxWindow* owner, TNivraDocument* doc,
                         std::function<bool()> closing)
    : owner_(owner), doc_(doc), closing_(std::move(closing)) {
  // The shared resources are loaded before the panel is built from the IMAGESPAGE definition.
  LoadCharEditResources();
  wxXmlResource::Get()->LoadPanel(this, parent, "IMAGESPAGE");
  // The list and both text fields are created in code and then put in place of the definition's
  // placeholders by AttachUnknownControl.
  list_ = new TNivraImageDragList(this, kImageListId, doc_, &ids_);
  subject_ = new TNivraRichEdit(this, kSubjectTextId, wxString(), wxDefaultPosition, wxSize(-1, 30),
                                wxRE_MULTILINE | wxBORDER_SUNKEN);
  notes_ = new TNivraRichEdit(this, kImageNotesTextId, wxString(), wxDefaultPosition,
                              wxSize(-1, 50), wxRE_MULTILINE | wxWANTS_CHARS | wxBORDER_SUNKEN);
  wxXmlResource::Get()->AttachUnknownControl("ID_IMAGE_LIST", list_, this);
  wxXmlResource::Get()->AttachUnknownControl("ID_SUBJECT_TEXT", subject_, this);
  wxXmlResource::Get()->AttachUnknownControl("ID_IMAGE_NOTES", notes_, this);
  sounds_ = XRCCTRL(*this, "ID_SOUND_CHOICE", wxChoice);
  settings_ = XRCCTRL(*this, "ID_IMAGE_SETTINGS", wxButton);
  display_ = XRCCTRL(*this, "ID_IMAGE_DISPLAY", wxButton);
  add_ = XRCCTRL(*this, "ID_IMAGE_ADD", wxButton);
  delete_ = XRCCTRL(*this, "ID_IMAGE_DELETE", wxButton);
  deleteSound_ = XRCCTRL(*this, "ID_SOUND_DELETE", wxBitmapButton);
  play_ = XRCCTRL(*this, "ID_SOUND_PLAY", wxBitmapButton);
  insertSound_ = XRCCTRL(*this, "ID_SOUND_INSERT", wxButton);
  // Every control gets a command id, so the button bindings below and the switch in RunCommand
  // dispatch on the same ids.
  sounds_->SetId(kSoundChoiceId);
  settings_->SetId(kCmImageSettings);
  display_->SetId(kCmImageDisplay);
  add_->SetId(kCmImageInsert);
  delete_->SetId(kCmImageDelete);
  deleteSound_->SetId(kCmSoundDelete);
  play_->SetId(kCmSoundPlay);
  insertSound_->SetId(kCmSoundInsert);
  deleteSound_->SetBitmap(MakeSoundPicture(SoundPicture::kDelete));
  deleteSound_->SetBitmapDisabled(
      MakeSoundPicture(SoundPicture::kDelete).ConvertToImage().ConvertToDisabled());
  SetPlayPicture(false);
  // The subject is one line: Enter leaves it as it is.
  subject_->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)
      return;
    e.Skip();
  });

  // The handler covers selections the list changes itself, the listbox event covers those made by
  // the user.
  list_->SetSelectionHandler([this] { ShowSelectedImage(); });
  list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedImage(); });
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { CmDisplay(); });
  sounds_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateSoundButtons(); });
  // Skip lets the focus change proceed while the text is stored.
  subject_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    CommitField(subject_, kOverlaySubject);
  });
  notes_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    CommitField(notes_, kOverlayComment);
  });
  // Only these seven commands have buttons; the append and substitute commands come through the
  // context menus.
  for (int id : {kCmImageSettings, kCmImageDisplay, kCmImageInsert, kCmImageDelete, kCmSoundDelete,
                 kCmSoundPlay, kCmSoundInsert})
    Bind(
        wxEVT_BUTTON, [this, id](wxCommandEvent&) { RunCommand(id); }, id);
  list_->Bind(wxEVT_CONTEXT_MENU, &TImagesPage::OnContextMenu, this);
  sounds_->Bind(wxEVT_CONTEXT_MENU, &TImagesPage::OnContextMenu, this);
  // ids_ is still empty here, so no image is shown and the image controls start disabled until
  // SetHolder.
  ShowSelectedImage();
}

TImagesPage::~TImagesPage() {
  // Set first, so that commits from focus loss and queued sound-end calls do nothing while the
  // page is destroyed; the reset stops the sound.
  gone_ = true;
  player_.reset();
}

TVOImageDesc* TImagesPage::CurrentImage() const {
  // The record is looked up by id on each call, so an image deleted elsewhere yields nullptr.
  if (imageId_ == 0 || doc_ == nullptr || !doc_->IsOpen())
    return nullptr;
  return doc_->Image(imageId_, false);
}

void TImagesPage::SetHolder(int kind, int32_t id) {
  // Edits are stored before ids_ is cleared, while imageId_ still names the image they belong to.
  if (CurrentImage() != nullptr)
    CommitTexts();
  const bool same = kind == holderKind_ && id == holderId_;
  // No selection (-1) counts as row 0. If the holder stays the same, the old row is kept but
  // capped at the blank row: with row 3 selected and one of 3 images deleted, min(3, 2) selects
  // the blank row 2.
  const int oldRow = std::max(list_->GetSelection(), 0);
  holderKind_ = kind;
  holderId_ = id;
  ids_.clear();
  if (TVOImageHolderDesc* holder = HolderRecord(doc_, kind, id))
    holder->GetImages(ids_);
  const int count = static_cast<int>(ids_.size());
  // One extra item for the blank row.
  list_->SetItemCount(static_cast<size_t>(count) + 1);
  list_->SetSelection(same ? std::min(oldRow, count) : 0);
  list_->RefreshAll();
  ShowSelectedImage();
}

bool TImagesPage::SelectImageById(int32_t id) {
  const auto at = std::find(ids_.begin(), ids_.end(), id);
  // Id 0 never matches; an unlisted id clears the selection, so no image is shown.
  const bool found = id != 0 && at != ids_.end();
  list_->SetSelection(found ? static_cast<int>(at - ids_.begin()) : wxNOT_FOUND);
  ShowSelectedImage();
  return found;
}

void TImagesPage::ShowSelectedImage() {
  const int row = list_->GetSelection();
  // Everything is cleared first so that the blank row, or an image already gone, leaves empty and
  // disabled fields.
  imageId_ = 0;
  soundIds_.clear();
  soundNames_.clear();
  sounds_->Clear();
  subject_->TextToRtf("", false);
  notes_->TextToRtf("", false);
  if (row >= 0 && static_cast<size_t>(row) < ids_.size() &&
      doc_->Image(ids_[static_cast<size_t>(row)], false) != nullptr) {
    imageId_ = ids_[static_cast<size_t>(row)];
    LoadOverlayTexts(-1);
  } else {
    UpdateSoundButtons();
  }
  EnableControls();
  // A newly shown image starts on its first sound row, or on the empty row when it has no sounds.
  sounds_->SetSelection(sounds_->GetCount() > 0 ? 0 : wxNOT_FOUND);
  UpdateSoundButtons();
}

void TImagesPage::EnableControls() {
  const bool image = imageId_ != 0;
  subject_->Enable(image);
  notes_->Enable(image);
  display_->Enable(image);
  delete_->Enable(image);
  sounds_->Enable(image);
  insertSound_->Enable(image);
  // Adding needs only a holder, not a selected image; the settings button depends only on whether
  // that view kind is registered.
  add_->Enable(holderId_ != 0);
  settings_->Enable(ViewKindRegistered(kViewImageSettings));
}

void TImagesPage::LoadOverlayTexts(int kind) {
  TVOImageDesc* image = CurrentImage();
  if (image == nullptr)
    return;
  std::vector<TImageOverlay> overlays;
  image->ReadOverlays(overlays);
  const auto textOf = [&overlays](int32_t k) {
    const TImageOverlay* o = FindOverlay(overlays, k, nullptr);
    return o != nullptr ? o->text : std::string();
  };
  // Kind -1 reloads all three fields; any other kind reloads only its own field.
  if (kind == kOverlaySubject || kind == -1)
    subject_->TextToRtf(textOf(kOverlaySubject), false);
  if (kind == kOverlayComment || kind == -1)
    notes_->TextToRtf(textOf(kOverlayComment), false);
  if (kind == kOverlaySound || kind == -1) {
    // The sound row is remembered across the rebuild. If row 2 of 3 was selected and a sound was
    // deleted, min(2, 2) lands on the empty row; a previous -1 becomes row 0.
    const int remembered = sounds_->GetSelection();
    sounds_->Clear();
    soundIds_.clear();
    soundNames_.clear();
    for (const TImageOverlay& o : overlays) {
      if (o.kind != kOverlaySound)
        continue;
      // A sound without a location gets id 0, which the sound commands treat as no sound.
      soundIds_.push_back(o.locations.empty() ? 0 : o.locations.front().id);
      soundNames_.push_back(o.text);
      sounds_->Append(wxString::FromUTF8(o.text));
    }
    // The empty row is always last, so the choice always has at least one row.
    sounds_->Append(kEmptySoundRow);
    const int empty = static_cast<int>(soundIds_.size());
    sounds_->SetSelection(std::max(std::min(empty, remembered), 0));
    UpdateSoundButtons();
  }
}

void TImagesPage::UpdateSoundButtons() {
  // Any sound row change or reload stops a playing sound first.
  StopSound();
  const int row = sounds_->GetSelection();
  // Play and delete are enabled only on a real sound row, never on the empty row.
  const bool sound = imageId_ != 0 && row >= 0 && static_cast<size_t>(row) < soundIds_.size();
  play_->Enable(sound);
  deleteSound_->Enable(sound);
}

void TImagesPage::CommitField(TNivraRichEdit* field, int kind) {
  // Nothing is stored after destruction, while the editor closes, or when the field was not
  // edited.
  if (gone_ || (closing_ && closing_()) || !field->IsModified())
    return;
  TVOImageDesc* image = CurrentImage();
  if (image == nullptr) {
    // With no current image the edits are dropped, so a later focus loss does not try to store
    // them again.
    field->DiscardEdits();
    return;
  }
  std::vector<TImageOverlay> overlays;
  image->ReadOverlays(overlays);
  const TImageOverlay* found = FindOverlay(overlays, kind, nullptr);
  const std::string text = field->RtfToText();
  // Blankness is judged on the plain text, while the stored text is the converted RTF.
  const bool empty = field->GetUtf8Text().find_first_not_of(" \t\r\n\v") == std::string::npos;
  // Cleared first: the notification of the change reloads the field.
  field->DiscardEdits();
  // Add creates a new overlay at position 0, Rewrite copies the found overlay and replaces its
  // text at its first location, and Delete removes that location.
  switch (DecideOverlayTextStore(true, found != nullptr && !found->locations.empty(), empty)) {
    case TOverlayTextStore::kNothing:
      break;
    case TOverlayTextStore::kAdd: {
      TImageOverlay overlay(kind);
      overlay.text = text;
      doc_->AddOverlay(image, overlay, 0);
      break;
    }
    case TOverlayTextStore::kRewrite: {
      TImageOverlay overlay = *found;
      overlay.text = text;
      doc_->WriteOverlay(image, found->locations.front().id, overlay, true);
      break;
    }
    case TOverlayTextStore::kDelete:
      doc_->DeleteOverlay(image, found->locations.front().id, kind);
      break;
  }
}

void TImagesPage::CommitTexts() {
  CommitField(subject_, kOverlaySubject);
  CommitField(notes_, kOverlayComment);
}

bool TImagesPage::HoldsUnstoredText() const {
  // Only counts while an image is shown; edits with no image cannot be stored.
  return imageId_ != 0 && (subject_->IsModified() || notes_->IsModified());
}

void TImagesPage::Forget() {
  // Discarding the edits means a later focus loss stores nothing.
  subject_->DiscardEdits();
  notes_->DiscardEdits();
  StopSound();
}

void TImagesPage::SetPlayPicture(bool stop) {
  // Recorded for ShowsStopPicture.
  showsStop_ = stop;
  const wxBitmap picture = MakeSoundPicture(stop ? SoundPicture::kStop : SoundPicture::kPlay);
  play_->SetBitmap(picture);
  play_->SetBitmapDisabled(picture.ConvertToImage().ConvertToDisabled());
}

void TImagesPage::StopSound() {
  SetPlayPicture(false);
  // Resetting the player ends playback; it is also reached from UpdateSoundButtons on any sound
  // row change.
  player_.reset();
}

std::string TImagesPage::LocateOnImagePath(std::string name) const {
  if (doc_ != nullptr) {
    const TStreamOpener opener(nullptr);
    // The namespace-qualified call reaches the free function that this member hides; it rewrites
    // name in place. Without a document the name is returned unchanged.
    nivra::LocateOnImagePath(*doc_, name, opener);
  }
  return name;
}

wxDocument* TImagesPage::Document() const {
  // Walks up to the first MDI child frame; outside one it returns nullptr, and Display and
  // Settings then do nothing.
  for (wxWindow* w = GetParent(); w != nullptr; w = w->GetParent())
    if (auto* frame = dynamic_cast<wxDocMDIChildFrame*>(w))
      return frame->GetDocument();
  return nullptr;
}

void TImagesPage::OnContextMenu(wxContextMenuEvent& event) {
  if (closing_ && closing_())
    return;
  wxWindow* window = static_cast<wxWindow*>(event.GetEventObject());
  wxPoint point = event.GetPosition();
  // A keyboard-invoked menu arrives with wxDefaultPosition and is opened at the window's centre; a
  // mouse position is converted from screen to client coordinates.
  if (point == wxDefaultPosition)
    point = wxPoint(window->GetSize().x / 2, window->GetSize().y / 2);
  else
    point = window->ScreenToClient(point);
  int chosen = 0;
  if (window == list_) {
    const int row = list_->GetSelection();
    chosen = ChooseFromPopupMenu(list_,
                                 ImageListMenu(row >= 0 && static_cast<size_t>(row) < ids_.size(),
                                               ViewKindRegistered(kViewImageSettings)),
                                 point);
  } else if (window == sounds_) {
    const int row = sounds_->GetSelection();
    chosen = ChooseFromPopupMenu(
        sounds_, SoundChoiceMenu(row >= 0 && static_cast<size_t>(row) < soundIds_.size()), point);
  }
  // 0 means the menu was dismissed without a choice.
  if (chosen != 0)
    RunCommand(chosen);
}

void TImagesPage::RunCommand(int id) {
  // No command runs while the editor is closing; unknown ids are ignored.
  if (closing_ && closing_())
    return;
  switch (id) {
    case kCmImageDisplay:
      CmDisplay();
      break;
    case kCmImageSettings:
      CmSettings();
      break;
    case kCmImageInsert:
      CmInsertImage(false);
      break;
    case kCmImageAppend:
      CmInsertImage(true);
      break;
    case kCmImageSubstitute:
      CmSubstituteImage();
      break;
    case kCmImageDelete:
      CmDeleteImage();
      break;
    case kCmSoundInsert:
      CmInsertSound(false);
      break;
    case kCmSoundAppend:
      CmInsertSound(true);
      break;
    case kCmSoundSubstitute:
      CmSubstituteSound();
      break;
    case kCmSoundDelete:
      CmDeleteSound();
      break;
    case kCmSoundPlay:
      CmPlaySound();
      break;
    default:
      break;
  }
}

void TImagesPage::CmDisplay() {
  if (CurrentImage() == nullptr)
    return;
  if (wxDocument* doc = Document())
    OpenImageView(doc, imageId_);
}

void TImagesPage::CmSettings() {
  if (!ViewKindRegistered(kViewImageSettings))
    return;
  if (wxDocument* doc = Document())
    OpenViewByName(doc, kViewImageSettings);
}

void TImagesPage::CmInsertImage(bool append) {
  if (HolderRecord(doc_, holderKind_, holderId_) == nullptr)
    return;
  // Inserting goes before the selected image; appending, or inserting from the blank row where
  // imageId_ is 0, passes 0.
  const int32_t before = append ? 0 : imageId_;
  std::string name;
  if (!ChooseImageOrSoundFile(owner_, name, doc_, false))
    return;
  // The holder may have gone while the chooser ran.
  if (HolderRecord(doc_, holderKind_, holderId_) == nullptr)
    return;
  doc_->AddImage(name, "", holderKind_, holderId_, before);
}

void TImagesPage::CmSubstituteImage() {
  TVOImageDesc* image = CurrentImage();
  if (image == nullptr)
    return;
  // The chooser starts at the file that the image's current name stands for.
  std::string name = LocateOnImagePath(image->FileName());
  if (!ChooseImageOrSoundFile(owner_, name, doc_, false))
    return;
  // The image is looked up again because it may have been deleted while the chooser was open.
  if (TVOImageDesc* again = CurrentImage())
    doc_->SetImageFileName(again, name);
}

void TImagesPage::CmDeleteImage() {
  if (CurrentImage() == nullptr)
    return;
  if (AskUser(kConfirmDeleteText, kConfirmCaption, PromptButtons::kOkCancel, PromptIcon::kQuestion,
              owner_) != PromptAnswer::kOk)
    return;
  // Typing in the fields goes with the image.
  subject_->DiscardEdits();
  notes_->DiscardEdits();
  // A failed delete is reported as an internal error; the fields were already cleared.
  if (!doc_->DeleteImage(imageId_))
    AskUser(kDeleteFailedText, kInternalErrorCaption, PromptButtons::kOk, PromptIcon::kError,
            owner_);
}

void TImagesPage::CmInsertSound(bool append) {
  if (CurrentImage() == nullptr)
    return;
  // The position is taken from the sound rows as they are before the chooser opens.
  const uint32_t after =
      append ? SoundAppendAfter(soundIds_) : SoundInsertAfter(soundIds_, sounds_->GetSelection());
  std::string name;
  if (!ChooseImageOrSoundFile(owner_, name, doc_, true))
    return;
  TVOImageDesc* image = CurrentImage();
  if (image == nullptr)
    return;
  TImageOverlay overlay(kOverlaySound);
  overlay.text = name;
  doc_->AddOverlay(image, overlay, after);
}

void TImagesPage::CmSubstituteSound() {
  const int row = sounds_->GetSelection();
  const uint32_t id = SoundAt(soundIds_, row);
  // A nonzero id is what allows the name of that same row to be read below.
  if (CurrentImage() == nullptr || id == 0)
    return;
  std::string name = LocateOnImagePath(soundNames_[static_cast<size_t>(row)]);
  if (!ChooseImageOrSoundFile(owner_, name, doc_, true))
    return;
  TVOImageDesc* image = CurrentImage();
  // The sound may have been deleted while the chooser was open.
  if (image == nullptr || !image->HasLocation(id))
    return;
  TImageOverlay overlay(kOverlaySound);
  overlay.text = name;
  doc_->WriteOverlay(image, id, overlay, false);
}

void TImagesPage::CmDeleteSound() {
  const uint32_t id = SoundAt(soundIds_, sounds_->GetSelection());
  TVOImageDesc* image = CurrentImage();
  // Deletes without asking; the empty row gives id 0 and nothing happens.
  if (image != nullptr && id > 0)
    doc_->DeleteOverlay(image, id, kOverlaySound);
}

void TImagesPage::CmPlaySound() {
  // The play button acts as stop while a sound plays.
  if (player_) {
    StopSound();
    return;
  }
  const int row = sounds_->GetSelection();
  if (CurrentImage() == nullptr || row < 0 || static_cast<size_t>(row) >= soundNames_.size())
    return;
  const std::string name = LocateOnImagePath(soundNames_[static_cast<size_t>(row)]);
  // A name that cannot be located plays nothing and leaves the play picture as it is.
  if (name.empty())
    return;
  SetPlayPicture(true);
  player_ = std::make_unique<TMCISound>(name.c_str());
  // Each start gets a new serial. If sound 1 is stopped and sound 2 started, the late end of sound
  // 1 carries serial 1, which no longer matches 2, and is ignored.
  const uint64_t serial = ++playSerial_;
  // The end arrives from the main loop; it is handled from the page's own
  // queue, which goes with the page.
  const bool playing = player_->Play([this, serial](const TMediaEnd&) {
    // CallAfter runs the stop from the main loop; gone_ and the serial check keep a late end from
    // acting on a new player or a destroyed page.
    CallAfter([this, serial] {
      if (!gone_ && serial == playSerial_ && player_)
        StopSound();
    });
  });
  // If playback cannot start, the play picture comes back and the player is released.
  if (!playing)
    StopSound();
}

}  // namespace nivra
