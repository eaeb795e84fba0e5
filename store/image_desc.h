// The image record (class 106): one image, sound or video attached to an
// item or a character (or to neither), with its file name and its overlays.
//
// The record keeps its overlays in a compact stored form (layout in the
// .cpp), converts them to and from TImageOverlay, edits single overlays and
// locations in place, and hands out location ids that are unique within the
// image.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/annotation_parser.h"
#include "store/any_desc.h"
#include "store/overlay.h"

namespace nivra {

// Fixed header of an image record, 60 bytes (layout in the .cpp).
struct TVOImageHeader {
  static constexpr int32_t kSize = 60;
  static constexpr int32_t kSizeOffset = 44;

  TVOHeader common;
  uint16_t headerSize = kSize;
  int32_t ownerId = 0;
  int32_t ownerKind = kOwnerItem;  // ImageOwnerKind, kept as stored
  uint16_t nameLength = 0;
  uint16_t overlayCount = 0;
  int16_t buttonAlignment = -1;  // 0 none, 1 vertical, 2 horizontal, -1 data-set default

  // Label "Image Desc", class id 106, size 60, owner 0, no name, no
  // overlays, alignment -1. The caller sets owner kind and id.
  void Init();
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

// What ParseAnnotation needs to know of an image's owner: its kind, and for
// a character image in a store the lookup of the character's states. Lets a
// caller parse an annotation before it creates the image record.
TAnnotationOwner AnnotationOwnerFor(TVop* store, int32_t ownerKind, int32_t ownerId);

class TVOImageDesc : public TVOAnyDesc {
 public:
  // Builds the record from its slot. Throws TSlotFileEx 8 when the stored
  // header or the file name does not fit the record.
  explicit TVOImageDesc(TSlotFile& file);
  ~TVOImageDesc() override;

  int32_t HeaderSize() const override { return TVOImageHeader::kSize; }
  int32_t ClassId() const override { return kClassImage; }
  bool IsA(int32_t id) const override { return id == kClassImage || id == kClassAny; }
  const char* TypeName() const override { return "Image description"; }
  // Writes the header copy, upgrading an older shorter stored header.
  void StoreHeader() override;
  // Sets the modified time in the header copy.
  void Touch() override;

  // Header fields. The setters change the copy and mark the record changed.
  int32_t OwnerId() const { return hdr_.ownerId; }
  void SetOwnerId(int32_t id);
  int32_t OwnerKind() const { return hdr_.ownerKind; }
  void SetOwnerKind(int32_t kind);
  int16_t ButtonAlignment() const { return hdr_.buttonAlignment; }
  void SetButtonAlignment(int16_t alignment);
  int32_t OverlayCount() const { return hdr_.overlayCount; }
  const TVOImageHeader& Header() const { return hdr_; }

  // The file name or URL as stored.
  void GetFileName(std::string& out);
  std::string FileName();
  // Stores the name (at most 65535 bytes), moving the overlays behind it.
  void SetFileName(const std::string& name);
  // The text of the first subject overlay; with `fallback`, the file name
  // when there is none or it is empty.
  void GetSubject(std::string& out, bool fallback);

  // All overlays in stored order. Repairs missing and duplicate location
  // ids and gives an overlay without locations an empty one; the record is
  // rewritten only when that changed its stored bytes. Throws TSlotFileEx 8
  // when the stored overlays do not fit the record (as do all the overlay
  // operations below).
  void ReadOverlays(std::vector<TImageOverlay>& out);
  bool HasLocation(uint32_t locationId);
  // The overlay that holds the location.
  bool ReadOverlay(uint32_t locationId, TImageOverlay& out);
  bool GetLocation(uint32_t locationId, TOverlayLoc& out);
  // The id of the first location of the overlay holding the location; -1.
  int32_t GetOverlayId(uint32_t locationId);
  // Inserts the overlay behind the stored overlay holding the location (in
  // front of all overlays when none holds it). Locations with id 0 or an id
  // in use get new ids. Returns the new overlay's id.
  uint32_t InsertOverlay(const TImageOverlay& overlay, uint32_t locationId);
  // Replaces the stored overlay that holds the overlay's first location id;
  // with `keepLocations` the stored hotspots stay. False when none holds it.
  bool ReplaceOverlay(const TImageOverlay& overlay, bool keepLocations);
  // Overwrites shape, options and geometry of the stored location with the
  // same id; false when there is none.
  bool UpdateLocation(const TOverlayLoc& location);
  // Inserts a location behind the given one in its overlay; returns the new
  // location's id, 0 when the given id is not found.
  uint32_t InsertLocation(const TOverlayLoc& location, uint32_t locationId);
  // Deletes the overlay holding the location.
  bool DeleteOverlay(uint32_t locationId);
  // Deletes one location that is not the first of its overlay.
  bool DeleteLocation(uint32_t locationId);
  // Replaces all overlays by the list; duplicate and missing ids get new
  // ones.
  void WriteOverlays(const std::vector<TImageOverlay>& overlays);
  // A location id for a new place of an overlay of `kind` (TLocationIdSet).
  uint32_t NewLocationId(int32_t kind, bool reserve);

  // A copy of this record (header and data) for another owner, created in
  // the same store; null when the record belongs to no store.
  TVOImageDesc* CopyForOwner(int32_t ownerId);

  // Replaces all overlays by those of the annotation text. Throws
  // TImageParseEx (the stored overlays are then unchanged).
  void ParseAnnotation(std::string_view text);

 private:
  struct StoredOverlay {
    size_t start = 0;  // in the overlay area
    size_t end = 0;
    TImageOverlay overlay;
  };

  // The bytes behind the file name.
  std::string ReadArea();
  // Decodes `count` overlays of the area; ids are added to usedIds_, and
  // with dropDuplicates an id already there becomes 0.
  std::vector<StoredOverlay> ParseArea(const std::string& area, bool dropDuplicates);
  void EnsureUsedIds();
  // Encodes one overlay; ids 0 (and, without keepIds, ids in use) get new
  // ones. Returns the id of its first location.
  uint32_t EncodeOverlay(const TImageOverlay& overlay, bool keepIds, std::string* out);
  // Writes area bytes from `from` to the end and ends the data there.
  void WriteAreaFrom(const std::string& area, size_t from);
  int FindStored(const std::vector<StoredOverlay>& stored, uint32_t locationId) const;
  void SetOverlayCount(size_t count);

  TVOImageHeader hdr_;
  TLocationIdSet usedIds_;
};

}  // namespace nivra
