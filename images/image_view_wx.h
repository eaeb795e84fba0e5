// "Image": the view through which the editor shows one image record of a
// data set. Its picture is a top-level image window (TNivraImageWindow)
// with a menu bar of its own, floating above the main window; a tab of the
// main window (the proxy) stands for it among the data set's views, so that
// the Window menu, "C&lose All", the views' numbering and the current data
// set see it as any other view.
//
// Kept in step: activating the image window makes its tab the active one;
// selecting the tab raises the image window; closing either closes the view
// (the window's refusal while it decodes, then the data set's close
// question when it is the last view). A revert of the data set, or the
// deletion of the shown image record, closes it. While the active tab's
// image window is full screen, activating the main window raises it.
#pragma once

#include <wx/docview.h>

#include <cstdint>

#include "document/view_notify.h"
#include "images/nivra_image_window_wx.h"

class wxActivateEvent;

namespace nivra {

class TImageProxy;

class TImageView : public wxView,
                   public TNivraView,
                   private TNivraImageWindow::Owner,
                   private TImageWindowObserver {
 public:
  TImageView() = default;
  ~TImageView() override;

  // Makes the tab and the image window for the image record named by the
  // data set's property 17; the picture is loaded and decoded right after.
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}
  bool OnClose(bool deleteWindow) override;
  void OnChangeFilename() override;

  // The image window; null once it is gone.
  TNivraImageWindow* ImageWindow() const { return window_; }
  TImageProxy* Proxy() const;

  // ---- TNivraView
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override;
  // The image window's refusal, once, while it decodes or plays.
  bool CanClose() override;
  bool VnRevert(bool clear) override;

 private:
  // TNivraImageWindow::Owner
  void ImageWindowCloseRequested() override;
  void ImageWindowActivated() override;
  void ImageWindowCaptionChanged() override;
  // TImageWindowObserver
  void ImageWindowDestroyed(TImageWindow& window) override;

  void OnMainFrameActivate(wxActivateEvent& event);
  void Drop();

  TNivraDocument* data_ = nullptr;       // not owned
  TNivraImageWindow* window_ = nullptr;  // destroyed by Drop
  wxWindow* mainFrame_ = nullptr;        // not owned
  bool reverted_ = false;
  bool closeRequested_ = false;
};

// Opens an image view of |doc| on image record |imageId|: sets the data
// set's property 17 to it and opens the view by its name "Image". Null when
// the view kind is not installed or the view could not be made.
wxView* OpenImageView(wxDocument* doc, int32_t imageId);

// Registers the "Image" view kind (the program calls it at start).
void InstallImageView();

}  // namespace nivra
