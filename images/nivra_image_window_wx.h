// The editor's image window: an image window bound to the open data set. It
// shows one image record of the data set (by id, looked up for every use,
// so a record deleted or reverted meanwhile is never touched), pages
// through the images of the item or character that owns it (the subject)
// and through the items or characters, opens the subject's notes and
// description, switches between preview and edit mode, and in edit mode
// offers the overlay menu, whose commands change the overlays only through
// the document. The window's overlay list follows the document's
// notifications, which its image view (image_view_wx.h) hands it.
//
// The overlay property dialog belongs to the overlay-editing layer: the
// window opens it through the opener interface below and hears from it
// when it goes.
#pragma once

#include <wx/gdicmn.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "images/image_window_wx.h"
#include "images/movable_controls_wx.h"
#include "images/overlay_geometry.h"
#include "images/overlay_placement.h"

namespace nivra {

class TNivraDocument;
class TNivraImageWindow;
class TNoteFrame;
class TVOImageDesc;

// The open overlay property dialog, as its window and the image view see
// it. It works on its own copy of an overlay and stores through the
// document; it refers to what it edits by location id.
class TOverlayEditor {
 public:
  virtual ~TOverlayEditor() = default;
  // The kind it edits: an overlay kind, kOverlayHotspot or
  // kOverlayButtonBlock.
  virtual int32_t EditedKind() const = 0;
  // The location it edits: an overlay's first location, a hotspot's own
  // id, 10 for the button block; 0 for an overlay not added yet.
  virtual uint32_t EditedLocationId() const = 0;
  // The first location id of the overlay a hotspot or the button block
  // belongs to; 0 for none.
  virtual uint32_t ParentLocationId() const = 0;
  // The sender its own stores name in their notifications (a notification
  // it caused does not reload it).
  virtual const void* Sender() const = 0;
  // Reads its overlay again from the image record.
  virtual void Reload() = 0;
  // Shows the values that depend on other overlays again (the button
  // block's alignment and place).
  virtual void LoadValues() = 0;
  // Composes its title again (a state's number may have changed).
  virtual void SetTitle() = 0;
  // Closes it as Cancel does. It calls OverlayEditorClosed before it goes.
  virtual void Dismiss() = 0;
};

// Makes overlay property dialogs. The overlay-editing layer installs one.
class TOverlayEditorOpener {
 public:
  virtual ~TOverlayEditorOpener() = default;
  // Opens the dialog of |window| on |overlay| (the dialog keeps its own
  // copy): |isNew| for an overlay that does not exist yet (the dialog adds
  // it on OK) or an existing one (it writes it back); |parent| is the
  // overlay a hotspot (kind -2) or the button block (kind -3) belongs to,
  // null otherwise; |locationId| is, for a new hotspot, the location after
  // which it goes (0: right after the overlay's own box). Returns the open
  // dialog, or null when it could not be made.
  virtual TOverlayEditor* OpenOverlayEditor(TNivraImageWindow& window, const TImageOverlay& overlay,
                                            bool isNew, const TImageOverlay* parent,
                                            uint32_t locationId) = 0;
};

// The opener every editor's image window uses (not owned); null: overlays
// are not edited through a dialog, and the commands that need it are
// disabled.
void SetOverlayEditorOpener(TOverlayEditorOpener* opener);
TOverlayEditorOpener* GetOverlayEditorOpener();

class TNivraImageWindow : public TImageWindow, private TOverlayTextSource {
 public:
  // What the window tells the image view that owns it.
  class Owner {
   public:
    virtual ~Owner() = default;
    // The user asked to close the window (its Close command, the window
    // manager's close button, Return or Escape in preview mode): the view
    // decides and closes the window with itself.
    virtual void ImageWindowCloseRequested() = 0;
    // The window became the active one.
    virtual void ImageWindowActivated() = 0;
    // The caption changed (UpdateCaption and SetCaption).
    virtual void ImageWindowCaptionChanged() = 0;
  };

  // A hidden window over |document| (may be null: no data set) showing the
  // image record named by its property 17 ("Most recently used image ID"),
  // with that image's overlays. |parent| is the window it floats above.
  TNivraImageWindow(wxWindow* parent, TNivraDocument* document);
  ~TNivraImageWindow() override;

  void SetOwner(Owner* owner) { owner_ = owner; }
  // Forgets the document (its view is going, or the data set was
  // reverted): nothing of the data set is read or changed from now on.
  void DetachDocument();
  TNivraDocument* Document() const { return doc_; }

  // --- Overrides of the image window ---

  // Loads |name|, or the shown image record's file when null. A relative
  // name is looked up along the data set's image path, then taken from the
  // data set's folder; the working folder never changes.
  bool LoadImage(const char* name) override;
  // Resolves |name| along the data set's image path (relative folder
  // entries from the data set's folder, URL prefixes tried through the
  // data stream); true when found and replaced.
  bool GetImagePath(std::string& name) override;
  // Decodes the opened picture; the caption says when the picture could
  // not be loaded or the user stopped the decoding. False without an image
  // record.
  bool DecodeImage(bool makeFrame) override;
  // The caption followed by the view's suffix (" - " and the data set's
  // title, ":n" among several views).
  void SetTitle(const wxString& title) override;
  void SetTitleSuffix(const wxString& suffix);
  void UpdateCaption() override;
  wxMenuBar* BuildMenuBar() override;
  TOverlayTextSource* TextSource() override { return doc_ != nullptr ? this : nullptr; }
  uint32_t NewLocationId() override;

