// The character-text record (class 103): the feature, one text per state
// (indexed by state id, not by state number) and the character notes, all in
// the stored form (an RTF fragment in Windows-1252). While an open editor
// shows one of these texts, the getters given a document return what the
// editor shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/any_desc.h"

namespace nivra {

class TVopDoc;

// Fixed header, 66 bytes:
//   0   44  TVOHeader, class 103, label "Char Text"
//   44  2   uint16 stored header size, 66
//   46  4   int32 owner: record id of the character
//   50  4   int32 reserved, 0
//   54  4   int32 feature length
//   58  4   int32 notes length
//   62  4   int32 state-text count
struct TVOCharTextHeader {
  static constexpr int32_t kSize = 66;
  static constexpr int32_t kSizeOffset = 44;

  TVOHeader common;
  uint16_t headerSize = kSize;
  int32_t owner = 0;
  int32_t reserved = 0;
  int32_t featureLength = 0;
  int32_t notesLength = 0;
  int32_t stateTextCount = 0;

  void Init();
  void EncodeTo(char* dst) const;  // kSize bytes
  void DecodeFrom(const char* src);
};

class TVOCharTextDesc : public TVOAnyDesc {
 public:
  // Loads the header and the state-text length list. Throws TSlotFileEx 8
  // when a length or count is negative or the texts need more bytes than the
  // record holds.
  explicit TVOCharTextDesc(TSlotFile& file);
  ~TVOCharTextDesc() override;

  int32_t HeaderSize() const override { return TVOCharTextHeader::kSize; }
  int32_t ClassId() const override { return kClassCharText; }
  bool IsA(int32_t id) const override { return id == kClassCharText || id == kClassAny; }
  const char* TypeName() const override { return "Character Text"; }
  void StoreHeader() override;
  void Touch() override;

  // Getters; `form` is a TTextForm. With a document whose active editor is a
  // rich-text editor of exactly this text, the editor's content is returned.
  void GetFeature(std::string& out, int form, const TVopDoc* doc);
  // "" when index is not below the state-text count or the text is empty.
  void GetStateText(std::string& out, int32_t index, int form, const TVopDoc* doc);
  // All state texts; out gets the state-text count entries.
  void GetStateTexts(std::vector<std::string>& out, int form, const TVopDoc* doc);
  void GetNotes(std::string& out, int form, const TVopDoc* doc);
  void GetAllTexts(std::string& feature, std::vector<std::string>& states, std::string& notes,
                   int form, const TVopDoc* doc);
  // The stored length of each state text.
  void GetStateTextLengths(std::vector<int32_t>& lengths) const { lengths = lengths_; }

  // Setters take the stored form.
  void SetFeature(const std::string& text);
  void SetNotes(const std::string& text);
  // Replaces text `index`; a list too short is first extended with empty
  // texts up to index + 1 entries. REQUIRES: index >= 0.
  void SetStateText(const std::string& text, int32_t index);
  // Replaces all state texts; the list becomes as long as texts.
  void SetStateTexts(const std::vector<std::string>& texts);
  // Cuts or extends the state-text list to n entries (new ones empty).
  void ResizeStateTexts(uint32_t n);
  // Writes every text of an empty record in one pass.
  void WriteAllTexts(const std::string& feature, const std::vector<std::string>& states,
                     const std::string& notes);

  TVOCharTextHeader hdr;

 private:
  int32_t FeatureOffset() const { return hdr.stateTextCount * 4; }
  int32_t StatesOffset() const { return FeatureOffset() + hdr.featureLength; }
  int32_t StatesTotal() const;
  int32_t NotesOffset() const { return StatesOffset() + StatesTotal(); }
  int32_t StateOffset(int32_t index) const;
  void WriteLengths(const std::vector<int32_t>& lengths);
  // The stored bytes of one text converted to `form`.
  std::string ReadText(int32_t start, int32_t length, int form);
  // The open editor's text when the document's active editor shows
  // {kind, owner, state} in a rich-text editor; false otherwise.
  bool FromEditor(std::string& out, uint32_t kind, int32_t state, int form,
                  const TVopDoc* doc) const;

  std::vector<int32_t> lengths_;
};

// Converts stored text to text form `form` (plain, stored, UTF-8).
std::string ConvertStoredText(std::string text, int form);

}  // namespace nivra
