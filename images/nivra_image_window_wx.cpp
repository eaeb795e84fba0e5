/*
 * Shows one image record of a document in an editor window, with its overlays, and keeps the
 * window in step with the document. The window reads its image id from the document, loads that
 * record's overlays and file, and draws through the TImageWindow base. It then moves between
 * images of the same subject, or on to the next or previous item or character. Menu, button and
 * context-menu commands all pass through OnCommand and RunOverlayCommand. Changes to overlays go
 * to the document (AddOverlay, DeleteOverlay, MoveOverlay), and VnNotify later applies them to the
 * window's own overlay list. An overlay editor dialog, opened through the global opener, is
 * tracked in editor_ and closed or reloaded as those notifications arrive.
 */
#include "images/nivra_image_window_wx.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/menu.h>

#include <algorithm>
#include <cstdio>

#include "document/doc_properties.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "document/view_notify.h"
#include "images/image_caption.h"
#include "images/image_view_commands.h"
#include "images/in_buffer.h"
#include "images/overlay_controls_wx.h"
#include "images/overlay_font_wx.h"
#include "images/stream_opener.h"
#include "platform/prompt.h"
#include "shell/note_window_wx.h"
#include "shell/popup_menu_wx.h"
#include "store/active_editor.h"
#include "store/char_base_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "util/file_util.h"
#include "util/text_util.h"

namespace nivra {

namespace {

// Global opener for overlay editor dialogs, set through SetOverlayEditorOpener. While it is null,
// editing and most insert commands stay disabled and OpenOverlayEditor does nothing.
TOverlayEditorOpener* gOpener = nullptr;

// Caption of the message boxes shown when there are no character notes to display.
constexpr const char* kNoNotesCaption = "NO NOTES";

// Button kinds are taken to form one contiguous range of kind values, from kOverlayOk through
// kOverlayImageNotes.
bool IsButtonKind(int32_t kind) {
  return kind >= kOverlayOk && kind <= kOverlayImageNotes;
}

// A menu text shows "&" as itself.
wxString MenuText(std::string text) {
  // Each '&' is doubled, because wx reads a single '&' as a mnemonic marker. For example "A&B"
  // becomes "A&&B", which the menu shows as "A&B".
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&')
      out += '&';
  }
  // The text is taken as UTF-8, as produced by RtfToUtf8 when the menu is built.
  return wxString::FromUTF8(out.c_str());
}

// The first location is the overlay's own box, and any later ones are its hotspots. An overlay
// with no locations gives 0, which no lookup matches.
uint32_t FirstId(const TImageOverlay& overlay) {
  return overlay.locations.empty() ? 0 : overlay.locations.front().id;
}

}  // namespace

// Stores the pointer only. Windows read gOpener each time they check or open an editor, so a
// change takes effect at once.
void SetOverlayEditorOpener(TOverlayEditorOpener* opener) {
  gOpener = opener;
}

TOverlayEditorOpener* GetOverlayEditorOpener() {
  return gOpener;
}

// --- Construction ---

TNivraImageWindow::TNivraImageWindow(wxWindow* parent, TNivraDocument* document)
    : TImageWindow(parent, "Image display window", wxDefaultCoord, wxDefaultCoord,
                   TImageWindowVariant::kEditor,
                   wxDEFAULT_FRAME_STYLE | (parent != nullptr ? wxFRAME_FLOAT_ON_PARENT : 0)),
      doc_(document) {
  // Without a document the window starts with image id 0. Image() then stays null, and no overlays
  // are read.
  if (doc_ != nullptr) {
    // The window shows whichever image the document's kPropImageId property names at construction,
    // or none if that property is unset.
    imageId_ = doc_->GetProperty(kPropImageId).value_or(0);
    ReadOverlays();
  }
  // Called even without a document: it then just clears the list, since Image() is null.
  CollectSubjectImages();
  // Overlay fonts come in three kinds, 0 to 2. vnOverlayFontChanged reloads only kinds in that
  // same range.
  for (int kind = 0; kind < 3; ++kind)
    LoadOverlayFont(kind);
  // Controls are selectable only in preview, that is, while edit mode is off. TogglePreviewMode
  // repeats this call after every switch.
  SetSelectableStates(!EditMode());

  // Ranged Bind calls cover every id from the first to the last given, so these command ids must
  // stay contiguous.
  Bind(wxEVT_MENU, &TNivraImageWindow::OnCommand, this, kCmNextImage, kCmReloadImage);
  Bind(wxEVT_MENU, &TNivraImageWindow::OnCommand, this, kCmSubjectImageFirst,
       kCmSubjectImageFirst + kSubjectImageEntries - 1);
  Bind(wxEVT_MENU, &TNivraImageWindow::OnCommand, this, kCmDeleteOverlay, kCmStackBottom);
  Bind(wxEVT_MENU, &TNivraImageWindow::OnCommand, this, kCmImageSettings);
  Bind(wxEVT_MENU, &TNivraImageWindow::OnCommand, this, kCmOverlayMenuCancel);
  Bind(wxEVT_MENU, &TNivraImageWindow::OnCommand, this, kCmOverlayNotes);
  Bind(wxEVT_MENU, &TNivraImageWindow::OnCommand, this, kCmOverlayImageNotes);
  // The notes buttons drawn on the image send button events with the same ids as the menu
  // commands, so both reach OnCommand.
  Bind(wxEVT_BUTTON, &TNivraImageWindow::OnCommand, this, kCmOverlayNotes);
  Bind(wxEVT_BUTTON, &TNivraImageWindow::OnCommand, this, kCmOverlayImageNotes);
  Bind(wxEVT_UPDATE_UI, &TNivraImageWindow::OnUpdate, this, kCmNextImage, kCmReloadImage);
  Bind(wxEVT_UPDATE_UI, &TNivraImageWindow::OnUpdate, this, kCmSubjectImageFirst,
       kCmSubjectImageFirst + kSubjectImageEntries - 1);
  Bind(wxEVT_UPDATE_UI, &TNivraImageWindow::OnUpdate, this, kCmImageSettings);
  // Closing and activation are passed on to owner_, the view, when one is attached.
  Bind(wxEVT_CLOSE_WINDOW, &TNivraImageWindow::OnClose, this);
  Bind(wxEVT_ACTIVATE, &TNivraImageWindow::OnActivate, this);
  // Right-button presses only give focus. The overlay menu comes from the context-menu event.
  Canvas()->Bind(wxEVT_CONTEXT_MENU, &TNivraImageWindow::OnContextMenu, this);
  Canvas()->Bind(wxEVT_RIGHT_DOWN, &TNivraImageWindow::OnCanvasRightDown, this);
}

TNivraImageWindow::~TNivraImageWindow() {
  // The movable controls tell this window when they go: they go first.
  mover_ = selected_ = nullptr;
  frame_.reset();
  block_.reset();
  graveyard_.clear();
  DestroyOverlayControls();
}

// The overlay dialog is dismissed before the base class tears the window down, so no editor
// outlives it.
void TNivraImageWindow::BeforeDestroy() {
  CloseOverlayEditor();
  TImageWindow::BeforeDestroy();
}

// After this the window has no document: Image(), Property() and every document query return empty
// results, and notifications are ignored.
void TNivraImageWindow::DetachDocument() {
  CloseOverlayEditor();
  doc_ = nullptr;
  owner_ = nullptr;
}

// Returns null without a document or while the image id is 0; most commands test this before they
// touch doc_.
TVOImageDesc* TNivraImageWindow::Image() const {
  if (doc_ == nullptr || imageId_ == 0)
    return nullptr;
  return doc_->Image(imageId_, false);
}

// Unset properties and a missing document both read as 0. Comparisons such as
// Property(kPropImageId) == imageId_ therefore need an extra imageId_ != 0 test.
int32_t TNivraImageWindow::Property(int index) const {
  return doc_ != nullptr ? doc_->GetProperty(index).value_or(0) : 0;
}

// Without an image record the list passed on is empty, which clears the window's overlays.
void TNivraImageWindow::ReadOverlays() {
  std::vector<TImageOverlay> list;
  if (TVOImageDesc* image = Image())
    image->ReadOverlays(list);
  SetOverlays(list);
}

// A default wxFont is used when the document stores no font for this kind.
void TNivraImageWindow::LoadOverlayFont(int kind) {
  wxFont font;
  std::string face;
  TLogFont stored;
  // The document's stored font description is copied field by field into the spec that
  // MakeOverlayFont turns into a wxFont.
  if (doc_ != nullptr && doc_->GetOverlayFont(kind, face, stored)) {
    TOverlayFontSpec spec;
    spec.height = stored.height;
    spec.weight = stored.weight;
    spec.italic = stored.italic != 0;
    spec.pitchAndFamily = stored.pitchAndFamily;
    spec.charSet = stored.charSet;
    spec.faceName = stored.faceName;
    font = MakeOverlayFont(spec);
  }
  SetOverlayFont(font, kind);
}

