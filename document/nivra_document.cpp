// The data-set document: set-up of a new data set, opening, closing, the
// data directory, notifications and record lookups. The editing operations
// live in nivra_document_*.cpp by topic.
#include "document/nivra_document.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "document/item_desc.h"
#include "document/master_lists.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/desc_ref.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/master_desc.h"
#include "vocabulary/dir_inout_ex.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

namespace {

// Longest file name a directives-file record keeps.
constexpr size_t kMaxFileName = 259;
// FILETIME of 1 January 1970: 100 ns units since 1601.
constexpr uint64_t kUnixEpochFileTime = 116444736000000000ull;

// Converts the current time to FILETIME units. Nanoseconds since 1970 are divided by 100 and the
// 1601-to-1970 offset is added. For example, one second after 1970 gives kUnixEpochFileTime +
// 10,000,000.
uint64_t NowAsFileTime() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto units = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return kUnixEpochFileTime + static_cast<uint64_t>(units);
}

// A name the import may open: no wildcards, no control characters, not
// too long.
bool IsValidFileName(const std::string& name) {
  // Length is checked before any character. An empty name, or one of 260 or more characters, is
  // refused at once.
  if (name.empty() || name.size() > kMaxFileName)
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // The cast keeps bytes above 0x7F from turning negative and failing the control-character
    // test, so such bytes are accepted.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '*' || c == '?' || c == '[' || c == ']';
  });
}

// The program of a default file "_?_name" from its second character.
bool ProgramOfDefaultFile(char c, uint32_t& program) {
  // OR-ing 0x20 folds ASCII capitals to lower case, so "_C_x" and "_c_x" both pick kProgramBrisan.
  // Any other letter leaves `program` untouched and answers false.
  switch (c | 0x20) {
    case 'c':
      program = kProgramBrisan;
      return true;
    case 'i':
      program = kProgramTorvex;
      return true;
    case 'd':
      program = kProgramMerl;
      return true;
    case 'k':
      program = kProgramZuk;
      return true;
    default:
      return false;
  }
}

}  // namespace

TNivraDocument::TNivraDocument(TVopDocUi* ui, FileSystem& fs) : TVopDoc(ui, fs) {
  // Runs in the constructor, ahead of any InitDoc or Open.
  RegisterDataSetRecordClasses();
}

TNivraDocument::~TNivraDocument() = default;

bool TNivraDocument::InitDoc() {
  // A closed store, or a document that already has a path, is opened. A non-zero requested mode
  // wins; otherwise the open is read-write. Only an open store without a path is set up in place.
  if (!IsOpen() || !GetDocPath().empty())
    return Open(RequestedOpenMode() != 0 ? RequestedOpenMode() : kDocOpenReadWrite, GetDocPath());
  return SetUpDataset();
}

bool TNivraDocument::Open(int mode, const std::string& path) {
  if (!TVopDoc::Open(mode, path))
    return false;
  // After opening, the document path is taken from the store's main file, not from the `path`
  // argument.
  if (TSlotFile* file = Store().main_file())
    SetDocPath(file->path());
  return SetUpDataset();
}

TVONivraMasterDesc* TNivraDocument::Master() {
  return Store().master;
}

TVONivraMasterDesc& TNivraDocument::RequireMaster() {
  // For callers that cannot go on without a master record; Master() answers null instead.
  if (Store().master == nullptr)
    throw TInternalErrorEx("The data set has no master record");
  return *Store().master;
}

bool TNivraDocument::SetUpDataset() {
  // Open calls this after every successful open, so an existing master record must be left alone.
  if (Store().master != nullptr)
    return true;
  TVONivraMasterHeader h;
  h.Init();
  // The name buffer is zero-filled and the label is copied without its terminating NUL (end - 1).
  // The fill supplies the padding.
  std::fill(std::begin(h.note.common.name), std::end(h.note.common.name), '\0');
  constexpr char kLabel[] = "(Unlabelled)";
  std::copy(std::begin(kLabel), std::end(kLabel) - 1, h.note.common.name);
  std::string raw(TVONivraMasterHeader::kSize, '\0');
  h.EncodeTo(raw.data());
  // Success is judged by whether Store().master is set afterwards, not by a return value.
  Store().CreateObject(raw.data(), TVONivraMasterHeader::kSize, nullptr, 0, 0, 128);
  if (Store().master == nullptr)
    return false;
  // Imports and standard action sets come first, so the single commit below writes all of them
  // together.
  ImportDefaultFiles();
  EnsureStandardDirectivesFiles();
  Commit(false);
  return true;
}