  // --- The image shown and its subject ---

  int32_t ImageId() const { return imageId_; }
  int32_t SubjectId() const { return subjectId_; }
  int32_t SubjectKind() const { return subjectKind_; }
  const std::vector<int32_t>& SubjectImages() const { return subjectImages_; }
  // The shown image record; null when none is shown or it no longer exists.
  TVOImageDesc* Image() const;
  // Refills the subject image list from the subject's record.
  void CollectSubjectImages();
  // Shows the shown image again from its record and file.
  void ReloadImage();
  // Shows image record |id| (0: none) of the current subject: clears the
  // picture, reads the record's overlays, loads and decodes.
  void ShowImageRecord(int32_t id);
  // The next (previous) item or character, or with |withImages| the next
  // one that has images. |testOnly| answers whether there is one.
  bool GoToSubject(bool forward, bool withImages, bool testOnly);

  // --- Rules the overlay-editing layer calls ---

  // The button alignment in force: the image's own unless it is -1 (use
  // the default), else the data set's default; 0 unaligned, 1 vertical, 2
  // horizontal.
  int32_t GetButtonAlignment() const;
  // The character type of a character subject, else 0.
  int32_t GetSubjectCharType() const;
  // The first state number (1-based) from index |start| on, then from 0,
  // that no STATE overlay shows; 0 when none is free or the subject is not a
  // multistate character.
  int32_t FirstUnusedState(int32_t start = 0) const;
  // The id of the last overlay's first (|ownBox|) or last location; 0 when
  // there is none.
  uint32_t LastOverlayId(bool ownBox) const;
  // The selected movable control (movable_controls_wx.h); null when none.
  TMovingObject* FindSelectedControl() const { return selected_; }
  void DeselectAll();
  // The location id of the button block's anchor button: 0 while there is
  // no button block.
  uint32_t GetBlockButtonId() const;
  TButtonBlock* ButtonBlock() const { return block_.get(); }
  TMovingFrame* HotspotFrame() const { return frame_.get(); }

  // --- What the movable controls ask of their window ---

  // |object| becomes the selected control; the one selected before is
  // deselected.
  void SelectMovable(TMovingObject* object);
  // |object| was deselected (a hotspot frame and a block then go, after the
  // event).
  void MovableDeselected(TMovingObject* object);
  // |object| is being destroyed.
  void MovableGone(TMovingObject* object);
  // Selects the button block instead of |button| when the image's buttons
  // are aligned and two or three of them exist; false otherwise.
  bool SelectBlockFor(TMovingButton& button);
  void DropBlockLater();
  // Makes and selects the frame of hotspot place |id|.
  TMovingFrame* ShowHotspotFrame(uint32_t id);
  // The hotspot place with |id| (not an own box); null when none.
  const TOverlayLoc* HotspotPlace(uint32_t id) const;
  // The overlay of the list that holds location |id|; null when none does.
  TImageOverlay* OverlayWithId(uint32_t id) const { return OverlayHolding(id); }
  // Stores |place| (found by its id) through the document.
  void StorePlace(const TOverlayLoc& place, int32_t kind);
  // Stores the aligned buttons' places and tells the views that the block
  // (kind -3, id 10) moved.
  void StoreBlockPlaces(const TBlockButtons& places);
  // The hand cursor while a control is dragged.
  void SetDragCursor(bool dragging);
  // The property dialog on a hotspot place, on the button block.
  void EditHotspot(uint32_t id);
  void EditButtonBlock();

  // --- Overlay editing (the overlay menu) ---

  // Shows the overlay menu for a right click at |client| (a point of the
  // picture's canvas), or from the keyboard when none. Edit mode only.
  void ShowOverlayMenu(std::optional<wxPoint> client);
  // The overlay menu's entries for the context as it is now, with their
  // enabled and checked states.
  TMenuEntries OverlayMenuEntries() const;
  // Sets the context of the overlay commands as a right click at |client|
  // would (none: the keyboard's), and clears it.
  void SetOverlayContext(std::optional<wxPoint> client);
  void ClearOverlayContext();
  uint32_t ContextControlId() const { return contextControlId_; }
  // Runs an overlay command (600-803) in the current context; false when
  // it is not one or is disabled.
  bool RunOverlayCommand(int id);
  bool OverlayCommandEnabled(int id) const;
  // Whether command |id| has its check mark (the alignment entries, the
  // Subject entries, preview mode).
  bool CommandChecked(int id) const;

