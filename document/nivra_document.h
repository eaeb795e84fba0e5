// TNivraDocument: the one editing interface of an open data set.
//
// Views never change records themselves. They call the operations below,
// which look records up by id, change them, keep the ordered id lists of
// the master record, record what changed in the document's properties
// (doc_properties.h) and then notify every registered view
// (view_notify.h). Reading operations never notify.
//
// Numbers are 1-based positions: items, characters, controlling attributes
// and directives files in the master record's lists, states in their
// character's state-id list. A position of 0, or one past the end, appends.
//
// A record that must exist and is missing raises TInternalErrorEx (the
// lookup's internal error); an inconsistency of the stored lists raises
// TDirInOutEx 21; a dependency cycle raises TDirInOutEx 41. Refusals answer
// false (or 0, or null) and notify nothing.
//
// No operation commits the store: changes reach the data-set file when the
// document is saved (TVopDoc::Commit).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/attribute.h"
#include "document/doc_properties.h"
#include "document/view_notify.h"
#include "store/overlay.h"
#include "store/vop_doc.h"

namespace nivra {

class TVONivraMasterDesc;
class TVOCharBaseDesc;
class TVOCharTextDesc;
class TVOItemDesc;
class TVOControllingDesc;
class TVODirFileDesc;
class TVOImageDesc;
class TVOImageInfoDesc;
struct TLogFont;

// Reason codes of CanChangeCharacterType and ToggleCharacterFlag. The
// editors word their refusals from them: never renumber.
enum TypeChangeRefusal : int {
  kTypeChangeOk = 0,
  kTypeChangeUnsupported = 2,
  kTypeChangeItemsCoded = 3,
  kTypeChangeControlling = 4,
  kTypeChangeRanges = 5,
  kTypeChangeDecimals = 6,
  kTypeChangeMultipleStates = 7,
  kTypeChangeUnknownFlag = 8,
};

// Verdicts of the applicability operations.
inline constexpr int kApplicable = 0;
inline constexpr int kInapplicable = 1;
inline constexpr int kUndecided = -1;

// Before-id of AddImage that leaves the new image out of its owner's list.
inline constexpr int32_t kImageUnlisted = static_cast<int32_t>(0x80000000u);

// The directives reader as the set-up of a new data set uses it to import
// the default directives files of the program folder. The import layer
// implements it; tests use a double.
class TDefaultFilesImporter {
 public:
  virtual ~TDefaultFilesImporter() = default;
  // Around the import of all default files (for a status display).
  virtual void Begin(class TNivraDocument& /*doc*/) {}
  virtual void End() {}
  // Imports the directives file at `path` into the empty `record` without
  // an import log. False when the import failed. May raise TDirInOutEx.
  virtual bool ImportFile(class TNivraDocument& doc, TVODirFileDesc& record,
                          const std::string& path) = 0;
};

class TNivraDocument : public TVopDoc {
 public:
  // `ui` (not owned) may be null: then nothing is shown.
  explicit TNivraDocument(TVopDocUi* ui = nullptr, FileSystem& fs = FileSystem::Default());
  ~TNivraDocument() override;

  // ---- Set-up, open, close -------------------------------------------------

  // The folder whose files "_?_*" every new data set imports (the program's
  // folder); empty: none are imported.
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  // The reader of default files (not owned); null: none are imported.
  void SetDefaultFilesImporter(TDefaultFilesImporter* importer) { importer_ = importer; }
  // After construction: opens the document's path when it has one (or the
  // store is closed), else sets up a new data set.
  bool InitDoc();
  // TVopDoc::Open; on success the path becomes the store's file and the
  // data set is set up when it has no master record.
  bool Open(int mode, const std::string& path) override;
  // For a store without master record: creates it (label "(Unlabelled)"),
  // imports the default directives files, makes sure the standard action
  // sets exist and commits. True at once when there is a master record;
  // false when the master record cannot be created.
  bool SetUpDataset();
  // Whether the document may close: false while busy; otherwise every view
  // is asked (once, also when asked again meanwhile), then the close query.
  // A read-only data set is offered to be saved under another name.
  bool CanClose();
  // What the window layer asks before a document closes (save changes?);
  // true when unset.
  void SetCloseQuery(std::function<bool(TNivraDocument&)> query) { closeQuery_ = std::move(query); }
  // The folder of the data-set file (a bare root keeps its separator), or,
  // with `preferDirectivesFolder`, the folder last chosen for directives
  // when there is one. Without a path: the process's working folder (out is
  // unchanged when it cannot be read).
  void GetDataDirectory(std::string& out, bool preferDirectivesFolder) const;
  void SetDirectivesFolder(std::string folder) { directivesFolder_ = std::move(folder); }
  const std::string& DirectivesFolder() const { return directivesFolder_; }

