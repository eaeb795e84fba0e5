// The attribute grid view ("Attribute edit (grid)"): in a tab of the main
// window, the grid frame holds the attribute grid above the attribute text
// editor (a splitter, the grid 70 % of the height at first). The frame shows
// the current cell's attribute in the editor, moves on when Enter is
// pressed in the editor, and brings the grid and the editor up to date after
// each notification of the document. The view joins the frame to the data
// set: it stores the editor's typing before a save, closes on a revert, and
// hands the main window's print commands a printout of the grid.
#pragma once

#include <wx/docview.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <cstdint>

#include "attreditors/attr_edit_host_wx.h"
#include "document/view_notify.h"
#include "shell/font_user_wx.h"
#include "shell/print_source_wx.h"

class wxSplitterWindow;

namespace nivra {

class TAttrGrid;
class TAttributeEditFrame;
class TNivraDocument;

// The caption of the view's window.
inline constexpr const char* kGridCaption = "Attribute Edit (Grid)";

class TGridFrame : public wxPanel, public TAttrEditHost {
 public:
  // `doc` (not owned) may be null: grid and editor stay empty.
  TGridFrame(wxWindow* parent, TNivraDocument* doc);
  ~TGridFrame() override;

  TAttrGrid* Grid() const { return grid_; }
  TAttributeEditFrame* Editor() const { return editor_; }
  wxSplitterWindow* Splitter() const { return split_; }
  TNivraDocument* Document() const { return doc_; }

  // Shows the attribute of (column, row) in the editor. False when the
  // editor refused to leave its present text (a rejected text); true when
  // there is nothing to show.
  bool ShowCurrentAttribute(int column, int row);
  // The font for the grid and the editor (the shared window font).
  void ApplyFont(const wxFont& font);

  // A notification of the document (the view passes them on).
  void Notify(int32_t code, const TViewNotifyArg& arg);
  // The data set's records go (a revert): nothing is shown or stored.
  void ForgetDocument();

  // Sets the closing flags of the frame and the editor, then destroys.
  bool Destroy() override;
  bool IsClosing() const { return closing_; }

  // Gives the focus back to the window of the frame that had it last (the
  // grid, the editor's text or its state list), if any.
  void RestoreFocus();

  // ---- TAttrEditHost
  void OnEditorFocus(bool gained, wxWindow* control) override;
  bool MoveToNext(bool items, bool backwards) override;

 private:
  void OnSize(wxSizeEvent& e);
  void ItemsOrCharactersChanged(int32_t code, bool columns);
  void AttributeChanged(const TViewNotifyArg& arg);
  int CurrentRow() const;
  int CurrentColumn() const;

  TNivraDocument* doc_;
  wxSplitterWindow* split_ = nullptr;
  TAttrGrid* grid_ = nullptr;
  TAttributeEditFrame* editor_ = nullptr;
  bool closing_ = false;
  bool sashPlaced_ = false;
  wxWeakRef<wxWindow> lastFocus_;
};

// The view: a tab of the main window holding the grid frame.
class TAttrGridView : public wxView,
                      public TNivraView,
                      public TPrintSource,
                      public TSharedFontUser {
 public:
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}
  // A data set opened with this view is read after the view is made.
  void OnUpdate(wxView*, wxObject*) override { Build(); }
  bool OnClose(bool deleteWindow) override;
  // The view's tab came to the front: the focus goes back where it was.
  void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
  ~TAttrGridView() override;

  TGridFrame* Frame() const { return frame_.get(); }

  // ---- TNivraView
  void VnNotify(int32_t code, const TViewNotifyArg& arg) override;
  bool VnCommit(bool force) override;
  bool VnRevert(bool clear) override;
  bool VnIsDirty() override;

  // ---- TPrintSource
  wxPrintout* CreatePrintout(TNivraPrinter& printer, const wxString& title) override;

  // ---- TSharedFontUser
  void ApplySharedFont(const wxFont& font) override;

 private:
  void Build();
  void Drop();

  TNivraDocument* data_ = nullptr;
  wxWeakRef<TGridFrame> frame_;  // goes with the window when it is closed first
};

// Registers the view kind "Attribute edit (grid)".
void RegisterAttrGridView();

}  // namespace nivra
