// The item record.
//
// Fixed header (59 bytes; offsets from the start of the record):
//   0   44  TVOHeader, class 104, label "Item Desc"
//   44  2   uint16 stored header size, 59
//   46  4   int32 index count
//   50  4   int32 data end (where the image list begins)
//   54  4   int32 image count
//   58  1   uint8 flags (bit 0 variant item)
//
// Data part, three areas back to back:
//   index       index count x {int32 key; int32 offset}, ascending signed keys;
//               an offset counts from the index end and points at a blob
//   attributes  from the index end to data end: blobs {int32 capacity;
//               capacity bytes}, the bytes starting with the attribute's
//               byte code and its 0 end mark
//   images      at data end: image count x int32 image record ids
//
// Key 0x80000000 is the item's name (one text chunk, stored form). Key
// 0x80000001 marks a free blob and exists in memory only.
#include "document/item_desc.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "document/char_record_attr.h"
#include "store/active_editor.h"
#include "store/char_base_desc.h"
#include "store/desc_ref.h"
#include "store/nivra_vop.h"
#include "store/registry.h"
#include "store/section.h"
#include "store/vop_doc.h"
#include "util/coding.h"
#include "util/text_util.h"

namespace nivra {

namespace {

bool IsTextChunk(uint32_t kind) {
  return kind == kChunkText || kind == kChunkLongText;
}

// The plain, blank-collapsed form of a stored name.
std::string PlainName(std::string stored) {
  RtfToPlainText(stored);
  CollapseBlanks(stored);
  return stored;
}

}  // namespace

void TVOItemHeader::Init() {
  common.Init("Item Desc");
  common.classId = kClassItem;
  headerSize = kSize;
  indexCount = 0;
  dataEnd = 0;
  imageCount = 0;
  flags = 0;
}

void TVOItemHeader::EncodeTo(char* dst) const {
  common.EncodeTo(dst);
  EncodeFixed16(dst + 44, headerSize);
  EncodeInt32(dst + 46, indexCount);
  EncodeInt32(dst + 50, dataEnd);
  EncodeInt32(dst + 54, imageCount);
  EncodeFixed8(dst + 58, flags);
}

void TVOItemHeader::DecodeFrom(const char* src) {
  common.DecodeFrom(src);
  headerSize = DecodeFixed16(src + 44);
  indexCount = DecodeInt32(src + 46);
  dataEnd = DecodeInt32(src + 50);
  imageCount = DecodeInt32(src + 54);
  flags = DecodeFixed8(src + 58);
}

template <typename F>
void TVOItemDesc::ForEachStoredEntry(F f) {
  char chunk[4096];
  for (int32_t i = 0; i < hdr.indexCount;) {
    const int32_t n = std::min<int32_t>(hdr.indexCount - i, sizeof chunk / 8);
    Seek(8 * i, 0);
    if (Read(chunk, 8 * n) != 8 * n)
      FailDamaged();
    for (int32_t k = 0; k < n; ++k) {
      const uint32_t offset = DecodeFixed32(chunk + 8 * k + 4);
      // The blob's capacity word must lie in the attribute area.
      if (int64_t{indexEnd_} + offset + 4 > hdr.dataEnd)
        FailDamaged();
      f(i + k, DecodeInt32(chunk + 8 * k), offset);
    }
    i += n;
  }
}

TVOItemDesc::TVOItemDesc(TSlotFile& file) : TVOImageHolderDesc(file) {
  hdr.Init();
  std::string raw(TVOItemHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  LoadFixedHeader(raw, TVOItemHeader::kSizeOffset);
  hdr.DecodeFrom(raw.data());
  if (hdr.dataEnd == 0 && hdr.indexCount != 0)
    hdr.dataEnd = DataSize();
  if (hdr.indexCount < 0 || hdr.imageCount < 0 || hdr.dataEnd < 0 ||
      int64_t{hdr.indexCount} * 8 > hdr.dataEnd) {
    FailDamaged();
  }
  CheckFits(hdr.dataEnd, hdr.imageCount, 4);
  indexEnd_ = hdr.indexCount * 8;
  // The index is checked now, so that a damaged one fails the load, but it
  // is kept in memory only once it is needed; the name is taken from the
  // first entry of its key.
  int64_t nameOffset = -1;
  ForEachStoredEntry([&](int32_t, int32_t key, uint32_t offset) {
    if (nameOffset < 0 && key == kItemNameCharId)
      nameOffset = offset;
  });
  if (nameOffset >= 0) {
    TAttribute name;
    ReadBlob(static_cast<uint32_t>(nameOffset), kItemNameCharId, name);
    TakeName(name);
  }
  Seek(0, 0);
}

TVOItemDesc::~TVOItemDesc() = default;

void TVOItemDesc::LoadIndex() {
  if (indexLoaded_)
    return;
  CopyIndex(index_);
  indexLoaded_ = true;
  indexChanged_ = false;
}

void TVOItemDesc::ReleaseIndex() {
  if (!indexLoaded_ || indexChanged_)
    return;
  Index().swap(index_);
  indexLoaded_ = false;
}

void TVOItemDesc::CopyIndex(std::vector<TItemIndexEntry>& out) {
  if (indexLoaded_) {
    out = index_;
    return;
  }
  const int32_t at = Tell();
  out.resize(static_cast<size_t>(hdr.indexCount));
  ForEachStoredEntry([&](int32_t i, int32_t key, uint32_t offset) {
    out[static_cast<size_t>(i)] = {key, offset};
  });
  // Stored indexes are sorted; an unsorted one is taken as it would be by
  // inserting its entries one by one.
  auto byKey = [](const TItemIndexEntry& a, const TItemIndexEntry& b) { return a.key < b.key; };
  if (!std::is_sorted(out.begin(), out.end(), byKey))
    std::stable_sort(out.begin(), out.end(), byKey);
  Seek(at, 0);
}

const std::vector<TItemIndexEntry>& TVOItemDesc::IndexEntries() {
  LoadIndex();
  return index_;
}

bool TVOItemDesc::HasAttribute(int32_t key) {
  // Find may load the index: take end only after it.
  const auto it = Find(key);
  return it != index_.end();
}

TVOItemDesc::Index::const_iterator TVOItemDesc::Find(int32_t key) {
  LoadIndex();
  auto it = std::lower_bound(index_.begin(), index_.end(), key,
                             [](const TItemIndexEntry& e, int32_t k) { return e.key < k; });
  return it != index_.end() && it->key == key ? it : index_.end();
}

void TVOItemDesc::AddEntry(int32_t key, uint32_t offset) {
  LoadIndex();
  auto at = std::upper_bound(index_.begin(), index_.end(), key,
                             [](int32_t k, const TItemIndexEntry& e) { return k < e.key; });
  index_.insert(at, TItemIndexEntry{key, offset});
  indexChanged_ = true;
}

void TVOItemDesc::RefreshName() {
  TAttribute name;
  GetAttribute(name, kItemNameCharId);
  TakeName(name);
}

void TVOItemDesc::TakeName(const TAttribute& name) {
  std::string text;
  if (name.chunkCount > 0) {
    TAttrChunk first = TAttrChunk::Decode(name.Begin());
    if (IsTextChunk(first.kind))
      text = PlainName(first.text);
  }
  if (text != ItemName())
    ChangeItemName(std::move(text));
}

int32_t TVOItemDesc::BlobCapacity(uint32_t offset) {
  const int64_t at = int64_t{indexEnd_} + offset;
  if (at + 4 > hdr.dataEnd)
    FailDamaged();
  char word[4];
  Seek(static_cast<int32_t>(at), 0);
  if (Read(word, 4) != 4)
    FailDamaged();
  const int32_t capacity = DecodeInt32(word);
  if (capacity < 0 || at + 4 + capacity > hdr.dataEnd)
    FailDamaged();
  return capacity;
}

void TVOItemDesc::ReadBlob(uint32_t offset, int32_t key, TAttribute& attr) {
  attr.Reset(key);
  const int32_t capacity = BlobCapacity(offset);
  if (capacity <= 0)
    return;
  attr.code.resize(capacity);
  if (Read(attr.code.data(), capacity) != capacity)
    FailDamaged();
  attr.chunkCount = 0;
  attr.Validate();
  attr.charId = key;
}

void TVOItemDesc::ReadAttributeArea(std::string& area) {
  area.resize(static_cast<size_t>(hdr.dataEnd - indexEnd_));
  Seek(indexEnd_, 0);
  if (!area.empty() &&
      Read(area.data(), static_cast<int32_t>(area.size())) != static_cast<int32_t>(area.size())) {
    FailDamaged();
  }
}

std::span<const uint8_t> TVOItemDesc::AttributeCode(const TItemIndexEntry& entry,
                                                    std::string_view area) {
  // The same bounds as BlobCapacity: the area is the bytes from the index
  // end to the data end.
  const uint64_t at = entry.offset;
  if (at + 4 > area.size())
    FailDamaged();
  const int32_t capacity = DecodeInt32(area.data() + at);
  if (capacity < 0 || at + 4 + static_cast<uint64_t>(capacity) > area.size())
    FailDamaged();
  return {reinterpret_cast<const uint8_t*>(area.data() + at + 4), static_cast<size_t>(capacity)};
}

void TVOItemDesc::ReadAttribute(const TItemIndexEntry& entry, std::string_view area,
                                TAttribute& attr) {
  attr.Reset(entry.key);
  const std::span<const uint8_t> code = AttributeCode(entry, area);
  if (code.empty())
    return;
  attr.code.assign(code.begin(), code.end());
  attr.chunkCount = 0;
  attr.Validate();
  attr.charId = entry.key;
}

bool TVOItemDesc::GetAttribute(TAttribute& attr, int32_t key) {
  auto it = Find(key);
  if (it == index_.end()) {
    attr.Reset(0);
    return false;
  }
  ReadBlob(it->offset, key, attr);
  return true;
}

bool TVOItemDesc::IsCoded(TVOCharBaseDesc* ch) {
  if (ch == nullptr)
    return false;
  TAttribute attr;
  if (!GetAttribute(attr, ch->UniqueId()))
    return false;
  return ch->hdr.type == kCharText || !attr.IsCommentOnly();
}

bool TVOItemDesc::GetCodedChars(std::set<int32_t>& ids) {
  ids.clear();
  LoadIndex();
  for (const TItemIndexEntry& e : index_) {
    if (e.key != kItemNameCharId && e.key != kFreeBlobKey)
      ids.insert(e.key);
  }
  return !ids.empty();
}

bool TVOItemDesc::GetAttributeText(std::string& out, int32_t key, int form, const TVopDoc* doc,
                                   unsigned flags) {
  out.clear();
  if (doc != nullptr) {
    const TActiveEditor* editor = doc->ActiveEditor().EditorOf(kEditorItemText, key, -1, uniqueId);
    if (editor != nullptr && !editor->IsReadOnly()) {
      if (editor->IsRichText()) {
        out = editor->GetText(form);
      } else {
        out = editor->GetText(kTextPlain);
        if (form == kTextStored)
          EscapeRtf(out);
        if (form == kTextUtf8)
          AnsiToUtf8(out);
      }
      const TVOCharBaseDesc* ch =
          key == kItemNameCharId ? nullptr : DescRef<TVOCharBaseDesc>(key, store, false).Get();
      if (ch == nullptr || ch->hdr.type != kCharText)
        FilterComments(out, flags);
      return true;
    }
  }
  TAttribute attr;
  if (!GetAttribute(attr, key))
    return false;
  if (key == kItemNameCharId) {
    if (attr.chunkCount > 0) {
      TAttrChunk first = TAttrChunk::Decode(attr.Begin());
      if (IsTextChunk(first.kind))
        out = first.text;
    }
    FilterComments(out, flags);
  } else {
    TVOCharBaseDesc* ch = DescRef<TVOCharBaseDesc>(key, store, true).Get();
    TAttrCharRecord character(*ch);
    const bool dropComments = flags != 0 && ch->hdr.type != kCharText;
    for (TAttrIterator it = attr.Begin(); !attr.AtEnd(it); attr.NextChunk(it)) {
      TAttrChunk chunk = TAttrChunk::Decode(it);
      if (dropComments && IsTextChunk(chunk.kind))
        continue;
      out += TAttrChunk::Format(chunk, &character);
    }
  }
  if (form == kTextPlain) {
    RtfToPlainText(out);
  } else if (form == kTextUtf8) {
    RtfToUtf8(out);
  }
  return true;
}

bool TVOItemDesc::GetAllAttributes(std::vector<TAttribute>& out) {
  out.clear();
  LoadIndex();
  for (const TItemIndexEntry& e : index_) {
    if (e.key == kFreeBlobKey)
      continue;
    out.emplace_back();
    ReadBlob(e.offset, e.key, out.back());
  }
  return !out.empty();
}

void TVOItemDesc::SetAttribute(const TAttribute& attr) {
  const int32_t key = attr.charId;
  if (attr.chunkCount == 0) {
    DeleteAttribute(key);
    return;
  }
  const auto length = static_cast<int32_t>(attr.code.size());
  auto it = Find(key);
  if (it != index_.end()) {
    const uint32_t offset = it->offset;
    if (BlobCapacity(offset) >= length) {
      // Fits: overwrite in place, the capacity stays.
      Write(attr.code.data(), length);
      SetChanged(true);
      if (key == kItemNameCharId)
        RefreshName();
      return;
    }
    index_.erase(it);
    indexChanged_ = true;
    AddEntry(kFreeBlobKey, offset);
  }
  // Best fit among the free blobs: the smallest that holds the code, the
  // first of equal ones.
  Index::const_iterator best = index_.cend();
  int32_t bestCapacity = 0;
  for (auto f = Find(kFreeBlobKey); f != index_.end() && f->key == kFreeBlobKey; ++f) {
    const int32_t capacity = BlobCapacity(f->offset);
    if (capacity >= length && (best == index_.end() || capacity < bestCapacity)) {
      best = f;
      bestCapacity = capacity;
    }
  }
  std::vector<char> tail;
  int32_t tailLength = 0;
  int32_t blobAt;
  // Iterators die with the changes below: remember the choice.
  const bool append = best == index_.end();
  if (append) {
    tail = ReadRest(tailLength, hdr.dataEnd, 0);
    Seek(hdr.dataEnd + length + 4 + tailLength, 0);  // grows once
    Seek(hdr.dataEnd, 0);
    blobAt = hdr.dataEnd;
    hdr.dataEnd += length + 4;
    char word[4];
    EncodeInt32(word, length);
    Write(word, 4);
  } else {
    blobAt = indexEnd_ + static_cast<int32_t>(best->offset);
    Seek(blobAt + 4, 0);
    index_.erase(best);
    indexChanged_ = true;
  }
  Write(attr.code.data(), length);
  AddEntry(key, static_cast<uint32_t>(blobAt - indexEnd_));
  SetChanged(true);
  if (append && tailLength > 0) {
    Write(tail.data(), tailLength);
    Truncate();
  }
  if (key == kItemNameCharId)
    RefreshName();
}

void TVOItemDesc::DeleteAttribute(int32_t key) {
  auto it = Find(key);
  if (it == index_.end())
    return;
  const uint32_t offset = it->offset;
  index_.erase(it);
  indexChanged_ = true;
  AddEntry(kFreeBlobKey, offset);
  if (key == kItemNameCharId)
    ChangeItemName(std::string());
  SetChanged(true);
}

void TVOItemDesc::SetAllAttributes(std::vector<TAttribute> attrs, bool sortUnique) {
  if (sortUnique) {
    std::stable_sort(attrs.begin(), attrs.end(),
                     [](const TAttribute& a, const TAttribute& b) { return a.charId < b.charId; });
    attrs.erase(
        std::unique(attrs.begin(), attrs.end(),
                    [](const TAttribute& a, const TAttribute& b) { return a.charId == b.charId; }),
        attrs.end());
  }
  SetAllAttributes(std::span<const TAttribute>(attrs));
}

void TVOItemDesc::SetAllAttributes(std::span<const TAttribute> attrs) {
  PrepareWrite();
  // Entries in key order (equal keys as given), each pointing at its blob;
  // the blobs in the order given. Index and blobs are encoded into one
  // buffer that is reused from item to item (an import writes thousands).
  static thread_local Index index;
  static thread_local std::vector<char> data;
  index.clear();
  int64_t blobBytes = 0;
  const TAttribute* name = nullptr;
  for (const TAttribute& a : attrs) {
    if (a.chunkCount == 0)
      continue;
    index.push_back({a.charId, static_cast<uint32_t>(blobBytes)});
    blobBytes += 4 + static_cast<int64_t>(a.code.size());
    if (a.charId == kItemNameCharId && name == nullptr)
      name = &a;
  }
  const int64_t total = static_cast<int64_t>(index.size()) * 8 + blobBytes;
  if (total > INT32_MAX / 2)
    throw TVOEx(TVOEx::kWriteBeyond);
  auto byKey = [](const TItemIndexEntry& a, const TItemIndexEntry& b) { return a.key < b.key; };
  if (!std::is_sorted(index.begin(), index.end(), byKey))
    std::stable_sort(index.begin(), index.end(), byKey);
  const auto newIndexEnd = static_cast<int32_t>(index.size() * 8);
  const auto newDataEnd = static_cast<int32_t>(total);
  data.resize(static_cast<size_t>(total));
  char* out = data.data();
  for (const TItemIndexEntry& e : index) {
    EncodeInt32(out, e.key);
    EncodeFixed32(out + 4, e.offset);
    out += 8;
  }
  for (const TAttribute& a : attrs) {
    if (a.chunkCount == 0)
      continue;
    EncodeInt32(out, static_cast<int32_t>(a.code.size()));
    if (!a.code.empty())
      std::memcpy(out + 4, a.code.data(), a.code.size());
    out += 4 + a.code.size();
  }
  const bool moved = newDataEnd != hdr.dataEnd;
  std::vector<char> tail;
  int32_t tailLength = 0;
  if (moved) {
    tail = ReadRest(tailLength, hdr.dataEnd, 0);
    Seek(newDataEnd + tailLength, 0);
  }
  hdr.dataEnd = newDataEnd;
  hdr.indexCount = static_cast<int32_t>(index.size());
  // The header goes out now at its stored size, so that the stored index
  // and the counts agree whether or not the header is upgraded later.
  SyncCommonHeader(*this, hdr.common);
  std::string raw(TVOItemHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  EncodeFixed16(raw.data() + TVOItemHeader::kSizeOffset, static_cast<uint16_t>(StoredHeaderSize()));
  WriteHeaderBytes(raw.data(), std::min<int32_t>(StoredHeaderSize(), TVOItemHeader::kSize));

  Seek(0, 0);
  if (!data.empty())
    Write(data.data(), newDataEnd);
  // The index is read back from the record when next needed: an import
  // keeps none of its items' indexes in memory.
  Index().swap(index_);
  indexLoaded_ = false;
  indexChanged_ = false;
  indexEnd_ = newIndexEnd;
  if (moved) {
    if (tailLength > 0)
      Write(tail.data(), tailLength);
    Truncate();
  }
  TakeName(name != nullptr ? *name : TAttribute(kItemNameCharId));
  // A shorter stored header still has to be upgraded by StoreHeader.
  SetChanged(StoredHeaderSize() < TVOItemHeader::kSize);
}

void TVOItemDesc::StoreHeader() {
  PrepareWrite();
  std::vector<TAttribute> attrs;
  GetAllAttributes(attrs);
  SetAllAttributes(std::move(attrs), false);
  SyncCommonHeader(*this, hdr.common);
  std::string raw(TVOItemHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  StoreFixedHeader(raw, TVOItemHeader::kSizeOffset);
  hdr.headerSize = static_cast<uint16_t>(StoredHeaderSize());
}

void TVOItemDesc::Touch() {
  hdr.common.modified = static_cast<int32_t>(std::time(nullptr));
}

bool TVOItemDesc::GetImages(std::vector<int32_t>& ids) {
  ids = ReadInt32List(*this, hdr.dataEnd, hdr.imageCount);
  return !ids.empty();
}

void TVOItemDesc::SetImages(const std::vector<int32_t>& ids) {
  if (RewriteSection(*this, hdr.dataEnd, hdr.imageCount * 4, EncodeInt32List(ids))) {
    hdr.imageCount = static_cast<int32_t>(ids.size());
  }
  SetChanged(true);
}

void RegisterDataSetRecordClasses() {
  RegisterStoreRecordClasses();
  RegisterRecordClass(kClassItem, &MakeRecord<TVOItemDesc>);
}

TVOItemDesc* FindItemRecordByName(const TNivraVop& store, const std::string& key, bool asIs) {
  return dynamic_cast<TVOItemDesc*>(store.FindItemByName(key, asIs));
}

}  // namespace nivra