  // Opens the overlay property dialog on a copy of |overlay| (placed first
  // when it has no place); edit mode only. See TOverlayEditorOpener.
  void OpenOverlayEditor(const TImageOverlay& overlay, bool isNew, const TImageOverlay* parent,
                         uint32_t locationId);
  TOverlayEditor* OverlayEditor() const { return editor_; }
  // Closes the open dialog, if any.
  void CloseOverlayEditor();
  // The dialog tells its window that it goes.
  void OverlayEditorClosed(TOverlayEditor* editor);
  // Appends the default place of a new overlay (overlay_placement.h) for
  // this window's picture, scale, fonts, buttons and context.
  void PlaceNewOverlay(TImageOverlay& overlay);
  // Inserts an OK, Cancel, Notes or Image notes button.
  void InsertOverlay(TImageOverlay button);
  using TImageWindow::InsertOverlay;
  // "&All usual overlays".
  void InsertUsualOverlays();

  // --- Modes and notes ---

  // Preview mode (overlays as the reader sees them) or edit mode.
  void TogglePreviewMode();
  void ShowCharacterNotes();
  void ShowImageNotes();
  void ShowFullText();
  TNoteFrame* NotesWindow() const { return notesWindow_; }
  TNoteFrame* ImageNotesWindow() const { return imageNotesWindow_; }
  TNoteFrame* FullTextWindow() const { return fullTextWindow_; }

  // --- The document's notifications (the view hands them on) ---

  void VnNotify(int32_t code, int32_t argValue, const void* sender);

  void Paint(wxDC& dc, bool erase, const wxRect& rect) override;

 protected:
  void BeforeDestroy() override;
  void OverlayMouseDown(wxMouseEvent& event) override;
  bool OverlayMouseEvent(wxMouseEvent& event) override;
  void OverlayCaptureLost() override;
  std::unique_ptr<TOverlayDrawnControl> MakeOwnControl(TImageOverlay& overlay) override;
  void ImageLaidOut(bool changed) override;

 private:
  // TOverlayTextSource
  int32_t OwnerKind() const override { return subjectKind_; }
  std::string ItemName(unsigned form) override;
  int32_t CharacterType() override;
  std::string FeatureText(unsigned form) override;
  uint32_t StateNumber(int32_t stateId) override;
  std::string StateText(int32_t stateId, unsigned form) override;
  std::string UnitsText(unsigned form) override;

  void OnCommand(wxCommandEvent& event);
  void OnUpdate(wxUpdateUIEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  void OnCanvasRightDown(wxMouseEvent& event);
  bool CommandEnabled(int id) const;
  void SubjectImageChosen(size_t index);
  void ReadOverlays();
  // Takes the data set's overlay font of |kind| (0 default, 1 buttons, 2
  // features): the system's when the data set sets none.
  void LoadOverlayFont(int kind);
  void MarkEnabled(TMenuEntries& entries) const;

  // Notifications 131 to 136.
  void OverlayWritten();
  void OverlayAdded();
  void OverlayDeleted();
  void OverlayLocationChanged();
  void OverlayMoved();
  // The overlay of the list that holds location |id|; null when none does.
  TImageOverlay* OverlayHolding(uint32_t id) const;
  size_t IndexOf(const TImageOverlay* overlay) const;
  int32_t Property(int index) const;
  void ShowNote(TNoteFrame*& frame, const char* title, const std::string& text);
  void DeleteOnePlace(uint32_t id);
  void StackOverlay(int command, uint32_t id);
  void EditOverlayCommand(uint32_t id);
  void DeleteAllOverlays();
  void InsertCommand(int id);
  bool InsertEnabled(int id) const;
  bool UsualOverlaysWanted() const;
  // A new button joins the aligned buttons at once, without the dialog.
  bool AddsButtonAtOnce() const;

  // Movable controls (nivra_image_window_moving_wx.cpp).
  bool MovablePress(wxMouseEvent& event);
  // The buttons' alignment changed: the selected block lines its buttons
  // up (or goes), a selected button becomes a block.
  void AlignmentChanged();
  // A hotspot frame or block whose place went is dropped (after the event
  // when it is in the middle of a gesture).
  void CheckMovables();

  TMovingObject* selected_ = nullptr;  // the selected control; not owned
  TMovingObject* mover_ = nullptr;     // the control the left button holds
  std::unique_ptr<TMovingFrame> frame_;
  std::unique_ptr<TButtonBlock> block_;
  // Controls dropped while their own handler may run; freed after the event.
  std::vector<std::unique_ptr<TMovingObject>> graveyard_;
  TNivraDocument* doc_ = nullptr;  // not owned
  Owner* owner_ = nullptr;         // not owned
  TOverlayEditor* editor_ = nullptr;
  TNoteFrame* notesWindow_ = nullptr;  // children of this window
  TNoteFrame* imageNotesWindow_ = nullptr;
  TNoteFrame* fullTextWindow_ = nullptr;
  std::vector<int32_t> subjectImages_;
  int32_t subjectId_ = 0;
  int32_t subjectKind_ = kSubjectNone;
  int32_t imageId_ = 0;
  // The last right click, in the canvas's client coordinates; none from
  // the keyboard. Lives from the right click to the command it chose.
  std::optional<wxPoint> contextPoint_;
  uint32_t contextControlId_ = 0;
  wxString suffix_;
};

}  // namespace nivra
