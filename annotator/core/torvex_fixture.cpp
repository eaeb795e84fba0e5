/*
 * Builds the byte images of a TORVEX characters file and items file from a TTorvexFixture, writes
 * them beside an index file, and opens the result. Each builder first reserves a zero header
 * record, then appends tables and texts through TRecordImage, which pads every addition to whole
 * 128-byte records and returns its 1-based record number. It then writes the collected header
 * words as little-endian int32 at byte 4 × word, with the override maps applied last.
 * TOpenedFixture gives one reporter to both the data set and the parser before Open writes the
 * files and opens them.
 */
#include "annotator/core/torvex_fixture.h"

#include <fstream>

#include "annotator/core/dataset_open.h"
#include "util/coding.h"

namespace kelvarn {

namespace {

constexpr size_t kRecord = 128;

// Appends whole records to a file image; records are numbered from 1.
class TRecordImage {
 public:
  // Appends `bytes` padded to whole records; returns its first record.
  int32_t Add(const std::string& bytes) {
    // The number of the record where this addition starts: with 256 bytes already held, 256 / 128
    // + 1 gives record 3.
    int32_t record = static_cast<int32_t>(data.size() / kRecord) + 1;
    data += bytes;
    // The outer modulo makes an aligned size need no padding: 261 bytes pad by 123, while 256
    // bytes pad by 0.
    size_t pad = (kRecord - data.size() % kRecord) % kRecord;
    data.append(pad, '\0');
    // An empty addition still takes one zero record, so each returned number names a record of its
    // own.
    if (bytes.empty())
      data.append(kRecord, '\0');
    return record;
  }
  // A text: its length in one record, its bytes from the next.
  int32_t AddText(const std::string& text) {
    std::string length;
    // The length goes in its own record, and the text starts at the next record only when it is
    // non-empty.
    PutInt32At(length, 0, static_cast<int32_t>(text.size()));
    int32_t record = Add(length);
    if (!text.empty())
      Add(text);
    return record;
  }
  std::string data;
};

// Packs the values as consecutive little-endian int32s; an empty list gives an empty string, which
// Add stores as one zero record.
std::string Table(const std::vector<int32_t>& values) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i)
    PutInt32At(s, 4 * i, values[i]);
  return s;
}

}  // namespace