uint32_t TNivraImageWindow::NewLocationId() {
  // The image record knows every id it stores; ids it has not stored yet
  // are taken from the window's list as well.
  return TImageWindow::NewLocationId();
}

// Lists the image ids of the shown image's owner, in the owner's order. Next/previous image and
// the Subject menu index into this list.
void TNivraImageWindow::CollectSubjectImages() {
  subjectImages_.clear();
  TVOImageDesc* image = Image();
  // subjectId_ and subjectKind_ are kept from before when there is no image, so subject navigation
  // can still start from them.
  if (image == nullptr)
    return;
  subjectId_ = image->OwnerId();
  subjectKind_ = image->OwnerKind();
  if (subjectKind_ == kSubjectItem) {
    if (TVOItemDesc* item = doc_->Item(subjectId_, false))
      item->GetImages(subjectImages_);
  } else if (subjectKind_ == kSubjectCharacter) {
    if (TVOCharBaseDesc* ch = doc_->Character(subjectId_, false))
      ch->GetImages(subjectImages_);
  }
}

// --- Loading ---

bool TNivraImageWindow::LoadImage(const char* name) {
  // Refused while a load is already running.
  if (Loader().Loading())
    return false;
  // A null name means the current record's file. An empty name is passed on to the base loader
  // unresolved.
  std::string file = name != nullptr ? std::string(name) : std::string();
  if (name == nullptr) {
    if (TVOImageDesc* image = Image())
      file = image->FileName();
  }
  if (!file.empty())
    GetImagePath(file);
  return TImageWindow::LoadImage(file.c_str());
}

bool TNivraImageWindow::GetImagePath(std::string& name) {
  // Without a document the name stays unresolved and false is returned.
  if (doc_ == nullptr)
    return false;
  const TStreamOpener opener(this);
  return LocateOnImagePath(*doc_, name, opener);
}

bool TNivraImageWindow::DecodeImage(bool makeFrame) {
  // Nothing is decoded without an image record.
  if (Image() == nullptr)
    return false;
  // The failure caption is set before decoding, so it stays if the base decoder cannot show the
  // file.
  if (!Loader().Loaded())
    SetCaption("Unable to display image " + wxString::FromUTF8(Loader().ImageName().c_str()));
  const bool result = TImageWindow::DecodeImage(makeFrame);
  // A cancel count above 0 after a failed decode means the user stopped it. The counter is reset,
  // so the next decode starts fresh.
  if (!result && Loader().CancelCounter() > 0) {
    SetCaption("Decoding aborted by user");
    Loader().CancelCounter() = 0;
  }
  return result;
}

void TNivraImageWindow::ShowImageRecord(int32_t id) {
  // The steps always run in this order: clear, set the id, read its overlays, load, then decode.
  // Reading the overlays before loading keeps them tied to the new record.
  RunOrDefer([this, id] {
    ClearImage();
    imageId_ = id;
    ReadOverlays();
    LoadImage(nullptr);
    DecodeImage(false);
  });
}

void TNivraImageWindow::ReloadImage() {
  // Without a current image record there is nothing to reload.
  if (Image() == nullptr)
    return;
  ShowImageRecord(imageId_);
}

bool TNivraImageWindow::GoToSubject(bool forward, bool withImages, bool testOnly) {
  // Only item and character subjects can be stepped through.
  if (doc_ == nullptr || subjectId_ == 0 ||
      (subjectKind_ != kSubjectItem && subjectKind_ != kSubjectCharacter))
    return false;
  const bool items = subjectKind_ == kSubjectItem;
  // n is the subject's position in the document's item or character order. Each loop turn steps
  // one position and tries the subject found there.
  uint32_t n = items ? doc_->ItemNumber(subjectId_) : doc_->CharacterNumber(subjectId_);
  std::vector<int32_t> images;
  int32_t candidate = 0;
  for (;;) {
    // The test comes before the decrement, so moving back from position 0 stops instead of
    // wrapping the unsigned counter.
    if (!forward && n == 0)
      return false;
    n = forward ? n + 1 : n - 1;
    // An id of 0 marks the end of the list in either direction, so a search that finds no fitting
    // subject returns false. For example, moving back from position 1 reaches 0 and stops.
    const int32_t id = n == 0 ? 0 : (items ? doc_->ItemIdAt(n) : doc_->CharacterIdAt(n));
    if (id == 0)
      return false;
    images.clear();
    if (items) {
      if (TVOItemDesc* item = doc_->Item(id, false))
        item->GetImages(images);
    } else if (TVOCharBaseDesc* ch = doc_->Character(id, false)) {
      ch->GetImages(images);
    }
    // withImages skips subjects that have no images. Otherwise the very next subject is taken,
    // even one without images, and the window then shows no image.
    if (!images.empty() || !withImages) {
      candidate = id;
      break;
    }
  }
  // testOnly answers whether a move is possible without changing anything. CommandEnabled relies
  // on this for its menu states.
  if (testOnly)
    return true;
  const int32_t first = images.empty() ? 0 : images.front();
  // The subject id is set before CollectSubjectImages, but that function then reads the owner back
  // from the new image record. A subject without images therefore keeps candidate as its id.
  RunOrDefer([this, candidate, first] {
    ClearImage();
    subjectId_ = candidate;
    imageId_ = first;
    ReadOverlays();
    CollectSubjectImages();
    LoadImage(nullptr);
    DecodeImage(false);
  });
  return true;
}

// --- Caption and menus ---

void TNivraImageWindow::UpdateCaption() {
  // The caption is composed from parts by ImageWindowCaption: subject kind, the image's subject
  // text, and the item name or character number.
  TImageCaptionParts parts;
  parts.subjectKind = subjectKind_;
  TVOImageDesc* image = Image();
  parts.hasImage = image != nullptr;
  if (image != nullptr)
    image->GetSubject(parts.subjectText, false);
  // The item name is fetched only when the item still exists, in stored text form with comments
  // dropped.
  if (doc_ != nullptr && subjectKind_ == kSubjectItem && doc_->Item(subjectId_, false) != nullptr)
    doc_->GetItemName(parts.itemName, subjectId_, kTextFormDropComments, kTextStored);
  if (doc_ != nullptr && subjectKind_ == kSubjectCharacter)
    parts.characterNumber = static_cast<int32_t>(doc_->CharacterNumber(subjectId_));
  SetCaption(wxString::FromUTF8(ImageWindowCaption(parts).c_str()));
}

void TNivraImageWindow::SetTitle(const wxString& title) {
  // The suffix is always appended, so callers pass the bare caption.
  TImageWindow::SetTitle(title + suffix_);
  // The owner is told, for example so its tab text can follow the caption.
  if (owner_ != nullptr)
    owner_->ImageWindowCaptionChanged();
}

void TNivraImageWindow::SetTitleSuffix(const wxString& suffix) {
  suffix_ = suffix;
  // Reapplies the current caption, so the new suffix shows at once.
  SetTitle(Caption());
}

wxMenuBar* TNivraImageWindow::BuildMenuBar() {
  auto* bar = new wxMenuBar;
  // The Subject menu appears only while an image record is shown.
  if (Image() != nullptr) {
    auto* subject = new wxMenu;
    // No more than kSubjectImageEntries images get entries, because only that many command ids are
    // bound.
    const size_t n = std::min<size_t>(subjectImages_.size(), kSubjectImageEntries);
    for (size_t i = 0; i < n; ++i) {
      std::string text;
      if (TVOImageDesc* image = doc_->Image(subjectImages_[i], false)) {
        image->GetSubject(text, true);
        // The subject text is stored as RTF and is converted to UTF-8 before it goes into the
        // menu.
        RtfToUtf8(text);
      }
      if (text.empty())
        text = "Image " + std::to_string(i + 1);
      // Entry i gets command id kCmSubjectImageFirst + i, and OnCommand and CommandChecked map it
      // back to subjectImages_[i].
      subject->AppendCheckItem(kCmSubjectImageFirst + static_cast<int>(i), MenuText(text));
    }
    bar->Append(subject, "Sub&ject");
  }
  auto* control = new wxMenu;
  AppendMenuEntries(*control, ImageControlMenu(subjectKind_));
  bar->Append(control, "&Control");
  auto* window = new wxMenu;
  AppendMenuEntries(*window, ImageWindowMenu());
  bar->Append(window, "Win&dow");
  return bar;
}

// --- Commands ---