  // The busy flag, held by the import and export of directives while their
  // dialogs run; CanClose refuses meanwhile. Set and cleared by this scope.
  class TBusyScope {
   public:
    explicit TBusyScope(TNivraDocument& doc) : doc_(doc), was_(doc.busy_) { doc.busy_ = true; }
    ~TBusyScope() { doc_.busy_ = was_; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

   private:
    TNivraDocument& doc_;
    bool was_;
  };
  bool IsBusy() const { return busy_; }

  // ---- Views and properties ------------------------------------------------

  void AddView(TNivraView* view) { views_.Add(view); }
  bool RemoveView(TNivraView* view) { return views_.Remove(view); }
  const TViewList& Views() const { return views_; }
  // Sends the notification to every view (editors that send their own
  // notifications call it too).
  void NotifyViews(int32_t code, const TViewNotifyArg& arg) { views_.Broadcast(code, arg); }
  // Advances the change cookie and sends the notification with it.
  void NotifyWithCookie(int32_t code);
  // Changed records, or a view holding typing not stored yet (vnIsDirty).
  bool IsDirty() override;

  // Property 6 to 20 by number; nothing for other numbers.
  std::optional<int32_t> GetProperty(int index) const { return props_.Get(index); }
  // Properties 7 to 20; false for 6 and others.
  bool SetProperty(int index, int32_t value) { return props_.Set(index, value); }
  static int FindProperty(std::string_view name) { return TDocProperties::Find(name); }
  static std::string_view PropertyName(int index) { return TDocProperties::Name(index); }
  static int PropertyFlags(int index) { return TDocProperties::Flags(index); }
  const TDocProperties& Properties() const { return props_; }

  // The master record; null when the data set has none.
  TVONivraMasterDesc* Master();

  // ---- Items and attributes ------------------------------------------------

  // New item named `name` at `position`; its id, 0 when no record could be
  // made. Notifies 100.
  int32_t InsertItem(const std::string& name, uint32_t position);
  // Deletes a listed item with its images (and, unless `skipCleanUp`, its
  // references in the stored directives). Notifies 126 per image, then 101.
  bool DeleteItem(int32_t id, bool skipCleanUp);
  bool DeleteItemByNumber(uint32_t number);
  bool MoveItem(uint32_t from, uint32_t to);
  // A copy of the item at `number` named "Copy of A", "Copy (2) of A", ...,
  // with its attributes (not its images). Notifies 100 and 121.
  int32_t CopyItem(uint32_t number, uint32_t position);
  // Drops every attribute but the name. False for id 0.
  bool ClearItemAttributes(int32_t id);
  // Stores the name as given (stored form); the name index follows.
  bool SetItemName(TVOItemDesc* item, const std::string& name, bool announce);
  void GetItemName(std::string& out, int32_t itemId, unsigned commentFlags, int form);
  TVOItemDesc* FindItemByName(const std::string& name, bool asIs);

  // Adds the state to the item's attribute, or takes it away. Only for a
  // multistate character and an attribute in simple form that no editor
  // has open. For an exclusive character the result holds the toggled state
  // alone, or nothing.
  bool ToggleAttributeState(TVOItemDesc* item, TVOCharBaseDesc* ch, int32_t stateId);
  bool RemoveAttributeState(TVOItemDesc* item, TVOCharBaseDesc* ch, int32_t stateId);
  // Parses strictly and stores; the parse error passes to the caller with
  // nothing stored. Notifies 121 with `arg`.
  bool SetAttributeText(TVOItemDesc* item, TVOCharBaseDesc* ch, std::string_view text,
                        const TViewNotifyArg& arg = {});
  bool DeleteAttribute(TVOItemDesc* item, TVOCharBaseDesc* ch);
  // Replaces every attribute; with `sort`, sorted by key, the first of
  // equal keys kept.
  bool SetItemAttributes(TVOItemDesc* item, std::vector<TAttribute> attrs, bool sort);
  // The same, unsorted, from attributes the caller keeps.
  bool SetItemAttributes(TVOItemDesc* item, std::span<const TAttribute> attrs);
  // Items (list order) with an attribute for the character; with a state
  // id, only those coding it (ranges count).
  bool FindItemsCodedFor(std::vector<int32_t>& out, TVOCharBaseDesc* ch, int32_t stateId);
  bool FindItemsCodedForId(std::vector<int32_t>& out, int32_t charId, int32_t stateId);
  // The characters the item has attributes for; `noData` (cleared) those
  // among them holding only comments (text characters excepted).
  bool GetCodedCharacters(TVOItemDesc* item, std::set<int32_t>& coded, std::set<int32_t>* noData);