// Zero-fills the string up to offset + 4 and writes the low byte first, so 0x01020304 is stored as
// 04 03 02 01.
void PutInt32At(std::string& data, size_t offset, int32_t value) {
  if (data.size() < offset + 4)
    data.resize(offset + 4, '\0');
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    data[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string TTorvexFixture::BuildChars() const {
  TRecordImage image;
  // Record 1; its words are written only after every table's record number is known.
  image.Add(std::string(kRecord, '\0'));  // header, filled below
  const size_t n = characters.size();
  std::vector<int32_t> textRecords(n);
  std::vector<int32_t> stateCounts(n);
  std::vector<int32_t> noteRecords(n);
  bool anyNotes = false;
  for (size_t i = 0; i < n; ++i) {
    const auto& c = characters[i];
    stateCounts[i] = static_cast<int32_t>(c.states.size());
    std::vector<int32_t> lengths;
    // The description and states are joined with no separators, and the length table lets a reader
    // split them: "Leaf", "red", "blue" give lengths 4, 3, 4 and the text "Leafredblue".
    std::string texts = c.description;
    lengths.push_back(static_cast<int32_t>(c.description.size()));
    for (const auto& s : c.states) {
      lengths.push_back(static_cast<int32_t>(s.size()));
      texts += s;
    }
    textRecords[i] = image.Add(Table(lengths));
    image.Add(texts);
    // A character without notes keeps 0 in its notes-table slot.
    if (c.notes) {
      noteRecords[i] = image.AddText(*c.notes);
      anyNotes = true;
    }
  }
  int32_t textTable = image.Add(Table(textRecords));
  int32_t stateTable = image.Add(Table(stateCounts));
  // The notes table is added only when some character has notes; otherwise word 4 stays 0.
  int32_t notesTable = anyNotes ? image.Add(Table(noteRecords)) : 0;
  int32_t headingRecord = charsHeading.empty() ? 0 : image.AddText(charsHeading);
  int32_t maskRecord = 0;
  if (mask) {
    // A count word, then one bit per flag with the low bit first: 10 flags take 4 + (10 + 7) / 8 =
    // 6 bytes, and flag 9 sets bit 1 of byte 5.
    std::string bits;
    PutInt32At(bits, 0, static_cast<int32_t>(mask->size()));
    bits.resize(4 + (mask->size() + 7) / 8, '\0');
    for (size_t i = 0; i < mask->size(); ++i) {
      if ((*mask)[i])
        bits[4 + i / 8] = static_cast<char>(bits[4 + i / 8] | (1 << (i % 8)));
    }
    maskRecord = image.Add(bits);
  }
  std::map<int, int32_t> words = {
      {0, static_cast<int32_t>(n)}, {2, textTable},  {3, stateTable}, {4, notesTable},
      {12, headingRecord},          {15, maskRecord}};
  // Overrides are applied after the layout, so they can replace computed words or set words that
  // were never filled.
  for (const auto& [word, value] : charsHeaderOverride)
    words[word] = value;
  for (const auto& [word, value] : words)
    PutInt32At(image.data, 4 * static_cast<size_t>(word), value);
  return image.data;
}

std::string TTorvexFixture::BuildItems() const {
  TRecordImage image;
  image.Add(std::string(kRecord, '\0'));  // header (bytes 0-99)
  std::string headingLength;
  PutInt32At(headingLength, 0, static_cast<int32_t>(itemsHeading.size()));
  image.Add(headingLength);  // record 2: byte 128
  if (!itemsHeading.empty())
    image.Add(itemsHeading);  // from byte 256
  std::vector<int32_t> offsets;
  std::string names;
  for (const auto& item : items) {
    // The offsets are 1-based into the joined names, with one extra end offset: "ab" and "cde"
    // give 1, 3, 6.
    offsets.push_back(static_cast<int32_t>(names.size()) + 1);
    names += item;
  }
  offsets.push_back(static_cast<int32_t>(names.size()) + 1);
  int32_t nameTable = image.Add(Table(offsets));
  image.Add(names);
  // One type code per stored character, taken from the characters list, not from the items list.
  std::vector<int32_t> types;
  for (const auto& c : characters)
    types.push_back(c.type);
  int32_t typeTable = image.Add(Table(types));
  std::map<int, int32_t> words = {
      {0, static_cast<int32_t>(items.size())},
      {1, itemsCharCount.value_or(static_cast<int32_t>(characters.size()))},
      {5, nameTable},
      {6, typeTable}};
  for (const auto& [word, value] : itemsHeaderOverride)
    words[word] = value;
  for (const auto& [word, value] : words)
    PutInt32At(image.data, 4 * static_cast<size_t>(word), value);
  return image.data;
}

bool TTorvexFixture::WriteFiles(const std::string& folder) const {
  std::ofstream c(folder + "/qchars", std::ios::binary);
  c << BuildChars();
  std::ofstream i(folder + "/qitems", std::ios::binary);
  i << BuildItems();
  // Reports the stream states after writing; both files are closed when the streams go out of
  // scope.
  return c.good() && i.good();
}

TOpenedFixture::TOpenedFixture() {
  // Both the data set and the parser report into the same collecting reporter.
  ds.SetReporter(&reporter);
  parser.SetReporter(&reporter);
}

bool TOpenedFixture::Open(const TTorvexFixture& fixture, const std::string& folder) {
  // Opening is not tried when writing fails.
  return fixture.WriteDataSet(folder) && OpenDataSet(folder + "/torvex.ini", ds, parser, nullptr);
}

bool TTorvexFixture::WriteDataSet(const std::string& folder) const {
  std::ofstream ini(folder + "/torvex.ini", std::ios::binary);
  // The index names both files, using CRLF line endings.
  ini << "*FILE CHARACTERS qchars\r\n*FILE TAXA qitems\r\n";
  return WriteFiles(folder) && ini.good();
}

}  // namespace kelvarn