void TNivraImageWindow::OnCommand(wxCommandEvent& event) {
  const int id = event.GetId();
  switch (id) {
    case kCmNextImage:
    case kCmPreviousImage: {
      const auto it = std::find(subjectImages_.begin(), subjectImages_.end(), imageId_);
      // The neighbour is dereferenced only after CommandEnabled has confirmed that it exists and
      // is non-zero.
      if (!CommandEnabled(id) || it == subjectImages_.end())
        return;
      ShowImageRecord(id == kCmNextImage ? *(it + 1) : *(it - 1));
      return;
    }
    case kCmNextSubject:
    case kCmPreviousSubject:
      // Subject moves here do not skip subjects without images; the SubjectImage variants below
      // do.
      GoToSubject(id == kCmNextSubject, false, false);
      return;
    case kCmNextSubjectImage:
    case kCmPreviousSubjectImage:
      GoToSubject(id == kCmNextSubjectImage, true, false);
      return;
    case kCmReloadImage:
      ReloadImage();
      return;
    case kCmPreviewMode:
      TogglePreviewMode();
      return;
    case kCmFullText:
      ShowFullText();
      return;
    case kCmCharacterNotes:
    // The character-notes menu command and the notes button share one action.
    case kCmOverlayNotes:
      ShowCharacterNotes();
      return;
    case kCmImageNotesMenu:
    case kCmOverlayImageNotes:
      // The image-notes command acts only while an image-notes overlay exists, because the notes
      // text is that overlay's text.
      if (FindOverlay(kOverlayImageNotes) != nullptr)
        ShowImageNotes();
      return;
    case kCmImageSettings:
      // The main menu's image-settings command.
      if (wxDocManager* manager = wxDocManager::GetDocumentManager())
        manager->ProcessEvent(event);
      return;
    default:
      break;
  }
  // The remaining ids are subject-image entries, followed by overlay commands. An id that neither
  // claims is skipped on to other handlers.
  if (id >= kCmSubjectImageFirst && id < kCmSubjectImageFirst + kSubjectImageEntries) {
    SubjectImageChosen(static_cast<size_t>(id - kCmSubjectImageFirst));
    return;
  }
  if (!RunOverlayCommand(id))
    event.Skip();
}

void TNivraImageWindow::OnUpdate(wxUpdateUIEvent& event) {
  const int id = event.GetId();
  if (id == kCmImageSettings) {
    // The document manager decides this entry's state here as well, matching how OnCommand
    // forwards the command.
    if (wxDocManager* manager = wxDocManager::GetDocumentManager())
      manager->ProcessEvent(event);
    return;
  }
  event.Enable(CommandEnabled(id));
  // Only preview mode and the subject-image entries carry check marks.
  if (id == kCmPreviewMode ||
      (id >= kCmSubjectImageFirst && id < kCmSubjectImageFirst + kSubjectImageEntries))
    event.Check(CommandChecked(id));
}

bool TNivraImageWindow::CommandEnabled(int id) const {
  const auto it = std::find(subjectImages_.begin(), subjectImages_.end(), imageId_);
  // The image must be non-zero and appear in the subject's list for next or previous to apply.
  const bool listed = imageId_ != 0 && it != subjectImages_.end();
  switch (id) {
    case kCmNextImage:
      // A zero id in the list counts as no neighbour.
      return listed && it + 1 != subjectImages_.end() && *(it + 1) != 0;
    case kCmPreviousImage:
      return listed && it != subjectImages_.begin() && *(it - 1) != 0;
    case kCmNextSubject:
    case kCmPreviousSubject:
    case kCmNextSubjectImage:
    case kCmPreviousSubjectImage:
      // GoToSubject is not const, but with testOnly set it only reads, which makes the cast safe
      // for enable checks.
      return const_cast<TNivraImageWindow*>(this)->GoToSubject(
          id == kCmNextSubject || id == kCmNextSubjectImage,
          id == kCmNextSubjectImage || id == kCmPreviousSubjectImage, true);
    case kCmCharacterNotes:
    case kCmOverlayNotes:
      // Notes exist only for characters, and only when the document reports some for this one.
      return doc_ != nullptr && subjectKind_ == kSubjectCharacter && doc_->HasNotes(subjectId_);
    case kCmImageNotesMenu:
    case kCmOverlayImageNotes:
      return FindOverlay(kOverlayImageNotes) != nullptr;
    default:
      break;
  }
  // Overlay menu commands defer to OverlayCommandEnabled. Any other id is enabled.
  if (id >= kCmDeleteOverlay && id <= kCmStackBottom)
    return OverlayCommandEnabled(id);
  return true;
}

bool TNivraImageWindow::CommandChecked(int id) const {
  if (id == kCmPreviewMode)
    return !EditMode();
  if (id >= kCmSubjectImageFirst && id < kCmSubjectImageFirst + kSubjectImageEntries) {
    const size_t n = static_cast<size_t>(id - kCmSubjectImageFirst);
    // The entry for the image now shown is checked. An index past the list shows no check.
    return Image() != nullptr && n < subjectImages_.size() && subjectImages_[n] == imageId_;
  }
  if (id >= kCmAlignDefault && id <= kCmAlignNone) {
    const TVOImageDesc* image = Image();
    if (image == nullptr)
      return false;
    // An alignment entry is checked when the image's stored alignment equals the one that command
    // sets.
    return image->ButtonAlignment() == AlignmentOfCommand(id);
  }
  return false;
}

void TNivraImageWindow::SubjectImageChosen(size_t index) {
  // An index past the list, possible once the list shrinks after a menu was built, is ignored.
  if (index >= subjectImages_.size())
    return;
  const int32_t id = subjectImages_[index];
  // While a picture decodes the choice stops it, and the chosen image is
  // shown once the decoding has returned.
  RunOrDefer([this, id] {
    // Choosing the image already shown does nothing, unless its record has since gone.
    if (id == imageId_ && Image() != nullptr)
      return;
    ClearImage();
    imageId_ = id;
    ReadOverlays();
    LoadImage(nullptr);
    DecodeImage(false);
  });
}

void TNivraImageWindow::OnClose(wxCloseEvent& event) {
  // With an owner the window cannot simply close itself; the view closes it instead.
  if (owner_ != nullptr) {
    // The view closes the window together with its tab, with its questions.
    event.Veto(event.CanVeto());
    if (event.CanVeto()) {
      Owner* owner = owner_;
      // The request is made after the current event. It is dropped if the window was detached or
      // given another owner meanwhile.
      CallAfter([this, owner] {
        if (owner_ == owner && owner_ != nullptr)
          owner_->ImageWindowCloseRequested();
      });
      return;
    }
  }
  event.Skip();
}

void TNivraImageWindow::OnActivate(wxActivateEvent& event) {
  // Skipped first, so the base handling of activation still runs.
  event.Skip();
  if (event.GetActive() && owner_ != nullptr)
    owner_->ImageWindowActivated();
}

// --- Modes and notes ---

void TNivraImageWindow::TogglePreviewMode() {
  // The dialog and any selection belong to the old mode and are dropped before the switch.
  CloseOverlayEditor();
  DeselectAll();
  SetEditMode(!EditMode());
  SetSelectableStates(!EditMode());
  // Hotspots are shown in edit mode and hidden in preview. CmHideHotspots toggles them when they
  // don't match.
  if (HotspotsShown() != EditMode())
    CmHideHotspots();
  // Every overlay's controls are laid out again for the new mode, from the top of the list down.
  for (auto it = Overlays().rbegin(); it != Overlays().rend(); ++it)
    RepositionControls(**it, kSelectAll);
  Canvas()->Refresh();
}

void TNivraImageWindow::ShowNote(TNoteFrame*& frame, const char* title, const std::string& text) {
  // Each note kind keeps one frame, created on first use and reused after that. The caller owns
  // the pointer.
  if (frame == nullptr)
    frame = new TNoteFrame(this, title);
  // The text is given as RTF and replaces whatever the frame showed before.
  frame->GetNote()->TextToRtf(text, false);
  frame->Show();
  frame->Raise();
  frame->GetNote()->SetFocus();
}

void TNivraImageWindow::ShowCharacterNotes() {
  // The notes commands work only for characters. Any other subject gets a message instead.
  if (subjectKind_ != kSubjectCharacter || doc_ == nullptr) {
    AskUser("Notes are currently implemented for characters only.", kNoNotesCaption,
            PromptButtons::kOk, PromptIcon::kNone, this);
    return;
  }
  std::string notes;
  doc_->GetCharacterNotes(notes, subjectId_, kTextStored);
  // The notes window opens only when some text is present.
  if (notes.empty()) {
    AskUser("Notes are not available for this character.", kNoNotesCaption, PromptButtons::kOk,
            PromptIcon::kNone, this);
    return;
  }
  ShowNote(notesWindow_, "Character Notes", notes);
}

void TNivraImageWindow::ShowImageNotes() {
  const TImageOverlay* notes = FindOverlay(kOverlayImageNotes);
  // Nothing opens without an image-notes overlay; its text becomes the note.
  if (notes == nullptr)
    return;
  ShowNote(imageNotesWindow_, "ImageNotes", notes->text);
}

