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
  std::string entries = ReadBytes(*this, 0, indexEnd_);
  for (int32_t i = 0; i < hdr.indexCount; ++i) {
    const int32_t key = DecodeInt32(entries.data() + 8 * i);
    const uint32_t offset = DecodeFixed32(entries.data() + 8 * i + 4);
    // The blob's capacity word must lie in the attribute area.
    if (int64_t{indexEnd_} + offset + 4 > hdr.dataEnd)
      FailDamaged();
    index_.emplace(key, offset);
  }
  RefreshName();
  Seek(0, 0);
}

TVOItemDesc::~TVOItemDesc() = default;

void TVOItemDesc::RefreshName() {
  TAttribute name;
  std::string text;
  if (GetAttribute(name, kItemNameCharId) && name.chunkCount > 0) {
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

bool TVOItemDesc::GetAttribute(TAttribute& attr, int32_t key) {
  auto it = index_.find(key);
  if (it == index_.end()) {
    attr.Reset(0);
    return false;
  }
  ReadBlob(it->second, key, attr);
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

bool TVOItemDesc::GetCodedChars(std::set<int32_t>& ids) const {
  ids.clear();
  for (const auto& [key, offset] : index_) {
    if (key != kItemNameCharId && key != kFreeBlobKey)
      ids.insert(key);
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
  for (const auto& [key, offset] : index_) {
    if (key == kFreeBlobKey)
      continue;
    out.emplace_back();
    ReadBlob(offset, key, out.back());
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
  auto it = index_.find(key);
  if (it != index_.end()) {
    const uint32_t offset = it->second;
    if (BlobCapacity(offset) >= length) {
      // Fits: overwrite in place, the capacity stays.
      Write(attr.code.data(), length);
      SetChanged(true);
      if (key == kItemNameCharId)
        RefreshName();
      return;
    }
    index_.erase(it);
    index_.emplace(kFreeBlobKey, offset);
  }
  // Best fit among the free blobs: the smallest that holds the code, the
  // first of equal ones.
  auto best = index_.end();
  int32_t bestCapacity = 0;
  auto [freeBegin, freeEnd] = index_.equal_range(kFreeBlobKey);
  for (auto f = freeBegin; f != freeEnd; ++f) {
    const int32_t capacity = BlobCapacity(f->second);
    if (capacity >= length && (best == index_.end() || capacity < bestCapacity)) {
      best = f;
      bestCapacity = capacity;
    }
  }
  std::vector<char> tail;
  int32_t tailLength = 0;
  int32_t blobAt;
  if (best == index_.end()) {
    tail = ReadRest(tailLength, hdr.dataEnd, 0);
    Seek(hdr.dataEnd + length + 4 + tailLength, 0);  // grows once
    Seek(hdr.dataEnd, 0);
    blobAt = hdr.dataEnd;
    hdr.dataEnd += length + 4;
    char word[4];
    EncodeInt32(word, length);
    Write(word, 4);
  } else {
    blobAt = indexEnd_ + static_cast<int32_t>(best->second);
    Seek(blobAt + 4, 0);
    index_.erase(best);
  }
  Write(attr.code.data(), length);
  index_.emplace(key, static_cast<uint32_t>(blobAt - indexEnd_));
  SetChanged(true);
  if (best == index_.end() && tailLength > 0) {
    Write(tail.data(), tailLength);
    Truncate();
  }
  if (key == kItemNameCharId)
    RefreshName();
}

void TVOItemDesc::DeleteAttribute(int32_t key) {
  auto it = index_.find(key);
  if (it == index_.end())
    return;
  const uint32_t offset = it->second;
  index_.erase(it);
  index_.emplace(kFreeBlobKey, offset);
  if (key == kItemNameCharId)
    ChangeItemName(std::string());
  SetChanged(true);
}

void TVOItemDesc::SetAllAttributes(std::vector<TAttribute> attrs, bool sortUnique) {
  PrepareWrite();
  if (sortUnique) {
    std::stable_sort(attrs.begin(), attrs.end(),
                     [](const TAttribute& a, const TAttribute& b) { return a.charId < b.charId; });
    attrs.erase(
        std::unique(attrs.begin(), attrs.end(),
                    [](const TAttribute& a, const TAttribute& b) { return a.charId == b.charId; }),
        attrs.end());
  }
  std::multimap<int32_t, uint32_t> index;
  std::string blobs;
  for (const TAttribute& a : attrs) {
    if (a.chunkCount == 0)
      continue;
    index.emplace(a.charId, static_cast<uint32_t>(blobs.size()));
    PutInt32(&blobs, static_cast<int32_t>(a.code.size()));
    blobs.append(reinterpret_cast<const char*>(a.code.data()), a.code.size());
  }
  const auto newIndexEnd = static_cast<int32_t>(index.size() * 8);
  const int32_t newDataEnd = newIndexEnd + static_cast<int32_t>(blobs.size());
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

  std::string data;
  for (const auto& [key, offset] : index) {
    PutInt32(&data, key);
    PutFixed32(&data, offset);
  }
  data += blobs;
  Seek(0, 0);
  if (!data.empty())
    Write(data.data(), static_cast<int32_t>(data.size()));
  index_ = std::move(index);
  indexEnd_ = newIndexEnd;
  if (moved) {
    if (tailLength > 0)
      Write(tail.data(), tailLength);
    Truncate();
  }
  RefreshName();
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
