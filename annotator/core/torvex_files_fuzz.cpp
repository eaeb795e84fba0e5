// Fuzz target: arbitrary bytes as a characters file and an items file (the
// first byte chooses the opening order, the next two the split point), read
// through every accessor.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "annotator/core/dataset_files.h"

namespace {

// The folder is never freed, so that the exit handler can still read it.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string t = "/tmp/kvbinfuzzXXXXXX";
    std::string dir = ::mkdtemp(t.data());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return new std::string(dir);
  }();
  return *folder;
}

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3)
    return 0;
  const bool charsFirst = data[0] & 1;
  size_t split = (static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8)) * 4;
  std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
  if (split > rest.size())
    split = rest.size();
  const std::string folder = Folder();
  Put(folder + "/qchars", rest.substr(0, split));
  Put(folder + "/qitems", rest.substr(split));

  kelvarn::FileInfoBlock ds;
  if (charsFirst) {
    ds.OpenCharsFile(folder + "/qchars");
    ds.OpenItemsFile(folder + "/qitems");
  } else {
    ds.OpenItemsFile(folder + "/qitems");
    ds.OpenCharsFile(folder + "/qchars");
  }
  ds.ResetFigures();
  const int32_t chars = ds.charCount < 64 ? ds.charCount : 64;
  for (int32_t c = -1; c <= chars; ++c) {
    int32_t states = ds.GetStateCount(c);
    for (int32_t k = 0; k <= (states < 8 ? states : 8) + 1; ++k) {
      ds.GetStateText(c, k, k % 3);
    }
    ds.GetCharacterNotes(c);
    ds.GetCharacterType(c);
  }
  const int32_t items = ds.itemCount < 64 ? ds.itemCount : 64;
  for (int32_t i = -1; i <= items; ++i)
    ds.GetItemName(i, i & 1 ? 2 : 0, i & 2);
  if (ds.charCount < 256)
    ds.GetCharacterList(kelvarn::kListAll);
  if (ds.itemCount < 256)
    ds.GetItemList(kelvarn::kListAll);
  return 0;
}
