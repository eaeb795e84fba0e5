// Reading the TORVEX characters and items files.
//
// Both files are sequences of 128-byte records numbered from 1; record r
// starts at byte (r - 1) * 128. Integers are little-endian int32. A text is an
// int32 length at the start of a record and its bytes from the start of the
// next record. A table of int32 starts at a record and runs on.
//
// Characters file, record 1 (16 words, only these are read):
//   word 0   number of stored (included) characters
//   word 2   record of the text-record table (one int32 per stored character)
//   word 3   record of the state-count table (one int32 per stored character)
//   word 4   record of the notes table (one record number per character, 0 =
//            none); 0 = no notes at all
//   word 12  record of the heading text, 0 = none
//   word 15  record of the character mask, 0 = none
// A character's texts at record r with n states: n + 1 int32 lengths
// (description, states), then from byte (r + n / 32) * 128 the n + 1 texts
// back to back.
// Character mask: int32 count N, then (N + 7) / 8 bytes; bit i of byte i / 8
// (least significant first) set when character i + 1 is included.
//
// Items file, bytes 0-99 (25 words, only these are read):
//   word 0   number of items
//   word 1   number of stored characters (= word 0 of the characters file)
//   word 5   record of the name-offset table: items + 1 int32, 1-based byte
//            offsets into the names, which start at byte
//            (record + items / 32) * 128
//   word 6   record of the character-type table (one int32 per character)
//   bytes 128-131  length of the heading, its text from byte 256
#include "annotator/core/dataset_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "annotator/core/formatted_text.h"
#include "annotator/core/local_path.h"
#include "util/coding.h"
#include "util/file_util.h"
#include "util/text_util.h"

