#include "shell/mdi_frame_wx.h"

#include <wx/app.h>
#include <wx/fontdlg.h>
#include <wx/menu.h>
#include <wx/printdlg.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/textentry.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <memory>

#include "shell/about_dialog_wx.h"
#include "shell/app_texts.h"
#include "shell/command_ids.h"
#include "shell/doc_manager_wx.h"
#include "shell/doc_rules.h"
#include "shell/font_user_wx.h"
#include "shell/main_menu.h"
#include "shell/mdi_child_wx.h"
#include "shell/nivra_document_wx.h"
#include "shell/print_source_wx.h"
#include "shell/printing_wx.h"
#include "shell/pumping_work.h"
#include "shell/rich_edit_view_wx.h"
#include "shell/utility_dialogs_wx.h"

namespace nivra {

namespace {

wxFont& SharedFontStorage() {
  static wxFont f(wxFontInfo(10).FaceName("Arial").Family(wxFONTFAMILY_SWISS));
  return f;
}

std::unique_ptr<TNivraPrinter>& ThePrinter() {
  static std::unique_ptr<TNivraPrinter> p;
  return p;
}

std::unique_ptr<TPrinterProbe>& ThePrinterProbe() {
  static std::unique_ptr<TPrinterProbe> probe = ToolkitPrinterProbe();
  return probe;
}

TNivraPrinter& Printer() {
  if (!ThePrinter())
    ThePrinter() = std::make_unique<TNivraPrinter>(*ThePrinterProbe());
  return *ThePrinter();
}

wxString LabelOf(const MenuItemDef& item) {
  wxString label = wxString::FromUTF8(item.text.data(), item.text.size());
  if (!item.keyText.empty()) {
    label += "\t" + wxString::FromUTF8(item.keyText.data(), item.keyText.size());
  }
  return label;
}

int KeyCodeOf(const Accel& a) {
  switch (a.key) {
    case MenuKey::kLetter:
      return a.letter;
    case MenuKey::kF3:
      return WXK_F3;
    case MenuKey::kF4:
      return WXK_F4;
    case MenuKey::kDelete:
      return WXK_DELETE;
    case MenuKey::kInsert:
      return WXK_INSERT;
    case MenuKey::kBackspace:
      return WXK_BACK;
    case MenuKey::kNone:
      break;
  }
  return 0;
}

// The text-view commands that the views add to the File menu while they
// are active (menu merging of the text views' menu).
struct ExtraItem {
  int id;
  const char* text;
};
constexpr ExtraItem kTextViewFileItems[] = {
    {cmd::kSaveText, "Sa&ve text..."},
    {cmd::kSaveTextAs, "Save &text as..."},
    {0, nullptr},
    {cmd::kPrintPreview, "Print Previe&w..."},
    {cmd::kPrint, "&Print..."},
    {cmd::kPrintSetup, "P&rint Setup..."},
};

}  // namespace

const wxFont& SharedWindowFont() {
  return SharedFontStorage();
}
void SetSharedWindowFont(const wxFont& font) {
  SharedFontStorage() = font;
}

// clang-format off
wxBEGIN_EVENT_TABLE(TNivraMDIFrame, wxDocMDIParentFrame)
  EVT_IDLE(TNivraMDIFrame::OnIdle)
  EVT_DROP_FILES(TNivraMDIFrame::OnDropFiles)
  EVT_MENU(cmd::kExit, TNivraMDIFrame::CmExit)
  EVT_MENU(cmd::kHelpAbout, TNivraMDIFrame::CmAbout)
  EVT_MENU(cmd::kPrint, TNivraMDIFrame::CmPrint)
  EVT_MENU(cmd::kPrintSetup, TNivraMDIFrame::CmPrintSetup)
  EVT_MENU(cmd::kPrintPreview, TNivraMDIFrame::CmPrintPreview)
  EVT_UPDATE_UI(cmd::kPrint, TNivraMDIFrame::CePrint)
  EVT_UPDATE_UI(cmd::kPrintSetup, TNivraMDIFrame::CePrint)
  EVT_UPDATE_UI(cmd::kPrintPreview, TNivraMDIFrame::CePrint)
  EVT_MENU(cmd::kTile, TNivraMDIFrame::CmTile)
  EVT_MENU(cmd::kCloseAll, TNivraMDIFrame::CmCloseAll)
  EVT_MENU(cmd::kSetFont, TNivraMDIFrame::CmSetFont)
  EVT_MENU(cmd::kCloseView, TNivraMDIFrame::CmCloseView)
  // Reached only when no text view is active to answer them.
  EVT_UPDATE_UI_RANGE(cmd::kSaveText, cmd::kSaveTextAs, TNivraMDIFrame::CeDisabled)
  EVT_UPDATE_UI(cmd::kCascade, TNivraMDIFrame::CeDisabled)
  EVT_UPDATE_UI(cmd::kTileHorizontal, TNivraMDIFrame::CeDisabled)
  EVT_UPDATE_UI(cmd::kArrangeIcons, TNivraMDIFrame::CeDisabled)
  EVT_MENU_RANGE(cmd::kEditUndo, cmd::kEditClearAll, TNivraMDIFrame::CmEdit)
  EVT_UPDATE_UI_RANGE(cmd::kEditUndo, cmd::kEditClearAll, TNivraMDIFrame::CeEdit)
  EVT_MENU_RANGE(cmd::kEditFind, cmd::kEditFindNext, TNivraMDIFrame::CmEdit)
  EVT_UPDATE_UI_RANGE(cmd::kEditFind, cmd::kEditFindNext, TNivraMDIFrame::CeEdit)
wxEND_EVENT_TABLE()
    // clang-format on