void TNivraImageWindow::ShowFullText() {
  if (subjectKind_ != kSubjectCharacter || doc_ == nullptr)
    return;
  const uint32_t number = doc_->CharacterNumber(subjectId_);
  // The text is built as RTF. It starts with the character's number and ". ", then the character's
  // own text.
  std::string text = std::to_string(number) + ". ";
  std::string part;
  doc_->GetCharacterText(part, subjectId_, -1, 0, kTextStored);
  text += part;
  const bool multistate = IsMultistateType(doc_->GetCharacterType(subjectId_));
  const uint32_t states = doc_->GetStateCount(subjectId_);
  // State numbers run from 1 through the state count. A character with no states gets only its
  // heading.
  for (uint32_t i = 1; i <= states; ++i) {
    // Each state begins a new RTF paragraph with a left indent and a negative first indent, which
    // hangs its number.
    text += "\\par\\pard\\li568\\fi-142 ";
    // States are numbered only for multistate characters.
    if (multistate)
      text += std::to_string(i) + ". ";
    doc_->GetStateTextByNumber(part, subjectId_, i, 0, kTextStored);
    text += part;
  }
  text += "\\par";
  ShowNote(fullTextWindow_, "Character Description", text);
}

// --- Rules ---

int32_t TNivraImageWindow::GetButtonAlignment() const {
  const TVOImageDesc* image = Image();
  TVOImageInfoDesc* settings = doc_ != nullptr ? doc_->FindImageSettings() : nullptr;
  // Without an image, kAlignUseDefault is passed, so the result falls back on the document's image
  // settings. Those settings are passed as 0 when absent.
  return EffectiveButtonAlignment(
      image != nullptr ? int32_t{image->ButtonAlignment()} : int32_t{kAlignUseDefault},
      settings != nullptr, settings != nullptr ? settings->hdr.buttonAlign : 0);
}

int32_t TNivraImageWindow::GetSubjectCharType() const {
  // Only a character subject has a type. Otherwise the result is 0.
  if (doc_ == nullptr || subjectKind_ != kSubjectCharacter)
    return 0;
  return doc_->GetCharacterType(subjectId_);
}

int32_t TNivraImageWindow::FirstUnusedState(int32_t start) const {
  // States can be counted only for a character subject, and 0 means there is no unused state.
  if (doc_ == nullptr || subjectKind_ != kSubjectCharacter)
    return 0;
  const int32_t count = static_cast<int32_t>(doc_->GetStateCount(subjectId_));
  // The shared rule scans the overlays for states already shown. The lambda maps each overlay's
  // state id to the state's number for this character.
  return nivra::FirstUnusedState(
      Overlays(), count, IsMultistateType(GetSubjectCharType()), start, [this](int32_t stateId) {
        return static_cast<int32_t>(doc_->GetStateNumber(subjectId_, stateId));
      });
}

uint32_t TNivraImageWindow::LastOverlayId(bool ownBox) const {
  return nivra::LastOverlayId(Overlays(), ownBox);
}

// --- The text source ---

std::string TNivraImageWindow::ItemName(unsigned form) {
  std::string out;
  // An item name is returned only while the subject is an item that still exists. Otherwise the
  // result is empty.
  if (doc_ != nullptr && subjectKind_ == kSubjectItem && doc_->Item(subjectId_, false) != nullptr)
    doc_->GetItemName(out, subjectId_, form, kTextStored);
  return out;
}

int32_t TNivraImageWindow::CharacterType() {
  return GetSubjectCharType();
}

std::string TNivraImageWindow::FeatureText(unsigned form) {
  std::string out;
  if (doc_ != nullptr && subjectKind_ == kSubjectCharacter)
    doc_->GetCharacterText(out, subjectId_, -1, form, kTextStored);
  return out;
}

uint32_t TNivraImageWindow::StateNumber(int32_t stateId) {
  // A state number is returned only for a character subject. Otherwise the result is 0.
  if (doc_ == nullptr || subjectKind_ != kSubjectCharacter)
    return 0;
  return doc_->GetStateNumber(subjectId_, stateId);
}

std::string TNivraImageWindow::StateText(int32_t stateId, unsigned form) {
  std::string out;
  // A state number of 0 means the state is not among this character's, and the text stays empty. A
  // non-zero number also proves doc_ is set.
  if (StateNumber(stateId) != 0)
    doc_->GetCharacterText(out, subjectId_, stateId, form, kTextStored);
  return out;
}

std::string TNivraImageWindow::UnitsText(unsigned form) {
  std::string out;
  // The units text is state 1's text, taken only when the character has states.
  if (doc_ != nullptr && subjectKind_ == kSubjectCharacter && doc_->GetStateCount(subjectId_) > 0)
    doc_->GetStateTextByNumber(out, subjectId_, 1, form, kTextStored);
  return out;
}

// --- The overlay menu ---

void TNivraImageWindow::OnCanvasRightDown(wxMouseEvent& event) {
  // The menu comes with the context-menu event that follows.
  event.Skip();
  Canvas()->SetFocus();
}

void TNivraImageWindow::OnContextMenu(wxContextMenuEvent& event) {
  // The overlay menu is offered only in edit mode.
  if (!EditMode())
    return;
  const wxPoint screen = event.GetPosition();
  // wx reports wxDefaultPosition for a context menu raised from the keyboard. In that case no
  // point is given, and the menu opens at the canvas centre.
  if (screen == wxDefaultPosition)
    ShowOverlayMenu(std::nullopt);
  else
    ShowOverlayMenu(Canvas()->ScreenToClient(screen));
}

void TNivraImageWindow::SetOverlayContext(std::optional<wxPoint> client) {
  // The point is kept for PlaceNewOverlay, so a new overlay lands where the menu was opened.
  contextPoint_ = client;
  contextControlId_ = 0;
  // A keyboard menu has no point and therefore targets no overlay.
  if (!client)
    return;
  // Control rectangles are in scrolled content coordinates, so the scroll offset is added to the
  // client point.
  const wxPoint content = *client + Canvas()->ScrollPosition();
  // The control under the point, the top one first; else a hotspot's
  // outline (the movable frame a click makes of it).
  for (auto it = Overlays().rbegin(); it != Overlays().rend(); ++it) {
    const TImageOverlay& o = **it;
    // Only overlays whose controls exist can be hit. Their first location's control is the one
    // tested.
    if (o.locations.empty() || !o.HasControls())
      continue;
    auto* control = dynamic_cast<TOverlayDrawnControl*>(o.locations.front().control.get());
    if (control != nullptr && control->IsShown() && control->Rect().Contains(content)) {
      contextControlId_ = o.locations.front().id;
      // A button of the shown block stands for the block.
      if (IsButtonKind(o.kind) && block_ != nullptr && GetButtonAlignment() != kAlignUnaligned)
        contextControlId_ = kButtonBlockId;
      return;
    }
  }
  if (HotspotsShown()) {
    // Hotspots are tested in image units, so they are found only while shown, and again from the
    // top of the list down.
    const wxPoint p = ClientToImage(*client);
    for (auto it = Overlays().rbegin(); it != Overlays().rend(); ++it) {
      // A hit test returns the location id hit, or 0 for a miss.
      if (const uint32_t id = (*it)->HitTest(p.x, p.y); id != 0) {
        contextControlId_ = id;
        return;
      }
    }
  }
}

void TNivraImageWindow::ClearOverlayContext() {
  contextPoint_.reset();
  contextControlId_ = 0;
}

TMenuEntries TNivraImageWindow::OverlayMenuEntries() const {
  TOverlayMenuInput in;
  // The menu offers per-overlay entries only when the menu point hit a control or hotspot.
  in.onControl = contextControlId_ != 0;
  in.subjectKind = subjectKind_;
  in.charType = GetSubjectCharType();
  TVOImageInfoDesc* settings = doc_ != nullptr ? doc_->FindImageSettings() : nullptr;
  in.hasSettings = settings != nullptr;
  // Both alignments are passed so the menu can mark the one in effect, falling back on the
  // settings default when the image uses the default.
  in.defaultAlignment = settings != nullptr ? settings->hdr.buttonAlign : 0;
  const TVOImageDesc* image = Image();
  in.imageAlignment =
      image != nullptr ? int32_t{image->ButtonAlignment()} : int32_t{kAlignUseDefault};
  TMenuEntries menu = OverlayMenu(in);
  // The menu is built first and enabled afterwards, so it always lists the same entries, some
  // greyed out.
  MarkEnabled(menu);
  return menu;
}

void TNivraImageWindow::MarkEnabled(TMenuEntries& entries) const {
  for (TMenuEntry& e : entries) {
    // Submenus are enabled one level at a time, recursively.
    if (e.IsPopup()) {
      MarkEnabled(e.popup);
      continue;
    }
    if (e.IsSeparator())
      continue;
    if (e.id == kCmImageSettings) {
      wxUpdateUIEvent update(e.id);
      if (wxDocManager* manager = wxDocManager::GetDocumentManager()) {
        manager->ProcessEvent(update);
        // An update that leaves the enabled state unset counts as enabled. Without a document
        // manager the entry keeps its default state.
        e.enabled = !update.GetSetEnabled() || update.GetEnabled();
      }
      continue;
    }
    // Every other entry follows the same rule that RunOverlayCommand checks before acting.
    e.enabled = OverlayCommandEnabled(e.id);
  }
}

