// The image record.
//
// Fixed header (TVOImageHeader, 60 bytes; record offsets):
//
//   offset size field
//   0      44   TVOHeader, class id 106, label "Image Desc"
//   44     2    uint16 stored header size, 60
//   46     4    int32 owner id: the item or character holding the image, 0
//   50     4    int32 owner kind: 0 item, 1 character, 2 and above neither
//                (2 startup, 3 taxon keywords, 4 character keywords)
//   54     2    uint16 length of the file name
//   56     2    uint16 number of overlays
//   58     2    int16 button alignment: 0 none, 1 vertical, 2 horizontal,
//                -1 the data set's default
//
// Data part: the file name (no terminator), then the overlays one after the
// other:
//
//   offset size     field
//   0      2        uint16 overlay kind
//   2      2        uint16 number of locations n
//   4      2        uint16 length of text 1 (the overlay's text)
//   6      2        uint16 length of text 2 (its comments)
//   8      16 x n   locations
//          len 1    text 1
//          len 2    text 2
//   kind 3 only:    int32 state id
//   kind 4 only:    float32 lower value, uint8 decimals, float32 upper
//                   value, uint8 decimals
//   kind 10 only:   uint16 m, m bytes of keywords
//
// Location (16 bytes):
//
//   0  4  uint32: bits 0-7 shape, bits 8-31 location id
//   4  4  uint32 options (own box) or colour word (hotspot)
//   8  2  int16 X     10  2  int16 Y     12  2  int16 W     14  2  int16 H
//
// Bytes behind the last overlay have no meaning.
#include "store/image_desc.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>

#include "store/char_base_desc.h"
#include "store/desc_ref.h"
#include "store/vop.h"
#include "util/coding.h"

namespace nivra {
namespace {

// The label written into the common header by Init.
constexpr const char* kImageLabel = "Image Desc";
constexpr int32_t kOffOwnerId = 46;
constexpr int32_t kOffOwnerKind = 50;
constexpr int32_t kOffNameLength = 54;
constexpr int32_t kOffOverlayCount = 56;
constexpr int32_t kOffAlignment = 58;
// Each overlay begins with four uint16 fields: kind, location count and the two text lengths.
constexpr size_t kOverlayHeaderSize = 8;
constexpr size_t kLocationSize = 16;
constexpr uint32_t kMaxLocationId = 0x00FFFFFFu;  // 24 bits are stored
// Counts and lengths are stored as uint16, so longer values are cut to this many on encode.
constexpr size_t kMax16 = 0xFFFF;

// Thrown inside decoding when the stored overlays claim more than is there.
struct ShortArea {};

// A forward-only cursor over an area. Every read is bounds-checked and throws ShortArea, which
// ParseArea turns into FailDamaged. It keeps a reference, so the area must outlive the reader.
class AreaReader {
 public:
  AreaReader(const std::string& area, size_t at) : area_(area), at_(at) {}
  size_t Position() const { return at_; }
  const char* Take(size_t n) {
    // Written as a subtraction, because at_ never exceeds the size and so this cannot wrap,
    // whereas at_ + n could overflow for a huge n.
    if (n > area_.size() - at_) {
      throw ShortArea();
    }
    const char* p = area_.data() + at_;
    at_ += n;
    return p;
  }
  uint16_t U16() { return DecodeFixed16(Take(2)); }
  int16_t I16() { return DecodeInt16(Take(2)); }
  uint32_t U32() { return DecodeFixed32(Take(4)); }
  uint8_t U8() { return DecodeFixed8(Take(1)); }
  std::string Bytes(size_t n) { return std::string(Take(n), n); }