void TNivraDocument::ImportDefaultFiles() {
  if (programFolder_.empty() || importer_ == nullptr)
    return;
  // Names "_?_*" of regular files, in name order. Names are resolved
  // against the program folder, never through the working folder.
  std::vector<std::string> names;
  std::error_code ec;
  // Any directory error ends the scan through `ec`, so an unreadable folder imports nothing rather
  // than throwing.
  for (std::filesystem::directory_iterator it(programFolder_, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Only names shaped "_X_..." pass, such as "_c_keys.txt"; the character at index 1 picks the
    // program later.
    if (name.size() < 3 || name[0] != '_' || name[2] != '_')
      continue;
    std::error_code sec;
    // A failed type query skips the entry just like a non-regular file.
    if (!it->is_regular_file(sec) || sec)
      continue;
    names.push_back(name);
  }
  if (names.empty())
    return;
  // Sorting makes the import order, and so the list order, independent of directory enumeration.
  std::sort(names.begin(), names.end());

  // Pairs BeginWait/Begin with End/EndWait even if an exception other than TDirInOutEx leaves the
  // loop. Teardown runs in the reverse order of setup.
  struct ImportScope {
    TNivraDocument& doc;
    TDefaultFilesImporter& importer;
    ImportScope(TNivraDocument& d, TDefaultFilesImporter& i) : doc(d), importer(i) {
      doc.Ui().BeginWait();
      importer.Begin(doc);
    }
    ~ImportScope() {
      importer.End();
      doc.Ui().EndWait();
    }
  } scope(*this, *importer_);

  for (const std::string& name : names) {
    if (!IsValidFileName(name))
      continue;
    uint32_t program = 0;
    if (!ProgramOfDefaultFile(name[1], program))
      continue;
    // The record is appended (position 0) unannounced; views hear of it only after a successful
    // import, through DirectivesFileAdded.
    TVODirFileDesc* record = CreateDirectivesFile(name, 0, MakeKindWord(program, 0), false);
    if (record == nullptr)
      continue;
    // The id is kept before importing so the catch can delete the half-filled record by id.
    const int32_t id = record->UniqueId();
    try {
      const std::string path = (std::filesystem::path(programFolder_) / name).string();
      // A false result is turned into a TDirInOutEx, so a refusal and a thrown error both end in
      // the same deletion.
      if (!importer_->ImportFile(*this, *record, path))
        throw TDirInOutEx(kDirFileNotOpen);
      // The three-character "_X_" prefix is dropped, e.g. "_c_keys.txt" is stored as "keys.txt",
      // cut to kMaxFileName characters.
      record->SetFileName(name.substr(3, kMaxFileName));
      record->SetFileTime(NowAsFileTime());
      DirectivesFileAdded(record);
    } catch (const TDirInOutEx&) {
      DeleteDirectivesFile(id, false);
    }
  }
}

bool TNivraDocument::CanClose() {
  // While busy, `views` starts false and the views are not asked, but the close query below still
  // runs.
  bool views = !busy_;
  // A nested CanClose that arrives while views are being asked skips the view loop. The guard
  // clears the flag on every exit, exceptions included.
  if (!closing_) {
    closing_ = true;
    struct ClearGuard {
      bool& flag;
      ~ClearGuard() { flag = false; }
    } guard{closing_};
    if (views) {
      // The loop walks a snapshot and re-checks Contains, because a view's CanClose may unregister
      // views.
      for (TNivraView* view : views_.Snapshot()) {
        if (views_.Contains(view) && !view->CanClose()) {
          views = false;
          break;
        }
      }
    }
  }
  auto query = [this] { return closeQuery_ ? closeQuery_(*this) : true; };
  if (IsReadOnly()) {
    // A read-only data set can only be saved under a new name: without a
    // path the close query offers that.
    const std::string kept = GetDocPath();
    // The query runs with no path. A path it sets is kept; otherwise the previous path is
    // restored.
    SetDocPath("");
    const bool agreed = query();
    if (GetDocPath().empty())
      SetDocPath(kept);
    return views && agreed;
  }
  return views && query();
}

void TNivraDocument::GetDataDirectory(std::string& out, bool preferDirectivesFolder) const {
  if (preferDirectivesFolder && !directivesFolder_.empty()) {
    out = directivesFolder_;
    return;
  }
  const std::string& path = GetDocPath();
  if (!path.empty()) {
    // Both separator kinds count. "C:\data\set.nv" gives "C:\data", while "C:\set.nv" gives "C:\"
    // through the drive-root branch.
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos || cut == 0) {
      out = path;
    } else if (path[cut - 1] == ':') {
      out = path.substr(0, cut + 1);  // a drive root keeps its separator
    } else {
      out = path.substr(0, cut);
    }
    return;
  }
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  // The working folder is taken only when it can be read and fits kMaxFileName; otherwise `out`
  // keeps its earlier value.
  if (!ec && cwd.size() <= kMaxFileName)
    out = cwd;
}

void TNivraDocument::NotifyWithCookie(int32_t code) {
  // Every call draws a new cookie from props_, so two notifications with the same code still carry
  // different cookies.
  NotifyViews(code, TViewNotifyArg{props_.NextCookie(), nullptr});
}