void TNivraImageWindow::ShowOverlayMenu(std::optional<wxPoint> client) {
  if (!EditMode())
    return;
  // The hit test must run before the menu entries are built, because their enabled states depend
  // on contextControlId_.
  SetOverlayContext(client);
  const TMenuEntries menu = OverlayMenuEntries();
  const wxSize size = Canvas()->GetClientSize();
  const int id =
      ChooseFromPopupMenu(Canvas(), menu, client.value_or(wxPoint(size.x / 2, size.y / 2)));
  if (id == kCmImageSettings) {
    wxCommandEvent command(wxEVT_MENU, id);
    if (wxDocManager* manager = wxDocManager::GetDocumentManager())
      manager->ProcessEvent(command);
  } else if (id != 0) {
    RunOverlayCommand(id);
  }
  // A later command from the keyboard does not act on this click.
  ClearOverlayContext();
}

bool TNivraImageWindow::OverlayCommandEnabled(int id) const {
  // Every command that changes overlays needs an image record.
  const bool shown = Image() != nullptr;
  switch (id) {
    case kCmOverlayMenuCancel:
    case kCmAlignDefault:
    case kCmAlignVertical:
    case kCmAlignHorizontal:
    case kCmAlignNone:
      return true;
    case kCmEditOverlay:
      // Editing also needs the dialog opener.
      return shown && contextControlId_ != 0 && gOpener != nullptr;
    case kCmDeleteOverlay:
    case kCmStackHigher:
    case kCmStackLower:
    case kCmStackTop:
    case kCmStackBottom:
      return shown && contextControlId_ != 0;
    case kCmDeleteAllOverlays:
      // FindOverlay(-1) is used as "any overlay exists".
      return shown && FindOverlay(-1) != nullptr;
    default:
      break;
  }
  // Insert commands have their own rules, which depend on the subject and on the picture.
  if (id >= kCmInsertText && id <= kCmInsertImageNotes)
    return InsertEnabled(id);
  return false;
}

bool TNivraImageWindow::InsertEnabled(int id) const {
  // New overlays are placed on the picture: none while no picture is shown.
  if (Image() == nullptr || !Loader().ImageValid())
    return false;
  const int32_t type = GetSubjectCharType();
  const bool character = subjectKind_ == kSubjectCharacter;
  const bool numeric = type == kCharInteger || type == kCharReal;
  const bool dialog = gOpener != nullptr;
  switch (id) {
    case kCmInsertText:
      return dialog;
    case kCmInsertItem:
      // Each of item, feature and entry overlays may appear only once per image.
      return dialog && subjectKind_ == kSubjectItem && FindOverlay(kOverlayItem) == nullptr;
    case kCmInsertFeature:
      return dialog && character && FindOverlay(kOverlayFeature) == nullptr;
    case kCmInsertState:
      // A state overlay can be added only while some state of the character still has none.
      return dialog && character && FirstUnusedState(0) != 0;
    case kCmInsertValue:
      return dialog && character && numeric;
    case kCmInsertUnits:
      // doc_ is non-null here, because Image() returned a record.
      return dialog && character && numeric && doc_->GetStateCount(subjectId_) > 0;
    case kCmInsertEnter:
      // Only a numeric or text character takes an entry.
      return dialog && character && (numeric || type == kCharText) &&
             FindOverlay(kOverlayEnter) == nullptr;
    case kCmInsertHotspot: {
      // A hotspot attaches to the overlay holding the clicked location, which must be a state or
      // value overlay.
      const TImageOverlay* owner = OverlayHolding(contextControlId_);
      return dialog && owner != nullptr &&
             (owner->kind == kOverlayState || owner->kind == kOverlayValue);
    }
    case kCmInsertHeading:
    case kCmInsertKeyword:
      return dialog;
    case kCmInsertOk:
      // Buttons can skip the dialog once aligned buttons exist, so they are insertable even
      // without an opener.
      return FindOverlay(kOverlayOk) == nullptr && (dialog || AddsButtonAtOnce());
    case kCmInsertCancel:
      return FindOverlay(kOverlayCancel) == nullptr && (dialog || AddsButtonAtOnce());
    case kCmInsertNotes:
      // The notes button needs a character that has units, and only one notes button may exist.
      return character && doc_->HasUnits(subjectId_) && FindOverlay(kOverlayNotes) == nullptr &&
             (dialog || AddsButtonAtOnce());
    case kCmInsertImageNotes:
      return dialog && FindOverlay(kOverlayImageNotes) == nullptr;
    case kCmInsertUsual:
      // The usual set is offered while any of its parts is still missing.
      return character && UsualOverlaysWanted();
    default:
      return false;
  }
}

bool TNivraImageWindow::AddsButtonAtOnce() const {
  // A new button joins the block at once only when buttons are aligned and at least one button
  // overlay already exists.
  return GetButtonAlignment() != kAlignUnaligned && CountButtonOverlays() > 0;
}

bool TNivraImageWindow::UsualOverlaysWanted() const {
  const int32_t type = GetSubjectCharType();
  const bool numeric = type == kCharInteger || type == kCharReal;
  // Reached only through InsertEnabled, after Image() has proved doc_ is set.
  const bool states = doc_->GetStateCount(subjectId_) > 0;
  return FindOverlay(kOverlayFeature) == nullptr || FirstUnusedState(0) != 0 ||
         FindOverlay(kOverlayOk) == nullptr || FindOverlay(kOverlayCancel) == nullptr ||
         (doc_->HasUnits(subjectId_) && FindOverlay(kOverlayNotes) == nullptr) ||
         (numeric && (FindOverlay(kOverlayEnter) == nullptr ||
                      (states && FindOverlay(kOverlayUnits) == nullptr)));
}

bool TNivraImageWindow::RunOverlayCommand(int id) {
  // Every id in these ranges counts as an overlay command and is consumed here, even when
  // disabled, so OnCommand does not skip it on.
  const bool overlayCommand = (id >= kCmDeleteOverlay && id <= kCmDeleteAllOverlays) ||
                              (id >= kCmInsertText && id <= kCmInsertImageNotes) ||
                              (id >= kCmAlignDefault && id <= kCmAlignNone) ||
                              (id >= kCmStackHigher && id <= kCmStackBottom) ||
                              id == kCmOverlayMenuCancel;
  if (!overlayCommand)
    return false;
  if (!OverlayCommandEnabled(id))
    return true;
  TVOImageDesc* image = Image();
  switch (id) {
    case kCmOverlayMenuCancel:
      return true;
    case kCmAlignDefault:
    case kCmAlignVertical:
    case kCmAlignHorizontal:
    case kCmAlignNone: {
      // The alignment is stored in the document. The window changes only when
      // vnOverlayAlignmentChanged arrives.
      if (image != nullptr)
        doc_->SetOverlayAlignment(AlignmentOfCommand(id), imageId_);
      return true;
    }
    case kCmEditOverlay:
      EditOverlayCommand(contextControlId_);
      return true;
    case kCmDeleteOverlay:
      // A context id of 10 is swapped for the block button id that GetBlockButtonId returns before
      // deleting.
      DeleteOnePlace(contextControlId_ == 10 ? GetBlockButtonId() : contextControlId_);
      return true;
    case kCmDeleteAllOverlays:
      DeleteAllOverlays();
      return true;
    case kCmStackHigher:
    case kCmStackLower:
    case kCmStackTop:
    case kCmStackBottom:
      // The same swap of id 10 applies when restacking.
      StackOverlay(id, contextControlId_ == 10 ? GetBlockButtonId() : contextControlId_);
      return true;
    default:
      // The overlay command ranges leave only the insert commands for this default case.
      InsertCommand(id);
      return true;
  }
}

TImageOverlay* TNivraImageWindow::OverlayHolding(uint32_t id) const {
  // Id 0 means no target and never matches.
  if (id == 0)
    return nullptr;
  for (const auto& o : Overlays()) {
    // The id may be an overlay's own box or one of its hotspots; either way the holding overlay is
    // returned.
    if (o->HasLocationId(id))
      return o.get();
  }
  return nullptr;
}

size_t TNivraImageWindow::IndexOf(const TImageOverlay* overlay) const {
  const auto& list = Overlays();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == overlay)
      return i;
  }
  // An overlay not in the list gives the list size, which is one past the last valid index.
  return list.size();
}

void TNivraImageWindow::EditOverlayCommand(uint32_t id) {
  // The button block is edited through its own dialog.
  if (id == kButtonBlockId) {
    EditButtonBlock();
    return;
  }
  TImageOverlay* owner = OverlayHolding(id);
  if (owner == nullptr)
    return;
  // The overlay's own box edits the overlay itself.
  if (FirstId(*owner) == id) {
    OpenOverlayEditor(*owner, false, nullptr, 0);
    return;
  }
  // A hotspot is edited as a one-location hotspot overlay, with the overlay that holds it as
  // parent.
  TImageOverlay hotspot(kOverlayHotspot);
  hotspot.locations.push_back(*owner->FindLocation(id));
  OpenOverlayEditor(hotspot, false, owner, 0);
}

