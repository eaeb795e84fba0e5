// The directives-file record (class 105): one action set of a data set, a
// directives file of BRISAN, TORVEX, MERL or ZUK kept as its file name, time
// stamp, kind word and parsed directives.
//
// Directives name characters and items by record id, not by number, so
// reordering never invalidates them and deletions can be followed
// (CharacterDeleted, ItemDeleted, StateDeleted). A directive's argument type
// is not stored: it is the type of its row in the vocabulary of the file's
// program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "store/any_desc.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

class TVOCharBaseDesc;

// One number of a directive's arguments: 4 bytes that hold an IEEE single
// for numbers read from text and an int32 for record ids and state ids (the
// argument type says which), and the count of digits written after the
// decimal point.
struct TDirValue {
  uint32_t bits = 0;
  uint8_t decimals = 0;

  static TDirValue Float(float v, uint8_t decimals = 0);
  static TDirValue Int(int32_t v);
  float AsFloat() const;
  int32_t AsInt() const { return static_cast<int32_t>(bits); }
  bool operator==(const TDirValue&) const = default;
};

// The id marking the header group of numbered texts (types 12, 13, 18, 19)
// and a directive's commented-out bit.
inline constexpr int32_t kDirHeaderGroupId = static_cast<int32_t>(0x80000000u);
inline constexpr uint32_t kDirCommentedOut = 0x80000000u;
inline constexpr uint32_t kDirNumberMask = 0x3FFFFFFFu;

// One argument group of a directive. Which fields an argument type uses is
// given with the encoding at the top of dir_file_desc.cpp.
struct TDirArgs {
  std::string text;
  std::string comment;  // of a numbered entry (types 12, 13, 18, 19)
  TDirValue value;
  int32_t id = 0;  // record id, plain number (12), kDirHeaderGroupId, or 0
  std::vector<TDirValue> values;
  // Type 33: the attribute's byte code, its character being `id`. The
  // document layer turns it into an attribute (and repairs it) when it uses
  // it; the record keeps the bytes as stored.
  std::string attribute;

  bool operator==(const TDirArgs&) const = default;
};

// One directive: its word (bits 0-29 the directive number, bit 31 set when it
// stands commented out) and its argument groups. Number 0 is no directive.
struct TDir {
  uint32_t number = 0;
  std::vector<TDirArgs> args;

  uint32_t Number() const { return number & kDirNumberMask; }
  bool IsCommentedOut() const { return (number & kDirCommentedOut) != 0; }
  bool operator==(const TDir&) const = default;
};

// Fixed header of a directives-file record, 322 bytes (layout in the .cpp).
struct TVODirFileHeader {
  static constexpr int32_t kSize = 322;
  static constexpr int32_t kSizeOffset = 44;
  static constexpr int32_t kFileNameSize = 260;  // 259 characters and a NUL

  TVOHeader common;
  uint16_t headerSize = kSize;
  char fileName[kFileNameSize] = {};
  uint64_t fileTime = 0;  // FILETIME: 100 ns units since 1601; 0 when made here
  int32_t directiveCount = 0;
  uint32_t kind = 0;  // program << 16 | role bits

  // Label "DirFile Desc", class id 105, size 322, everything else 0.
  void Init();
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

class TVODirFileDesc : public TVOAnyDesc {
 public:
  // Builds the record from its slot and reads its directive index. Throws
  // TSlotFileEx 8 when the stored header or index does not fit the record.
  explicit TVODirFileDesc(TSlotFile& file);
  ~TVODirFileDesc() override;

  int32_t HeaderSize() const override { return TVODirFileHeader::kSize; }
  int32_t ClassId() const override { return kClassDirFile; }
  bool IsA(int32_t id) const override { return id == kClassDirFile || id == kClassAny; }
  const char* TypeName() const override { return "Directives file descriptor"; }
  // Rewrites the whole record from its readable directives (dropping any
  // that fail a consistency check or are damaged), upgrading an older
  // shorter header.
  void StoreHeader() override;
  // Sets the modified time in the header copy.
  void Touch() override;

