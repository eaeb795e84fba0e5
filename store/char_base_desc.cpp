// The character record.
//
// Fixed header (83 bytes; offsets from the start of the record):
//   0   44  TVOHeader, class 102, label "Char Base"
//   44  2   uint16 stored header size, 83
//   46  4   int32 type
//   50  4   int32 state-id list length
//   54  4   int32 number of states
//   58  1   uint8 flags (bit 0 exclusive, bit 1 mandatory)
//   59  4   int32 text-pair count
//   63  4   int32 implicit state id (-1 none)
//   67  4   int32 second implicit state id (-1 none)
//   71  4   int32 controlled-by count
//   75  4   int32 controls count
//   79  4   int32 image count
//
// Data part, five sections back to back, located by the counts above:
//   state-id list   length x int32: the states in order, then spare ids ascending
//   text pairs      count x {int32 kind; int32 character-text record id}
//   controlled-by   count x int32 controlling-attribute ids, ascending
//   controls        count x int32 controlling-attribute ids, ascending, unique
//   images          count x int32 image record ids, display order
#include "store/char_base_desc.h"

#include <algorithm>
#include <ctime>
#include <iterator>

#include "store/char_text_desc.h"
#include "store/desc_ref.h"
#include "store/section.h"
#include "store/vop.h"
#include "util/coding.h"