void TNivraImageWindow::DeleteOnePlace(uint32_t id) {
  TImageOverlay* owner = OverlayHolding(id);
  TVOImageDesc* image = Image();
  if (owner == nullptr || image == nullptr)
    return;
  // Deleting the first location deletes the whole overlay. Any other id deletes just that hotspot.
  doc_->DeleteOverlay(image, id, FirstId(*owner) == id ? owner->kind : kOverlayHotspot);
}

void TNivraImageWindow::DeleteAllOverlays() {
  if (AskUser("Continuing with this command will discard all overlays for the current figure. "
              "\r\n\r\nAre you SURE you want to continue?",
              "Clear All Overlays", PromptButtons::kYesNo, PromptIcon::kQuestion,
              this) != PromptAnswer::kYes)
    return;
  uint32_t previous = 0;
  for (;;) {
    TVOImageDesc* image = Image();
    const TImageOverlay* o = FindOverlay(-1);
    // Each turn deletes the current first overlay, and the window's list shrinks through the
    // deletion notice. If the same first id comes back, the deletion did not take, and the loop
    // stops instead of spinning.
    if (image == nullptr || o == nullptr || FirstId(*o) == previous)
      break;
    previous = FirstId(*o);
    doc_->DeleteOverlay(image, previous, o->kind);
  }
}

void TNivraImageWindow::StackOverlay(int command, uint32_t id) {
  TVOImageDesc* image = Image();
  if (image == nullptr || id == 0)
    return;
  // An overlay the image record does not know is not moved to the top.
  if (command == kCmStackTop && image->GetOverlayId(id) == -1)
    return;
  // StackTarget gives no target when the overlay is already at that end of the stack, and nothing
  // is then moved.
  if (const std::optional<uint32_t> target = StackTarget(command, Overlays(), id))
    doc_->MoveOverlay(image, id, *target);
}

void TNivraImageWindow::PlaceNewOverlay(TImageOverlay& overlay) {
  TPlacementInput in;
  in.imageWidth = ImageWidth();
  in.imageHeight = ImageHeight();
  in.scaleX = GetScale(false);
  in.scaleY = GetScale(true);
  // Without a menu point, from a keyboard menu, placement gets no point, and the shared rule picks
  // a position.
  if (contextPoint_) {
    const wxPoint units = ClientToImage(*contextPoint_);
    in.point = std::make_pair(units.x, units.y);
  }
  // Feature overlays are sized by font kind 2; the other kinds use kind 0.
  in.lineHeight = GetOverlayTextHeight(overlay.kind == kOverlayFeature ? 2 : 0);
  in.border = 1;
  if (TVOImageInfoDesc* settings = doc_ != nullptr ? doc_->FindImageSettings() : nullptr) {
    in.hotspotDefaults = settings->hdr.hotspot;
    in.newOverlayFlags = settings->hdr.overlayDefaults;
  } else {
    // Without image settings the built-in hotspot default applies, and the new-overlay flags keep
    // their initial value.
    in.hotspotDefaults = kInfoHotspotDefault;
  }
  const wxSize button = ButtonSize();
  in.buttonWidth = button.x;
  in.buttonHeight = button.y;
  in.alignment = GetButtonAlignment();
  in.characterSubject = subjectKind_ == kSubjectCharacter;
  // The shared placement rule fills the overlay's locations, given the list of existing overlays
  // to avoid.
  nivra::PlaceNewOverlay(overlay, Overlays(), in);
}

void TNivraImageWindow::OpenOverlayEditor(const TImageOverlay& overlay, bool isNew,
                                          const TImageOverlay* parent, uint32_t locationId) {
  // Dialogs open only in edit mode and with an opener set.
  if (!EditMode() || gOpener == nullptr)
    return;
  TImageOverlay copy(overlay);
  // The copy goes to the dialog without the window link, while the original stays untouched in the
  // list.
  copy.window = nullptr;
  if (copy.locations.empty())
    PlaceNewOverlay(copy);
  // Only one dialog exists at a time: any open one is dismissed first.
  CloseOverlayEditor();
  editor_ = gOpener->OpenOverlayEditor(*this, copy, isNew, parent, locationId);
}

void TNivraImageWindow::CloseOverlayEditor() {
  // editor_ is cleared before Dismiss runs, so an OverlayEditorClosed call made during dismissal
  // finds nothing left to clear.
  if (TOverlayEditor* editor = std::exchange(editor_, nullptr))
    editor->Dismiss();
}

void TNivraImageWindow::OverlayEditorClosed(TOverlayEditor* editor) {
  // A notice from a dialog that has already been replaced leaves the current one in place.
  if (editor_ == editor)
    editor_ = nullptr;
}

void TNivraImageWindow::InsertCommand(int id) {
  TVOImageDesc* image = Image();
  // Every insert needs an image record.
  if (image == nullptr)
    return;
  switch (id) {
    case kCmInsertText:
      OpenOverlayEditor(TImageOverlay(kOverlayText), true, nullptr, 0);
      return;
    case kCmInsertItem:
      OpenOverlayEditor(TImageOverlay(kOverlayItem), true, nullptr, 0);
      return;
    case kCmInsertFeature:
      OpenOverlayEditor(TImageOverlay(kOverlayFeature), true, nullptr, 0);
      return;
    case kCmInsertHeading:
      OpenOverlayEditor(TImageOverlay(kOverlayHeading), true, nullptr, 0);
      return;
    case kCmInsertKeyword:
      OpenOverlayEditor(TImageOverlay(kOverlayKeyword), true, nullptr, 0);
      return;
    case kCmInsertState: {
      TImageOverlay state(kOverlayState);
      // The state number from FirstUnusedState is turned into the state's id.
      state.state = doc_->GetStateId(subjectId_, static_cast<uint32_t>(FirstUnusedState(0)));
      OpenOverlayEditor(state, true, nullptr, 0);
      return;
    }
    case kCmInsertValue:
      OpenOverlayEditor(TImageOverlay(kOverlayValue), true, nullptr, 0);
      return;
    case kCmInsertUnits: {
      TImageOverlay units(kOverlayUnits);
      if (FindOverlay(kOverlayEnter) != nullptr) {
        // The units box follows the entry box.
        PlaceNewOverlay(units);
        // With unset coordinates the units box has no place of its own and follows the entry box,
        // which OverlayWritten and OverlayLocationChanged keep doing.
        units.locations.back().x = kUnsetCoordinate;
        units.locations.back().y = kUnsetCoordinate;
      }
      OpenOverlayEditor(units, true, nullptr, 0);
      return;
    }
    case kCmInsertEnter:
      OpenOverlayEditor(TImageOverlay(kOverlayEnter), true, nullptr, 0);
      return;
    case kCmInsertHotspot:
      for (auto it = Overlays().rbegin(); it != Overlays().rend(); ++it) {
        TImageOverlay& owner = **it;
        // Finds the overlay holding the clicked location, searching from the top down.
        if (!owner.HasLocationId(contextControlId_))
          continue;
        if (owner.kind == kOverlayState || owner.kind == kOverlayValue)
          OpenOverlayEditor(TImageOverlay(kOverlayHotspot), true, &owner,
                            FirstId(owner) == contextControlId_ ? 0 : contextControlId_);
        return;
      }
      return;
    case kCmInsertOk:
      InsertOverlay(TImageOverlay(kOverlayOk));
      return;
    case kCmInsertCancel:
      InsertOverlay(TImageOverlay(kOverlayCancel));
      return;
    case kCmInsertNotes:
      InsertOverlay(TImageOverlay(kOverlayNotes));
      return;
    case kCmInsertImageNotes:
      InsertOverlay(TImageOverlay(kOverlayImageNotes));
      return;
    case kCmInsertUsual:
      InsertUsualOverlays();
      return;
    default:
      return;
  }
}

// The button is taken by value, so placing it changes only this copy.
void TNivraImageWindow::InsertOverlay(TImageOverlay button) {
  TVOImageDesc* image = Image();
  if (image == nullptr)
    return;
  PlaceNewOverlay(button);
  if (!AddsButtonAtOnce() || button.kind == kOverlayImageNotes) {
    // The first button, an unaligned one and an Image notes button (whose
    // text the user gives) go through the dialog.
    OpenOverlayEditor(button, true, nullptr, 0);
    return;
  }
  // The others join the aligned buttons at once, on top of the list.
  doc_->AddOverlay(image, button, LastOverlayId(true));
}

