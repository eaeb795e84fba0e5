// The image-settings record.
//
// Fixed header (58 bytes; offsets from the start of the record):
//   0   44  TVOHeader, class 107, label "Img Inf Desc"
//   44  2   uint16 stored header size, 58
//   46  2   uint16 image path length
//   48  2   uint16 number of font entries
//   50  2   uint16 default button alignment (0 none, 1 vertical, 2 horizontal)
//   52  2   uint16 new-overlay defaults (bit 0 omit description, bit 1 include
//               comments, bit 2 centre in box, bit 3 integral height)
//   54  4   uint32 hotspot settings (bits 0-23 colour, 25 pop up, 26 custom colour)
//
// Data part:
//   path        path length bytes, no terminator
//   entries     font count x {uint16 face length n; n bytes face text; 60-byte TLogFont}
//               in index order: 0 default, 1 button, 2 feature
#include "store/image_info_desc.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>

#include "store/section.h"
#include "util/coding.h"

namespace nivra {

void TLogFont::EncodeTo(char* dst) const {
  EncodeInt32(dst + 0, height);
  EncodeInt32(dst + 4, width);
  EncodeInt32(dst + 8, escapement);
  EncodeInt32(dst + 12, orientation);
  EncodeInt32(dst + 16, weight);
  EncodeFixed8(dst + 20, italic);
  EncodeFixed8(dst + 21, underline);
  EncodeFixed8(dst + 22, strikeOut);
  EncodeFixed8(dst + 23, charSet);
  EncodeFixed8(dst + 24, outPrecision);
  EncodeFixed8(dst + 25, clipPrecision);
  EncodeFixed8(dst + 26, quality);
  EncodeFixed8(dst + 27, pitchAndFamily);
  std::memset(dst + 28, 0, kFaceSize);
  std::memcpy(dst + 28, faceName.data(), std::min<size_t>(faceName.size(), kFaceSize));
}

void TLogFont::DecodeFrom(const char* src) {
  height = DecodeInt32(src + 0);
  width = DecodeInt32(src + 4);
  escapement = DecodeInt32(src + 8);
  orientation = DecodeInt32(src + 12);
  weight = DecodeInt32(src + 16);
  italic = DecodeFixed8(src + 20);
  underline = DecodeFixed8(src + 21);
  strikeOut = DecodeFixed8(src + 22);
  charSet = DecodeFixed8(src + 23);
  outPrecision = DecodeFixed8(src + 24);
  clipPrecision = DecodeFixed8(src + 25);
  quality = DecodeFixed8(src + 26);
  pitchAndFamily = DecodeFixed8(src + 27);
  // At most 32 bytes, whether or not they hold a terminator.
  const char* face = src + 28;
  faceName.assign(face, strnlen(face, kFaceSize));
}

void TVOImageInfoHeader::Init() {
  common.Init("Img Inf Desc");
  common.classId = kClassImageInfo;
  headerSize = kSize;
  pathLength = 0;
  fontCount = 0;
  buttonAlign = kAlignNone;
  overlayDefaults = 0;
  hotspot = kInfoHotspotDefault;
}

void TVOImageInfoHeader::EncodeTo(char* dst) const {
  common.EncodeTo(dst);
  EncodeFixed16(dst + 44, headerSize);
  EncodeFixed16(dst + 46, pathLength);
  EncodeFixed16(dst + 48, fontCount);
  EncodeFixed16(dst + 50, buttonAlign);
  EncodeFixed16(dst + 52, overlayDefaults);
  EncodeFixed32(dst + 54, hotspot);
}

void TVOImageInfoHeader::DecodeFrom(const char* src) {
  common.DecodeFrom(src);
  headerSize = DecodeFixed16(src + 44);
  pathLength = DecodeFixed16(src + 46);
  fontCount = DecodeFixed16(src + 48);
  buttonAlign = DecodeFixed16(src + 50);
  overlayDefaults = DecodeFixed16(src + 52);
  hotspot = DecodeFixed32(src + 54);
}

TVOImageInfoDesc::TVOImageInfoDesc(TSlotFile& file) : TVOAnyDesc(file) {
  hdr.Init();
  std::string raw(TVOImageInfoHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  LoadFixedHeader(raw, TVOImageInfoHeader::kSizeOffset);
  hdr.DecodeFrom(raw.data());
  // Every entry must lie wholly within the data part.
  int64_t at = hdr.pathLength;
  CheckFits(0, at, 1);
  for (int i = 0; i < hdr.fontCount; ++i) {
    CheckFits(at, 2, 1);
    char len[2];
    Seek(static_cast<int32_t>(at), 0);
    Read(len, 2);
    at += 2 + DecodeFixed16(len) + TLogFont::kSize;
    CheckFits(0, at, 1);
  }
  Seek(0, 0);
}

TVOImageInfoDesc::~TVOImageInfoDesc() = default;

int32_t TVOImageInfoDesc::EntrySize(int32_t at) {
  char len[2];
  Seek(at, 0);
  if (Read(len, 2) != 2)
    FailDamaged();
  return 2 + DecodeFixed16(len) + TLogFont::kSize;
}

int32_t TVOImageInfoDesc::EntryOffset(int index) {
  int32_t at = hdr.pathLength;
  for (int i = 0; i < index && i < hdr.fontCount; ++i)
    at += EntrySize(at);
  return at;
}

bool TVOImageInfoDesc::GetImagePath(std::string& out) {
  out = ReadBytes(*this, 0, hdr.pathLength);
  return !out.empty();
}

void TVOImageInfoDesc::SetImagePath(const std::string& path) {
  const std::string kept = path.substr(0, std::numeric_limits<uint16_t>::max());
  if (RewriteSection(*this, 0, hdr.pathLength, kept)) {
    hdr.pathLength = static_cast<uint16_t>(kept.size());
    SetChanged(true);
  }
}

bool TVOImageInfoDesc::GetOverlayFont(int index, std::string& face, TLogFont& font) {
  face.clear();
  font = TLogFont{};
  if (index < 0 || index >= hdr.fontCount)
    return false;
  const int32_t at = EntryOffset(index);
  const int32_t size = EntrySize(at);
  std::string raw = ReadBytes(*this, at, size);
  const int32_t faceLength = DecodeFixed16(raw.data());
  face.assign(raw.data() + 2, faceLength);
  font.DecodeFrom(raw.data() + 2 + faceLength);
  return font.height != 0;
}

void TVOImageInfoDesc::SetOverlayFont(int index, const std::string& face, const TLogFont& font) {
  if (index < 0 || index >= kFontCount)
    return;
  std::string entry;
  const std::string kept = face.substr(0, std::numeric_limits<uint16_t>::max());
  PutFixed16(&entry, static_cast<uint16_t>(kept.size()));
  entry += kept;
  char lf[TLogFont::kSize];
  font.EncodeTo(lf);
  entry.append(lf, TLogFont::kSize);

  // Missing entries before `index` are written empty.
  std::string filler;
  for (int i = hdr.fontCount; i < index; ++i) {
    PutFixed16(&filler, 0);
    filler.append(TLogFont::kSize, '\0');
  }
  const int32_t at = EntryOffset(index);
  const int32_t oldSize = index < hdr.fontCount ? EntrySize(at) : 0;
  RewriteSection(*this, at, oldSize, filler + entry);
  if (index + 1 > hdr.fontCount) {
    hdr.fontCount = static_cast<uint16_t>(index + 1);
    SetChanged(true);
  }
}

bool TVOImageInfoDesc::GetFontDescription(int index, std::string& face, TLogFont& font) {
  if (GetOverlayFont(index, face, font))
    return true;
  if (index == kFontFeature && GetOverlayFont(kFontDefault, face, font))
    return true;
  face.clear();
  font = TLogFont{};
  return false;
}

void TVOImageInfoDesc::StoreHeader() {
  SyncCommonHeader(*this, hdr.common);
  std::string raw(TVOImageInfoHeader::kSize, '\0');
  hdr.EncodeTo(raw.data());
  StoreFixedHeader(raw, TVOImageInfoHeader::kSizeOffset);
  hdr.headerSize = static_cast<uint16_t>(StoredHeaderSize());
}

void TVOImageInfoDesc::Touch() {
  hdr.common.modified = static_cast<int32_t>(std::time(nullptr));
}

}  // namespace nivra