namespace nivra {

// True for the four multistate types; kCharUndefined and all other types give false.
bool IsMultistateType(int32_t type) {
  return type == kCharUnordered || type == kCharOrdered || type == kCharList || type == kCharCyclic;
}

// Counts start at zero and both implicit states at -1 (none); headerSize is the 83-byte kSize.
void TVOCharBaseHeader::Init() {
  common.Init("Char Base");
  common.classId = kClassCharBase;
  headerSize = kSize;
  type = kCharUndefined;
  stateListLength = 0;
  stateCount = 0;
  flags = 0;
  textPairCount = 0;
  implicitState = -1;
  implicitState2 = -1;
  controlledByCount = 0;
  controlsCount = 0;
  imageCount = 0;
}

// common fills bytes 0-43; the other fields follow at the offsets in the layout above, and
// DecodeFrom reads them back at the same offsets.
void TVOCharBaseHeader::EncodeTo(char* dst) const {
  common.EncodeTo(dst);
  EncodeFixed16(dst + 44, headerSize);
  EncodeInt32(dst + 46, type);
  EncodeInt32(dst + 50, stateListLength);
  EncodeInt32(dst + 54, stateCount);
  EncodeFixed8(dst + 58, flags);
  EncodeInt32(dst + 59, textPairCount);
  EncodeInt32(dst + 63, implicitState);
  EncodeInt32(dst + 67, implicitState2);
  EncodeInt32(dst + 71, controlledByCount);
  EncodeInt32(dst + 75, controlsCount);
  EncodeInt32(dst + 79, imageCount);
}

void TVOCharBaseHeader::DecodeFrom(const char* src) {
  common.DecodeFrom(src);
  headerSize = DecodeFixed16(src + 44);
  type = DecodeInt32(src + 46);
  stateListLength = DecodeInt32(src + 50);
  stateCount = DecodeInt32(src + 54);
  flags = DecodeFixed8(src + 58);
  textPairCount = DecodeInt32(src + 59);
  implicitState = DecodeInt32(src + 63);
  implicitState2 = DecodeInt32(src + 67);
  controlledByCount = DecodeInt32(src + 71);
  controlsCount = DecodeInt32(src + 75);
  imageCount = DecodeInt32(src + 79);
}

// Builds the default header bytes, lets LoadFixedHeader fill them from the record, and decodes the
// result. stateCount may not exceed stateListLength, because the spare ids follow the states in
// the same list.
TVOCharBaseDesc::TVOCharBaseDesc(TSlotFile& file) : TVOImageHolderDesc(file) {
  hdr.Init();
  std::string raw(TVOCharBaseHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  LoadFixedHeader(raw, TVOCharBaseHeader::kSizeOffset);
  hdr.DecodeFrom(raw.data());
  if (hdr.stateListLength < 0 || hdr.stateCount < 0 || hdr.stateCount > hdr.stateListLength ||
      hdr.textPairCount < 0 || hdr.controlledByCount < 0 || hdr.controlsCount < 0 ||
      hdr.imageCount < 0) {
    FailDamaged();
  }
  // For example, a list of 5, 2 text pairs, 1 controlled-by, 2 controls and no images come to 20 +
  // 16 + 12 = 48 bytes; the int64 products cannot overflow for int32 counts.
  const int64_t total = int64_t{hdr.stateListLength} * 4 + int64_t{hdr.textPairCount} * 8 +
                        (int64_t{hdr.controlledByCount} + hdr.controlsCount + hdr.imageCount) * 4;
  CheckFits(0, total, 1);
  // Only the state list is kept in memory; the other sections are read from the record when they
  // are asked for.
  stateIds_ = ReadInt32List(*this, 0, hdr.stateListLength);
  // With a null doc this only finds the first kind-0 pair and caches it in mainPair_; nothing is
  // created.
  GetTextDesc(mainPair_, nullptr, 0, 0);
  // Puts the position back at the start of the data after the reads above.
  Seek(0, 0);
}

TVOCharBaseDesc::~TVOCharBaseDesc() = default;

// Replaces the count * 4 bytes at start with ids. count is a reference to a header field and
// changes only when RewriteSection reports a change, so the offsets of the later sections, which
// come from the counts, follow.
void TVOCharBaseDesc::WriteList(int32_t start, int32_t& count, const std::vector<int32_t>& ids) {
  if (RewriteSection(*this, start, count * 4, EncodeInt32List(ids))) {
    count = static_cast<int32_t>(ids.size());
    SetChanged(true);
  }
}

// stateIds_ is written back only here, by StoreHeader.
void TVOCharBaseDesc::WriteStateIds() {
  WriteList(0, hdr.stateListLength, stateIds_);
}

// The list is written first, because it updates hdr.stateListLength, and the header is encoded
// after that.
void TVOCharBaseDesc::StoreHeader() {
  PrepareWrite();
  WriteStateIds();
  SyncCommonHeader(*this, hdr.common);
  std::string raw(TVOCharBaseHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  StoreFixedHeader(raw, TVOCharBaseHeader::kSizeOffset);
  hdr.headerSize = static_cast<uint16_t>(StoredHeaderSize());
}

void TVOCharBaseDesc::Touch() {
  // Seconds since the epoch, narrowed to int32.
  hdr.common.modified = static_cast<int32_t>(std::time(nullptr));
}

// Numbers are 1-based and cover only the first stateCount ids; 0, or any number past that, gives
// -1, so a spare id is never returned.
int32_t TVOCharBaseDesc::StateId(uint32_t number) const {
  if (number == 0 || number > static_cast<uint32_t>(hdr.stateCount))
    return -1;
  return stateIds_[number - 1];
}

// Searches the whole list, spares included. With {2,0,1,3} and stateCount 3, id 3 gives 4.
uint32_t TVOCharBaseDesc::StateNumber(int32_t id) const {
  auto it = std::find(stateIds_.begin(), stateIds_.end(), id);
  if (it == stateIds_.end())
    return 0;
  return static_cast<uint32_t>(it - stateIds_.begin()) + 1;
}

// Drops all spares: n = 3 gives the ids {0,1,2}.
void TVOCharBaseDesc::SetStateCount(uint32_t n) {
  stateIds_.resize(n);
  for (uint32_t i = 0; i < n; ++i)
    stateIds_[i] = static_cast<int32_t>(i);
  hdr.stateCount = static_cast<int32_t>(n);
  SetChanged(true);
}

void TVOCharBaseDesc::SetStateIds(const std::vector<int32_t>& ids, uint32_t count) {
  stateIds_ = ids;
  // The count is capped at the size of ids; any ids past the count are spares.
  hdr.stateCount = static_cast<int32_t>(std::min<size_t>(count, ids.size()));
  SetChanged(true);
}

// Takes the id out and inserts it again, so the states in between shift: {10,11,12} with from 1
// and to 3 becomes {11,12,10}. Returns false for numbers out of range or equal.
bool TVOCharBaseDesc::MoveState(uint32_t from, uint32_t to) {
  const auto n = static_cast<uint32_t>(hdr.stateCount);
  if (from == 0 || to == 0 || from > n || to > n || from == to)
    return false;
  const int32_t id = stateIds_[from - 1];
  stateIds_.erase(stateIds_.begin() + (from - 1));
  stateIds_.insert(stateIds_.begin() + (to - 1), id);
  SetChanged(true);
  return true;
}

// Returns the text records, out of those named by the pairs, whose owner is this record; records
// owned by another are left out.
std::vector<TVOCharTextDesc*> TVOCharBaseDesc::OwnTextRecords() {
  std::vector<TVOCharTextDesc*> out;
  std::vector<TTextPair> pairs;
  GetTextPairs(pairs);
  for (const TTextPair& p : pairs) {
    TVOCharTextDesc* text = DescRef<TVOCharTextDesc>(p.id, store, true).Get();
    if (text->hdr.owner == uniqueId)
      out.push_back(text);
  }
  return out;
}

// Reuses the first spare, at index stateCount, when there is one. Otherwise the new id is the list
// size, and this record's own text records grow to match. The new state is counted last and then
// moved to position; with a position of 0, one past the end or equal to the new count, it stays
// last.
int32_t TVOCharBaseDesc::InsertState(uint32_t position) {
  int32_t id;
  if (static_cast<int32_t>(stateIds_.size()) > hdr.stateCount) {
    id = stateIds_[hdr.stateCount];
  } else {
    id = static_cast<int32_t>(stateIds_.size());
    stateIds_.push_back(id);
    for (TVOCharTextDesc* text : OwnTextRecords()) {
      text->ResizeStateTexts(static_cast<uint32_t>(stateIds_.size()));
    }
  }
  ++hdr.stateCount;
  MoveState(static_cast<uint32_t>(hdr.stateCount), position);
  SetChanged(true);
  return id;
}

// Moves the id into the ascending spares and then trims trailing spares that equal size - 1. From
// {0,1,2} with count 3, deleting 2 gives {0,1} with one id dropped, so the texts shrink to 2. When
// nothing is dropped, the state's text is cleared instead. Implicit states that pointed at the id
// become -1.
bool TVOCharBaseDesc::DeleteState(int32_t id) {
  if (id < 0 || id > static_cast<int32_t>(stateIds_.size()))
    return false;
  auto statesEnd = stateIds_.begin() + hdr.stateCount;
  auto it = std::find(stateIds_.begin(), statesEnd, id);
  if (it == statesEnd)
    return false;
  stateIds_.erase(it);
  --hdr.stateCount;
  auto spare = std::lower_bound(stateIds_.begin() + hdr.stateCount, stateIds_.end(), id);
  stateIds_.insert(spare, id);
  int dropped = 0;
  while (static_cast<int32_t>(stateIds_.size()) > hdr.stateCount &&
         stateIds_.back() == static_cast<int32_t>(stateIds_.size()) - 1) {
    stateIds_.pop_back();
    ++dropped;
  }
  for (TVOCharTextDesc* text : OwnTextRecords()) {
    if (dropped > 0) {
      text->ResizeStateTexts(static_cast<uint32_t>(stateIds_.size()));
    } else {
      text->SetStateText("", id);
    }
  }
  if (hdr.implicitState2 == id)
    hdr.implicitState2 = -1;
  if (hdr.implicitState == id)
    hdr.implicitState = -1;
  SetChanged(true);
  return true;
}

// Sorts the caller's numbers in place; out gets every number from 1 to stateCount that is not
// among them.
void TVOCharBaseDesc::GetUnlistedStates(std::vector<uint32_t>& numbers,
                                        std::vector<uint32_t>& out) const {
  std::sort(numbers.begin(), numbers.end());
  out.clear();
  for (uint32_t n = 1; n <= static_cast<uint32_t>(hdr.stateCount); ++n) {
    if (!std::binary_search(numbers.begin(), numbers.end(), n))
      out.push_back(n);
  }
}

void TVOCharBaseDesc::GetTextPairs(std::vector<TTextPair>& pairs) {
  pairs.clear();
  if (hdr.textPairCount <= 0)
    return;
  // Every call reads the pairs from the record: 8 bytes each, kind then id.
  std::string raw = ReadBytes(*this, TextPairsOffset(), hdr.textPairCount * 8);
  pairs.resize(hdr.textPairCount);
  for (int32_t i = 0; i < hdr.textPairCount; ++i) {
    pairs[i].kind = DecodeInt32(raw.data() + 8 * i);
    pairs[i].id = DecodeInt32(raw.data() + 8 * i + 4);
  }
}

void TVOCharBaseDesc::SetTextPairs(const std::vector<TTextPair>& pairs) {
  std::string raw;
  for (const TTextPair& p : pairs) {
    PutInt32(&raw, p.kind);
    PutInt32(&raw, p.id);
  }
  // On a change, the count is updated and mainPair_ becomes the first kind-0 pair, or an empty
  // pair when there is none.
  if (RewriteSection(*this, TextPairsOffset(), hdr.textPairCount * 8, raw)) {
    hdr.textPairCount = static_cast<int32_t>(pairs.size());
    SetChanged(true);
    // The cached main pair follows the stored list.
    mainPair_ = TTextPair{};
    for (const TTextPair& p : pairs) {
      if (p.kind == 0) {
        mainPair_ = p;
        break;
      }
    }
  }
}

// index counts only pairs of the given kind. When a match is found, the descriptor is returned
// only if doc is non-null. When none matches and both doc and store are set, a new text record
// owned by this record is created and its pair (kind, new id) is appended, whatever index was.
TVOCharTextDesc* TVOCharBaseDesc::GetTextDesc(TTextPair& out, TVopDoc* doc, int32_t kind,
                                              int32_t index) {
  std::vector<TTextPair> pairs;
  GetTextPairs(pairs);
  int32_t seen = 0;
  for (const TTextPair& p : pairs) {
    if (p.kind != kind)
      continue;
    if (seen++ == index) {
      out = p;
      if (doc == nullptr)
        return nullptr;
      return DescRef<TVOCharTextDesc>(p.id, store, false).Get();
    }
  }
  out = TTextPair{};
  if (doc == nullptr || store == nullptr)
    return nullptr;
  TVOCharTextHeader th;
  th.Init();
  th.owner = uniqueId;
  std::string raw(TVOCharTextHeader::kSize, '\0');
  th.EncodeTo(raw.data());
  TVOAnyDesc* created = store->CreateObject(raw.data(), TVOCharTextHeader::kSize, nullptr, 0, 0, 0);
  auto* text = dynamic_cast<TVOCharTextDesc*>(created);
  if (text == nullptr)
    return nullptr;
  out = TTextPair{kind, text->UniqueId()};
  pairs.push_back(out);
  SetTextPairs(pairs);
  return text;
}

void TVOCharBaseDesc::GetControlledBy(std::vector<int32_t>& ids) {
  ids = ReadInt32List(*this, ControlledByOffset(), hdr.controlledByCount);
}

void TVOCharBaseDesc::GetControls(std::vector<int32_t>& ids) {
  // The cached list is read again when it is not kept, or when its size no longer matches
  // hdr.controlsCount, as happens after WriteList changes the count.
  if (!controlsKept_ || controls_.size() != static_cast<size_t>(hdr.controlsCount)) {
    controls_ = ReadInt32List(*this, ControlsOffset(), hdr.controlsCount);
    controlsKept_ = true;
  }
  ids = controls_;
}

int32_t TVOCharBaseDesc::Write(const void* buf, int32_t count) {
  // A raw write may change the controls section, so the cache is dropped.
  controlsKept_ = false;
  return TVOImageHolderDesc::Write(buf, count);
}

void TVOCharBaseDesc::Truncate() {
  controlsKept_ = false;
  TVOImageHolderDesc::Truncate();
}

void TVOCharBaseDesc::SetControlledBy(std::vector<int32_t> ids) {
  // Sorted, with duplicates kept.
  std::sort(ids.begin(), ids.end());
  WriteList(ControlledByOffset(), hdr.controlledByCount, ids);
}

void TVOCharBaseDesc::SetControls(std::vector<int32_t> ids) {
  std::sort(ids.begin(), ids.end());
  // Sorted, with duplicates removed.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  WriteList(ControlsOffset(), hdr.controlsCount, ids);
}

bool TVOCharBaseDesc::AddControlledBy(std::vector<int32_t> ids) {
  if (ids.empty())
    return false;
  std::sort(ids.begin(), ids.end());
  std::vector<int32_t> stored, merged;
  GetControlledBy(stored);
  std::sort(stored.begin(), stored.end());
  // Both inputs are sorted, so set_union merges them: stored {3,7} and ids {5,7} give {3,5,7}.
  // Returns false when nothing new was added.
  std::set_union(stored.begin(), stored.end(), ids.begin(), ids.end(), std::back_inserter(merged));
  if (merged.size() <= stored.size())
    return false;
  WriteList(ControlledByOffset(), hdr.controlledByCount, merged);
  return true;
}

bool TVOCharBaseDesc::RemoveControlledBy(std::vector<int32_t> ids) {
  if (ids.empty())
    return false;
  std::sort(ids.begin(), ids.end());
  std::vector<int32_t> stored, rest;
  GetControlledBy(stored);
  std::sort(stored.begin(), stored.end());
  // stored {3,5,7} with ids {5} leaves {3,7}; returns false when nothing was removed.
  std::set_difference(stored.begin(), stored.end(), ids.begin(), ids.end(),
                      std::back_inserter(rest));
  if (rest.size() >= stored.size())
    return false;
  WriteList(ControlledByOffset(), hdr.controlledByCount, rest);
  return true;
}

bool TVOCharBaseDesc::AddControl(int32_t id) {
  std::vector<int32_t> ids;
  GetControls(ids);
  if (std::find(ids.begin(), ids.end(), id) != ids.end())
    return false;
  // The id goes after the stored ones; a duplicate returns false with nothing written.
  ids.push_back(id);
  WriteList(ControlsOffset(), hdr.controlsCount, ids);
  return true;
}

bool TVOCharBaseDesc::RemoveControl(int32_t id) {
  std::vector<int32_t> ids;
  GetControls(ids);
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end())
    return false;
  ids.erase(it);
  WriteList(ControlsOffset(), hdr.controlsCount, ids);
  return true;
}

bool TVOCharBaseDesc::GetImages(std::vector<int32_t>& ids) {
  // Returns true when there is at least one image.
  ids = ReadInt32List(*this, ImagesOffset(), hdr.imageCount);
  return !ids.empty();
}

void TVOCharBaseDesc::SetImages(const std::vector<int32_t>& ids) {
  // Keeps the given order, which is the display order.
  WriteList(ImagesOffset(), hdr.imageCount, ids);
}

}  // namespace nivra
