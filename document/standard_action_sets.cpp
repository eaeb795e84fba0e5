// TNivraDocument::EnsureStandardDirectivesFiles: the BRISAN action sets
// that every data set keeps (specifications, characters, items) and those
// its notes, images and overlay fonts call for. Most directives carry no
// arguments: the writer fills them from the data set when it exports them.
#include <algorithm>

#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/dir_file_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

namespace {

// BRISAN directive numbers used here (row numbers of its vocabulary).
constexpr uint32_t kDirShow = 2;
constexpr uint32_t kDirDataBufferSize = 33;
constexpr uint32_t kDirMaxItems = 34;
constexpr uint32_t kDirMaxStates = 35;
constexpr uint32_t kDirNumberOfCharacters = 36;
constexpr uint32_t kDirCharacterTypes = 38;
constexpr uint32_t kDirNumbersOfStates = 39;
constexpr uint32_t kDirTaxonImages = 51;
constexpr uint32_t kDirImplicitValues = 73;
constexpr uint32_t kDirDependentCharacters = 84;
// Never inserted here. Its presence in the specifications stops DEPENDENT CHARACTERS from being
// added.
constexpr uint32_t kDirApplicableCharacters = 100;
constexpr uint32_t kDirMandatoryCharacters = 103;
constexpr uint32_t kDirCharacterNotes = 113;
constexpr uint32_t kDirCharacterImages = 118;
constexpr uint32_t kDirCharacterList = 134;
constexpr uint32_t kDirItemDescriptions = 135;
constexpr uint32_t kDirOverlayFonts = 150;

// The argument given to DATA BUFFER SIZE only when that directive is inserted; an existing value
// is kept.
constexpr float kDataBufferSize = 4000.0f;

// The directives that complete a specifications file, by level, in the
// order they are inserted.
struct SpecDirective {
  int32_t level;
  uint32_t number;
};
// Each level's entries are inserted in this order, after the last existing directive of that level
// or lower.
constexpr SpecDirective kSpecDirectives[] = {
    {1, kDirDataBufferSize}, {1, kDirNumberOfCharacters},  {1, kDirMaxStates},
    {1, kDirMaxItems},       {2, kDirCharacterTypes},      {3, kDirNumbersOfStates},
    {4, kDirImplicitValues}, {4, kDirDependentCharacters}, {4, kDirMandatoryCharacters},
};
// Must equal the highest level in kSpecDirectives; entries above it would never be inserted.
constexpr int32_t kSpecLevels = 4;

TDir Show(const char* text) {
  TDirArgs a;
  a.text = text;
  return TDir{kDirShow, {a}};
}

// A number beyond the vocabulary table counts as level 0. Such a directive never stops the level
// walk.
int32_t LevelOf(const TDir& dir) {
  const auto table = BrisanDirectives();
  const uint32_t n = dir.Number();
  return n < table.size() ? table[n].level : 0;
}

// Unlike the specifications walk, this does not check IsCommentedOut.
bool Holds(const std::vector<TDir>& dirs, uint32_t number) {
  return std::any_of(dirs.begin(), dirs.end(), [&](const TDir& d) { return d.Number() == number; });
}

}  // namespace

