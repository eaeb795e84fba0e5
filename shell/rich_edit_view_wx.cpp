#include "shell/rich_edit_view_wx.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/richtext/richtextctrl.h>

#include <unistd.h>

#include <cstdio>

#include "platform/prompt.h"
#include "platform/replace_file.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "shell/app_texts.h"
#include "shell/command_ids.h"
#include "shell/doc_rules.h"
#include "shell/doc_template_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/nivra_document_wx.h"
#include "shell/template_table.h"

namespace nivra {

namespace {

wxString Wx(const std::string& s) {
  return wxString::FromUTF8(s.c_str());
}

void AppendModel(TRichEdit20* c, const TRtfDocument& doc) {
  c->SetInsertionPointEnd();
  c->SelectNone();
  c->InsertModel(doc);
}

int HalfPointsOf(const wxFont& f) {
  int pts = f.IsOk() ? f.GetPointSize() : 10;
  return pts * 2;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(TRichEditView, wxView);

TRichEditView::TRichEditView() = default;

TRichEditView::~TRichEditView() {
  UpdateViewTitles(GetDocument(), this);
}

bool TRichEditView::OnCreate(wxDocument* doc, long) {
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (parent == nullptr)
    return false;
  auto* child = new TNivraMDIChild(doc, this, parent);
  control_ = new TRichEdit20(child, wxID_ANY);
  control_->SetFont(SharedWindowFont());
  control_->DiscardEdits();
  SetFrame(child);
  child->Bind(wxEVT_MENU, &TRichEditView::OnCommand, this, cmd::kSaveText, cmd::kSaveTextAs);
  child->Bind(wxEVT_UPDATE_UI, &TRichEditView::OnUpdateCommand, this, cmd::kSaveText,
              cmd::kSaveTextAs);
  child->Show();
  Activate(true);
  UpdateViewTitles(doc);
  return true;
}

bool TRichEditView::OnClose(bool deleteWindow) {
  if (!CanClear())
    return false;
  wxDocument* doc = GetDocument();
  if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
    return false;
  (void)deleteWindow;  // the frame goes with the view (wxView's destructor)
  return true;
}

std::string TRichEditView::RtfHeader() const {
  wxFont f = control_ != nullptr ? control_->GetFont() : wxFont();
  std::string face = f.IsOk() ? std::string(f.GetFaceName().utf8_str()) : std::string("Arial");
  if (face.empty())
    face = "Arial";
  return RichTextHeader(face, HalfPointsOf(f));
}

void TRichEditView::AppendText(const std::string& text, bool isRtf, bool restoreSelection) {
  if (control_ == nullptr)
    return;
  control_->Freeze();
  long from = 0, to = 0;
  control_->GetSelection(&from, &to);
  control_->SetInsertionPointEnd();
  TRtfCharFormat base;
  base.size = HalfPointsOf(control_->GetFont());
  if (isRtf && IsCompleteRtf(text)) {
    AppendModel(control_, ReadRtf(text, base));
  } else if (isRtf) {
    // A fragment continues in the log's font, as if streamed into the
    // header of RtfHeader(); each \par in it starts a paragraph.
    AppendModel(control_, ReadRtf(text, base));
  } else {
    TRtfDocument plain;
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t nl = text.find('\n', pos);
      std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
      nivra::AppendText(plain.paragraphs.back(), line, base);
      if (nl == std::string::npos)
        break;
      plain.paragraphs.emplace_back();
      pos = nl + 1;
    }
    AppendModel(control_, plain);
  }
  if (restoreSelection) {
    control_->SetSelection(from, to);
    control_->ShowPosition(from);
  } else {
    control_->SetInsertionPointEnd();
  }
  control_->Thaw();
  control_->Refresh();
  control_->Update();
}

void TRichEditView::AppendFileText(const std::string& text) {
  std::string escaped;
  // Line by line, so that each line of the file stays a paragraph.
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line(text.data() + pos, (nl == std::string::npos ? text.size() : nl) - pos);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    AppendRtfEscaped(escaped, line);
    if (nl == std::string::npos)
      break;
    escaped += "\\par ";
    pos = nl + 1;
  }
  AppendText(escaped, true, false);
}

TRtfDocument TRichEditView::Model() const {
  return control_->GetModel();
}

std::string TRichEditView::TextAsRtf() const {
  return WriteRtfDocument(control_->GetModel(), control_->GetBaseFormat());
}

bool TRichEditView::WriteText(const std::string& path, bool asRtf) {
  if (control_ == nullptr || path.empty())
    return false;
  std::string bytes = asRtf ? TextAsRtf() : std::string(control_->GetValue().utf8_str());
  std::string error;
  if (!WriteFileAtomically(path, bytes, &error)) {
    AskUser("Unable to write file " + path + " to disk.", kAppName, PromptButtons::kOk,
            PromptIcon::kWarning);
    return false;
  }
  fileName_ = path;
  control_->DiscardEdits();
  UpdateTitle();
  return true;
}

bool TRichEditView::SaveText() {
  if (fileName_.empty())
    return SaveTextAs();
  bool rtf = !PlainTextOnly() && MatchFilter(fileName_, "*.rtf");
  return WriteText(fileName_, rtf);
}

bool TRichEditView::SaveTextAs() {
  wxFileDialog dlg(GetFrame(), "Save text as", wxString(), Wx(FileNamePart(fileName_)),
                   kSaveFilters, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  dlg.CentreOnParent();
  if (dlg.ShowModal() != wxID_OK)
    return false;
  return WriteText(std::string(dlg.GetPath().utf8_str()),
                   !PlainTextOnly() && dlg.GetFilterIndex() == 0);
}

bool TRichEditView::CanClear() {
  if (control_ == nullptr || !control_->IsModified())
    return true;
  std::string name = RichTextSaveName(description_, fileName_);
  PromptAnswer a = AskUser(TextChangedQuestion(name), kAppName, PromptButtons::kYesNoCancel,
                           PromptIcon::kQuestion, GetFrame());
  if (a == PromptAnswer::kYes)
    return SaveText();
  if (a != PromptAnswer::kNo)
    return false;
  control_->DiscardEdits();  // dropped: not asked again while closing
  return true;
}

std::optional<std::string> TRichEditView::FileLabel() const {
  return RichTextFileLabel(fileName_);
}

void TRichEditView::OnDocumentReverted() {
  if (control_ == nullptr)
    return;
  control_->Clear();
  control_->DiscardEdits();
}

void TRichEditView::UpdateTitle() {
  UpdateViewTitles(GetDocument());
}

void TRichEditView::OnCommand(wxCommandEvent& e) {
  if (e.GetId() == cmd::kSaveText) {
    SaveText();
  } else {
    SaveTextAs();
  }
}

void TRichEditView::OnUpdateCommand(wxUpdateUIEvent& e) {
  e.Enable(control_ != nullptr);
}

// --- directives-file view -------------------------------------------------

TDirFileEditView::~TDirFileEditView() {
  // The working copy belongs to this view.
  if (!fileName_.empty())
    std::remove(fileName_.c_str());
}

bool TDirFileEditView::OnCreate(wxDocument* doc, long flags) {
  if (!TRichEditView::OnCreate(doc, flags))
    return false;
  // Directives are plain text: no formatting survives a save anyway.
  control_->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  return true;
}

void TDirFileEditView::SetSourceName(const std::string& name) {
  sourceName_ = name;
  UpdateTitle();
}

bool TDirFileEditView::Write(const std::string& fileName) {
  std::string target = fileName;
  if (target.empty()) {
    if (sourceName_.empty())
      return SaveAs() && !sourceName_.empty();
    target = sourceName_;
  }
  std::string bytes(control_->GetValue().utf8_str());
  // The control keeps no empty last line: a text file ends with a line end.
  if (!bytes.empty() && bytes.back() != '\n')
    bytes += '\n';
  return WriteFileAtomically(target, bytes);
}

bool TDirFileEditView::Save() {
  if (!sourceName_.empty() && sourceName_.find('/') != std::string::npos) {
    std::string dir = sourceName_.substr(0, sourceName_.rfind('/'));
    if (dir.empty())
      dir = "/";
    if (access(dir.c_str(), W_OK) == 0)
      return StoreActionSet(sourceName_);
  }
  if (!sourceName_.empty())
    sourceName_ = FileNamePart(sourceName_);
  return SaveAs();
}

bool TDirFileEditView::SaveAs() {
  auto* doc = dynamic_cast<TNivraWxDocument*>(GetDocument());
  std::string dir;
  if (doc != nullptr && doc->HasPath()) {
    std::string p = doc->Path();
    dir = p.substr(0, p.rfind('/'));
  }
  wxFileDialog dlg(GetFrame(), "Save action set", Wx(dir), Wx(sourceName_), "All files (*.*)|*",
                   wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  dlg.CentreOnParent();
  if (dlg.ShowModal() != wxID_OK)
    return false;
  return StoreActionSet(std::string(dlg.GetPath().utf8_str()));
}

bool TDirFileEditView::StoreActionSet(const std::string& targetPath) {
  if (fileName_.empty())
    return false;
  if (!Write(fileName_)) {
    AskUser("Unable to write file " + fileName_ + " to disk.", kAppName, PromptButtons::kOk,
            PromptIcon::kWarning);
    return false;
  }
  if (!store_)
    return false;
  StoreResult r = store_(fileName_, targetPath);
  if (r.ok) {
    control_->DiscardEdits();
    SetSourceName(targetPath);
    return true;
  }
  if (!r.error.empty()) {
    AskUser(r.error, "Error in directives", PromptButtons::kOk, PromptIcon::kError, GetFrame());
    if (r.errorPosition != -1)
      control_->SetInsertionPoint(r.errorPosition);
  }
  return false;
}

bool TDirFileEditView::CanClear() {
  if (control_ == nullptr || !control_->IsModified())
    return true;
  std::string name = sourceName_.empty() ? std::string("Untitled") : sourceName_;
  PromptAnswer a = AskUser(TextChangedQuestion(name), kAppName, PromptButtons::kYesNoCancel,
                           PromptIcon::kQuestion, GetFrame());
  if (a == PromptAnswer::kYes) {
    Save();
    return !control_->IsModified();
  }
  if (a != PromptAnswer::kNo)
    return false;
  control_->DiscardEdits();
  return true;
}

std::optional<std::string> TDirFileEditView::FileLabel() const {
  return DirFileLabel(sourceName_);
}

void RegisterTextViewKinds() {
  RegisterViewKind(kViewRichEdit, [] { return new TRichEditView(); });
  RegisterViewKind(kViewDirFileEdit, [] { return new TDirFileEditView(); });
}

}  // namespace nivra