void TNivraImageWindow::InsertUsualOverlays() {
  TVOImageDesc* image = Image();
  if (image == nullptr || subjectKind_ != kSubjectCharacter || doc_ == nullptr)
    return;
  // after always holds the last overlay added, so each new overlay is stacked above the one
  // before.
  uint32_t after = LastOverlayId(true);
  // Start position for the states, in image units. It moves to {175, 350} when a feature is added
  // first.
  std::pair<int32_t, int32_t> at{150, 300};
  const auto add = [&](TImageOverlay overlay) -> uint32_t {
    TVOImageDesc* record = Image();
    // The record is fetched again for each add, since a notification may have cleared it. A result
    // of 0 means nothing was added.
    return record != nullptr ? doc_->AddOverlay(record, std::move(overlay), after) : 0;
  };
  const auto placed = [&](int32_t kind, std::pair<int32_t, int32_t> where) {
    TImageOverlay overlay(kind);
    // The shared rule fills the size and location list, and then the first location is moved to
    // the given point.
    PlaceNewOverlay(overlay);
    overlay.locations.back().x = static_cast<int16_t>(where.first);
    overlay.locations.back().y = static_cast<int16_t>(where.second);
    return overlay;
  };
  if (FindOverlay(kOverlayFeature) == nullptr) {
    // A failed add leaves after unchanged.
    if (const uint32_t id = add(placed(kOverlayFeature, at)))
      after = id;
    at = {175, 350};
  }
  const int32_t type = GetSubjectCharType();
  if (IsMultistateType(type)) {
    // At most one STATE overlay per state: each added overlay reaches the
    // list through the document's notification before the next question,
    // and the loop never runs more often than the character has states.
    const int32_t states = static_cast<int32_t>(doc_->GetStateCount(subjectId_));
    // One place is given per state, and index i stays below the state count.
    const std::vector<std::pair<int32_t, int32_t>> places = UsualStatePlaces(at, states);
    for (int32_t i = 0; i < states; ++i) {
      // The unused state is asked for again each turn, so states the earlier turns added are
      // skipped.
      const int32_t m = FirstUnusedState(0);
      if (m <= 0)
        break;
      TImageOverlay state = placed(kOverlayState, places[static_cast<size_t>(i)]);
      state.state = doc_->GetStateId(subjectId_, static_cast<uint32_t>(m));
      const uint32_t d = add(std::move(state));
      if (d == 0)
        break;
      after = d;
      TVOImageDesc* record = Image();
      if (record == nullptr)
        break;
      // Each state gets a hotspot at the same place, attached to the state overlay just added.
      doc_->AddOverlay(record, placed(kOverlayHotspot, places[static_cast<size_t>(i)]), d);
    }
  } else if (type == kCharInteger || type == kCharReal) {
    if (FindOverlay(kOverlayEnter) == nullptr) {
      // The entry box goes to {400, 600}, and the units box follows it through its unset
      // coordinates.
      if (const uint32_t id = add(placed(kOverlayEnter, {400, 600})))
        after = id;
    }
    if (FindOverlay(kOverlayUnits) == nullptr && doc_->GetStateCount(subjectId_) > 0) {
      if (const uint32_t id = add(placed(kOverlayUnits, {kUnsetCoordinate, kUnsetCoordinate})))
        after = id;
    }
  }
  // OK then Cancel, each only if missing, both placed by the button rules.
  for (int32_t kind : {kOverlayOk, kOverlayCancel}) {
    if (FindOverlay(kind) != nullptr)
      continue;
    TImageOverlay button(kind);
    PlaceNewOverlay(button);
    if (const uint32_t id = add(std::move(button)))
      after = id;
  }
  // A notes button is added only for a character with units. after is not changed after it, since
  // nothing follows.
  if (doc_->HasUnits(subjectId_) && FindOverlay(kOverlayNotes) == nullptr) {
    TImageOverlay notes(kOverlayNotes);
    PlaceNewOverlay(notes);
    add(std::move(notes));
  }
}

// --- Notifications ---

void TNivraImageWindow::VnNotify(int32_t code, int32_t argValue, const void* sender) {
  // A detached window ignores every notice.
  if (doc_ == nullptr)
    return;
  const bool item = subjectKind_ == kSubjectItem;
  const bool character = subjectKind_ == kSubjectCharacter;
  // Refreshes the fonts of every overlay of one kind. A stateId of 0 means all states; any other
  // value only overlays of that state.
  const auto updateFonts = [this](int32_t kind, int32_t stateId) {
    for (const auto& o : Overlays()) {
      if (o->kind == kind && (stateId == 0 || o->state == stateId))
        UpdateFont(*o);
    }
  };
  switch (code) {
    case vnItemInserted:
    case vnItemDeleted:
    case vnItemMoved:
      // An item order change can change the item shown in the caption.
      if (item)
        UpdateCaption();
      return;
    case vnCharInserted:
    case vnCharDeleted:
    case vnCharMoved:
      if (character)
        UpdateCaption();
      return;
    case vnFeatureChanged:
      // The change is acted on only when its character is the subject, as the document's
      // kPropCharId property shows.
      if (character && Property(kPropCharId) == subjectId_)
        updateFonts(kOverlayFeature, 0);
      return;
    case vnStateAdded:
    case vnStateDeleted:
    case vnStateMoved:
      if (character && Property(kPropCharId) == subjectId_) {
        updateFonts(kOverlayState, 0);
        // An open state dialog reloads its values. A hotspot dialog retitles only when its parent
        // overlay is a state.
        if (editor_ != nullptr &&
            (editor_->EditedKind() == kOverlayState || editor_->EditedKind() == kOverlayHotspot)) {
          if (editor_->EditedKind() == kOverlayState)
            editor_->LoadValues();
          else if (const TImageOverlay* parent = OverlayHolding(editor_->ParentLocationId());
                   parent != nullptr && parent->kind == kOverlayState)
            editor_->SetTitle();
        }
      }
      return;
    case vnStateTextChanged:
      if (character && Property(kPropCharId) == subjectId_)
        updateFonts(kOverlayState, Property(kPropStateId));
      return;
    case vnAttributeChanged: {
      const int32_t ch = Property(kPropCharId);
      // Item overlays are refreshed when the item's name changed, or when the changed attribute is
      // not given (0).
      if (item && Property(kPropItemId) == subjectId_ && (ch == kPropItemName || ch == 0))
        updateFonts(kOverlayItem, 0);
      return;
    }
    case vnImageAdded:
      // A new image of this subject changes the Subject menu.
      if (Property(kPropItemId) == subjectId_) {
        CollectSubjectImages();
        RebuildMenu();
      }
      return;
    case vnImageDeleted:
      // The id test matters, because an unset property reads as 0.
      if (Property(kPropImageId) == imageId_ && imageId_ != 0) {
        // The shown record is gone: the window closes once the change is
        // through (the view closes it with its tab).
        imageId_ = 0;
        // Closing is deferred so the document can finish its change before the window goes.
        CallAfter([this] {
          if (owner_ != nullptr)
            owner_->ImageWindowCloseRequested();
          else
            CloseWindow(0);
        });
      } else if (Property(kPropItemId) == subjectId_) {
        CollectSubjectImages();
        RebuildMenu();
      }
      return;
    case vnImageMoved:
      // Only moves within this subject's own image list rebuild the menu.
      if (Property(kPropItemId) == subjectId_ && Property(kPropImageType) == subjectKind_) {
        CollectSubjectImages();
        RebuildMenu();
      }
      return;
    case vnImageFileChanged:
      if (Property(kPropImageId) == imageId_ && imageId_ != 0)
        ReloadImage();
      else if (Property(kPropItemId) == subjectId_)
        RebuildMenu();
      return;
    case vnOverlayFontChanged: {
      // For this notice the font kind arrives in kPropItemNumber.
      const int32_t kind = Property(kPropItemNumber);
      if (kind >= 0 && kind <= 2)
        LoadOverlayFont(kind);
      return;
    }
    case vnOverlayWritten:
    case vnOverlayAdded:
    case vnOverlayDeleted:
      if (Image() == nullptr)
        return;
      // Subject overlays feed the Subject menu and the caption, so they are refreshed whichever of
      // the subject's images changed.
      if (Property(kPropItemId) == subjectId_ && Property(kPropOverlayType) == kOverlaySubject) {
        RebuildMenu();
        if (Property(kPropImageId) == imageId_)
          UpdateCaption();
      }
      // The window's own overlay list changes only for the shown image.
      if (Property(kPropImageId) != imageId_)
        return;
      if (code == vnOverlayWritten) {
        OverlayWritten();
        // The dialog reads its overlay again, unless it wrote it itself.
        if (editor_ != nullptr && sender != editor_->Sender()) {
          const uint32_t id = static_cast<uint32_t>(Property(kPropOverlayId));
          if (editor_->EditedLocationId() == id)
            editor_->Reload();
          else if (editor_->ParentLocationId() != 0 &&
                   OverlayHolding(editor_->ParentLocationId()) == OverlayHolding(id))
            editor_->SetTitle();
        }
      } else if (code == vnOverlayAdded) {
        OverlayAdded();
      } else {
        OverlayDeleted();
      }
      return;
    case vnOverlayLocationChanged:
      if (Property(kPropImageId) == imageId_ && imageId_ != 0)
        OverlayLocationChanged();
      return;
    case vnOverlayMoved:
      if (Property(kPropImageId) == imageId_ && imageId_ != 0)
        OverlayMoved();
      return;
    case vnOverlayAlignmentChanged:
      if (Property(kPropImageId) == imageId_ && imageId_ != 0)
        AlignmentChanged();
      if (Property(kPropImageId) == imageId_ && imageId_ != 0 && editor_ != nullptr) {
        // Once buttons are aligned, a single button's dialog no longer applies and is closed. A
        // block dialog reloads instead.
        if (IsButtonKind(editor_->EditedKind()) && GetButtonAlignment() != kAlignUnaligned)
          CloseOverlayEditor();
        else if (editor_->EditedKind() == kOverlayButtonBlock)
          editor_->LoadValues();
      }
      return;
    default:
      (void)argValue;
      return;
  }
}

