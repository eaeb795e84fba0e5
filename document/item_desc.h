// The item record (class 104): an item's name, its attributes (one byte
// code per character, behind an index keyed by character id), its variant
// flag and its images.
//
// Attributes are blobs with a capacity of their own, so that changing one
// rewrites only that one when it fits; space given up is reused best fit,
// and the whole attribute area is rewritten compactly when the header is
// stored. The item's name is the attribute under kItemNameCharId; the
// record keeps its plain form for the data-set store's name index and keeps
// that index in order whenever the name changes.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "document/attribute.h"
#include "store/image_holder_desc.h"
#include "store/name_holder.h"

namespace nivra {

class TVOCharBaseDesc;
class TNivraVop;
class TVopDoc;

// Index key of a free blob (in memory only).
inline constexpr int32_t kFreeBlobKey = static_cast<int32_t>(0x80000001u);

// One entry of an item's attribute index: the key (a character id, the
// name key or the free-blob key) and the blob's offset from the index end.
struct TItemIndexEntry {
  int32_t key;
  uint32_t offset;
};

// Item flag bits.
inline constexpr uint8_t kItemVariant = 0x01;

// Fixed header, 59 bytes:
//   0   44  TVOHeader, class 104, label "Item Desc"
//   44  2   uint16 stored header size, 59
//   46  4   int32 index count
//   50  4   int32 data end: where the attribute area ends and the images begin
//   54  4   int32 image count
//   58  1   uint8 flags (bit 0 variant item)
struct TVOItemHeader {
  static constexpr int32_t kSize = 59;
  static constexpr int32_t kSizeOffset = 44;

  TVOHeader common;
  uint16_t headerSize = kSize;
  int32_t indexCount = 0;
  int32_t dataEnd = 0;
  int32_t imageCount = 0;
  uint8_t flags = 0;

  void Init();
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

class TVOItemDesc : public TVOImageHolderDesc, public TNameHolder {
 public:
  // Loads the header, the attribute index and the name. Throws TSlotFileEx 8
  // when a count is negative or an index entry, the attribute area or the
  // image list lies outside the data part.
  explicit TVOItemDesc(TSlotFile& file);
  ~TVOItemDesc() override;

  int32_t HeaderSize() const override { return TVOItemHeader::kSize; }
  int32_t ClassId() const override { return kClassItem; }
  bool IsA(int32_t id) const override { return id == kClassItem || id == kClassAny; }
  const char* TypeName() const override { return "Item description"; }
  // Rewrites index and attributes compactly and writes the header
  // (upgrading a shorter one).
  void StoreHeader() override;
  void Touch() override;

  // The attribute under key; false (attr empty, key 0) when there is none.
  // Throws TSlotFileEx 8 for a blob that runs past the attribute area.
  bool GetAttribute(TAttribute& attr, int32_t key);
  bool HasAttribute(int32_t key);
  // The index in ascending key order (equal keys in the order they were
  // added); free blobs are listed under kFreeBlobKey. Valid until the
  // attributes change.
  const std::vector<TItemIndexEntry>& IndexEntries();
  // The same entries copied into out, without keeping the index in the
  // record: for walking many items once with one reused buffer.
  void CopyIndex(std::vector<TItemIndexEntry>& out);
  // Frees the index kept in memory when it holds nothing the record lacks
  // (it is read again when next needed): a pass over many items keeps
  // none of their indexes. An index with unstored changes stays.
  void ReleaseIndex();
  // Reads the attribute of one entry of IndexEntries(). Throws as
  // GetAttribute does.
  void ReadAttribute(const TItemIndexEntry& entry, TAttribute& attr) {
    ReadBlob(entry.offset, entry.key, attr);
  }
  // Reads the whole attribute area (every blob) into `area` in one read, for
  // walking many attributes of the item: valid until the attributes change.
  void ReadAttributeArea(std::string& area);
  // ReadAttribute from an area that ReadAttributeArea gave; the same checks
  // and the same failures.
  void ReadAttribute(const TItemIndexEntry& entry, std::string_view area, TAttribute& attr);
  // The stored code of one entry's attribute inside such an area, as it
  // stands (not validated: walk it by WholeChunkSize); the same checks and
  // failures as ReadAttribute.
  std::span<const uint8_t> AttributeCode(const TItemIndexEntry& entry, std::string_view area);
  // The item has an attribute for ch that says more than comments (or ch is
  // a text character).
  bool IsCoded(TVOCharBaseDesc* ch);
  // The character ids among the keys; true when there is one.
  bool GetCodedChars(std::set<int32_t>& ids);
  // The attribute or name as text in `form` (TTextForm); an open editor of
  // it (given a document) is read instead of the record. Non-zero flags
  // filter comments (FilterComments modes). Throws the lookup's internal
  // error for a character key whose character is missing.
  bool GetAttributeText(std::string& out, int32_t key, int form, const TVopDoc* doc,
                        unsigned flags);
  // Every attribute in key order, the name first, free blobs left out.
  bool GetAllAttributes(std::vector<TAttribute>& out);
  // Stores attr under its key; no chunks deletes it.
  void SetAttribute(const TAttribute& attr);
  // Frees the key's blob; nothing when the key is absent.
  void DeleteAttribute(int32_t key);
  // Rewrites index and attribute area from attrs (attributes without chunks
  // are left out); with sortUnique, sorted by key keeping the first of
  // equal keys.
  void SetAllAttributes(std::vector<TAttribute> attrs, bool sortUnique);
  // The same, unsorted, from attributes the caller keeps.
  void SetAllAttributes(std::span<const TAttribute> attrs);

  bool GetImages(std::vector<int32_t>& ids) override;
  void SetImages(const std::vector<int32_t>& ids) override;
  int OwnerKind() const override { return kImageOwnerItem; }

  TVOItemHeader hdr;

 private:
  // Reads the blob at `offset` (from the index end) into attr.
  void ReadBlob(uint32_t offset, int32_t key, TAttribute& attr);
  // The capacity word of the blob at `offset`, checked against the area.
  int32_t BlobCapacity(uint32_t offset);
  // Sets the name from the stored name attribute.
  void RefreshName();
  // Sets the name from the name attribute (none when it has no chunks).
  void TakeName(const TAttribute& name);
  // Reads the index into memory unless it is there; the data position is
  // kept.
  void LoadIndex();
  // Reads the stored index entries in stored order, checking each, and calls
  // f(number, key, offset). Throws TSlotFileEx 8 for an entry outside the
  // attribute area.
  template <typename F>
  void ForEachStoredEntry(F f);

  using Index = std::vector<TItemIndexEntry>;
  // The first entry of key, or end (loads the index).
  Index::const_iterator Find(int32_t key);
  // Adds an entry behind the others of its key.
  void AddEntry(int32_t key, uint32_t offset);

  // Sorted by key, stable: a flat array costs a tenth of a tree's memory
  // and is read in one pass.
  Index index_;
  bool indexLoaded_ = false;
  // index_ differs from the stored index (StoreHeader writes it).
  bool indexChanged_ = false;
  int32_t indexEnd_ = 0;
};

// Registers the item class with the record registry (with the store's own
// classes). Safe to call more than once.
void RegisterDataSetRecordClasses();

// The first item named key (see TNivraVop::FindItemByName), or null.
TVOItemDesc* FindItemRecordByName(const TNivraVop& store, const std::string& key, bool asIs);

}  // namespace nivra
