// File names, path search and file identity for the data set's stored paths.
//
// Stored paths come from Windows-style data sets: a file-name part ends at
// the last "\", "/" or ":". The search of image files and the relative and
// identity checks work on the local (Linux) file system.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nivra {

class TResourceOpener;

// Copies the file-name part of `path` (what follows its last "\", "/" or
// ":", or the whole path) with a terminating 0 into `buffer` of `size` bytes.
// Returns 0 on success; the name's length + 1 when `size` is smaller than
// that; -1 for an empty path, a path ending in a separator, or a name that
// holds a control character, one of "*?[]" or bytes that are not UTF-8.
// With `allowQuestionMark` a "?" is taken as part of the name (the
// annotation editor's names: a URL's query stays in its last part).
int16_t GetFileNamePart(std::string_view path, char* buffer, size_t size,
                        bool allowQuestionMark = false);

// As above into `out` (cleared on failure); returns 0 or -1.
int16_t GetFileNamePart(std::string_view path, std::string& out, bool allowQuestionMark = false);

// Sets `out` to what follows the last "\", "/" or ":" of `path` that is not
// its last character (so "C:\data\" gives "data\"). Returns 0, or -1 (with
// `out` empty) for an empty path, a path without such a separator, or a
// scanned part with a control character, one of "*?[]" or bytes that are not
// UTF-8.
int16_t GetFileNameAfterSeparator(std::string_view path, std::string& out);

// Looks for the relative file name `name` along `searchList`, a ";"-separated
// list of folders and URL prefixes (an entry whose first ":" stands after its
// second character is a URL prefix). A folder candidate is the folder joined
// with the name ("\" in stored names read as "/"), made absolute from
// `baseFolder` (the current folder when it is empty); a URL candidate is the
// prefix and the name joined with "/". The first candidate that `opener` can
// open replaces `name` and the answer is true. False, with `name` unchanged,
// when nothing is found, when the name or the list is empty, when the name
// holds ":" or starts with "\" or "/".
bool ResolveFilePath(std::string& name, std::string_view searchList, const TResourceOpener& opener,
                     std::string_view baseFolder = {});

// As above with local files only.
bool ResolveFilePath(std::string& name, std::string_view searchList,
                     std::string_view baseFolder = {});

// Makes `path` relative to the folder of `base` (`base` itself when it ends
// with "/"), both taken from the current folder when relative. Leaves `path`
// unchanged when that fails.
void MakeRelativePath(std::string& path, std::string_view base);

// True when both paths name the same existing file or folder (same device
// and inode).
bool IsSameFile(const std::string& a, const std::string& b);

// Opens `path` with `flags` (O_CLOEXEC and O_NOCTTY added; `mode` for
// O_CREAT) only when it is a regular file: the name is opened without
// waiting (O_NONBLOCK, so that a FIFO or a device never blocks the caller),
// checked by fstat, and the flag cleared again. Returns the descriptor, or a
// negative errno: -EISDIR for a folder, -ENXIO for anything else that is not
// a regular file.
int OpenRegularFile(const std::string& path, int flags, unsigned mode = 0666);

// Reads the whole of the regular file at `path` (opened as OpenRegularFile
// does) into `out`. False, with `err` (when not null) set to a negative
// errno, when it is no regular file or cannot be read. `st`, when not null,
// receives what fstat tells of the file that was read.
bool ReadRegularFile(const std::string& path, std::string& out, int* err = nullptr,
                     struct stat* st = nullptr);

// The last-write time of the file at `path` as the records store it: 100 ns
// units since 1 January 1601 (UTC), nanoseconds included. 0 when the file
// cannot be opened for reading.
uint64_t GetFileWriteTime(const std::string& path);

// What follows the last "/" of `path`; all of `path` when it has none.
std::string NameAfterLastSlash(const std::string& path);

}  // namespace nivra
