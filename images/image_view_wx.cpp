/*
 * Joins an image window to the document/view shell: TImageView owns a separate TNivraImageWindow
 * and shows a TImageProxy MDI child as its tab. OnCreate links the view to the data set, makes the
 * tab and the window, watches the main frame's activation and queues the first load and decode.
 * The window reports back through the view's ImageWindow calls, and the tab mirrors its caption
 * and raises it on selection. Drop undoes OnCreate's links, nulling each one, so it can run from
 * both OnClose and the destructor; VnRevert closes view, window and tab without asking.
 */
#include "images/image_view_wx.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <wx/weakref.h>

#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "images/overlay_dialog_wx.h"
#include "shell/close_after_event_wx.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_rules.h"
#include "shell/doc_template_wx.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_data_set_core.h"
#include "shell/nivra_document_wx.h"
#include "shell/template_table.h"

namespace nivra {

namespace {

// Null for a document of another kind.
TNivraDocument* DataSetOf(wxDocument* doc) {
  auto* d = dynamic_cast<TNivraWxDocument*>(doc);
  return d != nullptr ? NivraDocumentOf(d->Core()) : nullptr;
}

}  // namespace

// The tab that stands for an image window: it shows the window's caption
// and says where the picture is.
class TImageProxy : public TNivraMDIChild {
 public:
  TImageProxy(wxDocument* doc, TImageView* view, wxMDIParentFrame* parent)
      : TNivraMDIChild(doc, view, parent), view_(view) {
    auto* panel = new wxPanel(this);
    caption_ = new wxStaticText(panel, wxID_ANY, wxString());
    caption_->SetFont(caption_->GetFont().Bold());
    auto* line = new wxStaticText(panel, wxID_ANY, "The image is shown in its own window.");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(caption_, 0, wxALL | wxEXPAND, 12);
    sizer->Add(line, 0, wxLEFT | wxRIGHT, 12);
    panel->SetSizer(sizer);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel, 1, wxEXPAND);
    SetSizer(frameSizer);
    Bind(wxEVT_ACTIVATE, &TImageProxy::OnActivated, this);
  }

  // A negative index is accepted without changing anything.
  bool SetDocTitle(const std::string& docName, int index) override {
    if (index < 0)
      return true;
    docName_ = docName;
    index_ = index;
    RefreshTitle();
    return true;
  }

  // The image window's caption " - " the data set's title (":n" among
  // several views); the tab carries the shell's caption with it.
  void RefreshTitle() {
    TNivraImageWindow* window = view_ != nullptr ? view_->ImageWindow() : nullptr;
    const wxString caption = window != nullptr ? window->Caption() : wxString();
    if (window != nullptr) {
      wxString suffix = " - " + wxString::FromUTF8(docName_.c_str());
      // Index 0 adds no number; for example a data set "Plants" with index 2 gives " - Plants:2".
      if (index_ > 0)
        suffix << ":" << index_;
      window->SetTitleSuffix(suffix);
    }
    // With no window the tab gets an empty caption.
    CaptionChanged(caption);
  }

  void CaptionChanged(const wxString& caption) {
    // Relabel and relayout only when the text changed; the tab's title is set only when
    // BuildChildCaption gives one.
    if (caption_->GetLabel() != caption) {
      caption_->SetLabel(caption);
      caption_->GetParent()->Layout();
    }
    CaptionParts parts;
    parts.documentName = docName_;
    parts.index = index_;
    parts.childTitle = std::string(caption.utf8_str());
    if (std::optional<std::string> c = BuildChildCaption(parts))
      SetTitle(wxString::FromUTF8(c->c_str()));
  }

  // Called from Drop so the tab stops reaching a view that has let go of its window.
  void ForgetView() { view_ = nullptr; }

 private:
  void OnActivated(wxActivateEvent& event) {
    event.Skip();
    // Selecting the tab brings its picture up.
    TNivraImageWindow* window = view_ != nullptr ? view_->ImageWindow() : nullptr;
    // Raised only when shown and not already active.
    if (event.GetActive() && window != nullptr && window->IsShown() && !window->IsActive())
      window->Raise();
  }

  TImageView* view_;
  wxStaticText* caption_;
  std::string docName_;
  int index_ = 0;
};

TImageView::~TImageView() {
  // Drop nulls each link it undoes, so running again after OnClose does nothing.
  Drop();
}

TImageProxy* TImageView::Proxy() const {
  return dynamic_cast<TImageProxy*>(GetFrame());
}

bool TImageView::OnCreate(wxDocument* doc, long) {
  data_ = DataSetOf(doc);
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  // Every check comes before anything is created, so a refusal leaves nothing to undo.
  if (data_ == nullptr || parent == nullptr || !data_->IsOpen())
    return false;
  auto* proxy = new TImageProxy(doc, this, parent);
  SetFrame(proxy);
  window_ = new TNivraImageWindow(parent, data_);
  window_->SetOwner(this);
  window_->SetObserver(this);
  data_->AddView(this);
  mainFrame_ = parent;
  // Unbound in Drop, as the main frame outlives the view.
  mainFrame_->Bind(wxEVT_ACTIVATE, &TImageView::OnMainFrameActivate, this);
  proxy->Show();
  Activate(true);
  UpdateViewTitles(doc);
  // The picture is read and decoded once the view stands: both let the
  // window's input through while they wait.
  TNivraImageWindow* window = window_;
  // The lambda holds the window, not the view.
  window->CallAfter([window] {
    window->LoadImage(nullptr);
    window->DecodeImage(false);
  });
  return true;
}