  // ---- Characters and states -----------------------------------------------

  int32_t InsertCharacter(uint32_t position);
  bool DeleteCharacter(int32_t id, bool skipCleanUp);
  bool DeleteCharacterByNumber(uint32_t number);
  bool MoveCharacter(uint32_t from, uint32_t to);
  // A copy of the character at `number`: type, flags, the exact state-id
  // list, implicit states, texts (feature led by "(copy of) ") and codings.
  int32_t CopyCharacter(uint32_t number, uint32_t position);
  bool CanChangeCharacterType(TVOCharBaseDesc* ch, int newType, int& reason);
  bool SetCharacterType(TVOCharBaseDesc* ch, int newType);
  // flag 1 exclusive, 2 mandatory.
  bool ToggleCharacterFlag(TVOCharBaseDesc* ch, int flag, int& reason);
  int GetCharacterType(int32_t charId);
  // The feature (state -1) or a state's text, comments filtered by `flags`.
  void GetCharacterText(std::string& out, int32_t charId, int32_t stateId, unsigned flags,
                        int form);
  // Whether the character's notes text is not empty. Reads only: a
  // character without a text record has no notes.
  bool HasNotes(int32_t charId);
  // The same question, by the name the image window's rules use.
  bool HasUnits(int32_t charId) { return HasNotes(charId); }
  // The character's notes text in `form`; empty when it has none. Reads
  // only, as HasNotes.
  void GetCharacterNotes(std::string& out, int32_t charId, int form);

  int32_t AddState(TVOCharBaseDesc* ch, uint32_t position);
  int32_t AddStateByNumber(uint32_t charNumber, uint32_t position);
  bool DeleteState(TVOCharBaseDesc* ch, int32_t stateId);
  bool DeleteStateById(int32_t charId, int32_t stateId);
  bool DeleteStateByNumber(uint32_t charNumber, uint32_t stateNumber);
  bool MoveState(TVOCharBaseDesc* ch, uint32_t from, uint32_t to);
  bool MoveStateById(int32_t charId, int32_t stateId, int32_t targetStateId);
  bool ResetStates(TVOCharBaseDesc* ch, uint32_t n);
  bool SetImplicitState(TVOCharBaseDesc* ch, int32_t stateId);
  uint32_t GetStateCount(int32_t charId);
  uint32_t GetStateNumber(int32_t charId, int32_t stateId);
  int32_t GetStateId(int32_t charId, uint32_t number);
  void GetStateTextByNumber(std::string& out, int32_t charId, uint32_t number, unsigned flags,
                            int form);

  // ---- Controlling attributes and dependencies -----------------------------

  TVOControllingDesc* CreateControllingAttribute(int32_t charId, std::vector<int32_t> states,
                                                 uint32_t position, const std::string& label);
  bool DeleteControllingAttribute(int32_t id);
  bool MoveControllingAttribute(uint32_t from, uint32_t to);
  bool SetControllingStates(TVOControllingDesc* ca, std::vector<int32_t> states);
  bool SetControllingLabel(TVOControllingDesc* ca, const std::string& label);
  // Raises TDirInOutEx 41 (with the attribute's id) when the dependency
  // would make a character depend on itself.
  bool AddDependency(TVOControllingDesc* ca, TVOCharBaseDesc* ch);
  bool AddDependencyById(int32_t caId, TVOCharBaseDesc* ch);
  bool AddDependencyByCharId(TVOControllingDesc* ca, int32_t charId);
  bool RemoveDependency(TVOControllingDesc* ca, TVOCharBaseDesc* ch);
  bool RemoveDependencyById(int32_t caId, TVOCharBaseDesc* ch);
  bool RemoveDependencyByCharId(TVOControllingDesc* ca, int32_t charId);
  // The stored label, or one built from the feature and state texts; with
  // `prefix` led by "[character,state/state] ".
  void GetControllingLabel(int32_t id, std::string& out, int form, bool prefix);
  // The label built from the texts for an attribute of character `charId`
  // on `states` (in the order given): the feature (comments unwrapped), or
  // "Character N"; ": "; the state texts, or "state N", joined by ", " with
  // "or " before the last.
  std::string BuildControllingLabel(int32_t charId, const std::vector<int32_t>& states, int form);
  void GetControllingLabelByNumber(uint32_t number, std::string& out, int form, bool prefix);
  bool GetUsedControllingStates(TVOCharBaseDesc* ch, std::set<int32_t>& out, int32_t excludedId);

