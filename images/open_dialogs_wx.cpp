/*
 * Builds the open dialogs on wxWidgets: a centred toolkit file dialog, and a dialog loaded from
 * resources with a file chooser, a URL field and a Preview button, whose image and sound variants
 * preview the choice. Both start from TOpenFileData and write into it only on OK. The preview
 * dialog keeps its pick in chosen_ until ShowModal returns, and its EndModal keeps the chooser's
 * folder and file for the next Execute.
 */
#include "images/open_dialogs_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/filectrl.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <dlfcn.h>
#include <algorithm>

#include "images/image_window_wx.h"
#include "images/resources_wx.h"
#include "platform/prompt.h"
#include "platform/utf8_string_wx.h"
#include "shell/window_utils_wx.h"

namespace nivra {

namespace {

// Where a dialog starts: the given folder, else the folder of a name with a
// folder part, else the working folder; and the name without its folder.
void StartingPlace(const TOpenFileData& data, wxString* folder, wxString* name) {
  const wxFileName file(WxText(data.fileName));
  *name = data.fileName.empty() ? wxString() : file.GetFullName();
  // For "/data/a.gif" with no initialDir the dialog starts in "/data" proposing "a.gif"; a bare
  // "a.gif" starts in the working folder.
  if (!data.initialDir.empty())
    *folder = WxText(data.initialDir);
  else if (!data.fileName.empty() && file.GetPath() != wxString())
    *folder = file.GetPath();
  else
    *folder = wxGetCwd();
}

// Makes |window| modal over |owner| in the toolkit: a window opened over a
// modal dialog gets input only when it is modal itself, and it stays above
// the dialog only when it belongs to it. wx has no call for either on a
// frame; GTK's own are looked up in the running program, so nothing more
// is linked.
void MakeToolkitModal(wxWindow* window, wxWindow* owner) {
  using SetModal = void (*)(void* window, int modal);
  using SetTransient = void (*)(void* window, void* parent);
  // Looked up once per process; where the running program has no such symbol, the pointer is null
  // and that step is skipped.
  static const auto modal = reinterpret_cast<SetModal>(dlsym(RTLD_DEFAULT, "gtk_window_set_modal"));
  static const auto transient =
      reinterpret_cast<SetTransient>(dlsym(RTLD_DEFAULT, "gtk_window_set_transient_for"));
  if (window == nullptr || window->GetHandle() == nullptr)
    return;
  if (transient != nullptr && owner != nullptr && owner->GetHandle() != nullptr)
    transient(window->GetHandle(), owner->GetHandle());
  if (modal != nullptr)
    modal(window->GetHandle(), 1);
}

// One answerer serves all centred dialogs, kept in a function-local static so it exists before
// first use.
TCenteredFileOpenDialog::Answerer& OpenAnswerer() {
  static TCenteredFileOpenDialog::Answerer answerer;
  return answerer;
}

}  // namespace

// --- TCenteredFileOpenDialog ---

TCenteredFileOpenDialog::TCenteredFileOpenDialog(wxWindow* parent, TOpenFileData& data,
                                                 const wxString& title)
    : parent_(parent), data_(data), title_(title.empty() ? wxString("Open") : title) {}

void TCenteredFileOpenDialog::SetAnswerer(Answerer answerer) {
  OpenAnswerer() = std::move(answerer);
}

int TCenteredFileOpenDialog::Execute() {
  // With an answerer set, no dialog is shown, and any answer other than wxID_OK counts as cancel.
  if (OpenAnswerer())
    return OpenAnswerer()(data_, title_) == wxID_OK ? wxID_OK : wxID_CANCEL;
  wxString folder;
  wxString name;
  StartingPlace(data_, &folder, &name);
  long style = wxFD_OPEN;
  if (data_.flags & kOpenFileMustExist)
    style |= wxFD_FILE_MUST_EXIST;
  // An empty filter falls back to the toolkit's default wildcard; FilterPosition then returns 0.
  wxFileDialog dialog(parent_, title_, folder, name,
                      data_.filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                           : WxText(ToolkitFilter(data_.filter)),
                      style);
  dialog.SetFilterIndex(FilterPosition(data_.filter, data_.filterIndex));
  dialog.CentreOnParent();
  if (dialog.ShowModal() != wxID_OK)
    return wxID_CANCEL;
  // The chooser's index is 0-based and the data's is 1-based, hence the + 1.
  SetChosenFile(data_, Utf8FromWx(dialog.GetPath()), dialog.GetFilterIndex() + 1);
  return wxID_OK;
}

// --- TFileOpenPreviewDialog ---

TFileOpenPreviewDialog::TFileOpenPreviewDialog(wxWindow* parent, TOpenFileData& data,
                                               const wxString& title)
    : data_(data) {
  LoadImageResources();
  wxXmlResource::Get()->LoadDialog(this, parent, "OPENFILEWITHPREVIEWDIALOG");
  if (!title.empty())
    SetTitle(title);
  useUrl_ = XRCCTRL(*this, "IDC_USE_URL", wxCheckBox);
  url_ = XRCCTRL(*this, "IDC_URL", wxTextCtrl);
  preview_ = XRCCTRL(*this, "IDC_PREVIEW", wxButton);
  url_->SetMaxLength(kMaxUrlLength);

  // Taken before StartingPlace, so that a URL name neither proposes a file name nor sets a folder.
  const std::string initialUrl = TakeInitialUrl(data_);
  wxString folder;
  wxString name;
  StartingPlace(data_, &folder, &name);
  // The chooser takes its filter when it is made, in the place kept for it.
  wxWindow* place = FindWindow(XRCID("IDC_FILE_CONTROLS"));
  files_ = new wxFileCtrl(place, wxID_ANY, folder, name,
                          data_.filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                               : WxText(ToolkitFilter(data_.filter)),
                          wxFC_OPEN, wxDefaultPosition, wxSize(640, 400));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(files_, 1, wxEXPAND);
  place->SetSizer(sizer);
  // Set after the chooser exists; an out-of-range index selects the first filter.
  files_->SetFilterIndex(FilterPosition(data_.filter, data_.filterIndex));
  if (!initialUrl.empty()) {
    useUrl_->SetValue(true);
    url_->SetValue(WxText(initialUrl));
  }

  // OnUse does not skip the event, so the dialog ends only through AcceptURL or AcceptFile.
  Bind(wxEVT_BUTTON, &TFileOpenPreviewDialog::OnUse, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TFileOpenPreviewDialog::OnPreview, this, XRCID("IDC_PREVIEW"));
  Bind(wxEVT_FILECTRL_FILEACTIVATED, &TFileOpenPreviewDialog::OnFileActivated, this);
  GetSizer()->SetSizeHints(this);
  CentreWindow(this, parent);
}

TFileOpenPreviewDialog::~TFileOpenPreviewDialog() = default;

int TFileOpenPreviewDialog::Execute() {
  // The toolkit's chooser forgets its folder and selection when the dialog
  // is hidden, and would show again in its own starting folder.
  if (!leftFile_.empty())
    files_->SetPath(leftFile_);
  else if (!leftFolder_.empty())
    files_->SetDirectory(leftFolder_);
  urlChosen_ = false;
  if (ShowModal() != wxID_OK)
    return wxID_CANCEL;
  // The data changes only on OK, and a URL choice keeps the earlier filter index.
  if (urlChosen_)
    SetChosenUrl(data_, chosen_);
  else
    SetChosenFile(data_, chosen_, chosenFilter_);
  return wxID_OK;
}

void TFileOpenPreviewDialog::EndModal(int code) {
  // Read while the chooser still shows the user's folder and file, before the base class hides the
  // dialog.
  leftFolder_ = files_->GetDirectory();
  leftFile_ = files_->GetPath();
  wxDialog::EndModal(code);
}

bool TFileOpenPreviewDialog::CheckURL(const std::string& text) {
  if (IsValidUrlText(text))
    return true;
  // The box is shown over this dialog, and the focus then goes back to the field so the user can
  // correct it.
  AskUser(kInvalidUrlText, kInvalidUrlCaption, PromptButtons::kOk, PromptIcon::kNone, this);
  url_->SetFocus();
  return false;
}

std::string TFileOpenPreviewDialog::PreviewText() {
  const bool useUrl = useUrl_->GetValue();
  const std::string text =
      PreviewTextFor(useUrl, Utf8FromWx(url_->GetValue()), Utf8FromWx(files_->GetPath()));
  // Only a URL is checked here; an empty text, whether from a '*' or from nothing chosen, returns
  // before any box is shown.
  if (text.empty() || (useUrl && !CheckURL(text)))
    return "";
  return text;
}

bool TFileOpenPreviewDialog::AcceptURL() {
  if (!useUrl_->GetValue())
    return false;
  std::string text = Utf8FromWx(url_->GetValue());
  // Cut the same way as a preview text before the check.
  if (text.size() > kMaxPreviewText)
    text.resize(kMaxPreviewText);
  if (CheckURL(text)) {
    urlChosen_ = true;
    chosen_ = text;
    EndModal(wxID_OK);
  }
  // Returns true even for an invalid URL, so that OnUse does not fall back to the file and the
  // dialog stays open on the URL field.
  return true;
}

void TFileOpenPreviewDialog::AcceptFile() {
  const std::string path = Utf8FromWx(files_->GetPath());
  // With nothing selected, the dialog stays open and no box is shown.
  if (path.empty())
    return;
  // Checked only when kOpenFileMustExist is set, which the default flags include.
  if ((data_.flags & kOpenFileMustExist) && !wxFileName::FileExists(WxText(path))) {
    AskUser(path + "\nFile not found.\nPlease verify the correct file name was given.",
            Utf8FromWx(GetTitle()), PromptButtons::kOk, PromptIcon::kWarning, this);
    return;
  }
  urlChosen_ = false;
  chosen_ = path;
  chosenFilter_ = files_->GetFilterIndex() + 1;
  EndModal(wxID_OK);
}

void TFileOpenPreviewDialog::OnUse(wxCommandEvent&) {
  if (!AcceptURL())
    AcceptFile();
}

void TFileOpenPreviewDialog::OnFileActivated(wxFileCtrlEvent&) {
  // An activation ends the dialog only while it runs modally, since EndModal belongs to a modal
  // run.
  if (IsModal())
    AcceptFile();
}

void TFileOpenPreviewDialog::OnPreview(wxCommandEvent&) {
  Preview();
}

// --- TImageOpenPreviewDialog ---

TImageOpenPreviewDialog::TImageOpenPreviewDialog(wxWindow* parent, TOpenFileData& data,
                                                 const wxString& title)
    : TFileOpenPreviewDialog(parent, data, title) {}

void TImageOpenPreviewDialog::Preview() {
  // Only one preview window exists at a time; window_ is set for as long as that window lives.
  if (window_ != nullptr)
    return;
  const std::string text = PreviewText();
  if (text.empty())
    return;
  auto* window = new TImageWindow(this, WxText(text), wxDefaultCoord, wxDefaultCoord);
  window->SetEditMode(false);
  window_ = window;
  const bool shown =
      window->LoadImage(text.c_str()) && window->DecodeImage(true) && window->Loader().ImageShown();
  // Any failing step, checked in order, destroys the window and leaves window_ null.
  if (!shown) {
    window_ = nullptr;
    window->Destroy();
    return;
  }
  // The preview runs modally over this dialog until the user closes it.
  wxGUIEventLoop loop;
  bool gone = false;
  // Only the window's own destruction ends the loop; gone keeps the loop from exiting twice or
  // from starting after the window is already gone.
  window->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == window && !gone) {
      gone = true;
      if (loop.IsRunning())
        loop.Exit();
    }
    event.Skip();
  });
  {
    // Disables every other top-level window, this dialog included, until the block ends and they
    // are enabled again.
    wxWindowDisabler disabler(window);
    MakeToolkitModal(window, this);
    window->Raise();
    if (!gone)
      loop.Run();
  }
  window_ = nullptr;
}

