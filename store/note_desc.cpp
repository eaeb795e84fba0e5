// Note record, fixed header of 300 bytes (record offsets):
//   0    44   TVOHeader, class id 2
//   44   256  char text[256], NUL-terminated
// No stored header size, no data part.
#include "store/note_desc.h"

#include <cstring>

namespace nivra {

void TVONoteHeader::Init(const char* label) {
  common.Init(label);
  common.classId = kClassNote;
  std::memset(text, 0, sizeof text);
}

void TVONoteHeader::EncodeTo(char* dst) const {
  common.EncodeTo(dst);
  std::memcpy(dst + TVOHeader::kSize, text, kTextSize);
}

void TVONoteHeader::DecodeFrom(const char* src) {
  common.DecodeFrom(src);
  std::memcpy(text, src + TVOHeader::kSize, kTextSize);
  text[kTextSize - 1] = '\0';
}

}  // namespace nivra