    TNivraMDIFrame::TNivraMDIFrame(TNivraDocManager* manager, const wxString& title)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 720),
                          wxDEFAULT_FRAME_STYLE | wxFRAME_NO_WINDOW_MENU),
      manager_(manager) {
  BuildMenuBar();
  CreateStatusBar(4);
  int widths[] = {-1, 50, 50, 50};
  GetStatusBar()->SetStatusWidths(4, widths);
  DragAcceptFiles(true);
  // The toolkit's document frame binds a close handler of its own that
  // closes each document before its views, so that a changed log would be
  // asked for after its data set (and a Cancel there would leave a document
  // half closed). Bound later, this one runs first and does not pass the
  // event on.
  Bind(wxEVT_CLOSE_WINDOW, &TNivraMDIFrame::OnClose, this);
  manager_->onRecentFilesChanged = [this] { UpdateRecentFilesMenu(); };
  UpdateRecentFilesMenu();
}

void TNivraMDIFrame::BuildMenuBar() {
  auto titles = MainMenuTitles();
  std::vector<wxMenu*> menus;
  for (size_t i = 0; i < titles.size(); ++i)
    menus.push_back(new wxMenu);
  for (const MenuItemDef& item : MainMenuItems()) {
    wxMenu* m = menus[static_cast<size_t>(item.menu)];
    if (item.id == 0) {
      m->AppendSeparator();
      continue;
    }
    if (item.id == cmd::kExit) {
      // The text views' commands stand before "E&xit", then the recent files.
      for (const ExtraItem& x : kTextViewFileItems) {
        if (x.id == 0) {
          m->AppendSeparator();
        } else {
          m->Append(x.id, x.text)->Enable(false);
        }
      }
      m->AppendSeparator();
    }
    std::string_view hint = MenuHint(item.id);
    wxMenuItem* mi =
        m->Append(item.id, LabelOf(item), wxString::FromUTF8(hint.data(), hint.size()));
    if (item.grayed)
      mi->Enable(false);
  }
  fileMenu_ = menus[0];
  auto* bar = new wxMenuBar;
  for (size_t i = 0; i < titles.size(); ++i) {
    bar->Append(menus[i], wxString::FromUTF8(titles[i].data(), titles[i].size()));
  }
  SetMenuBar(bar);
  // Accelerator table 100 (the same keys the menu labels show).
  std::vector<wxAcceleratorEntry> entries;
  for (const AccelDef& a : MainAccelerators()) {
    int flags = (a.accel.shift ? wxACCEL_SHIFT : 0) | (a.accel.ctrl ? wxACCEL_CTRL : 0) |
                (a.accel.alt ? wxACCEL_ALT : 0);
    entries.emplace_back(flags, KeyCodeOf(a.accel), a.id);
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

void TNivraMDIFrame::UpdateRecentFilesMenu() {
  if (fileMenu_ == nullptr)
    return;
  for (int i = 0; i < kRecentFilesMax; ++i) {
    if (fileMenu_->FindItem(cmd::kRecentFileFirst + i) != nullptr) {
      fileMenu_->Destroy(cmd::kRecentFileFirst + i);
    }
  }
  // The separator after the entries is kept while there are entries.
  if (recentItems_ > 0) {
    size_t exitPos = 0;
    fileMenu_->FindChildItem(cmd::kExit, &exitPos);
    if (exitPos > 0)
      fileMenu_->Destroy(fileMenu_->FindItemByPosition(exitPos - 1));
  }
  const auto& entries = manager_->RecentFiles().Entries();
  size_t exitPos = 0;
  fileMenu_->FindChildItem(cmd::kExit, &exitPos);
  for (size_t i = 0; i < entries.size(); ++i) {
    fileMenu_->Insert(exitPos + i, cmd::kRecentFileFirst + static_cast<int>(i),
                      wxString::FromUTF8(RecentFileLabel(static_cast<int>(i), entries[i]).c_str()));
  }
  if (!entries.empty())
    fileMenu_->InsertSeparator(exitPos + entries.size());
  recentItems_ = entries.size();
}

TNivraMDIChild* TNivraMDIFrame::ActiveChild() const {
  return dynamic_cast<TNivraMDIChild*>(GetActiveChild());
}

void TNivraMDIFrame::UpdateCaption() {
  TNivraWxDocument* doc = manager_->CurrentDataSet();
  std::string title = doc != nullptr ? std::string(doc->GetUserReadableName().utf8_str()) : "";
  wxString caption = wxString::FromUTF8(MainCaption(kAppName, title).c_str());
  if (GetTitle() != caption)
    SetTitle(caption);
}

void TNivraMDIFrame::OnIdle(wxIdleEvent& e) {
  e.Skip();
  UpdateCaption();
  const int keys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
  const char* names[] = {"CAPS", "NUM", "SCRL"};
  for (int i = 0; i < 3; ++i) {
    wxString want = wxGetKeyState(static_cast<wxKeyCode>(keys[i])) ? names[i] : "";
    if (GetStatusBar() != nullptr && GetStatusBar()->GetStatusText(i + 1) != want) {
      SetStatusText(want, i + 1);
    }
  }
}

void TNivraMDIFrame::OnClose(wxCloseEvent& e) {
  // Every changed data set is asked for; Cancel keeps the program open.
  if (!manager_->CloseAllDataSets(true).allClosed && e.CanVeto()) {
    e.Veto();
    return;
  }
  Destroy();
}

void TNivraMDIFrame::OnDropFiles(wxDropFilesEvent& e) {
  for (int i = 0; i < e.GetNumberOfFiles(); ++i) {
    std::string path(e.GetFiles()[i].utf8_str());
    // Names that match no template are skipped without a message.
    if (manager_->MatchTemplate(e.GetFiles()[i]) != nullptr)
      manager_->OpenDataSet(path);
  }
}

void TNivraMDIFrame::CmExit(wxCommandEvent&) {
  // Taken while an import or export pumps events (a quit from the session
  // bus), the close would pull the data set away under the running work: it
  // is queued again once the work has ended, and runs from the main loop
  // with its usual questions.
  // Several requests meanwhile make one close.
  if (PumpingWorkRunning()) {
    if (!exitWaiting_) {
      exitWaiting_ = true;
      AfterPumpingWork([frame = wxWeakRef<TNivraMDIFrame>(this)] {
        if (!frame || frame->IsBeingDeleted())
          return;
        frame->exitWaiting_ = false;
        wxQueueEvent(frame.get(), new wxCommandEvent(wxEVT_MENU, cmd::kExit));
      });
    }
    return;
  }
  Close();
}

void TNivraMDIFrame::CmAbout(wxCommandEvent&) {
  TNivraAboutDlg dlg(this);
  dlg.ShowModal();
}

namespace {

TRichEditView* ActiveTextView(const TNivraMDIFrame* frame) {
  TNivraMDIChild* child = frame->ActiveChild();
  return child != nullptr ? dynamic_cast<TRichEditView*>(child->GetView()) : nullptr;
}

}  // namespace

void SetPrinterProbe(std::unique_ptr<TPrinterProbe> probe) {
  ThePrinterProbe() = probe ? std::move(probe) : ToolkitPrinterProbe();
  ThePrinter().reset();
}

namespace {

// The text view of the active window when it can be printed: there is one
// and the printer reports no error.
TRichEditView* PrintableTextView(const TNivraMDIFrame* frame) {
  TRichEditView* v = ActiveTextView(frame);
  return v != nullptr && Printer().Error().empty() ? v : nullptr;
}

// The view of the active window when it prints through TPrintSource and the
// printer reports no error.
TPrintSource* PrintableSource(const TNivraMDIFrame* frame) {
  TNivraMDIChild* child = frame->ActiveChild();
  auto* source = child != nullptr ? dynamic_cast<TPrintSource*>(child->GetView()) : nullptr;
  return source != nullptr && Printer().Error().empty() ? source : nullptr;
}

// The print job's title for a print source: the document's title, or
// "Document".
wxString DocumentPrintTitle(const TNivraMDIFrame* frame) {
  TNivraMDIChild* child = frame->ActiveChild();
  wxDocument* doc = child != nullptr ? child->GetDocument() : nullptr;
  wxString title = doc != nullptr ? doc->GetUserReadableName() : wxString();
  return title.empty() ? wxString("Document") : title;
}

}  // namespace

void TNivraMDIFrame::CePrint(wxUpdateUIEvent& e) {
  e.Enable(PrintableTextView(this) != nullptr || PrintableSource(this) != nullptr);
}

void TNivraMDIFrame::CmPrint(wxCommandEvent&) {
  std::unique_ptr<wxPrintout> printout;
  if (TPrintSource* source = PrintableSource(this)) {
    printout.reset(source->CreatePrintout(Printer(), DocumentPrintTitle(this)));
    // A print source knows its pages before the dialog: the dialog offers
    // them.
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    if (printout)
      printout->GetPageInfo(&minPage, &maxPage, &from, &to);
    if (maxPage > 0) {
      wxPrintDialogData& d = Printer().PrintData();
      d.SetMinPage(minPage);
      d.SetMaxPage(maxPage);
      d.SetFromPage(from);
      d.SetToPage(to);
    }
  } else if (TRichEditView* v = PrintableTextView(this)) {
    printout = std::make_unique<TRichEd20Printout>(v->Model(), PrintTitleFor(v->FileName()));
  }
  if (!printout)
    return;
  wxPrinter printer(&Printer().PrintData());
  if (printer.Print(this, printout.get(), true)) {
    Printer().PrintData() = printer.GetPrintDialogData();
  }
}

void TNivraMDIFrame::CmPrintSetup(wxCommandEvent&) {
  if (PrintableTextView(this) == nullptr && PrintableSource(this) == nullptr)
    return;
  wxPageSetupDialog dlg(this, &Printer().PageSetup());
  if (dlg.ShowModal() == wxID_OK)
    Printer().PageSetup() = dlg.GetPageSetupDialogData();
}

TRichEd20PreviewFrame* TNivraMDIFrame::PrintPreviewActiveView(bool modal) {
  TPrintSource* source = PrintableSource(this);
  TRichEditView* v = PrintableTextView(this);
  wxPrintPreview* preview = nullptr;
  if (source != nullptr) {
    wxPrintout* shown = source->CreatePrintout(Printer(), "Print Preview");
    wxPrintout* printed = source->CreatePrintout(Printer(), DocumentPrintTitle(this));
    if (shown == nullptr) {
      delete printed;
      return nullptr;
    }
    preview = new wxPrintPreview(shown, printed, &Printer().PrintData());
  } else if (v != nullptr) {
    preview = new wxPrintPreview(new TRichEd20Printout(v->Model(), "Print Preview"),
                                 new TRichEd20Printout(v->Model(), "Print Preview"),
                                 &Printer().PrintData());
  } else {
    return nullptr;
  }
  if (!preview->IsOk()) {
    delete preview;
    return nullptr;
  }
  auto* frame = new TRichEd20PreviewFrame(preview, this, "Print Preview");
  frame->InitializeWithModality(modal ? wxPreviewFrame_AppModal : wxPreviewFrame_NonModal);
  frame->Centre();
  frame->Show();
  return frame;
}

void TNivraMDIFrame::CmPrintPreview(wxCommandEvent&) {
  PrintPreviewActiveView(true);
}

void TNivraMDIFrame::CmTile(wxCommandEvent&) {
  // Tabs cannot be tiled; without any window the command sizes the main window.
  if (GetActiveChild() != nullptr)
    return;
  TResizeWndDialog dlg(this);
  dlg.ShowModal();
}

bool TNivraMDIFrame::CloseChildren() {
  return manager_->CloseAllDataSets(false).anyClosed;
}

void TNivraMDIFrame::CmCloseAll(wxCommandEvent&) {
  CloseChildren();
}

void TNivraMDIFrame::CmCloseView(wxCommandEvent&) {
  // The view's own close check asks what it must (a changed text, the data
  // set's changes when it is the last view).
  if (wxMDIChildFrame* child = GetActiveChild())
    child->Close();
}

void TNivraMDIFrame::CmSetFont(wxCommandEvent&) {
  wxFontData data;
  data.SetInitialFont(SharedWindowFont());
  data.EnableEffects(false);
  wxFontDialog dlg(this, data);
  if (dlg.ShowModal() != wxID_OK)
    return;  // Cancel changes nothing
  ApplySharedFont(dlg.GetFontData().GetChosenFont());
}

void TNivraMDIFrame::ApplySharedFont(const wxFont& font) {
  SetSharedWindowFont(font);
  wxBusyCursor wait;
  for (wxWindow* w : GetClientWindow()->GetChildren()) {
    auto* child = dynamic_cast<TNivraMDIChild*>(w);
    if (child == nullptr)
      continue;
    if (auto* v = dynamic_cast<TRichEditView*>(child->GetView())) {
      v->Control()->SetFont(SharedWindowFont());
      v->Control()->Refresh();
    } else if (auto* user = dynamic_cast<TSharedFontUser*>(child->GetView())) {
      user->ApplySharedFont(SharedWindowFont());
    }
  }
}

void TNivraMDIFrame::CeDisabled(wxUpdateUIEvent& e) {
  e.Enable(false);
}

namespace {

// A text field of a view other than a text view's own control: the edit
// commands (and their keys) act on it.
wxTextEntry* FocusedTextField(const TNivraMDIFrame* frame) {
  wxWindow* focus = wxWindow::FindFocus();
  TRichEditView* v = ActiveTextView(frame);
  if (focus == nullptr || (v != nullptr && focus == v->Control()))
    return nullptr;
  return dynamic_cast<wxTextEntry*>(focus);
}

}  // namespace

void TNivraMDIFrame::CmEdit(wxCommandEvent& e) {
  if (wxTextEntry* field = FocusedTextField(this)) {
    switch (e.GetId()) {
      case cmd::kEditUndo:
        field->Undo();
        break;
      case cmd::kEditCut:
        field->Cut();
        break;
      case cmd::kEditCopy:
        field->Copy();
        break;
      case cmd::kEditPaste:
        field->Paste();
        break;
    }
    return;
  }
  TRichEditView* v = ActiveTextView(this);
  if (v == nullptr)
    return;
  TRichEdit20* c = v->Control();
  switch (e.GetId()) {
    case cmd::kEditUndo:
      c->Undo();
      break;
    case cmd::kEditCut:
      c->Cut();
      break;
    case cmd::kEditCopy:
      c->Copy();
      break;
    case cmd::kEditPaste:
      c->Paste();
      break;
    case cmd::kEditDelete:
      c->DeleteSelection();
      break;
    case cmd::kEditClearAll:
      if (c->IsEditable())
        c->Clear();
      break;
    case cmd::kEditFind:
      c->CmEditFind();
      break;
    case cmd::kEditReplace:
      c->CmEditReplace();
      break;
    case cmd::kEditFindNext: {
      const wxFindReplaceData& d = c->GetSearchData();
      c->Search(-1, d.GetFindString(), (d.GetFlags() & wxFR_MATCHCASE) != 0,
                (d.GetFlags() & wxFR_WHOLEWORD) != 0, (d.GetFlags() & wxFR_DOWN) == 0);
      break;
    }
  }
}

void TNivraMDIFrame::CeEdit(wxUpdateUIEvent& e) {
  if (wxTextEntry* field = FocusedTextField(this)) {
    switch (e.GetId()) {
      case cmd::kEditUndo:
        e.Enable(field->CanUndo());
        return;
      case cmd::kEditCut:
        e.Enable(field->CanCut());
        return;
      case cmd::kEditCopy:
        e.Enable(field->CanCopy());
        return;
      case cmd::kEditPaste:
        e.Enable(field->CanPaste());
        return;
    }
  }
  TRichEditView* v = ActiveTextView(this);
  if (v == nullptr) {
    e.Enable(false);
    return;
  }
  TRichEdit20* c = v->Control();
  switch (e.GetId()) {
    case cmd::kEditUndo:
      e.Enable(c->CanUndo());
      break;
    case cmd::kEditCut:
      e.Enable(c->CanCut());
      break;
    case cmd::kEditCopy:
      e.Enable(c->CanCopy());
      break;
    case cmd::kEditPaste:
      e.Enable(c->CanPaste());
      break;
    case cmd::kEditDelete:
      e.Enable(c->CanDeleteSelection());
      break;
    case cmd::kEditClearAll:
    case cmd::kEditReplace:
      // Nothing changes the text of a view that is read-only.
      e.Enable(c->IsEditable() && !c->IsEmpty());
      break;
    case cmd::kEditFind:
      e.Enable(!c->IsEmpty());
      break;
    case cmd::kEditFindNext:
      e.Enable(!c->IsEmpty() && !c->GetSearchData().GetFindString().empty());
      break;
    default:
      e.Enable(false);
      break;
  }
}

}  // namespace nivra