// --- TSoundOpenPreviewDialog ---

TSoundOpenPreviewDialog::TSoundOpenPreviewDialog(wxWindow* parent, TOpenFileData& data,
                                                 const wxString& title)
    : TFileOpenPreviewDialog(parent, data, title) {}

TSoundOpenPreviewDialog::~TSoundOpenPreviewDialog() {
  // The player is reset here, in the derived destructor, while the dialog's members still exist.
  player_.reset();
}

void TSoundOpenPreviewDialog::Preview() {
  if (player_) {
    StopPreview();
    return;
  }
  const std::string text = PreviewText();
  if (text.empty())
    return;
  // The label changes before playing, so a failed play below restores it through StopPreview.
  PreviewButton()->SetLabel("Sto&p");
  player_ = std::make_unique<TMCISound>(text.c_str());
  // Each play gets a new serial; an end reported for an earlier play finds serial_ moved on, and
  // one after a stop finds no player, so neither stops the current sound.
  const uint64_t serial = ++serial_;
  const bool playing = player_->Play([this, serial](const TMediaEnd&) {
    // Handled from the dialog's queue, where the player may go.
    CallAfter([this, serial] {
      if (serial == serial_ && player_)
        StopPreview();
    });
  });
  if (!playing)
    StopPreview();
}

void TSoundOpenPreviewDialog::StopPreview() {
  PreviewButton()->SetLabel("&Preview");
  player_.reset();
}

void TSoundOpenPreviewDialog::EndModal(int code) {
  // Stopped before the base class records the chooser and ends, so no sound outlives the showing.
  if (player_)
    StopPreview();
  TFileOpenPreviewDialog::EndModal(code);
}

}  // namespace nivra
