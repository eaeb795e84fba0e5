// The images page of the character editor (its "Images" tab) and of the item
// editor: the images and videos of the current character or item (the
// holder) in the holder's order, and for the selected image its subject
// text, its developer's notes and its sounds.
//
// The page holds the holder and the current image as ids, never as record
// pointers: every use looks the record up, so that a record another view
// deleted is never touched. Every change goes through the data-set
// document; the owning editor passes the document's image and overlay
// notifications on to SetHolder, SelectImageById and LoadOverlayTexts.
//
// The subject and notes fields announce nothing while the user types: their
// texts are stored when they lose the focus (or when the editor settles its
// fields), as overlays of the image.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/drag_list_wx.h"

class wxBitmapButton;
class wxButton;
class wxChoice;
class wxContextMenuEvent;
class wxDocument;

namespace nivra {

class TImagesPage;
class TMCISound;
class TNivraDocument;
class TNivraRichEdit;
class TVOImageDesc;

// The page's list: one row per image of the holder showing its file name as
// stored (a bare name, a path or a URL), and a blank last row that stands
// for the end of the list. Dragging a row, or Alt+Up and Alt+Down, moves the
// image through the document.
class TNivraImageDragList : public TDragList {
 public:
  // `ids` is the page's list of the holder's image ids (not owned).
  TNivraImageDragList(wxWindow* parent, wxWindowID id, TNivraDocument* doc,
                      const std::vector<int32_t>* ids);

  // The text of `row` as it is drawn (empty for the blank row).
  std::string RowText(int row) const;
  // The row under a point of the list; the blank row when there is none.
  int RowAtPoint(const wxPoint& client) const;
  // Called when the list itself changes its selection (a drop, a right
  // click), as a selection change by the user.
  void SetSelectionHandler(std::function<void()> handler) { onSelect_ = std::move(handler); }

 protected:
  void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const override;
  // The selected row is highlighted while the list has the focus, else
  // drawn in the button colour.
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  bool OnBeginDrag(int row, const wxPoint& client) override;
  wxString DragLabel(int row) const override;
  void OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
              const wxPoint& screen) override;
  void OnCancelDrag(int dragged) override;
  void OnMoveKeys(int row, int steps) override;

 private:
  int ImageCount() const { return static_cast<int>(ids_->size()); }
  void OnRightDown(wxMouseEvent& event);

  TNivraDocument* doc_;
  const std::vector<int32_t>* ids_;
  std::function<void()> onSelect_;
  int rowHeight_;
};

class TImagesPage : public wxPanel {
 public:
  // `owner` is the editor's window (parent of the choosers and boxes);
  // `closing` tells whether the editor is closing (nothing is stored then).
  TImagesPage(wxWindow* parent, wxWindow* owner, TNivraDocument* doc,
              std::function<bool()> closing);
  // Stops a playing sound; no sound end reaches the page afterwards.
  ~TImagesPage() override;

  // A holder became current (`kind` 0 item, 1 character; id 0: none), or
  // its images changed: a modified subject or notes text of the current
  // image is stored first when that image still exists; the same holder
  // keeps its selected row (the blank row at most), another one starts at
  // the first row.
  void SetHolder(int kind, int32_t id);
  // Selects the row of image `id` (no row when it is not listed) and shows
  // it; whether it was found.
  bool SelectImageById(int32_t id);
  // Shows the image of the selected row (none for the blank row).
  void ShowSelectedImage();
  // Reloads the field that shows overlays of `kind` (7 subject, 15 notes,
  // 8 sounds, -1 all) from the current image.
  void LoadOverlayTexts(int kind);
  // Stores the modified subject and notes texts of the current image.
  void CommitTexts();
  // Runs a command of the page's buttons and context menus.
  void RunCommand(int id);
  // Stops the playing sound; the play button shows its play picture.
  void StopSound();
  // Drops what the fields hold without storing it (the data set is reverted).
  void Forget();

  int32_t HolderId() const { return holderId_; }
  int32_t CurrentImageId() const { return imageId_; }
  const std::vector<int32_t>& ImageIds() const { return ids_; }
  // The first location ids of the sound rows, in row order.
  const std::vector<uint32_t>& SoundIds() const { return soundIds_; }
  bool IsPlaying() const { return player_ != nullptr; }
  bool HoldsUnstoredText() const;

  TNivraImageDragList* List() const { return list_; }
  TNivraRichEdit* Subject() const { return subject_; }
  TNivraRichEdit* Notes() const { return notes_; }
  wxChoice* Sounds() const { return sounds_; }
  wxBitmapButton* PlayButton() const { return play_; }
  // True while the play button shows its stop picture.
  bool ShowsStopPicture() const { return showsStop_; }

 private:
  TVOImageDesc* CurrentImage() const;
  void CommitField(TNivraRichEdit* field, int kind);
  void UpdateSoundButtons();
  void EnableControls();
  void SetPlayPicture(bool stop);
  // The file a stored name stands for, found along the image path (else
  // taken from the data set's folder).
  std::string LocateOnImagePath(std::string name) const;
  wxDocument* Document() const;
  void OnContextMenu(wxContextMenuEvent& event);

  void CmDisplay();
  void CmSettings();
  void CmInsertImage(bool append);
  void CmSubstituteImage();
  void CmDeleteImage();
  void CmInsertSound(bool append);
  void CmSubstituteSound();
  void CmDeleteSound();
  void CmPlaySound();

  wxWindow* owner_;
  TNivraDocument* doc_;
  std::function<bool()> closing_;
  int holderKind_ = 1;
  int32_t holderId_ = 0;
  int32_t imageId_ = 0;
  std::vector<int32_t> ids_;
  std::vector<uint32_t> soundIds_;
  std::vector<std::string> soundNames_;
  std::unique_ptr<TMCISound> player_;
  uint64_t playSerial_ = 0;
  bool showsStop_ = false;
  bool gone_ = false;

  TNivraImageDragList* list_ = nullptr;
  TNivraRichEdit* subject_ = nullptr;
  TNivraRichEdit* notes_ = nullptr;
  wxChoice* sounds_ = nullptr;
  wxButton* settings_ = nullptr;
  wxButton* display_ = nullptr;
  wxButton* add_ = nullptr;
  wxButton* delete_ = nullptr;
  wxBitmapButton* deleteSound_ = nullptr;
  wxBitmapButton* play_ = nullptr;
  wxButton* insertSound_ = nullptr;
};

}  // namespace nivra