  // ---- Applicability ---------------------------------------------------------

  // A description's attribute of a character, or null when it has none.
  using TAttributeLookup = std::function<const TAttribute*(int32_t)>;

  // kInapplicable, kUndecided or kApplicable; `responsible` is the
  // controlling character that decided (0 otherwise).
  int IsInapplicable(TVOItemDesc* item, TVOCharBaseDesc* ch, int32_t& responsible);
  // `attributeOf` as for GetInapplicableCodedCharacters below (the
  // controlling character's own attribute only).
  int GetInapplicableCharacters(TVOItemDesc* item, TVOCharBaseDesc* ch, std::set<int32_t>& out,
                                bool recursive, const TAttributeLookup& attributeOf = nullptr);
  bool GetDependentCharacters(TVOCharBaseDesc* ch, std::set<int32_t>& out, bool recursive,
                              int32_t root = 0);
  bool FindItemsMissingMandatory(TVOCharBaseDesc* ch, std::vector<int32_t>& out);
  bool GetMissingMandatoryCharacters(TVOItemDesc* item, std::set<int32_t>& out);
  bool GetInapplicableCodedCharacters(TVOItemDesc* item, const std::set<int32_t>& coded,
                                      std::set<int32_t>& withData, std::set<int32_t>& inapplicable);
  // The same for a description whose coded characters that control others
  // are `controllers` (ascending ids); `isCoded` says whether a character is
  // coded. Spares an import building the set of every coded character.
  // `attributeOf`, when given, answers with the description's attribute of a
  // character (null: none) instead of the item record: an import has them
  // in hand as it stores them.
  bool GetInapplicableCodedCharacters(TVOItemDesc* item, const std::vector<int32_t>& controllers,
                                      const std::function<bool(int32_t)>& isCoded,
                                      std::set<int32_t>& withData, std::set<int32_t>& inapplicable,
                                      const TAttributeLookup& attributeOf = nullptr);
  // How deep the applicability steps are nested now: 0 between calls, also
  // after a call that ended with an exception.
  int ApplicabilityDepth() const { return applicabilityDepth_; }

  // ---- Directives files ----------------------------------------------------

  TVODirFileDesc* CreateDirectivesFile(const std::string& name, uint32_t position, uint32_t kind,
                                       bool announce);
  // Notifies 122 for the record.
  void DirectivesFileAdded(TVODirFileDesc* record);
  bool DeleteDirectivesFile(int32_t id, bool announce);
  TVODirFileDesc* FindDirectivesFile(const std::string& name);
  // Where a directives file is recorded: the name a file at `path` is
  // stored under is relative to the data set's folder when the file lies
  // in it or below, else the path as given (a relative name is kept: it
  // stands for the data set's folder already). CreateDirectivesFile stores
  // names so.
  std::string StoredDirectivesPath(const std::string& path) const;
  // The full path of a stored name: a relative one is taken from the data
  // set's folder (from the working folder while the data set has no file).
  // Empty for an empty name.
  std::string DirectivesFilePath(const std::string& stored) const;
  // Records `path` as the file of `record` (in its stored form).
  void SetDirectivesFilePath(TVODirFileDesc* record, const std::string& path);
  // Makes `path` the data set's file, re-basing the stored names of the
  // directives files so that each still names the same file. Names that
  // are relative while the data set has no file yet stay as they are.
  void MoveDocPath(const std::string& path);
  // Notifies 124 (after an import, an export or the saving of an edited
  // action set); properties 15 and 16 name the record when one is given.
  void DirectivesFilesChanged(TVODirFileDesc* record);
  // Makes sure the BRISAN action sets the data set calls for exist.
  void EnsureStandardDirectivesFiles();

