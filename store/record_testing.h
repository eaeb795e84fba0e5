// Helpers for the record-class tests: creating records from their header
// structs, with an older (shorter) stored header, and reloading a store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/nivra_vop.h"
#include "util/coding.h"

namespace nivra::testing {

// Creates a record of header type H (after H::Init and `fill`) with data.
template <typename T, typename H, typename Fill>
T* CreateRecord(TVop& vop, Fill fill, const std::string& data = "") {
  H h;
  h.Init();
  fill(h);
  std::string raw(H::kSize, '\0');
  h.EncodeTo(raw.data());
  return dynamic_cast<T*>(
      vop.CreateObject(raw.data(), H::kSize, data.data(), static_cast<int32_t>(data.size()), 0, 0));
}

template <typename T, typename H>
T* CreateRecord(TVop& vop) {
  return CreateRecord<T, H>(vop, [](H&) {});
}

// Creates a record whose stored header is the first `storedSize` bytes of
// H's encoded header (its size field saying so), as an older program wrote
// it, followed by `data`.
template <typename T, typename H, typename Fill>
T* CreateOldRecord(TVop& vop, int32_t storedSize, Fill fill, const std::string& data) {
  H h;
  h.Init();
  fill(h);
  std::string raw(H::kSize, '\0');
  h.EncodeTo(raw.data());
  raw.resize(storedSize);
  EncodeFixed16(raw.data() + H::kSizeOffset, static_cast<uint16_t>(storedSize));
  return dynamic_cast<T*>(vop.CreateObject(raw.data(), storedSize, data.data(),
                                           static_cast<int32_t>(data.size()), 0, 0));
}

// The data of record `r` (what follows its header).
inline std::string DataOf(TVOAnyDesc* r) {
  int32_t len = 0;
  std::vector<char> d = r->ReadRest(len, 0, 0);
  return std::string(d.begin(), d.end());
}

// Commits the store into a new file at path and opens that file in a fresh
// store.
inline std::unique_ptr<TNivraVop> CommitAndReopen(TNivraVop& vop, const std::string& path) {
  vop.Commit(new TSlotFile(path.c_str(), TBinFile::kCreate));
  vop.Close();
  auto again = std::make_unique<TNivraVop>();
  again->Open(path, false);
  return again;
}

}  // namespace nivra::testing
