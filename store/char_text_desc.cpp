// The character-text record.
//
// Fixed header (66 bytes; offsets from the start of the record):
//   0   44  TVOHeader, class 103, label "Char Text"
//   44  2   uint16 stored header size, 66
//   46  4   int32 owner: the character's record id
//   50  4   int32 reserved, 0
//   54  4   int32 feature length
//   58  4   int32 notes length
//   62  4   int32 state-text count
//
// Data part, four sections back to back:
//   lengths    state-text count x int32: byte length of each state text
//   feature    feature length bytes
//   states     the state texts one after the other, index order
//   notes      notes length bytes
// Texts are bytes in the stored form, without terminator.
#include "store/char_text_desc.h"

#include <ctime>
#include <numeric>

#include "store/active_editor.h"
#include "store/section.h"
#include "store/vop_doc.h"
#include "util/coding.h"
#include "util/text_util.h"

namespace nivra {

// Converts a copy of the text; the stored form, and any other form, comes back unchanged.
std::string ConvertStoredText(std::string text, int form) {
  if (form == kTextPlain) {
    RtfToPlainText(text);
  } else if (form == kTextUtf8) {
    RtfToUtf8(text);
  }
  return text;
}

void TVOCharTextHeader::Init() {
  common.Init("Char Text");
  common.classId = kClassCharText;
  headerSize = kSize;
  owner = 0;
  reserved = 0;
  featureLength = 0;
  notesLength = 0;
  stateTextCount = 0;
}

void TVOCharTextHeader::EncodeTo(char* dst) const {
  common.EncodeTo(dst);
  EncodeFixed16(dst + 44, headerSize);
  EncodeInt32(dst + 46, owner);
  EncodeInt32(dst + 50, reserved);
  EncodeInt32(dst + 54, featureLength);
  EncodeInt32(dst + 58, notesLength);
  EncodeInt32(dst + 62, stateTextCount);
}

void TVOCharTextHeader::DecodeFrom(const char* src) {
  common.DecodeFrom(src);
  headerSize = DecodeFixed16(src + 44);
  owner = DecodeInt32(src + 46);
  reserved = DecodeInt32(src + 50);
  featureLength = DecodeInt32(src + 54);
  notesLength = DecodeInt32(src + 58);
  stateTextCount = DecodeInt32(src + 62);
}

TVOCharTextDesc::TVOCharTextDesc(TSlotFile& file) : TVOAnyDesc(file) {
  hdr.Init();
  // raw starts as the encoded defaults, so any byte that LoadFixedHeader does not fill decodes to
  // its Init value.
  std::string raw(TVOCharTextHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  LoadFixedHeader(raw, TVOCharTextHeader::kSizeOffset);
  hdr.DecodeFrom(raw.data());
  // Negative header values are refused before any offset is computed from them.
  if (hdr.stateTextCount < 0 || hdr.featureLength < 0 || hdr.notesLength < 0)
    FailDamaged();
  // The length list itself must fit before it is read.
  CheckFits(0, hdr.stateTextCount, 4);
  lengths_ = ReadInt32List(*this, 0, hdr.stateTextCount);
  // Summed in 64 bits so that large lengths cannot wrap before the fit check; count 2, feature 10,
  // notes 5 and lengths 3 and 4 need 8 + 10 + 5 + 7 = 30 bytes.
  int64_t total = int64_t{hdr.stateTextCount} * 4 + hdr.featureLength + hdr.notesLength;
  for (int32_t n : lengths_) {
    if (n < 0)
      FailDamaged();
    total += n;
  }
  CheckFits(0, total, 1);
  // Leaves the position at the start of the data.
  Seek(0, 0);
}

TVOCharTextDesc::~TVOCharTextDesc() = default;

// Sums in int32; the constructor has checked that the whole sum fits the record.
int32_t TVOCharTextDesc::StatesTotal() const {
  return std::accumulate(lengths_.begin(), lengths_.end(), int32_t{0});
}

// index is a state id, and texts lie in id order, so the offset is the states offset plus the
// lengths before it: lengths {3, 0, 5} put text 2 three bytes in.
int32_t TVOCharTextDesc::StateOffset(int32_t index) const {
  return StatesOffset() + std::accumulate(lengths_.begin(), lengths_.begin() + index, int32_t{0});
}

// Empty texts are not read at all.
std::string TVOCharTextDesc::ReadText(int32_t start, int32_t length, int form) {
  if (length <= 0)
    return std::string();
  return ConvertStoredText(ReadBytes(*this, start, length), form);
}

bool TVOCharTextDesc::FromEditor(std::string& out, uint32_t kind, int32_t state, int form,
                                 const TVopDoc* doc) const {
  // Without a document there is no editor to ask, so the stored text is used.
  if (doc == nullptr)
    return false;
  const TActiveEditor* editor = doc->ActiveEditor().EditorOf(kind, hdr.owner, state, 0);
  // Only a rich-text editor of exactly this owner, kind and state replaces the stored text.
  if (editor == nullptr || !editor->IsRichText())
    return false;
  out = editor->GetText(form);
  return true;
}

void TVOCharTextDesc::GetFeature(std::string& out, int form, const TVopDoc* doc) {
  if (FromEditor(out, kEditorFeature, -1, form, doc))
    return;
  out = ReadText(FeatureOffset(), hdr.featureLength, form);
}

void TVOCharTextDesc::GetStateText(std::string& out, int32_t index, int form, const TVopDoc* doc) {
  // Cleared first, so an index outside 0 .. count - 1 yields an empty string.
  out.clear();
  if (index < 0 || index >= hdr.stateTextCount)
    return;
  if (FromEditor(out, kEditorStateText, index, form, doc))
    return;
  out = ReadText(StateOffset(index), lengths_[index], form);
}

void TVOCharTextDesc::GetStateTexts(std::vector<std::string>& out, int form, const TVopDoc* doc) {
  out.assign(hdr.stateTextCount, std::string());
  // A running offset avoids StateOffset, which would sum the lengths again for each index.
  int32_t at = StatesOffset();
  for (int32_t i = 0; i < hdr.stateTextCount; ++i) {
    if (!FromEditor(out[i], kEditorStateText, i, form, doc)) {
      out[i] = ReadText(at, lengths_[i], form);
    }
    // Advances even when the editor supplied the text, since the stored bytes are still there.
    at += lengths_[i];
  }
}

void TVOCharTextDesc::GetNotes(std::string& out, int form, const TVopDoc* doc) {
  if (FromEditor(out, kEditorNotes, -1, form, doc))
    return;
  out = ReadText(NotesOffset(), hdr.notesLength, form);
}

void TVOCharTextDesc::GetAllTexts(std::string& feature, std::vector<std::string>& states,
                                  std::string& notes, int form, const TVopDoc* doc) {
  GetFeature(feature, form, doc);
  GetStateTexts(states, form, doc);
  GetNotes(notes, form, doc);
}

void TVOCharTextDesc::SetFeature(const std::string& text) {
  // RewriteSection needs the old length, so the header length changes only afterwards, and only
  // when it reports true; the later offsets then move with it.
  if (RewriteSection(*this, FeatureOffset(), hdr.featureLength, text)) {
    hdr.featureLength = static_cast<int32_t>(text.size());
    SetChanged(true);
  }
}

void TVOCharTextDesc::SetNotes(const std::string& text) {
  if (RewriteSection(*this, NotesOffset(), hdr.notesLength, text)) {
    hdr.notesLength = static_cast<int32_t>(text.size());
    SetChanged(true);
  }
}

// Replaces the count x 4 byte length section with the new list, shifting everything after it;
// lengths_ is left for the caller to set.
void TVOCharTextDesc::WriteLengths(const std::vector<int32_t>& lengths) {
  if (RewriteSection(*this, 0, hdr.stateTextCount * 4, EncodeInt32List(lengths))) {
    hdr.stateTextCount = static_cast<int32_t>(lengths.size());
    SetChanged(true);
  }
}

void TVOCharTextDesc::SetStateText(const std::string& text, int32_t index) {
  if (index < 0)
    return;
  // An index past the list first grows the length section with zero entries: count 2 and index 4
  // give {a, b, 0, 0, 0}, 20 bytes instead of 8, and the texts shift but keep their bytes.
  if (index >= hdr.stateTextCount) {
    std::vector<int32_t> longer = lengths_;
    longer.resize(static_cast<size_t>(index) + 1, 0);
    WriteLengths(longer);
    lengths_ = std::move(longer);
  }
  // Computed after the growth, because the new count moves the feature and state offsets.
  const int32_t at = StateOffset(index);
  const int32_t oldLength = lengths_[index];
  if (RewriteSection(*this, at, oldLength, text)) {
    lengths_[index] = static_cast<int32_t>(text.size());
    SetChanged(true);
  }
}

void TVOCharTextDesc::SetStateTexts(const std::vector<std::string>& texts) {
  std::string joined;
  std::vector<int32_t> lengths;
  lengths.reserve(texts.size());
  for (const std::string& t : texts) {
    joined += t;
    lengths.push_back(static_cast<int32_t>(t.size()));
  }
  // Rewritten while lengths_ still holds the old lengths, which give the old block size; replacing
  // lengths_ first would cut the wrong span.
  RewriteSection(*this, StatesOffset(), StatesTotal(), joined);
  // The lengths now describe the new texts; the length section follows.
  lengths_ = lengths;
  WriteLengths(lengths);
  // Marked changed even when nothing differs.
  SetChanged(true);
}

void TVOCharTextDesc::ResizeStateTexts(uint32_t n) {
  std::vector<std::string> texts;
  // Reads the stored form without a document, so an open editor's text is not written back here.
  GetStateTexts(texts, kTextStored, nullptr);
  texts.resize(n);
  SetStateTexts(texts);
}

void TVOCharTextDesc::WriteAllTexts(const std::string& feature,
                                    const std::vector<std::string>& states,
                                    const std::string& notes) {
  // Builds the whole data part in section order: lengths, feature, state texts, notes.
  std::string data;
  std::vector<int32_t> lengths;
  for (const std::string& s : states)
    lengths.push_back(static_cast<int32_t>(s.size()));
  data += EncodeInt32List(lengths);
  data += feature;
  for (const std::string& s : states)
    data += s;
  data += notes;
  Seek(static_cast<int32_t>(data.size()), 0);
  Seek(0, 0);
  if (!data.empty())
    Write(data.data(), static_cast<int32_t>(data.size()));
  // Drops any older bytes past the new data.
  Truncate();
  // Header counts are set after the write, which computes no section offsets from them.
  hdr.featureLength = static_cast<int32_t>(feature.size());
  hdr.notesLength = static_cast<int32_t>(notes.size());
  hdr.stateTextCount = static_cast<int32_t>(states.size());
  lengths_ = std::move(lengths);
  SetChanged(true);
}

void TVOCharTextDesc::StoreHeader() {
  PrepareWrite();
  // Writes lengths_ back first, so the length section matches the in-memory list before the header
  // is stored.
  WriteLengths(lengths_);
  SyncCommonHeader(*this, hdr.common);
  std::string raw(TVOCharTextHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  StoreFixedHeader(raw, TVOCharTextHeader::kSizeOffset);
  // Keeps the header size that was actually stored.
  hdr.headerSize = static_cast<uint16_t>(StoredHeaderSize());
}

void TVOCharTextDesc::Touch() {
  // Seconds since the epoch, narrowed to int32.
  hdr.common.modified = static_cast<int32_t>(std::time(nullptr));
}

}  // namespace nivra