void TNivraImageWindow::OverlayWritten() {
  const uint32_t id = static_cast<uint32_t>(Property(kPropOverlayId));
  TImageOverlay* old = nullptr;
  // No break: the last overlay with this first id is the one replaced.
  for (const auto& o : Overlays()) {
    if (FirstId(*o) == id)
      old = o.get();
  }
  TVOImageDesc* image = Image();
  TImageOverlay fresh;
  // The record is read again by id. An overlay not in the list, or one the record no longer has,
  // leaves the window as it is.
  if (old == nullptr || image == nullptr || !image->ReadOverlay(id, fresh))
    return;
  // The selected control goes with the old entry; its successor is selected.
  const bool wasSelected =
      selected_ != nullptr && !old->locations.empty() &&
      dynamic_cast<TMovingObject*>(old->locations.front().control.get()) == selected_;
  // old stays valid after this and holds the new contents, which the following lines depend on.
  ReplaceOverlay(old, fresh);
  if (wasSelected && !old->locations.empty()) {
    if (auto* m = dynamic_cast<TMovingObject*>(old->locations.front().control.get()))
      m->SetSelected(true);
  }
  CheckMovables();
  // A units box without a place of its own follows the entry box.
  if (old->kind == kOverlayEnter) {
    // Only a units box with an unset coordinate follows a rewritten entry box.
    if (TImageOverlay* units = FindOverlay(kOverlayUnits);
        units != nullptr && !units->locations.empty() &&
        (units->locations.front().x == kUnsetCoordinate ||
         units->locations.front().y == kUnsetCoordinate))
      RepositionControls(*units, kSelectOwnBox);
  }
}

void TNivraImageWindow::OverlayAdded() {
  TVOImageDesc* image = Image();
  if (image == nullptr)
    return;
  const uint32_t id = static_cast<uint32_t>(Property(kPropOverlayId));
  // For this notice kPropItemNumber carries the location the new overlay comes after.
  const uint32_t after = static_cast<uint32_t>(Property(kPropItemNumber));
  if (Property(kPropOverlayType) == kOverlayHotspot) {
    // A hotspot joined an overlay: that overlay is read again.
    TImageOverlay* owner = OverlayHolding(after);
    TImageOverlay fresh;
    if (owner != nullptr && image->ReadOverlay(FirstId(*owner), fresh))
      ReplaceOverlay(owner, fresh);
    return;
  }
  TImageOverlay fresh;
  if (!image->ReadOverlay(id, fresh))
    return;
  size_t index = Overlays().size();
  // after 0 inserts at the bottom. Otherwise the overlay goes just above the holding overlay, and
  // at the top when that one is not found.
  if (after == 0)
    index = 0;
  else if (const TImageOverlay* before = OverlayHolding(after))
    index = IndexOf(before) + 1;
  InsertOverlay(index, fresh);
  // A block that is busy, for example while it moves, is not recomputed here.
  if (IsButtonKind(fresh.kind) && block_ != nullptr && !block_->IsBusy())
    block_->Recompute();
  // An added button makes an open single-button dialog moot once buttons are aligned.
  if (IsButtonKind(fresh.kind) && editor_ != nullptr && IsButtonKind(editor_->EditedKind()) &&
      GetButtonAlignment() != kAlignUnaligned)
    CloseOverlayEditor();
}

void TNivraImageWindow::OverlayDeleted() {
  const uint32_t id = static_cast<uint32_t>(Property(kPropOverlayId));
  // A dialog for the deleted location is dismissed first, so it is never left editing something
  // that is gone.
  if (editor_ != nullptr && editor_->EditedLocationId() == id)
    CloseOverlayEditor();
  TImageOverlay* owner = OverlayHolding(id);
  if (owner == nullptr)
    return;
  const bool button = IsButtonKind(owner->kind);
  // The first id removes the whole overlay. Any other id removes just that hotspot, from a copy
  // that replaces the entry.
  if (FirstId(*owner) == id) {
    RemoveOverlay(owner);
  } else {
    TImageOverlay fresh(*owner);
    // The search starts after the first location, so the overlay's own box is always kept.
    fresh.locations.erase(std::remove_if(fresh.locations.begin() + 1, fresh.locations.end(),
                                         [id](const TOverlayLoc& l) { return l.id == id; }),
                          fresh.locations.end());
    ReplaceOverlay(owner, fresh);
  }
  // A block dialog needs at least two buttons, and is closed when fewer remain.
  if (button && editor_ != nullptr && editor_->EditedKind() == kOverlayButtonBlock &&
      CountButtonOverlays() < 2)
    CloseOverlayEditor();
  CheckMovables();
  if (button && block_ != nullptr && !block_->IsBusy())
    block_->Recompute();
}

void TNivraImageWindow::OverlayLocationChanged() {
  const uint32_t id = static_cast<uint32_t>(Property(kPropOverlayId));
  if (editor_ != nullptr && editor_->EditedLocationId() == id)
    editor_->Reload();
  // The block's location change carries no single overlay; only the frame is recomputed.
  if (id == kButtonBlockId) {
    // The block moved as one: its frame follows its buttons' places.
    if (block_ != nullptr && !block_->IsBusy())
      block_->Recompute();
    return;
  }
  TVOImageDesc* image = Image();
  TImageOverlay* owner = OverlayHolding(id);
  TOverlayLoc fresh;
  if (image == nullptr || owner == nullptr || !image->GetLocation(id, fresh))
    return;
  // owner holds id, so the location is found. Its position in the list tells a hotspot from the
  // overlay's own box.
  TOverlayLoc* place = owner->FindLocation(id);
  const bool hotspot = place != &owner->locations.front();
  const uint32_t drawn = place->drawnState;
  // A drawn hotspot's controls are removed before its shape changes, then created again in the
  // same drawn state.
  if (hotspot && drawn != 0)
    HideControls(*owner, id);
  place->shape = fresh.shape;
  place->options = fresh.options;
  place->x = fresh.x;
  place->y = fresh.y;
  place->width = fresh.width;
  place->height = fresh.height;
  if (hotspot) {
    if (drawn != 0)
      CreateControls(*owner, id, static_cast<int>(drawn));
  } else {
    RepositionControls(*owner, kSelectOwnBox);
    // A units box follows a moved entry box.
    if (owner->kind == kOverlayEnter) {
      if (TImageOverlay* units = FindOverlay(kOverlayUnits))
        RepositionControls(*units, kSelectOwnBox);
    }
    if (IsButtonKind(owner->kind) && block_ != nullptr && !block_->IsBusy())
      block_->Recompute();
  }
  Canvas()->Refresh(false);
}

void TNivraImageWindow::OverlayMoved() {
  const uint32_t id = static_cast<uint32_t>(Property(kPropOverlayId));
  // For this notice kPropItemNumber carries the first id of the overlay the moved one now sits
  // below.
  const uint32_t before = static_cast<uint32_t>(Property(kPropItemNumber));
  TImageOverlay* owner = OverlayHolding(id);
  if (owner == nullptr)
    return;
  if (Property(kPropOverlayType) == kOverlayHotspot) {
    // The hotspot's new order within its overlay: read again.
    TVOImageDesc* image = Image();
    TImageOverlay fresh;
    if (image != nullptr && image->ReadOverlay(FirstId(*owner), fresh))
      ReplaceOverlay(owner, fresh);
    Canvas()->Refresh(false);
    return;
  }
  // Only an overlay's own id moves it in the list; hotspot ids were handled above.
  if (FirstId(*owner) != id)
    return;
  TImageOverlay copy(*owner);
  for (TOverlayLoc& place : copy.locations)
    place.drawnState = 0;
  const TImageOverlay* target = nullptr;
  if (before != 0) {
    for (const auto& o : Overlays()) {
      if (FirstId(*o) == before)
        target = o.get();
    }
    // An unknown target, or a move onto itself, leaves the list unchanged.
    if (target == nullptr || target == owner)
      return;
  }
  RemoveOverlay(owner);
  // The target's index is taken after the removal, so the copy lands just below it. With before 0
  // it goes to the end of the list.
  InsertOverlay(target != nullptr ? IndexOf(target) : Overlays().size(), copy);
  Canvas()->Refresh(false);
}

}  // namespace nivra
