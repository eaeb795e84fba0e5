#include "store/vop_doc.h"

#include <memory>

#include "platform/prompt.h"
#include "store/store_messages.h"
#include "util/exception.h"

namespace nivra {

namespace {

constexpr const char* kUntitled = "Untitled";

// Wait cursor and status text for the length of one operation.
class TBusyScope {
 public:
  TBusyScope(TVopDocUi& ui, const char* status) : ui_(ui) {
    ui_.BeginWait();
    ui_.SetStatusText(status);
  }
  ~TBusyScope() {
    ui_.SetStatusText("");
    ui_.EndWait();
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  TVopDocUi& ui_;
};

}  // namespace

void TQuietVopDocUi::ReportError(const ExceptionBase& ex) {
  StoreMessages().ReportFailure(ex);
}

TVopDoc::TVopDoc(TVopDocUi* ui, FileSystem& fs)
    : ui_(ui != nullptr ? ui : &quietUi_), fs_(&fs), store_(false, fs) {}

TVopDoc::~TVopDoc() = default;

bool TVopDoc::Open(int mode, const std::string& path) {
  TBusyScope busy(Ui(), "Initialising VOP database...");
  openMode_ = mode;
  if (!path.empty()) {
    docPath_ = path;
    if (fs_->IsReadOnly(path))
      mode = kDocOpenRead;
  }
  bool opened = false;
  try {
    store_.Open(path, (mode & kDocOpenReadWrite) == kDocOpenRead);
    opened = true;
    dirty_ = false;
    reverted_ = false;
    docOpenMode_ = mode;
  } catch (const ExceptionBase& e) {
    // Damaged records fail below the file layer (TVOEx, the directives
    // layer's code 21): they are reported the same way, never escape.
    Ui().ReportError(e);
  }
  if (opened && IsReadOnly()) {
    AskUser(
        "This data file is read-only; any changes which you make must be saved to a different "
        "file.",
        "READ ONLY", PromptButtons::kOk, PromptIcon::kInformation);
  }
  if (!opened && IsOpen())
    Close();
  return opened;
}

bool TVopDoc::Commit(bool force) {
  const bool wasDirty = IsDirty();
  if (!wasDirty && !force)
    return true;
  if (!CommitViews(false))
    return false;
  TBusyScope busy(Ui(), "Saving VOP database...");
  // After a revert the store holds nothing of the data set: writing it
  // anywhere would replace a file by an empty data set.
  // Whatever went wrong, changes not written stay marked as changes.
  auto fail = [&] {
    dirty_ = dirty_ || wasDirty;
    return false;
  };
  if (reverted_)
    return fail();
  try {
    TSlotFile* main = store_.main_file();
    const bool inPlace = main != nullptr ? (!docPath_.empty() && IsSameFile(docPath_, main->path()))
                                         : docPath_ == kUntitled;
    bool saved;
    if (inPlace) {
      saved = store_.Commit(nullptr);
    } else if (docPath_.empty()) {
      // A data set that has never been saved lives in a temporary file
      // (removed when it is closed) until it is saved under a name.
      saved =
          store_.Commit(std::make_unique<TSlotFile>(nullptr, TBinFile::kTemporary, *fs_).release());
    } else {
      saved = store_.CommitTo(docPath_);
    }
    if (!saved)
      return fail();
  } catch (const ExceptionBase& e) {
    Ui().ReportError(e);
    return fail();
  }
  dirty_ = false;
  return true;
}

bool TVopDoc::Revert(bool clear) {
  if (!RevertViews(clear))
    return false;
  TBusyScope busy(Ui(), "Reverting to old VOP database...");
  store_.Revert();
  dirty_ = false;
  reverted_ = true;
  return true;
}

bool TVopDoc::Close() {
  if (!CloseViews())
    return false;
  store_.Close();
  reverted_ = false;
  return true;
}

bool TVopDoc::IsDirty() {
  return dirty_ || store_.IsDirty();
}

bool TVopDoc::IsOpen() const {
  return store_.scratch_file() != nullptr;
}

void TVopDoc::SetTitle(const std::string& title) {
  title_ = title;
  Ui().ShowTitle(title);
}

}  // namespace nivra