void TNivraDocument::EnsureStandardDirectivesFiles() {
  TVONivraMasterDesc& master = RequireMaster();

  // 1. What the data set holds.
  bool notes = false, charImages = false, itemImages = false;
  for (int32_t id : std::vector<int32_t>(master.chars())) {
    // Once both flags are set, further characters cannot change either of them.
    if (notes && charImages)
      break;
    TVOCharBaseDesc* ch = Character(id, false);
    if (ch == nullptr)
      continue;
    if (ch->hdr.imageCount > 0)
      charImages = true;
    // Notes are read only until the first character whose stored notes are not empty.
    if (!notes) {
      std::string text;
      TextRecordOf(ch)->GetNotes(text, kTextStored, this);
      notes = !text.empty();
    }
  }
  for (int32_t id : master.items()) {
    TVOItemDesc* item = Item(id, false);
    if (item != nullptr && item->hdr.imageCount > 0) {
      itemImages = true;
      break;
    }
  }
  TVOImageInfoDesc* info = GetImageSettings();
  // Without an image settings record, the data set counts as having no overlay fonts.
  const bool fonts = info != nullptr && info->hdr.fontCount > 0;

  // 2. What the BRISAN action sets hold already.
  int32_t specsId = 0, charsId = 0, itemsId = 0;
  bool charsFileNotes = false, otherNotes = false;
  bool charImagesThere = false, itemImagesThere = false, fontsThere = false;
  const std::vector<uint32_t> filter = {kDirCharacterNotes, kDirCharacterImages, kDirTaxonImages,
                                        kDirOverlayFonts};
  for (int32_t id : std::vector<int32_t>(master.dir_files())) {
    TVODirFileDesc* rec = DirFile(id);
    const uint32_t kind = rec->Kind();
    if (ProgramOfKind(kind) != kProgramBrisan)
      continue;
    const uint32_t roles = RolesOfKind(kind);
    // When several BRISAN files share a role, the last one in list order wins, because the id is
    // overwritten.
    if (roles & kRoleSpecifications)
      specsId = id;
    if (roles & kRoleCharacters)
      charsId = id;
    if (roles & kRoleItems)
      itemsId = id;
    std::vector<TDir> dirs;
    // Only the four directives tested below are read.
    rec->ReadDirectives(dirs, &filter);
    for (const TDir& d : dirs) {
      switch (d.Number()) {
        case kDirCharacterNotes:
          ((roles & kRoleCharacters) ? charsFileNotes : otherNotes) = true;
          break;
        case kDirCharacterImages:
          charImagesThere = true;
          break;
        case kDirTaxonImages:
          itemImagesThere = true;
          break;
        case kDirOverlayFonts:
          fontsThere = true;
          break;
      }
    }
    // Stops once all three roles are found and every directive the data calls for has been seen.
    // charsFileNotes is not part of the test, since the characters file is already required to
    // have been seen.
    if (specsId != 0 && charsId != 0 && itemsId != 0 && (!notes || otherNotes) &&
        (!charImages || charImagesThere) && (!itemImages || itemImagesThere) &&
        (!fonts || fontsThere))
      break;
  }

  // Files made with role 0 hold SHOW followed by one directive; "cimages" gets 2 and 118, for
  // example. The lambda returns 0 when creation fails, and each later step then skips that file.
  auto create = [this](const char* name, uint32_t roles, const char* show, uint32_t further) {
    TVODirFileDesc* rec = CreateDirectivesFile(name, 0, MakeKindWord(kProgramBrisan, roles), true);
    if (rec == nullptr)
      return 0;
    rec->SetDirective(Show(show), 0);
    if (further != 0)
      rec->SetDirective(TDir{further, {}}, 1);
    return rec->UniqueId();
  };

  // 3. Specifications, completed level by level.
  if (specsId == 0)
    specsId = create("specs", kRoleSpecifications, "~ Dataset specifications.", 0);
  // Walks levels 1 to 4, passing the directives of each level before inserting that level's
  // missing ones. For 2,33,36,35,34,38, a commented-out 73, 100 and 103, this puts 39 after 38,
  // skips 84 because 100 is there, and appends 73 after 103.
  if (specsId != 0) {
    TVODirFileDesc* specs = DirFile(specsId);
    std::vector<TDir> dirs;
    specs->ReadDirectives(dirs);
    std::set<uint32_t> noted;
    size_t pos = 0;
    bool added = false;
    for (int32_t level = 1; level <= kSpecLevels; ++level) {
      while (pos < dirs.size() && LevelOf(dirs[pos]) <= level) {
        // A commented-out directive is passed but not noted, so the live form is inserted again.
        if (!dirs[pos].IsCommentedOut())
          noted.insert(dirs[pos].Number());
        ++pos;
      }
      for (const SpecDirective& s : kSpecDirectives) {
        if (s.level != level || noted.count(s.number) != 0)
          continue;
        if (s.number == kDirDependentCharacters && noted.count(kDirApplicableCharacters) != 0)
          continue;
        TDir dir{s.number, {}};
        // Only DATA BUFFER SIZE gets an argument; the rest are left for the writer to fill.
        if (s.number == kDirDataBufferSize) {
          TDirArgs a;
          a.value = TDirValue::Float(kDataBufferSize, 0);
          dir.args.push_back(a);
        }
        dirs.insert(dirs.begin() + static_cast<std::ptrdiff_t>(pos), dir);
        noted.insert(s.number);
        // Advancing pos keeps the inserted directives in table order.
        ++pos;
        added = true;
      }
    }
    // Writes only when something changed, so a second run changes nothing and leaves the document
    // clean.
    if (added)
      specs->WriteDirectives(dirs);
  }

  // 4. Character notes in a file of their own.
  if (notes && !otherNotes) {
    create("cnotes", 0, "~ Character notes.", kDirCharacterNotes);
    // Marks the notes as placed, so step 5 removes them from the characters file.
    otherNotes = true;
  }

  // 5. Characters.
  if (charsId == 0)
    charsId = create("chars", kRoleCharacters, "~ Character list.", 0);
  if (charsId != 0) {
    TVODirFileDesc* chars = DirFile(charsId);
    std::vector<TDir> dirs;
    chars->ReadDirectives(dirs);
    bool changed = false;
    // Removes the first CHARACTER NOTES from the characters file when another file carries the
    // notes or the data set has none.
    if (charsFileNotes && (otherNotes || !notes)) {
      auto it = std::find_if(dirs.begin(), dirs.end(),
                             [](const TDir& d) { return d.Number() == kDirCharacterNotes; });
      if (it != dirs.end()) {
        dirs.erase(it);
        changed = true;
      }
    }
    // Appended at the end when absent.
    if (!Holds(dirs, kDirCharacterList)) {
      dirs.push_back(TDir{kDirCharacterList, {}});
      changed = true;
    }
    if (changed)
      chars->WriteDirectives(dirs);
  }

  // 6. Items.
  if (itemsId == 0)
    itemsId = create("items", kRoleItems, "~ Item descriptions", 0);
  if (itemsId != 0) {
    TVODirFileDesc* items = DirFile(itemsId);
    std::vector<TDir> dirs;
    items->ReadDirectives(dirs);
    if (!Holds(dirs, kDirItemDescriptions)) {
      dirs.push_back(TDir{kDirItemDescriptions, {}});
      items->WriteDirectives(dirs);
    }
  }

  // 7. Images and overlay fonts.
  if (charImages && !charImagesThere)
    create("cimages", 0, "~ Character images.", kDirCharacterImages);
  if (itemImages && !itemImagesThere)
    create("timages", 0, "~ Taxon images.", kDirTaxonImages);
  if (fonts && !fontsThere)
    create("ofonts", 0, "~ Set fonts for image overlays.", kDirOverlayFonts);
}

}  // namespace nivra