 private:
  const std::string& area_;
  size_t at_;
};

// The shape goes in the low 8 bits and the id in the upper 24. An id wider than 24 bits would lose
// its top bits, so EncodeOverlay and InsertLocation replace such ids before calling this.
void EncodeLocation(const TOverlayLoc& loc, uint32_t id, std::string* out) {
  PutFixed32(out, (loc.shape & 0xFFu) | (id << 8));
  PutFixed32(out, loc.options);
  PutInt16(out, loc.x);
  PutInt16(out, loc.y);
  PutInt16(out, loc.width);
  PutInt16(out, loc.height);
}

TOverlayLoc DecodeLocation(AreaReader& r) {
  TOverlayLoc loc;
  const uint32_t w = r.U32();
  loc.shape = w & 0xFFu;
  loc.id = w >> 8;
  loc.options = r.U32();
  loc.x = r.I16();
  loc.y = r.I16();
  loc.width = r.I16();
  loc.height = r.I16();
  // A stored height of zero or less reads back with the integral-height option set. ReadOverlays
  // gives padded empty locations the same option, so that every read looks alike.
  if (loc.height <= 0) {
    loc.options |= kOptIntegralHeight;
  }
  return loc;
}

}  // namespace

void TVOImageHeader::Init() {
  common.Init(kImageLabel);
  common.classId = kClassImage;
  headerSize = kSize;
  ownerId = 0;
  // A new image belongs to an item, with no owner id and the data set's default button alignment
  // (-1).
  ownerKind = kOwnerItem;
  nameLength = 0;
  overlayCount = 0;
  buttonAlignment = -1;
}

void TVOImageHeader::EncodeTo(char* dst) const {
  common.EncodeTo(dst);
  EncodeFixed16(dst + kSizeOffset, headerSize);
  EncodeInt32(dst + kOffOwnerId, ownerId);
  EncodeInt32(dst + kOffOwnerKind, ownerKind);
  EncodeFixed16(dst + kOffNameLength, nameLength);
  EncodeFixed16(dst + kOffOverlayCount, overlayCount);
  EncodeInt16(dst + kOffAlignment, buttonAlignment);
}

void TVOImageHeader::DecodeFrom(const char* src) {
  common.DecodeFrom(src);
  headerSize = DecodeFixed16(src + kSizeOffset);
  ownerId = DecodeInt32(src + kOffOwnerId);
  ownerKind = DecodeInt32(src + kOffOwnerKind);
  nameLength = DecodeFixed16(src + kOffNameLength);
  overlayCount = DecodeFixed16(src + kOffOverlayCount);
  buttonAlignment = DecodeInt16(src + kOffAlignment);
}

// Returns owner info for annotation parsing. When there is a store and an owner id, lookupState
// looks the character up afresh on each call and maps a state number of 1 or more to its id.
// characterFound says whether the character exists. stateId stays at its default when the number
// is below 1 or StateId returns -1.
TAnnotationOwner AnnotationOwnerFor(TVop* store, int32_t ownerKind, int32_t ownerId) {
  TAnnotationOwner owner;
  owner.kind = ownerKind;
  if (store != nullptr && ownerId != 0) {
    owner.lookupState = [store, ownerId](int32_t number) {
      TStateLookup r;
      TVOCharBaseDesc* ch = DescRef<TVOCharBaseDesc>(ownerId, store, false).Get();
      r.characterFound = ch != nullptr;
      if (ch != nullptr && number >= 1) {
        const int32_t id = ch->StateId(static_cast<uint32_t>(number));
        if (id != -1) {
          r.stateId = id;
        }
      }
      return r;
    };
  }
  return owner;
}

TVOImageDesc::TVOImageDesc(TSlotFile& file) : TVOAnyDesc(file) {
  // The header is filled with Init's defaults and encoded. LoadFixedHeader then reads the stored
  // header into that buffer, and the result is decoded into hdr_.
  hdr_.Init();
  std::string header(TVOImageHeader::kSize, '\0');
  hdr_.EncodeTo(header.data());
  LoadFixedHeader(header, TVOImageHeader::kSizeOffset);
  hdr_.DecodeFrom(header.data());
  CheckFits(0, hdr_.nameLength, 1);
}

TVOImageDesc::~TVOImageDesc() = default;

// The base-class fields (id, reference count, flags and name) are copied into hdr_ before
// encoding. The header-changed flag is left out of the stored flags.
void TVOImageDesc::StoreHeader() {
  hdr_.common.classId = kClassImage;
  hdr_.common.uniqueId = uniqueId;
  hdr_.common.refCount = refCount;
  hdr_.common.flags = static_cast<uint8_t>(flags & ~kFlagHeaderChanged);
  std::memcpy(hdr_.common.name, name, kNameSize);
  std::string header(TVOImageHeader::kSize, '\0');
  hdr_.EncodeTo(header.data());
  StoreFixedHeader(header, TVOImageHeader::kSizeOffset);
}

void TVOImageDesc::Touch() {
  // Seconds since the epoch, narrowed to 32 bits.
  hdr_.common.modified = static_cast<int32_t>(std::time(nullptr));
}

void TVOImageDesc::SetOwnerId(int32_t id) {
  hdr_.ownerId = id;
  SetChanged(true);
}

void TVOImageDesc::SetOwnerKind(int32_t kind) {
  hdr_.ownerKind = kind;
  SetChanged(true);
}

void TVOImageDesc::SetButtonAlignment(int16_t alignment) {
  hdr_.buttonAlignment = alignment;
  SetChanged(true);
}

void TVOImageDesc::SetOverlayCount(size_t count) {
  hdr_.overlayCount = static_cast<uint16_t>(count);
  SetChanged(true);
}

// The file name is the first nameLength bytes of the data part and has no terminator.
void TVOImageDesc::GetFileName(std::string& out) {
  CheckFits(0, hdr_.nameLength, 1);
  out.assign(hdr_.nameLength, '\0');
  Seek(0, 0);
  if (hdr_.nameLength > 0 && Read(out.data(), hdr_.nameLength) != hdr_.nameLength) {
    FailDamaged();
  }
}

std::string TVOImageDesc::FileName() {
  std::string s;
  GetFileName(s);
  return s;
}

// Everything in the data part after the file name: the overlays, plus any meaningless tail. A name
// longer than the data part is damage.
std::string TVOImageDesc::ReadArea() {
  const int32_t size = DataSize() - hdr_.nameLength;
  if (size < 0) {
    FailDamaged();
  }
  std::string area(static_cast<size_t>(size), '\0');
  Seek(hdr_.nameLength, 0);
  if (size > 0 && Read(area.data(), size) != size) {
    FailDamaged();
  }
  return area;
}

// The overlays sit right behind the name, so the whole data part is rewritten as the new name
// followed by the old area. Truncate then drops whatever lay past the new end. For example,
// shortening a 10-byte name to 4 shifts the area 6 bytes earlier and cuts the last 6 bytes.
void TVOImageDesc::SetFileName(const std::string& fileName) {
  const std::string area = ReadArea();
  const size_t length = std::min(fileName.size(), kMax16);
  std::string data = fileName.substr(0, length) + area;
  PrepareWrite();
  Seek(0, 0);
  if (!data.empty()) {
    Write(data.data(), static_cast<int32_t>(data.size()));
  }
  Truncate();
  if (length != hdr_.nameLength) {
    hdr_.nameLength = static_cast<uint16_t>(length);
    SetChanged(true);
  }
}

// Decodes hdr_.overlayCount overlays and records each one's start and end offsets in the area, so
// callers can splice bytes in place. Every nonzero location id is added to usedIds_. With
// dropDuplicates, an id already seen is zeroed so that ReadOverlays can give it a fresh one. Bytes
// after the last overlay are not looked at.
std::vector<TVOImageDesc::StoredOverlay> TVOImageDesc::ParseArea(const std::string& area,
                                                                 bool dropDuplicates) {
  std::vector<StoredOverlay> out;
  AreaReader r(area, 0);
  try {
    for (uint16_t i = 0; i < hdr_.overlayCount; ++i) {
      StoredOverlay s;
      s.start = r.Position();
      TImageOverlay& o = s.overlay;
      o.kind = r.U16();
      const uint16_t n = r.U16();
      const uint16_t len1 = r.U16();
      const uint16_t len2 = r.U16();
      for (uint16_t k = 0; k < n; ++k) {
        TOverlayLoc loc = DecodeLocation(r);
        if (loc.id != 0) {
          if (dropDuplicates && usedIds_.Contains(loc.id)) {
            loc.id = 0;
          } else {
            usedIds_.Add(loc.id);
          }
        }
        o.locations.push_back(std::move(loc));
      }
      o.text = r.Bytes(len1);
      o.comment = r.Bytes(len2);
      // Only the state, value and keyword kinds carry an extra tail after the two texts.
      if (o.kind == kOverlayState) {
        o.state = static_cast<int32_t>(r.U32());
      } else if (o.kind == kOverlayValue) {
        o.lowValue = std::bit_cast<float>(r.U32());
        o.lowDecimals = r.U8();
        o.highValue = std::bit_cast<float>(r.U32());
        o.highDecimals = r.U8();
      } else if (o.kind == kOverlayKeyword) {
        o.keywordText = r.Bytes(r.U16());
      }
      s.end = r.Position();
      out.push_back(std::move(s));
    }
  } catch (const ShortArea&) {
    FailDamaged();
  }
  return out;
}

// Fills usedIds_ from the stored overlays the first time they are needed. The parsed overlays
// themselves are discarded.
void TVOImageDesc::EnsureUsedIds() {
  if (usedIds_.Empty() && hdr_.overlayCount > 0) {
    ParseArea(ReadArea(), false);
  }
}

// Appends one overlay and returns the id of its first location. A location id is replaced with a
// new one when it is 0, needs more than 24 bits, or is already in use while keepIds is false.
// Every id written is added to usedIds_. Counts and lengths are clamped to kMax16 on the same
// terms as the header fields.
uint32_t TVOImageDesc::EncodeOverlay(const TImageOverlay& o, bool keepIds, std::string* out) {
  const size_t n = std::min(o.locations.size(), kMax16);
  const size_t len1 = std::min(o.text.size(), kMax16);
  const size_t len2 = std::min(o.comment.size(), kMax16);
  PutFixed16(out, static_cast<uint16_t>(o.kind));
  PutFixed16(out, static_cast<uint16_t>(n));
  PutFixed16(out, static_cast<uint16_t>(len1));
  PutFixed16(out, static_cast<uint16_t>(len2));
  uint32_t first = 0;
  for (size_t k = 0; k < n; ++k) {
    uint32_t id = o.locations[k].id;
    if (id == 0 || id > kMaxLocationId || (!keepIds && usedIds_.Contains(id))) {
      id = usedIds_.NewId(o.kind, false);
    }
    usedIds_.Add(id);
    if (k == 0) {
      first = id;
    }
    EncodeLocation(o.locations[k], id, out);
  }
  out->append(o.text.data(), len1);
  out->append(o.comment.data(), len2);
  if (o.kind == kOverlayState) {
    PutInt32(out, o.state);
  } else if (o.kind == kOverlayValue) {
    PutFixed32(out, std::bit_cast<uint32_t>(o.lowValue));
    PutFixed8(out, o.lowDecimals);
    PutFixed32(out, std::bit_cast<uint32_t>(o.highValue));
    PutFixed8(out, o.highDecimals);
  } else if (o.kind == kOverlayKeyword) {
    const size_t m = std::min(o.keywordText.size(), kMax16);
    PutFixed16(out, static_cast<uint16_t>(m));
    out->append(o.keywordText.data(), m);
  }
  return first;
}

// Rewrites the area from offset `from` to its end and truncates after it. Bytes before `from` are
// not touched, so callers pass the first offset they changed.
void TVOImageDesc::WriteAreaFrom(const std::string& area, size_t from) {
  PrepareWrite();
  Seek(hdr_.nameLength + static_cast<int32_t>(from), 0);
  if (area.size() > from) {
    Write(area.data() + from, static_cast<int32_t>(area.size() - from));
  }
  Truncate();
}

// Returns the index of the first overlay holding the location id, or -1.
int TVOImageDesc::FindStored(const std::vector<StoredOverlay>& stored, uint32_t locationId) const {
  for (size_t i = 0; i < stored.size(); ++i) {
    if (stored[i].overlay.HasLocationId(locationId)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The used-id set is rebuilt from scratch. Because duplicates are dropped, each id is held once,
// and zeroed ids receive fresh reserved ones below.
void TVOImageDesc::ReadOverlays(std::vector<TImageOverlay>& out) {
  out.clear();
  usedIds_.Clear();
  std::vector<StoredOverlay> stored = ParseArea(ReadArea(), true);
  bool gave = false;
  for (StoredOverlay& s : stored) {
    TImageOverlay& o = s.overlay;
    if (o.locations.empty()) {
      // Read back, an empty place has height 0 and so the integral-height
      // option; give it that now so that every read looks the same.
      o.locations.emplace_back().options = kOptIntegralHeight;
    }
    for (TOverlayLoc& loc : o.locations) {
      if (loc.id == 0) {
        loc.id = usedIds_.NewId(o.kind, true);
        gave = true;
      }
    }
    out.push_back(std::move(o));
  }
  // Repair the stored ids; WriteOverlays leaves the record alone when the
  // bytes come out the same.
  if (gave) {
    WriteOverlays(out);
  }
}

// Re-encodes every overlay against an empty used-id set. A later overlay that repeats an earlier
// id therefore gets a new id. Nothing is written when the encoding matches the stored bytes, and
// the header count changes only when it differs.
void TVOImageDesc::WriteOverlays(const std::vector<TImageOverlay>& overlays) {
  usedIds_.Clear();
  std::string area;
  for (const TImageOverlay& o : overlays) {
    EncodeOverlay(o, false, &area);
  }
  const std::string old = ReadArea();
  if (area != old) {
    WriteAreaFrom(area, 0);
  }
  if (overlays.size() != hdr_.overlayCount) {
    SetOverlayCount(std::min(overlays.size(), kMax16));
  }
}

bool TVOImageDesc::HasLocation(uint32_t locationId) {
  EnsureUsedIds();
  return usedIds_.Contains(locationId);
}

bool TVOImageDesc::ReadOverlay(uint32_t locationId, TImageOverlay& out) {
  const auto stored = ParseArea(ReadArea(), false);
  const int i = FindStored(stored, locationId);
  if (i < 0) {
    return false;
  }
  out = stored[static_cast<size_t>(i)].overlay;
  return true;
}

bool TVOImageDesc::GetLocation(uint32_t locationId, TOverlayLoc& out) {
  const auto stored = ParseArea(ReadArea(), false);
  const int i = FindStored(stored, locationId);
  if (i < 0) {
    return false;
  }
  out = *stored[static_cast<size_t>(i)].overlay.FindLocation(locationId);
  return true;
}

int32_t TVOImageDesc::GetOverlayId(uint32_t locationId) {
  const auto stored = ParseArea(ReadArea(), false);
  const int i = FindStored(stored, locationId);
  // An overlay is identified by the id of its first location.
  return i < 0 ? -1 : static_cast<int32_t>(stored[static_cast<size_t>(i)].overlay.locations[0].id);
}

// The new overlay goes right after the one holding locationId, or at the very start when no
// overlay holds it. The meaningless tail is cut off first so that it does not end up after the new
// overlay. An overlay without locations gets one default location, so that it has an id to return.
uint32_t TVOImageDesc::InsertOverlay(const TImageOverlay& overlay, uint32_t locationId) {
  EnsureUsedIds();
  std::string area = ReadArea();
  const auto stored = ParseArea(area, false);
  area.resize(stored.empty() ? 0 : stored.back().end);
  const int i = FindStored(stored, locationId);
  const size_t at = i < 0 ? 0 : stored[static_cast<size_t>(i)].end;
  TImageOverlay o = overlay;
  if (o.locations.empty()) {
    o.locations.emplace_back();
  }
  std::string enc;
  const uint32_t first = EncodeOverlay(o, false, &enc);
  area.insert(at, enc);
  WriteAreaFrom(area, at);
  SetOverlayCount(stored.size() + 1);
  return first;
}

// The overlay to replace is found by the new overlay's first location id. With keepLocations, only
// the new first location is taken, and the old overlay's other locations are kept. New locations
// whose ids the old overlay did not hold are zeroed, so they get fresh ids. Ids the old overlay
// held but the new one does not are released. For example, old {5, 6, 7} and new {5, 9} keep 5,
// give 9 a new id and release 6 and 7.
bool TVOImageDesc::ReplaceOverlay(const TImageOverlay& overlay, bool keepLocations) {
  TImageOverlay o = overlay;
  if (o.locations.empty()) {
    o.locations.emplace_back();
  }
  EnsureUsedIds();
  std::string area = ReadArea();
  const auto stored = ParseArea(area, false);
  const int i = FindStored(stored, o.locations[0].id);
  if (i < 0) {
    return false;
  }
  area.resize(stored.back().end);
  const StoredOverlay& s = stored[static_cast<size_t>(i)];
  if (keepLocations) {
    o.locations.resize(1);
    for (size_t k = 1; k < s.overlay.locations.size(); ++k) {
      o.locations.push_back(s.overlay.locations[k]);
    }
  }
  for (TOverlayLoc& loc : o.locations) {
    if (!s.overlay.HasLocationId(loc.id)) {
      loc.id = 0;
    }
  }
  for (const TOverlayLoc& loc : s.overlay.locations) {
    if (!o.HasLocationId(loc.id)) {
      usedIds_.Remove(loc.id);
    }
  }
  std::string enc;
  EncodeOverlay(o, true, &enc);
  // The replacement may differ in length, so everything from the overlay's start onward is
  // rewritten.
  area.replace(s.start, s.end - s.start, enc);
  WriteAreaFrom(area, s.start);
  return true;
}

// Overwrites one 16-byte location in place, so the size and ids do not change. The offset is the
// name length, plus the overlay's start, plus its 8-byte header, plus k × 16. For the second
// location (k = 1) of an overlay at area offset 30 behind a 4-byte name, that is 4 + 30 + 8 + 16 =
// 58.
bool TVOImageDesc::UpdateLocation(const TOverlayLoc& location) {
  const auto stored = ParseArea(ReadArea(), false);
  const int i = FindStored(stored, location.id);
  if (i < 0) {
    return false;
  }
  const StoredOverlay& s = stored[static_cast<size_t>(i)];
  size_t k = 0;
  while (s.overlay.locations[k].id != location.id) {
    ++k;
  }
  std::string bytes;
  EncodeLocation(location, location.id, &bytes);
  Seek(hdr_.nameLength + static_cast<int32_t>(s.start + kOverlayHeaderSize + k * kLocationSize), 0);
  Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  return true;
}

// Adds a location right after the one with locationId and returns its id. It returns 0 when no
// overlay holds that id or the overlay already has kMax16 locations. The location count in the
// overlay header, at offset 2, is raised in the area copy before the rewrite.
uint32_t TVOImageDesc::InsertLocation(const TOverlayLoc& location, uint32_t locationId) {
  EnsureUsedIds();
  std::string area = ReadArea();
  const auto stored = ParseArea(area, false);
  const int i = FindStored(stored, locationId);
  if (i < 0) {
    return 0;
  }
  area.resize(stored.back().end);
  const StoredOverlay& s = stored[static_cast<size_t>(i)];
  const size_t count = s.overlay.locations.size();
  if (count >= kMax16) {
    return 0;
  }
  size_t k = 0;
  while (s.overlay.locations[k].id != locationId) {
    ++k;
  }
  uint32_t id = location.id;
  if (id == 0 || id > kMaxLocationId || usedIds_.Contains(id)) {
    id = usedIds_.NewId(s.overlay.kind, true);
  } else {
    usedIds_.Add(id);
  }
  std::string bytes;
  EncodeLocation(location, id, &bytes);
  area.insert(s.start + kOverlayHeaderSize + (k + 1) * kLocationSize, bytes);
  EncodeFixed16(area.data() + s.start + 2, static_cast<uint16_t>(count + 1));
  WriteAreaFrom(area, s.start);
  return id;
}

// Removes the overlay holding the location, then lowers the count and releases all of its location
// ids.
bool TVOImageDesc::DeleteOverlay(uint32_t locationId) {
  EnsureUsedIds();
  std::string area = ReadArea();
  const auto stored = ParseArea(area, false);
  const int i = FindStored(stored, locationId);
  if (i < 0) {
    return false;
  }
  area.resize(stored.back().end);
  const StoredOverlay& s = stored[static_cast<size_t>(i)];
  area.erase(s.start, s.end - s.start);
  WriteAreaFrom(area, s.start);
  SetOverlayCount(stored.size() - 1);
  for (const TOverlayLoc& loc : s.overlay.locations) {
    usedIds_.Remove(loc.id);
  }
  return true;
}

bool TVOImageDesc::DeleteLocation(uint32_t locationId) {
  EnsureUsedIds();
  std::string area = ReadArea();
  const auto stored = ParseArea(area, false);
  const int i = FindStored(stored, locationId);
  if (i < 0) {
    return false;
  }
  const StoredOverlay& s = stored[static_cast<size_t>(i)];
  size_t k = 0;
  while (s.overlay.locations[k].id != locationId) {
    ++k;
  }
  // The first location is never deleted, because its id identifies the overlay (see GetOverlayId).
  if (k == 0) {
    return false;
  }
  area.resize(stored.back().end);
  area.erase(s.start + kOverlayHeaderSize + k * kLocationSize, kLocationSize);
  EncodeFixed16(area.data() + s.start + 2, static_cast<uint16_t>(s.overlay.locations.size() - 1));
  WriteAreaFrom(area, s.start);
  usedIds_.Remove(locationId);
  return true;
}

uint32_t TVOImageDesc::NewLocationId(int32_t kind, bool reserve) {
  return usedIds_.NewId(kind, reserve);
}

// Takes the text of the first subject overlay. When there is none, or its text is empty, and
// fallback is set, the file name is used instead.
void TVOImageDesc::GetSubject(std::string& out, bool fallback) {
  out.clear();
  for (const StoredOverlay& s : ParseArea(ReadArea(), false)) {
    if (s.overlay.kind == kOverlaySubject) {
      out = s.overlay.text;
      break;
    }
  }
  if (out.empty() && fallback) {
    GetFileName(out);
  }
}

// Creates a new image record with this record's data part and header, with the reference count and
// flags cleared. The copy is then given the new owner, marked changed and touched. There is no
// copy without a store.
TVOImageDesc* TVOImageDesc::CopyForOwner(int32_t ownerId) {
  if (store == nullptr) {
    return nullptr;
  }
  int32_t length = 0;
  const std::vector<char> data = ReadRest(length, 0, 0);
  TVOImageHeader h = hdr_;
  h.headerSize = TVOImageHeader::kSize;
  h.common.classId = kClassImage;
  h.common.refCount = 0;
  h.common.flags = 0;
  std::memcpy(h.common.name, name, kNameSize);
  char buf[TVOImageHeader::kSize];
  h.EncodeTo(buf);
  auto* copy = dynamic_cast<TVOImageDesc*>(
      store->CreateObject(buf, TVOImageHeader::kSize, data.empty() ? nullptr : data.data(), length,
                          length + TVOImageHeader::kSize, 32));
  if (copy != nullptr) {
    copy->SetOwnerId(ownerId);
    copy->SetChanged(true);
    copy->Touch();
  }
  return copy;
}

// The annotation text is parsed into overlays, and WriteOverlays replaces every stored overlay
// with them. The owner info lets the parser resolve state numbers against the owning character.
void TVOImageDesc::ParseAnnotation(std::string_view text) {
  usedIds_.Clear();
  const std::vector<TImageOverlay> overlays =
      ::nivra::ParseAnnotation(text, AnnotationOwnerFor(store, hdr_.ownerKind, hdr_.ownerId));
  WriteOverlays(overlays);
}

}  // namespace nivra