void TImageView::OnChangeFilename() {
  UpdateViewTitles(GetDocument());
}

void TImageView::Drop() {
  if (mainFrame_ != nullptr) {
    mainFrame_->Unbind(wxEVT_ACTIVATE, &TImageView::OnMainFrameActivate, this);
    mainFrame_ = nullptr;
  }
  // The view is removed from the data set once, then forgotten.
  if (data_ != nullptr) {
    data_->RemoveView(this);
    data_ = nullptr;
  }
  if (TImageProxy* proxy = Proxy())
    proxy->ForgetView();
  if (TNivraImageWindow* window = std::exchange(window_, nullptr)) {
    // The observer goes first so the window no longer reports to this view while it is destroyed.
    window->SetObserver(nullptr);
    window->DetachDocument();
    // At once, or once a running decode has returned.
    window->Destroy();
  }
}

bool TImageView::CanClose() {
  // A reverted view, or one whose window is gone, closes without asking.
  if (reverted_ || window_ == nullptr)
    return true;
  return window_->CanClose();
}

bool TImageView::OnClose(bool) {
  // A refusal resets closeRequested_ so a later close from the window can try again.
  if (!reverted_ && data_ != nullptr && data_->IsOpen() && !CanClose()) {
    closeRequested_ = false;
    return false;
  }
  wxDocument* doc = GetDocument();
  // The last view closes the document too, which may refuse.
  if (!reverted_ && doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close()) {
    closeRequested_ = false;
    return false;
  }
  Drop();
  UpdateViewTitles(doc, this);
  return true;
}

void TImageView::ImageWindowCloseRequested() {
  // Guards against a second close from the window while one is under way; reset when the tab
  // refuses.
  if (closeRequested_)
    return;
  closeRequested_ = true;
  if (wxWindow* proxy = dynamic_cast<wxWindow*>(GetFrame())) {
    if (!proxy->Close())
      closeRequested_ = false;
  }
}

// Activating the window makes its tab the active child and its data set the current one.
void TImageView::ImageWindowActivated() {
  auto* proxy = dynamic_cast<wxMDIChildFrame*>(GetFrame());
  auto* parent = proxy != nullptr ? proxy->GetMDIParent() : nullptr;
  if (parent != nullptr && parent->GetActiveChild() != proxy)
    proxy->Activate();
  if (auto* doc = dynamic_cast<TNivraWxDocument*>(GetDocument())) {
    if (auto* m = dynamic_cast<TNivraDocManager*>(doc->GetDocumentManager()))
      m->SetCurrentDataSet(doc);
  }
}

void TImageView::ImageWindowCaptionChanged() {
  if (TImageProxy* proxy = Proxy(); proxy != nullptr && window_ != nullptr)
    proxy->CaptionChanged(window_->Caption());
}

void TImageView::ImageWindowDestroyed(TImageWindow&) {
  // The window went without the view (its parent went first): the tab
  // follows.
  window_ = nullptr;
  // The tab closes only after the current event.
  CloseAfterEvent(dynamic_cast<wxWindow*>(GetFrame()));
}

void TImageView::OnMainFrameActivate(wxActivateEvent& event) {
  event.Skip();
  auto* proxy = dynamic_cast<wxMDIChildFrame*>(GetFrame());
  // A full-screen window is raised only when its tab is the active child.
  auto* parent = dynamic_cast<wxMDIParentFrame*>(mainFrame_);
  // A full-screen picture stays in front of the main window.
  if (event.GetActive() && window_ != nullptr && window_->IsFullScreen() && proxy != nullptr &&
      parent != nullptr && parent->GetActiveChild() == proxy)
    window_->Raise();
}

void TImageView::VnNotify(int32_t code, const TViewNotifyArg& arg) {
  // A reverted view or one without a window passes nothing on.
  if (reverted_ || window_ == nullptr)
    return;
  window_->VnNotify(code, arg.value, arg.sender);
}

bool TImageView::VnRevert(bool) {
  // Repeated reverts do nothing more.
  if (reverted_)
    return true;
  // The shown record may no longer exist: the view closes, window and tab
  // together, without questions.
  reverted_ = true;
  // The window lets go of the document first, then the tab closes after the current event.
  if (window_ != nullptr)
    window_->DetachDocument();
  CloseAfterEvent(dynamic_cast<wxWindow*>(GetFrame()));
  return true;
}

wxView* OpenImageView(wxDocument* doc, int32_t imageId) {
  TNivraDocument* data = DataSetOf(doc);
  if (data == nullptr)
    return nullptr;
  // The image id is stored on the data set before the view is opened by name.
  data->SetProperty(kPropImageId, imageId);
  return OpenViewByName(doc, kViewImage);
}

void InstallImageView() {
  // Registers the view kind and the overlay dialog together.
  RegisterViewKind(kViewImage, [] { return new TImageView(); });
  InstallOverlayDialog();
}

}  // namespace nivra
