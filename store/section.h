// Rewriting one section of a record's data part.
//
// Record classes keep their variable lists in sections of the data part,
// back to back, located by the counts of their fixed header. Changing one
// section rewrites it in one pass and moves whatever lies behind it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {

class TVOAnyDesc;

// Replaces the `oldLength` bytes at data position `start` of `rec` by
// `bytes`. When the length changes, everything behind the section moves with
// it and the data part is cut behind the moved bytes; the slot grows at most
// once. Returns true when the length changed: the caller then stores the new
// count in its header copy and marks the record changed.
// REQUIRES: start + oldLength lies within the data part.
bool RewriteSection(TVOAnyDesc& rec, int32_t start, int32_t oldLength, std::string_view bytes);

// Encodes int32 values little-endian, four bytes each.
std::string EncodeInt32List(const std::vector<int32_t>& values);
// Reads count int32 values at data position `start`.
// REQUIRES: the values lie within the data part (checked by the caller
// when the record was loaded).
std::vector<int32_t> ReadInt32List(TVOAnyDesc& rec, int32_t start, int32_t count);
// Reads length bytes at data position `start`.
std::string ReadBytes(TVOAnyDesc& rec, int32_t start, int32_t length);

}  // namespace nivra

namespace nivra {

struct TVOHeader;

// Brings the common fields of a fixed-header copy up to date with the record
// object before the copy is written: reference count, flags (without the
// header-changed bit, which the store clears after writing), unique id and
// label. Class id, created and modified stay as the copy holds them.
void SyncCommonHeader(const TVOAnyDesc& rec, TVOHeader& common);

}  // namespace nivra
