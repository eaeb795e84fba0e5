/*
 * Two text views over the rich text control. TRichEditView takes text appended by the program and
 * saves it as RTF or plain text through an atomic file write, asking about unsaved changes before
 * it closes. TDirFileEditView edits a directives file through a working copy. It writes the text
 * there, hands the working copy and the target to the store_ callback, and watches its data set,
 * so that a deleted action set either closes the view or becomes unsaved. RegisterTextViewKinds
 * makes both views known by their kind.
 */
#include "shell/rich_edit_view_wx.h"

#include <wx/app.h>
#include <wx/richtext/richtextctrl.h>

#include <unistd.h>

#include <cstdio>

#include "document/doc_properties.h"
#include "document/nivra_document.h"
#include "platform/prompt.h"
#include "platform/replace_file.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "shell/app_settings.h"
#include "shell/app_texts.h"
#include "shell/command_ids.h"
#include "shell/doc_rules.h"
#include "shell/doc_template_wx.h"
#include "shell/file_dialogs_wx.h"
#include "shell/mdi_frame_wx.h"
#include "shell/nivra_document_wx.h"
#include "shell/template_table.h"
#include "store/dir_file_desc.h"

namespace nivra {

namespace {

// The insertion point goes to the end and the selection is cleared before InsertModel, so the
// model is put after the existing text.
void AppendModel(TRichEdit20* c, const TRtfDocument& doc) {
  c->SetInsertionPointEnd();
  c->SelectNone();
  c->InsertModel(doc);
}

// The folder a text view's save dialog starts in: that of the text's own
// file, else the data set's, else the last one used.
std::string SaveFolderFor(wxDocument* doc, const std::string& fileName) {
  // A name with a slash is a path of its own. A bare name falls back to the data set's path, or to
  // an empty string when the document is not a data-set document.
  if (fileName.find('/') != std::string::npos)
    return TNivraSettings::DialogFolder(fileName);
  auto* d = dynamic_cast<TNivraWxDocument*>(doc);
  return TNivraSettings::DialogFolder(d != nullptr ? d->Path() : std::string());
}

int HalfPointsOf(const wxFont& f) {
  // An invalid font counts as 10 points; RTF sizes are in half points, so 10 pt gives 20.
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
  // A view opens only as a child of an MDI parent frame that is the application's top window;
  // otherwise creation fails.
  auto* parent = dynamic_cast<wxMDIParentFrame*>(wxTheApp->GetTopWindow());
  if (parent == nullptr)
    return false;
  auto* child = new TNivraMDIChild(doc, this, parent);
  control_ = new TRichEdit20(child, wxID_ANY);
  control_->SetFont(SharedWindowFont());
  // The control starts unmodified, so closing a new empty view asks nothing.
  control_->DiscardEdits();
  SetFrame(child);
  // Only the two save commands, bound on the child frame, reach this view's handlers.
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
  // The document is closed only with its last view, and a refused close keeps the view open.
  if (doc != nullptr && doc->GetViews().GetCount() == 1 && !doc->Close())
    return false;
  (void)deleteWindow;  // the frame goes with the view (wxView's destructor)
  return true;
}

std::string TRichEditView::RtfHeader() const {
  wxFont f = control_ != nullptr ? control_->GetFont() : wxFont();
  std::string face = f.IsOk() ? std::string(f.GetFaceName().utf8_str()) : std::string("Arial");
  // Without a control or a usable face name, the header names Arial.
  if (face.empty())
    face = "Arial";
  return RichTextHeader(face, HalfPointsOf(f));
}

void TRichEditView::AppendText(const std::string& text, bool isRtf, bool restoreSelection) {
  if (control_ == nullptr)
    return;
  control_->Freeze();
  long from = 0, to = 0;
  // The selection is taken before the insertion point moves, so that restoreSelection can put it
  // back.
  control_->GetSelection(&from, &to);
  control_->SetInsertionPointEnd();
  TRtfCharFormat base;
  // The base format gives the read or built text the control's size in half points.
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
    // Testing pos <= size lets text that ends in a newline end in an empty paragraph: "a\nb" gives
    // two paragraphs, and "a\n" gives "a" and an empty one.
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
  // The earlier selection comes back and is scrolled into view; otherwise the caret goes to the
  // end, after the new text.
  if (restoreSelection) {
    control_->SetSelection(from, to);
    control_->ShowPosition(from);
  } else {
    control_->SetInsertionPointEnd();
  }
  // Thawed before Refresh and Update, so that the appended text is drawn at once.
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
    // A carriage return before the newline is dropped, so CRLF files leave no stray characters.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    // Each line is escaped so that it is read back as text, not as RTF control words.
    AppendRtfEscaped(escaped, line);
    if (nl == std::string::npos)
      break;
    escaped += "\\par ";
    pos = nl + 1;
  }
  // Appended as RTF without restoring the selection, so the caret ends after the file's text.
  AppendText(escaped, true, false);
}

TRtfDocument TRichEditView::Model() const {
  // Needs the control, which exists only after OnCreate.
  return control_->GetModel();
}

std::string TRichEditView::TextAsRtf() const {
  return WriteRtfDocument(control_->GetModel(), control_->GetBaseFormat());
}

bool TRichEditView::WriteText(const std::string& path, bool asRtf) {
  if (control_ == nullptr || path.empty())
    return false;
  // RTF is written from the model and the base format; plain text is the control's value as UTF-8.
  std::string bytes = asRtf ? TextAsRtf() : std::string(control_->GetValue().utf8_str());
  std::string error;
  // On failure the file name and the modified state stay as they were.
  if (!WriteFileAtomically(path, bytes, &error)) {
    AskUser("Unable to write file " + path + " to disk.", kAppName, PromptButtons::kOk,
            PromptIcon::kWarning);
    return false;
  }
  // Success makes path the view's file and clears the modified flag, so CanClear no longer asks.
  fileName_ = path;
  control_->DiscardEdits();
  UpdateTitle();
  return true;
}

bool TRichEditView::SaveText() {
  if (fileName_.empty())
    return SaveTextAs();
  // Only a name matching *.rtf is saved as RTF, and never while PlainTextOnly holds.
  bool rtf = !PlainTextOnly() && MatchFilter(fileName_, "*.rtf");
  return WriteText(fileName_, rtf);
}

bool TRichEditView::SaveTextAs() {
  std::optional<TFileChoice> c = RunFileDialog(
      dynamic_cast<wxWindow*>(GetFrame()), {"Save text as", SaveFolderFor(GetDocument(), fileName_),
                                            FileNamePart(fileName_), kSaveFilters});
  if (!c)
    return false;
  // Filter 0 of kSaveFilters means RTF; a cancelled dialog writes nothing and returns false.
  return WriteText(c->path, !PlainTextOnly() && c->filterIndex == 0);
}

bool TRichEditView::CanClear() {
  if (control_ == nullptr || !control_->IsModified())
    return true;
  std::string name = RichTextSaveName(description_, fileName_);
  PromptAnswer a = AskUser(TextChangedQuestion(name), kAppName, PromptButtons::kYesNoCancel,
                           PromptIcon::kQuestion, GetFrame());
  // A failed or cancelled save keeps the view open.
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
  // After a revert the text is emptied and marked unchanged.
  control_->Clear();
  control_->DiscardEdits();
}

void TRichEditView::UpdateTitle() {
  UpdateViewTitles(GetDocument());
}

void TRichEditView::OnCommand(wxCommandEvent& e) {
  if (e.GetId() == cmd::kSaveText) {
    CmSaveText();
  } else {
    CmSaveTextAs();
  }
}

void TRichEditView::OnUpdateCommand(wxUpdateUIEvent& e) {
  e.Enable(SaveTextEnabled(e.GetId()));
}

bool TRichEditView::SaveTextEnabled(int) const {
  // The save commands are enabled whenever the control exists.
  return control_ != nullptr;
}

// --- directives-file view -------------------------------------------------

TDirFileEditView::~TDirFileEditView() {
  // Unbinding first stops data-set notifications to a view that is being destroyed.
  BindDataSet(nullptr, 0);
  // The working copy belongs to this view; a file the user saved to never
  // is the working copy.
  if (workingFile_.empty())
    return;
  // The working copy is removed the way SetWorkingFile said it was made: by the private-folder
  // helper, or by std::remove.
  if (workingInPrivateFolder_)
    RemovePrivateTempFile(workingFile_);
  else
    std::remove(workingFile_.c_str());
}

bool TDirFileEditView::OnCreate(wxDocument* doc, long flags) {
  if (!TRichEditView::OnCreate(doc, flags))
    return false;
  // Directives are plain text: no formatting survives a save anyway.
  control_->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  return true;
}

bool TDirFileEditView::OnClose(bool deleteWindow) {
  if (!TRichEditView::OnClose(deleteWindow))
    return false;
  // The data set may go right after its views: stop watching it now.
  BindDataSet(nullptr, 0);
  return true;
}

void TDirFileEditView::SetSourceName(const std::string& name) {
  sourceName_ = name;
  UpdateTitle();
}

void TDirFileEditView::SetWorkingFile(const std::string& path, bool inPrivateFolder) {
  workingFile_ = path;
  workingInPrivateFolder_ = inPrivateFolder;
}

void TDirFileEditView::BindDataSet(TNivraDocument* dataSet, int32_t recordId) {
  // Leaving the old data set before joining the new one means rebinding to the same data set lists
  // the view once. A null data set unbinds and zeroes the record id.
  if (dataSet_ != nullptr)
    dataSet_->RemoveView(this);
  dataSet_ = dataSet;
  recordId_ = dataSet != nullptr ? recordId : 0;
  if (dataSet_ != nullptr)
    dataSet_->AddView(this);
}

void TDirFileEditView::VnNotify(int32_t code, const TViewNotifyArg&) {
  // Only directives-file deletions matter, and only while bound to a record.
  if (code != vnDirFileDeleted || dataSet_ == nullptr || recordId_ == 0)
    return;
  // A missing kPropDirFileId reads as 0, which never matches because recordId_ is nonzero here.
  if (dataSet_->GetProperty(kPropDirFileId).value_or(0) == recordId_)
    ActionSetDeleted();
}

void TDirFileEditView::ActionSetDeleted() {
  // The id may soon name another record: never store through it again.
  recordId_ = 0;
  if (control_ != nullptr && control_->IsModified()) {
    // Changed text is not thrown away: it stays as a new, unsaved action set.
    SetSourceName(std::string());
    return;
  }
  // The view goes once the deleting command has returned.
  if (auto* frame = dynamic_cast<wxWindow*>(GetFrame())) {
    frame->CallAfter([frame] { frame->Close(true); });
  }
}

void TDirFileEditView::OnDocumentReverted() {
  TRichEditView::OnDocumentReverted();
  // An action set made after the last save is gone with the revert.
  if (dataSet_ != nullptr && recordId_ != 0 && dataSet_->DirFile(recordId_, false) == nullptr)
    recordId_ = 0;
}

bool TDirFileEditView::Write(const std::string& fileName) {
  std::string target = fileName;
  if (target.empty()) {
    // Without any name, Save As is run, and it counts as success only if it gave the view a name.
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
  // A source path is stored in place only when its folder is writable; "/x" gives the folder "/".
  if (!sourceName_.empty() && sourceName_.find('/') != std::string::npos) {
    std::string dir = sourceName_.substr(0, sourceName_.rfind('/'));
    if (dir.empty())
      dir = "/";
    if (access(dir.c_str(), W_OK) == 0)
      return StoreActionSet(sourceName_);
  }
  // Otherwise only the file part is kept, so Save As offers the name without the unwritable
  // folder.
  if (!sourceName_.empty())
    sourceName_ = FileNamePart(sourceName_);
  return SaveAs();
}

bool TDirFileEditView::SaveAs() {
  std::string dir;
  // The data set's data directory is the first choice of folder.
  if (dataSet_ != nullptr)
    dataSet_->GetDataDirectory(dir, true);
  if (dir.empty())
    dir = SaveFolderFor(GetDocument(), sourceName_);
  // Plain text under the action set's own name; never the working copy's.
  std::optional<TFileChoice> c =
      RunFileDialog(dynamic_cast<wxWindow*>(GetFrame()),
                    {"Save action set", dir, FileNamePart(sourceName_), "All files (*.*)|*"});
  if (!c)
    return false;
  return StoreActionSet(c->path);
}

bool TDirFileEditView::StoreActionSet(const std::string& targetPath) {
  // Without a working copy nothing can be stored.
  if (workingFile_.empty())
    return false;
  if (dataSet_ != nullptr) {
    // Two action sets never share a title: replacing another one is asked.
    const std::string title = FileNamePart(targetPath);
    TVODirFileDesc* other = dataSet_->FindDirectivesFile(title);
    // The same record under its own title is no duplicate. Answering No reopens Save As to pick
    // another name.
    if (other != nullptr && other->UniqueId() != recordId_) {
      if (AskUser(DuplicateActionSetQuestion(title), kDuplicateActionSetCaption,
                  PromptButtons::kYesNo, PromptIcon::kQuestion) != PromptAnswer::kYes)
        return SaveAs();
    }
  }
  // The text goes to the working copy first; the store callback then works from that file.
  if (!Write(workingFile_)) {
    AskUser("Unable to write file " + workingFile_ + " to disk.", kAppName, PromptButtons::kOk,
            PromptIcon::kWarning);
    return false;
  }
  if (!store_)
    return false;
  StoreResult r = store_(workingFile_, targetPath);
  if (r.ok) {
    // A nonzero record id from the store becomes the view's record, as when a new action set was
    // added.
    if (r.recordId != 0)
      recordId_ = r.recordId;
    control_->DiscardEdits();
    SetSourceName(targetPath);
    return true;
  }
  if (!r.error.empty()) {
    AskUser(r.error, "Error in directives", PromptButtons::kOk, PromptIcon::kError, GetFrame());
    // An error position of -1 means none; otherwise the caret moves to where the store reported
    // the error.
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
    // Save's result is not used: the view closes only if the text is now unchanged, so a failed or
    // cancelled save keeps it open.
    Save();
    return !control_->IsModified();
  }
  if (a != PromptAnswer::kNo)
    return false;
  control_->DiscardEdits();
  return true;
}

bool TDirFileEditView::SaveTextEnabled(int commandId) const {
  if (control_ == nullptr)
    return false;
  // Save while the text is changed; Save As always.
  return commandId != cmd::kSaveText || control_->IsModified();
}

std::optional<std::string> TDirFileEditView::FileLabel() const {
  // A file of the data set's own folder is named as the data set records it.
  return DirFileLabel(dataSet_ != nullptr ? dataSet_->StoredDirectivesPath(sourceName_)
                                          : sourceName_);
}

void RegisterTextViewKinds() {
  // Each kind maps to a factory that makes a fresh view.
  RegisterViewKind(kViewRichEdit, [] { return new TRichEditView(); });
  RegisterViewKind(kViewDirFileEdit, [] { return new TDirFileEditView(); });
}

}  // namespace nivra