bool TNivraDocument::CommitViews(bool force) {
  // The first view that refuses stops the loop and the result is false; later views are not asked.
  for (TNivraView* view : views_.Snapshot()) {
    if (views_.Contains(view) && !view->VnCommit(force))
      return false;
  }
  return true;
}

bool TNivraDocument::RevertViews(bool clear) {
  for (TNivraView* view : views_.Snapshot()) {
    if (views_.Contains(view) && !view->VnRevert(clear))
      return false;
  }
  return true;
}

bool TNivraDocument::IsDirty() {
  if (TVopDoc::IsDirty())
    return true;
  // Dirty when the store is dirty, or when any view still registered reports typing that is not
  // yet stored.
  for (TNivraView* view : views_.Snapshot()) {
    if (views_.Contains(view) && view->VnIsDirty())
      return true;
  }
  return false;
}

// ---- Lookups ------------------------------------------------------------------

TVOCharBaseDesc* TNivraDocument::Character(int32_t id, bool mustExist) {
  // `mustExist` is passed through to DescRef, which decides what a missing or mistyped id yields.
  return DescRef<TVOCharBaseDesc>(id, &Store(), mustExist).Get();
}
TVOItemDesc* TNivraDocument::Item(int32_t id, bool mustExist) {
  return DescRef<TVOItemDesc>(id, &Store(), mustExist).Get();
}
TVOControllingDesc* TNivraDocument::Controlling(int32_t id, bool mustExist) {
  return DescRef<TVOControllingDesc>(id, &Store(), mustExist).Get();
}
TVODirFileDesc* TNivraDocument::DirFile(int32_t id, bool mustExist) {
  return DescRef<TVODirFileDesc>(id, &Store(), mustExist).Get();
}
TVOImageDesc* TNivraDocument::Image(int32_t id, bool mustExist) {
  return DescRef<TVOImageDesc>(id, &Store(), mustExist).Get();
}

int32_t TNivraDocument::CharacterIdAt(uint32_t number) {
  // With no master record, every number and id lookup answers 0, exactly like a miss.
  return Master() ? IdAtNumber(Master()->chars(), number) : 0;
}
int32_t TNivraDocument::ItemIdAt(uint32_t number) {
  return Master() ? IdAtNumber(Master()->items(), number) : 0;
}
uint32_t TNivraDocument::CharacterNumber(int32_t id) {
  return Master() ? NumberInList(Master()->chars(), id) : 0;
}
uint32_t TNivraDocument::ItemNumber(int32_t id) {
  return Master() ? NumberInList(Master()->items(), id) : 0;
}
uint32_t TNivraDocument::ControllingNumber(int32_t id) {
  return Master() ? NumberInList(Master()->controlling(), id) : 0;
}

TVOCharTextDesc* TNivraDocument::TextRecordOf(TVOCharBaseDesc* ch) {
  TTextPair pair;
  // A null result is reported through the id GetTextDesc left in `pair` and the text record's type
  // name.
  TVOCharTextDesc* text = ch->GetTextDesc(pair, this, 0, 0);
  if (text == nullptr)
    throw TInternalErrorEx(DescRefErrorText(pair.id, DescRefTypeName<TVOCharTextDesc>::value));
  return text;
}

// ---- Properties -----------------------------------------------------------------

void TNivraDocument::SetItemProps(int32_t itemId) {
  props_.Put(kPropItemId, itemId);
  // The number is recomputed from the master list and stored as 0 when the item is not listed.
  props_.Put(kPropItemNumber, static_cast<int32_t>(ItemNumber(itemId)));
}

void TNivraDocument::SetCharProps(int32_t charId, int32_t stateId, uint32_t stateNumber) {
  props_.Put(kPropCharId, charId);
  props_.Put(kPropCharNumber, static_cast<int32_t>(CharacterNumber(charId)));
  props_.Put(kPropStateId, stateId);
  props_.Put(kPropStateNumber, static_cast<int32_t>(stateNumber));
}

void TNivraDocument::SetContAttrProps(TVOControllingDesc* ca, int32_t charId) {
  props_.Put(kPropContAttrId, ca->UniqueId());
  props_.Put(kPropContAttrNumber, static_cast<int32_t>(ControllingNumber(ca->UniqueId())));
  // The attribute's character is recorded with state id -1 and state number 0, meaning no
  // particular state.
  SetCharProps(charId, -1, 0);
}

void TNivraDocument::SetImageProps(TVOImageDesc* image) {
  props_.Put(kPropImageId, image->UniqueId());
  props_.Put(kPropImageType, image->OwnerKind());
  // The image's owner id goes into the item-id property whatever kind of owner it is.
  props_.Put(kPropItemId, image->OwnerId());
}

void TNivraDocument::SetOverlayProps(TVOImageDesc* image, int32_t kind, uint32_t id) {
  props_.Put(kPropItemId, image->OwnerId());
  props_.Put(kPropImageId, image->UniqueId());
  props_.Put(kPropOverlayType, kind);
  props_.Put(kPropOverlayId, static_cast<int32_t>(id));
}

}  // namespace nivra