  // ---- Image settings, images and overlays --------------------------------

  // Created when the data set has none.
  TVOImageInfoDesc* GetImageSettings();
  // The image-settings record; null when the data set has none (nothing is
  // created: windows read it on every menu update).
  TVOImageInfoDesc* FindImageSettings();
  void SetImagePath(const std::string& path, const TViewNotifyArg& arg = {});
  // The image path; empty without image settings. Reads only.
  void GetImagePath(std::string& out);
  void SetOverlayFont(int index, const std::string& face, const TLogFont& font,
                      const TViewNotifyArg& arg = {});
  // The description the window layer builds overlay font `index` from (the
  // feature font falls back to the default one); false: use the system font.
  // Reads only.
  bool GetOverlayFont(int index, std::string& face, TLogFont& font);
  bool SetOverlayAlignment(int alignment, int32_t imageId);
  TVOImageDesc* AddImage(const std::string& fileName, std::string_view annotation, int ownerKind,
                         int32_t ownerId, int32_t beforeId);
  bool DeleteImage(int32_t id);
  bool MoveImage(const std::vector<int32_t>& list, uint32_t from, uint32_t to);
  bool SetImageFileName(TVOImageDesc* image, const std::string& fileName);
  uint32_t AddOverlay(TVOImageDesc* image, TImageOverlay overlay, uint32_t followId);
  bool DeleteOverlay(TVOImageDesc* image, uint32_t locationId, int32_t kind);
  bool WriteOverlay(TVOImageDesc* image, uint32_t overlayId, TImageOverlay overlay, bool keep,
                    const TViewNotifyArg& arg = {});
  bool UpdateOverlayLocation(TVOImageDesc* image, uint32_t locationId, TOverlayLoc location,
                             int32_t kind);
  bool MoveOverlay(TVOImageDesc* image, uint32_t locationId, uint32_t followId);

  // ---- Lookups used by the operations and their callers ---------------------

  TVOCharBaseDesc* Character(int32_t id, bool mustExist = true);
  TVOItemDesc* Item(int32_t id, bool mustExist = true);
  TVOControllingDesc* Controlling(int32_t id, bool mustExist = true);
  TVODirFileDesc* DirFile(int32_t id, bool mustExist = true);
  TVOImageDesc* Image(int32_t id, bool mustExist = true);
  // The id at a 1-based number of a master list; 0 when out of range.
  int32_t CharacterIdAt(uint32_t number);
  int32_t ItemIdAt(uint32_t number);
  // 1-based numbers in the master lists; 0 when not listed.
  uint32_t CharacterNumber(int32_t id);
  uint32_t ItemNumber(int32_t id);
  uint32_t ControllingNumber(int32_t id);

 protected:
  // Every view is asked in registration order (vnCommit, vnRevert); the
  // first refusal stops the save or the revert.
  bool CommitViews(bool force) override;
  bool RevertViews(bool clear) override;

 private:
  TVONivraMasterDesc& RequireMaster();
  // The character's main text record, created when missing.
  TVOCharTextDesc* TextRecordOf(TVOCharBaseDesc* ch);
  void SetItemProps(int32_t itemId);
  // Tells the views that the item's attributes were replaced.
  void AnnounceItemAttributes(TVOItemDesc* item);
  void SetCharProps(int32_t charId, int32_t stateId, uint32_t stateNumber);
  void SetContAttrProps(TVOControllingDesc* ca, int32_t charId);
  void SetImageProps(TVOImageDesc* image);
  void SetOverlayProps(TVOImageDesc* image, int32_t kind, uint32_t id);
  void ImportDefaultFiles();
  int JudgeControllingCharacter(TVOItemDesc* item, int32_t controllingId,
                                const std::set<int32_t>& states, bool& undecided);

  TDocProperties props_;
  TViewList views_;
  std::string directivesFolder_;
  std::string programFolder_;
  TDefaultFilesImporter* importer_ = nullptr;  // not owned
  std::function<bool(TNivraDocument&)> closeQuery_;
  bool busy_ = false;
  bool closing_ = false;
  // Depth of nested applicability steps and the characters met by the
  // current dependency walk (per document: both belong to one data set).
  int applicabilityDepth_ = 0;
  std::set<int32_t> visitedCharacters_;
};

}  // namespace nivra
