/*
 * Rewrites one section of a record's data part in one pass, moving the bytes behind it when its
 * length changes. It also reads int32 lists and raw bytes back, and a short read throws
 * TSlotFileEx with the slot file's path.
 */
#include "store/section.h"

#include <cstring>

#include "store/any_desc.h"
#include "util/coding.h"
#include "util/exception.h"

namespace nivra {

bool RewriteSection(TVOAnyDesc& rec, int32_t start, int32_t oldLength, std::string_view bytes) {
  const int32_t newLength = static_cast<int32_t>(bytes.size());
  std::vector<char> tail;
  int32_t tailLength = 0;
  // Example: start 10, old length 4, 6 new bytes and 20 bytes behind. The tail is read first and
  // the seek to 36 grows the slot. The new bytes go to 10..16, the tail goes to 16..36, and the
  // data is cut at 36.
  if (newLength != oldLength)
    tail = rec.ReadRest(tailLength, start + oldLength, 0);
  // Seeking past the end grows the slot once to its final size.
  rec.Seek(start + newLength + tailLength, 0);
  rec.Seek(start, 0);
  if (newLength > 0)
    rec.Write(bytes.data(), newLength);
  // Equal lengths only overwrite: nothing moves and nothing is cut.
  if (newLength == oldLength)
    return false;
  if (tailLength > 0)
    rec.Write(tail.data(), tailLength);
  rec.Truncate();
  return true;
}

std::string EncodeInt32List(const std::vector<int32_t>& values) {
  std::string out;
  out.reserve(values.size() * 4);
  for (int32_t v : values)
    PutInt32(&out, v);
  return out;
}

std::vector<int32_t> ReadInt32List(TVOAnyDesc& rec, int32_t start, int32_t count) {
  std::vector<int32_t> out;
  if (count <= 0)
    return out;
  std::string raw = ReadBytes(rec, start, count * 4);
  out.resize(count);
  for (int32_t i = 0; i < count; ++i)
    out[i] = DecodeInt32(raw.data() + 4 * i);
  return out;
}

std::string ReadBytes(TVOAnyDesc& rec, int32_t start, int32_t length) {
  std::string raw(length > 0 ? length : 0, '\0');
  if (length <= 0)
    return raw;
  rec.Seek(start, 0);
  if (rec.Read(raw.data(), length) != length) {
    throw TSlotFileEx(TBinFileEx::kReadFailed, rec.SlotFile() ? rec.SlotFile()->path() : "");
  }
  return raw;
}

}  // namespace nivra

namespace nivra {

void SyncCommonHeader(const TVOAnyDesc& rec, TVOHeader& common) {
  common.refCount = rec.RefCount();
  common.flags = static_cast<uint8_t>(rec.Flags() & ~kFlagHeaderChanged);
  common.uniqueId = rec.UniqueId();
  std::memcpy(common.name, rec.Name(), kNameSize);
  common.name[kNameSize - 1] = '\0';
}

}  // namespace nivra