namespace kelvarn {

using nivra::DecodeInt32;

namespace {

// Reads two record-structured files, a characters file and an items file laid out as described
// above, through TRecordFile, which bounds every read by the file size taken when the file was
// opened. FileInfoBlock opens each file, checks its header tables against the file size and
// cross-checks the stored character count of the two files. It keeps the header words that later
// accessors use to locate tables and texts. Accessors reopen a closed descriptor on demand through
// EnsureChars and EnsureItems, so the list builders can close a file after a pass while keeping
// its path and header. Per-character and per-item figure lists are sized from the open files'
// counts by ResetFigures.
constexpr uint64_t kRecordSize = 128;
constexpr int kCharsHeaderWords = 16;
constexpr int kItemsHeaderWords = 25;
constexpr int kCharsCount = 0;
constexpr int kCharsTextTable = 2;
constexpr int kCharsStateTable = 3;
constexpr int kCharsNotesTable = 4;
constexpr int kCharsHeading = 12;
constexpr int kCharsMask = 15;
constexpr int kItemsCount = 0;
constexpr int kItemsCharCount = 1;
constexpr int kItemsNameTable = 5;
constexpr int kItemsTypeTable = 6;
constexpr uint64_t kItemsHeadingLength = 128;
constexpr uint64_t kItemsHeadingText = 256;

// Looked up by kind through DirectiveName, so reordering these entries changes which name each
// kind gets.
constexpr const char* kDirectiveNames[kDirectiveKindCount] = {
    "*CHARACTER IMAGES",         "*TAXON IMAGES",         "*STARTUP IMAGES",
    "*CHARACTER KEYWORD IMAGES", "*TAXON KEYWORD IMAGES", "*OVERLAY FONTS"};

// Records are numbered from 1, so record 1 starts at byte 0 and record 3 at (3 - 1) * 128 = 256.
uint64_t RecordOffset(int64_t record) {
  return static_cast<uint64_t>(record - 1) * kRecordSize;
}

// A table of `count` int32 at `record` lies wholly within the file.
bool TableFits(const TRecordFile& f, int32_t record, int64_t count) {
  // A record below 1 or a negative count fails outright. Example: record 2 with count 10 ends at
  // byte 128 + 40 = 168, so it fits any file of at least 168 bytes.
  if (record < 1 || count < 0)
    return false;
  uint64_t end = RecordOffset(record) + static_cast<uint64_t>(count) * 4;
  return end <= f.Size();
}

}  // namespace

const char* DirectiveName(int kind) {
  return kind >= 0 && kind < kDirectiveKindCount ? kDirectiveNames[kind] : "";
}

// ---- TRecordFile ----

bool TRecordFile::Open(const std::string& path) {
  // Closing first lets the object be reused for another path; the path is kept so Reopen can
  // restore the descriptor later.
  Close();
  path_ = path;
  return Reopen();
}

bool TRecordFile::Reopen() {
  Close();
  fd_ = nivra::OpenRegularFile(path_, O_RDONLY);
  if (fd_ < 0) {
    fd_ = -1;
    return false;
  }
  struct stat st;
  // The size is taken once here and every later ReadAt bound uses it, so a change in the file's
  // length is not seen until the next Reopen.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

bool TRecordFile::Close() {
  // Closing an already closed file reports success, so Close can be called repeatedly, as Open,
  // Reopen and FileInfoBlock::Close do.
  if (fd_ < 0)
    return true;
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0;
}

bool TRecordFile::ReadAt(uint64_t offset, uint64_t length, std::string& out) {
  // The bound is written as length > size_ - offset rather than offset + length > size_ so a huge
  // length cannot wrap the sum; offset <= size_ is tested first so the subtraction cannot
  // underflow.
  if (fd_ < 0 || offset > size_ || length > size_ - offset)
    return false;
  out.assign(length, '\0');
  uint64_t done = 0;
  // pread may return fewer bytes than asked, so the loop resumes where it stopped; a zero return
  // at end of file or an error fails the read, leaving out partly filled.
  while (done < length) {
    ssize_t n = ::pread(fd_, out.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n <= 0)
      return false;
    done += static_cast<uint64_t>(n);
  }
  return true;
}

// Reads four bytes at a byte offset and decodes them as one int32; on a failed read value is left
// untouched.
bool TRecordFile::ReadInt32(uint64_t offset, int32_t& value) {
  std::string b;
  if (!ReadAt(offset, 4, b))
    return false;
  value = DecodeInt32(b.data());
  return true;
}

// ---- FileInfoBlock ----

FileInfoBlock::FileInfoBlock() : reporter_(&SilentReporter()) {
  ResetKeywordLists();
}

FileInfoBlock::~FileInfoBlock() {
  Close();
}

void FileInfoBlock::SetReporter(TErrorReporter* reporter) {
  // A null reporter falls back to the silent one, so ReportError can be called without a null
  // check.
  reporter_ = reporter ? reporter : &SilentReporter();
}

// Both lists are cleared and refilled with the built-in names, so any names added since are
// dropped; the constructor and Close both rely on this.
void FileInfoBlock::ResetKeywordLists() {
  charKeywordSets.Clear();
  for (const char* n : {"all", "used", "available", "none"})
    charKeywordSets.Add(n);
  taxonKeywordSets.Clear();
  for (const char* n : {"all", "eliminated", "remaining", "none", "specimem"}) {
    taxonKeywordSets.Add(n);
  }
}

int FileInfoBlock::OpenCharsFile(const std::string& path) {
  // State is cleared before anything can fail, so a failed open leaves no characters file in use
  // rather than the previous one.
  charsOpen = false;
  charsFile_.Close();
  charCount = 0;
  charMap.clear();
  if (!charsFile_.Open(path)) {
    ReportError("Error opening chars file!");
    return 0;
  }
  // Each failure after the file opened closes it, zeroes the count, empties the map, reports the
  // message and returns 0.
  auto fail = [this](const char* message) {
    charsFile_.Close();
    charCount = 0;
    charMap.clear();
    ReportError(message);
    return 0;
  };
  std::string raw;
  if (!charsFile_.ReadAt(0, kCharsHeaderWords * 4, raw))
    return fail("Error reading chars file!");
  std::array<int32_t, 16> header{};
  for (int i = 0; i < kCharsHeaderWords; ++i)
    header[i] = DecodeInt32(raw.data() + 4 * i);
  // When the items file is already open its stored character count must equal word 0 here;
  // OpenItemsFile makes the same check from its side, so the files can be opened in either order.
  if (itemsOpen && header[kCharsCount] != itemsHeader[kItemsCharCount]) {
    return fail("Chars and items files inconsistent!");
  }
  // Every table the accessors use must lie within the file.
  const int32_t stored = header[kCharsCount];
  // A table of stored int32 cannot be longer than the file, which bounds stored before it is
  // multiplied into offsets.
  if (stored < 0 || static_cast<uint64_t>(stored) * 4 > charsFile_.Size()) {
    return fail("Error reading chars file!");
  }
  // The text and state tables are checked only when characters are stored, and the notes table
  // only when its record is nonzero.
  if (stored > 0 && (!TableFits(charsFile_, header[kCharsTextTable], stored) ||
                     !TableFits(charsFile_, header[kCharsStateTable], stored))) {
    return fail("Error reading chars file!");
  }
  if (header[kCharsNotesTable] != 0 && !TableFits(charsFile_, header[kCharsNotesTable], stored)) {
    return fail("Error reading chars file!");
  }
  std::vector<int32_t> map;
  // With a mask, charMap gets one entry per masked character, and included characters take
  // consecutive stored indices.
  if (header[kCharsMask] != 0) {
    int32_t count = 0;
    if (header[kCharsMask] < 1 || !charsFile_.ReadInt32(RecordOffset(header[kCharsMask]), count)) {
      return fail("Error reading chars file!");
    }
    if (count > 0) {
      std::string bits;
      uint64_t bytes = (static_cast<uint64_t>(count) + 7) / 8;
      if (!charsFile_.ReadAt(RecordOffset(header[kCharsMask]) + 4, bytes, bits)) {
        return fail("Error reading chars file!");
      }
      map.resize(static_cast<size_t>(count));
      int32_t included = 0;
      // Example: count 10 reads (10 + 7) / 8 = 2 bytes; if the first byte is 0x05, bits 0 and 2
      // are set, so characters 1 and 3 map to stored indices 0 and 1 and character 2 maps to -1.
      for (int32_t i = 0; i < count; ++i) {
        bool on = (static_cast<unsigned char>(bits[i / 8]) >> (i % 8)) & 1;
        map[i] = on ? included++ : -1;
      }
      // More included characters than stored ones would give indices past the end of the stored
      // tables.
      if (included > stored)
        return fail("Error reading chars file!");
    }
  }
  // Without a mask, or with a mask count of zero or less, every stored character is included and
  // maps to itself.
  if (map.empty()) {
    map.resize(static_cast<size_t>(stored));
    for (int32_t i = 0; i < stored; ++i)
      map[i] = i;
  }
  // The heading is taken only when none is set yet, so whichever file supplies one first keeps it;
  // a failed or empty heading read here is ignored rather than failing the open.
  if (!heading && header[kCharsHeading] >= 1) {
    int32_t length = 0;
    std::string text;
    if (charsFile_.ReadInt32(RecordOffset(header[kCharsHeading]), length) && length > 0 &&
        charsFile_.ReadAt(RecordOffset(header[kCharsHeading] + int64_t{1}), length, text)) {
      heading = text;
    }
  }
  // The header, map and count are committed only after every check has passed.
  charsHeader = header;
  charMap = std::move(map);
  charCount = static_cast<int32_t>(charMap.size());
  charsOpen = true;
  changed[kKindCharacterImages] = false;
  return 1;
}

bool FileInfoBlock::CheckItemsTables() {
  // These read the itemsHeader member, so OpenItemsFile must install the new header before calling
  // this.
  const int32_t items = itemsHeader[kItemsCount];
  const int32_t chars = itemsHeader[kItemsCharCount];
  if (items < 0 || chars < 0)
    return false;
  if (static_cast<uint64_t>(items) * 4 > itemsFile_.Size())
    return false;
  // The type table is checked against the items file's own character count.
  if (chars > 0 && !TableFits(itemsFile_, itemsHeader[kItemsTypeTable], chars))
    return false;
  if (items == 0)
    return true;
  const int32_t record = itemsHeader[kItemsNameTable];
  if (!TableFits(itemsFile_, record, int64_t{items} + 1))
    return false;
  std::string raw;
  if (!itemsFile_.ReadAt(RecordOffset(record), (static_cast<uint64_t>(items) + 1) * 4, raw)) {
    return false;
  }
  const uint64_t namesStart = static_cast<uint64_t>(record + int64_t{items} / 32) * kRecordSize;
  // Offsets are 1-based, must not decrease from 1, and each must point within the file. Example:
  // record 5 with 3 items puts the names at (5 + 3 / 32) * 128 = 640, and offsets 1, 4, 9, 12 give
  // names of 3, 5 and 3 bytes.
  int32_t previous = 1;
  for (int32_t i = 0; i <= items; ++i) {
    int32_t offset = DecodeInt32(raw.data() + 4 * static_cast<size_t>(i));
    if (offset < previous)
      return false;
    if (namesStart + static_cast<uint64_t>(offset) - 1 > itemsFile_.Size())
      return false;
    previous = offset;
  }
  return true;
}

int FileInfoBlock::OpenItemsFile(const std::string& path) {
  itemsOpen = false;
  itemsFile_.Close();
  itemCount = 0;
  if (!itemsFile_.Open(path)) {
    ReportError("Error opening items file!");
    return 0;
  }
  auto fail = [this](const char* message) {
    itemsFile_.Close();
    ReportError(message);
    return 0;
  };
  std::string raw;
  if (!itemsFile_.ReadAt(0, kItemsHeaderWords * 4, raw))
    return fail("Error reading items file!");
  std::array<int32_t, 25> header{};
  for (int i = 0; i < kItemsHeaderWords; ++i)
    header[i] = DecodeInt32(raw.data() + 4 * i);
  if (charsOpen && charsHeader[kCharsCount] != header[kItemsCharCount]) {
    return fail("Chars and items files inconsistent!");
  }
  // The previous header is kept because CheckItemsTables reads the member; each failure after this
  // point restores it.
  std::array<int32_t, 25> previousHeader = itemsHeader;
  itemsHeader = header;
  if (!CheckItemsTables()) {
    itemsHeader = previousHeader;
    return fail("Error reading items file!");
  }
  // Unlike the characters file, a failed heading read here fails the whole open; a heading of a
  // single space counts as none.
  if (!heading) {
    int32_t length = 0;
    std::string text;
    if (!itemsFile_.ReadInt32(kItemsHeadingLength, length) || length < 0 ||
        (length > 0 && !itemsFile_.ReadAt(kItemsHeadingText, length, text))) {
      itemsHeader = previousHeader;
      return fail("Error reading items file!");
    }
    if (length > 0 && text != " ")
      heading = text;
  }
  itemCount = header[kItemsCount];
  itemsOpen = true;
  changed[kKindTaxonImages] = false;
  return 1;
}

// Succeeds at once while the descriptor is open; otherwise reopens the path remembered by the last
// Open, and fails when no file was ever opened.
int FileInfoBlock::ReopenCharsFile() {
  if (charsFile_.IsOpen())
    return 1;
  if (charsFile_.Path().empty() || !charsFile_.Reopen()) {
    ReportError("Error re-opening chars file!");
    return 0;
  }
  return 1;
}

int FileInfoBlock::ReopenItemsFile() {
  if (itemsFile_.IsOpen())
    return 1;
  if (itemsFile_.Path().empty() || !itemsFile_.Reopen()) {
    ReportError("Error re-opening items file!");
    return 0;
  }
  return 1;
}

// Only the descriptor is closed; charsOpen, itemsOpen and the headers stay set, so the accessors
// can reopen the file later.
int FileInfoBlock::CloseCharsFile() {
  return charsFile_.Close() ? 1 : 0;
}
int FileInfoBlock::CloseItemsFile() {
  return itemsFile_.Close() ? 1 : 0;
}

// Requires an earlier successful open; a descriptor closed since then is reopened.
bool FileInfoBlock::EnsureChars() {
  return charsOpen && ReopenCharsFile() == 1;
}
bool FileInfoBlock::EnsureItems() {
  return itemsOpen && ReopenItemsFile() == 1;
}

void FileInfoBlock::ResetFigures() {
  charFigures.clear();
  itemFigures.clear();
  startupFigures.clear();
  charKeywordFigures.clear();
  taxonKeywordFigures.clear();
  for (auto& f : fonts)
    f.reset();
  changed.fill(false);
  charsWithFigures = 0;
  itemsWithFigures = 0;
  // One list per character, counting characters excluded by the mask, and one per item.
  if (charsOpen)
    charFigures.resize(static_cast<size_t>(charCount));
  if (itemsOpen)
    itemFigures.resize(static_cast<size_t>(itemsHeader[kItemsCount]));
}

// The open flags are cleared before ResetFigures, so it leaves the per-character and per-item
// lists empty.
void FileInfoBlock::Close() {
  charsFile_.Close();
  itemsFile_.Close();
  charsOpen = false;
  itemsOpen = false;
  ResetFigures();
  charCount = 0;
  itemCount = 0;
  charMap.clear();
  heading.reset();
  imagePath.reset();
  ResetKeywordLists();
}

// Maps a 0-based character number to its index in the stored tables, or -1 when it is out of
// range, excluded by the mask, or beyond the stored count.
int32_t FileInfoBlock::StoredIndex(int32_t character) const {
  if (character < 0 || static_cast<size_t>(character) >= charMap.size())
    return -1;
  int32_t index = charMap[static_cast<size_t>(character)];
  if (index < 0 || index >= charsHeader[kCharsCount])
    return -1;
  return index;
}

// Reads entry index of an int32 table starting at record; the file's own size check bounds the
// read.
bool FileInfoBlock::ReadTableEntry(TRecordFile& file, int32_t record, int32_t index,
                                   int32_t& value) {
  if (record < 1 || index < 0)
    return false;
  return file.ReadInt32(RecordOffset(record) + static_cast<uint64_t>(index) * 4, value);
}

// A text record holds its length in the first int32 and the text from the next record: record 7
// gives the length at byte 768 and the text from byte 896.
bool FileInfoBlock::ReadRecordText(TRecordFile& file, int32_t record, std::string& out) {
  int32_t length = 0;
  if (record < 1 || !file.ReadInt32(RecordOffset(record), length) || length < 0)
    return false;
  return file.ReadAt(RecordOffset(record + int64_t{1}), static_cast<uint64_t>(length), out);
}

// Any failure returns 0, so an unreadable character looks like one with no states.
int32_t FileInfoBlock::GetStateCount(int32_t character) {
  int32_t index = StoredIndex(character);
  int32_t count = 0;
  if (index < 0 || !EnsureChars() ||
      !ReadTableEntry(charsFile_, charsHeader[kCharsStateTable], index, count) || count < 0) {
    return 0;
  }
  return count;
}

// k = 0 selects the description and k = 1 to states a state text. Only the first k + 1 lengths are
// read, and text k begins after the lengths of texts 0 to k - 1 are added up.
std::optional<std::string> FileInfoBlock::GetStateText(int32_t character, int32_t k,
                                                       int commentMode) {
  int32_t index = StoredIndex(character);
  if (index < 0 || k < 0 || !EnsureChars())
    return std::nullopt;
  int32_t states = 0;
  int32_t record = 0;
  if (!ReadTableEntry(charsFile_, charsHeader[kCharsStateTable], index, states) || states < 0 ||
      k > states || !ReadTableEntry(charsFile_, charsHeader[kCharsTextTable], index, record) ||
      record < 1) {
    return std::nullopt;
  }
  std::string lengths;
  if (!charsFile_.ReadAt(RecordOffset(record), (static_cast<uint64_t>(k) + 1) * 4, lengths)) {
    return std::nullopt;
  }
  // Example: record 10 with 40 states starts the texts at (10 + 40 / 32) * 128 = 1408; for k = 2
  // after texts of 5 and 7 bytes, text 2 starts at 1408 + 12 = 1420.
  uint64_t offset = static_cast<uint64_t>(record + int64_t{states} / 32) * kRecordSize;
  for (int32_t i = 0; i < k; ++i) {
    int32_t length = DecodeInt32(lengths.data() + 4 * static_cast<size_t>(i));
    if (length < 0)
      return std::nullopt;
    offset += static_cast<uint64_t>(length);
  }
  int32_t length = DecodeInt32(lengths.data() + 4 * static_cast<size_t>(k));
  std::string raw;
  if (length < 0 || !charsFile_.ReadAt(offset, static_cast<uint64_t>(length), raw)) {
    return std::nullopt;
  }
  std::string text = ConvertFormattedText(raw, true);
  StripComments(text, commentMode);
  if (commentMode != 1)
    BracketComments(text);
  return text;
}

std::optional<std::string> FileInfoBlock::GetCharacterNotes(int32_t character) {
  int32_t index = StoredIndex(character);
  int32_t record = 0;
  std::string text;
  // Nothing is returned when the file has no notes table or this character's entry is 0.
  if (index < 0 || charsHeader[kCharsNotesTable] == 0 || !EnsureChars() ||
      !ReadTableEntry(charsFile_, charsHeader[kCharsNotesTable], index, record) || record == 0 ||
      !ReadRecordText(charsFile_, record, text)) {
    return std::nullopt;
  }
  return text;
}

int32_t FileInfoBlock::GetCharacterType(int32_t character) {
  // The type table is in the items file but indexed through the characters file's map, so a
  // nonzero result also needs the characters file opened.
  int32_t index = StoredIndex(character);
  int32_t type = 0;
  if (index < 0 || !EnsureItems() ||
      !ReadTableEntry(itemsFile_, itemsHeader[kItemsTypeTable], index, type)) {
    return 0;
  }
  return type;
}

// The item is 0-based; its name is the bytes from offset first up to next - 1, taken from table
// entries item and item + 1. With convert false the raw bytes are returned unconverted and
// unstripped.
std::optional<std::string> FileInfoBlock::GetItemName(int32_t item, int commentMode, bool convert) {
  const int32_t items = itemsHeader[kItemsCount];
  if (item < 0 || item >= items || !EnsureItems())
    return std::nullopt;
  const int32_t record = itemsHeader[kItemsNameTable];
  int32_t first = 0;
  int32_t next = 0;
  if (!ReadTableEntry(itemsFile_, record, item, first) ||
      !ReadTableEntry(itemsFile_, record, item + 1, next) || first < 1 || next < first) {
    return std::nullopt;
  }
  const uint64_t namesStart = static_cast<uint64_t>(record + int64_t{items} / 32) * kRecordSize;
  std::string raw;
  if (!itemsFile_.ReadAt(namesStart + static_cast<uint64_t>(first) - 1,
                         static_cast<uint64_t>(next - first), raw)) {
    return std::nullopt;
  }
  if (!convert)
    return raw;
  std::string text = ConvertFormattedText(raw, true);
  StripComments(text, commentMode);
  return text;
}

// Numbers are 1-based. The filter keeps only characters whose first figure has a file name, or
// only those without; other values keep all. Excluded characters show as <EXCLUDED>, and a failed
// read of an included one closes the file and abandons the whole list.
std::optional<std::vector<NumberedText>> FileInfoBlock::GetCharacterList(int filter) {
  std::vector<NumberedText> list;
  for (int32_t c = 0; c < charCount; ++c) {
    bool has = static_cast<size_t>(c) < charFigures.size() && !charFigures[c].empty() &&
               charFigures[c].front().fileName.has_value();
    if ((filter == kListWithFigures && !has) || (filter == kListWithoutFigures && has))
      continue;
    NumberedText entry;
    entry.number = c + 1;
    if (StoredIndex(c) < 0) {
      entry.text = "<EXCLUDED>";
    } else {
      auto text = GetStateText(c, 0, 0);
      if (!text) {
        CloseCharsFile();
        ReportError("Error reading character data!!!");
        return std::nullopt;
      }
      entry.text = *text;
    }
    list.push_back(std::move(entry));
  }
  // The descriptor is closed after the pass; later accessors reopen it on demand.
  CloseCharsFile();
  return list;
}

std::vector<NumberedText> FileInfoBlock::GetItemList(int filter) {
  std::vector<NumberedText> list;
  for (int32_t i = 0; i < itemCount; ++i) {
    bool has = static_cast<size_t>(i) < itemFigures.size() && !itemFigures[i].empty() &&
               itemFigures[i].front().fileName.has_value();
    if ((filter == kListWithFigures && !has) || (filter == kListWithoutFigures && has))
      continue;
    auto raw = GetItemName(i, 0, false);
    // Unlike the character list, a name that cannot be read gives an empty entry instead of
    // failing the list.
    list.push_back({i + 1, raw ? ConvertFormattedText(*raw, false) : std::string()});
  }
  CloseItemsFile();
  return list;
}

// Tries each image path entry in order and returns the first candidate the opener accepts. URL
// entries are tried only when the opener enables them, with a '/' inserted before the name; other
// entries are joined with the name and resolved against baseFolder, or dataSetFolder when
// baseFolder is null.
std::optional<std::string> FileInfoBlock::FindOnImagePath(const std::string& name,
                                                          const char* baseFolder,
                                                          TImageOpener& opener) const {
  if (!imagePath)
    return std::nullopt;
  const std::string base = baseFolder ? std::string(baseFolder) : dataSetFolder;
  for (const std::string_view entry : nivra::SplitPathList(*imagePath)) {
    if (IsUrlName(entry)) {
      if (opener.UrlsEnabled()) {
        std::string candidate(entry);
        if (candidate.back() != '/')
          candidate += '/';
        candidate += ToSlashes(name);
        if (opener.TryOpen(candidate, true))
          return candidate;
      }
    } else {
      auto found = ResolveExisting(base, JoinPath(ToSlashes(entry), name));
      if (found && opener.TryOpen(*found, false))
        return found;
    }
  }
  return std::nullopt;
}

// Only these three kinds have a single shared list; any other kind gives nullptr.
TFigureList* FileInfoBlock::FigureListOfKind(int kind) {
  switch (kind) {
    case kKindStartupImages:
      return &startupFigures;
    case kKindCharacterKeywordImages:
      return &charKeywordFigures;
    case kKindTaxonKeywordImages:
      return &taxonKeywordFigures;
    default:
      return nullptr;
  }
}

// Counts elements with any figure entry, whether or not its first entry has a file name, unlike
// the list filters.
void FileInfoBlock::CountFigures() {
  charsWithFigures = static_cast<int32_t>(
      std::count_if(charFigures.begin(), charFigures.end(), [](auto& l) { return !l.empty(); }));
  itemsWithFigures = static_cast<int32_t>(
      std::count_if(itemFigures.begin(), itemFigures.end(), [](auto& l) { return !l.empty(); }));
}

}  // namespace kelvarn
