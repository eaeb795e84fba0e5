// The master record (class 100), one per data set: the five ordered lists of
// record ids. Item, character, controlling-attribute and directives-file
// numbers shown to users are 1-based positions in these lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/note_desc.h"

namespace nivra {

// Fixed header of the master record, 326 bytes:
//   0    300  TVONoteHeader, class id 100, label "NIVRA MASTER", empty text
//   300  2    uint16 stored header size, 326
//   302  2    int16 version, 0
//   304  2    int16 revision, 1
//   306  20   int32 counts of lists 1..5
struct TVONivraMasterHeader {
  static constexpr int32_t kSize = 326;
  static constexpr int32_t kSizeOffset = 300;
  static constexpr int16_t kVersion = 0;
  static constexpr int16_t kRevision = 1;
  static constexpr int kLists = 5;

  TVONoteHeader note;
  uint16_t headerSize = kSize;
  int16_t version = kVersion;
  int16_t revision = kRevision;
  int32_t counts[kLists] = {};

  // Note header with label "NIVRA MASTER", class id 100, size 326,
  // version 0, revision 1, counts 0.
  void Init();
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

class TVONivraMasterDesc : public TVONoteDesc {
 public:
  // Index of each list in lists.
  enum ListIndex { kCharacters = 0, kItems = 1, kUnused = 2, kControlling = 3, kDirFiles = 4 };

  // Loads the header copy (an older, shorter header keeps the defaults of
  // the missing fields) and the five lists. Throws TSlotFileEx 1 for a
  // version above 0 or a revision above 1 (a newer program's data set), and
  // TSlotFileEx 8 when the counts are negative or need more bytes than the
  // record holds.
  explicit TVONivraMasterDesc(TSlotFile& file);
  ~TVONivraMasterDesc() override;

  int32_t HeaderSize() const override { return TVONivraMasterHeader::kSize; }
  int32_t ClassId() const override { return kClassNivraMaster; }
  bool IsA(int32_t id) const override {
    return id == kClassNivraMaster || id == kClassNote || id == kClassAny;
  }
  const char* TypeName() const override { return "NIVRA Master"; }
  // Writes the header (upgraded to 326 bytes) and the five lists.
  void StoreHeader() override;
  // Sets modified in the header copy; does not mark the record changed.
  void Touch() override;

  // The lists (characters, items, unused, controlling attributes,
  // directives files). The document changes them and calls SetChanged(true);
  // they reach the file through StoreHeader at commit.
  std::vector<int32_t> lists[TVONivraMasterHeader::kLists];
  std::vector<int32_t>& chars() { return lists[kCharacters]; }
  std::vector<int32_t>& items() { return lists[kItems]; }
  std::vector<int32_t>& controlling() { return lists[kControlling]; }
  std::vector<int32_t>& dir_files() { return lists[kDirFiles]; }

  TVONivraMasterHeader hdr;
};

}  // namespace nivra