  // Header fields. The setters change the in-memory copy and mark the record
  // changed; it is written at the next StoreHeader.
  std::string FileName() const;
  // Cut to 259 bytes.
  void SetFileName(const std::string& name);
  uint64_t FileTime() const { return hdr_.fileTime; }
  void SetFileTime(uint64_t fileTime);
  uint32_t Kind() const { return hdr_.kind; }
  // Also chooses the vocabulary of the new program.
  void SetKind(uint32_t kind);
  int32_t DirectiveCount() const { return static_cast<int32_t>(index_.size()); }
  const TVODirFileHeader& Header() const { return hdr_; }

  // Chooses the vocabulary by program: 1 TORVEX, 2 MERL, 3 ZUK, others BRISAN.
  void SetKeywordTable(uint32_t program);
  std::span<const TDirectiveDef> KeywordTable() const { return table_; }

  // Decodes directive i into `out`. False when there is none, when its
  // number is not in `filter` (when given), beyond the vocabulary, or when
  // the block's word differs from the index (reported as an internal error
  // message). Throws TSlotFileEx 8 when the block does not fit the record.
  bool ReadDirective(TDir& out, int32_t i, const std::vector<uint32_t>* filter = nullptr);
  // Every directive ReadDirective accepts, in index order; true when any.
  bool ReadDirectives(std::vector<TDir>& out, const std::vector<uint32_t>* filter = nullptr);
  // Rewrites index and blocks from scratch; directives numbered 0 or beyond
  // the vocabulary are dropped. Clears the changed flag.
  void WriteDirectives(const std::vector<TDir>& dirs);
  // Stores `dir` as directive i (appends when i is not below the count); a
  // directive numbered 0 deletes directive i. In place when it fits the old
  // block, else in the smallest free block that fits, else at the end.
  // False (nothing written) when the number is beyond the vocabulary.
  bool SetDirective(const TDir& dir, int32_t i);
  // Removes directive i (its block becomes free); nothing when i is out of
  // range.
  void DeleteDirective(int32_t i);

  // The stored encoding of `dir` after the capacity word (the directive word
  // and its arguments), by the argument type of its row, and its size.
  std::string EncodeDirective(const TDir& dir) const;
  int32_t EncodedSize(const TDir& dir) const;

  // Bring the stored directives up to date before a character, item or
  // state is deleted (ids 0 and state -1 do nothing). StateDeleted needs the
  // character's type and its state ids in order (state numbers are positions
  // in that list, counted from 1); `removeState` takes a type-33 attribute
  // byte code and removes the state from it, answering whether it changed.
  void CharacterDeleted(TNivraDocument* doc, int32_t charId);
  void ItemDeleted(TNivraDocument* doc, int32_t itemId);
  using RemoveStateFn =
      std::function<bool(std::string& attribute, int32_t charId, int32_t stateId)>;
  // Throws TDirInOutEx 21 for an ordered range with fewer than two values.
  void StateDeleted(TNivraDocument* doc, int32_t charId, int32_t charType,
                    std::span<const int32_t> stateIds, int32_t stateId,
                    const RemoveStateFn& removeState);

  // The same for a character record: its type and its states (the first
  // stateCount ids of its state list). Nothing for a null character.
  void StateDeleted(TNivraDocument* doc, TVOCharBaseDesc* ch, int32_t stateId,
                    const RemoveStateFn& removeState);

  // What a BRISAN file does: the number of its deciding directive, 0 for
  // none and for the other programs.
  uint32_t GetActionDirective() const;

 private:
  struct IndexEntry {
    int32_t offset;  // of the block's capacity word, from indexEnd_
    uint32_t word;
  };

  // Data position of the block of entry i after checking that its capacity
  // word and block lie inside the data; sets *capacity.
  int32_t BlockPosition(int32_t i, int32_t* capacity);
  bool TableRowOk(uint32_t number) const;
  bool Decode(std::span<const char> in, int32_t argType, TDir& out) const;
  void WriteFixedHeader();

  TVODirFileHeader hdr_;
  std::vector<IndexEntry> index_;
  int32_t indexEnd_ = 0;  // the index's end as last written: base of offsets
  std::span<const TDirectiveDef> table_;
  std::multimap<int32_t, int32_t> freeBlocks_;  // capacity -> offset
};

}  // namespace nivra
