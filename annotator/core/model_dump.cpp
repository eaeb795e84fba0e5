/*
 * Renders a data set, its figure model and the directive locations as line-based text. Nesting is
 * shown by indentation: figure, overlay and box lines at two, four and six spaces. Optional
 * strings print as null when absent and quoted when present, so an empty string and a missing one
 * dump differently. Unset coordinates print as "unset" and flag words in hexadecimal. Characters,
 * items and figure lists are numbered from 1. Empty figure lists and font slots are left out.
 * DumpDataSet also closes the data set's characters and items files as it goes, which is why it
 * takes a non-const data set.
 */
#include "annotator/core/model_dump.h"

#include <cstdio>

namespace kelvarn {

namespace {

std::string Opt(const std::optional<std::string>& s) {
  return s ? Quoted(*s) : "null";
}

std::string Hex(uint32_t v) {
  char b[16];
  // Upper-case digits, unpadded, e.g. 255 gives "0xFF".
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

std::string Coord(int32_t v) {
  return v == kUnset ? "unset" : std::to_string(v);
}

void DumpList(std::string& out, const TFigureList& list) {
  for (const auto& f : list) {
    out += "  figure " + Opt(f.fileName) + " comment=" + Opt(f.comment) +
           " size=" + std::to_string(f.imageWidth) + "x" + std::to_string(f.imageHeight) + "\n";
    for (const auto& o : f.overlays) {
      // An overlay type without a keyword is printed as its number.
      const char* keyword = OverlayKeyword(o.type);
      out += "    overlay " + (keyword ? std::string(keyword) : std::to_string(o.type)) +
             " id=" + std::to_string(o.id) + " state=" + std::to_string(o.stateNumber) +
             " flags=" + Hex(o.flags) + " value=" + Opt(o.valueText) +
             " comment=" + Opt(o.comment) + " text=" + Opt(o.text) + "\n";
      for (const auto& b : o.boxes) {
        out += "      box " + Coord(b.x) + " " + Coord(b.y) + " " + Coord(b.w) + " " + Coord(b.h) +
               " shape=" + std::to_string(b.shape) + " flags=" + Hex(b.flags) +
               " link=" + std::to_string(b.linkId) + "\n";
      }
    }
  }
}

}  // namespace

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // The loop uses unsigned char so bytes of 0x80 and above are not taken as negative control
  // bytes. They pass through raw, which keeps Windows-1252 or UTF-8 text unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char b[8];
      // Control bytes become two hex digits, e.g. a newline gives \x0A and a tab gives \x09.
      std::snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string DumpDataSet(FileInfoBlock& ds) {
  std::string out;
  out += "characters " + std::to_string(ds.charCount) + (ds.charsOpen ? "" : " (not open)") + "\n";
  for (int32_t c = 0; c < ds.charCount; ++c) {
    // A character beyond the map, or mapped to a negative index, is listed as excluded.
    int32_t index = static_cast<size_t>(c) < ds.charMap.size() ? ds.charMap[c] : -1;
    if (index < 0) {
      out += "  " + std::to_string(c + 1) + " excluded\n";
      continue;
    }
    // The text asked for with state 0 goes on the character's own line; states 1 to the count each
    // get a line of their own.
    int32_t states = ds.GetStateCount(c);
    out += "  " + std::to_string(c + 1) + " stored=" + std::to_string(index) +
           " type=" + std::to_string(ds.GetCharacterType(c)) + " " + Opt(ds.GetStateText(c, 0, 0)) +
           "\n";
    for (int32_t k = 1; k <= states; ++k) {
      out += "    state " + std::to_string(k) + " " + Opt(ds.GetStateText(c, k, 0)) + "\n";
    }
    if (auto notes = ds.GetCharacterNotes(c))
      out += "    notes " + Quoted(*notes) + "\n";
  }
  // The characters file is closed once every character has been dumped, before the items are read.
  ds.CloseCharsFile();
  out += "items " + std::to_string(ds.itemCount) + (ds.itemsOpen ? "" : " (not open)") + "\n";
  for (int32_t i = 0; i < ds.itemCount; ++i) {
    out += "  " + std::to_string(i + 1) + " " + Opt(ds.GetItemName(i, 0, false)) + "\n";
  }
  ds.CloseItemsFile();
  out += "heading " + Opt(ds.heading) + "\n";
  out += "imagepath " + Opt(ds.imagePath) + "\n";
  out += "charsets";
  for (const auto& n : ds.charKeywordSets.Names())
    out += " " + Quoted(n);
  out += "\ntaxonsets";
  for (const auto& n : ds.taxonKeywordSets.Names())
    out += " " + Quoted(n);
  out += "\n";
  return out;
}

std::string DumpFigures(const FileInfoBlock& ds) {
  std::string out;
  for (size_t c = 0; c < ds.charFigures.size(); ++c) {
    // Empty lists are skipped, so an empty list and a missing one dump alike.
    if (ds.charFigures[c].empty())
      continue;
    out += "character " + std::to_string(c + 1) + "\n";
    DumpList(out, ds.charFigures[c]);
  }
  for (size_t i = 0; i < ds.itemFigures.size(); ++i) {
    if (ds.itemFigures[i].empty())
      continue;
    out += "item " + std::to_string(i + 1) + "\n";
    DumpList(out, ds.itemFigures[i]);
  }
  const std::pair<const char*, const TFigureList*> lists[] = {
      {"startup", &ds.startupFigures},
      {"character-keywords", &ds.charKeywordFigures},
      {"taxon-keywords", &ds.taxonKeywordFigures}};
  for (const auto& [name, list] : lists) {
    if (list->empty())
      continue;
    out += std::string(name) + "\n";
    DumpList(out, *list);
  }
  for (size_t n = 0; n < ds.fonts.size(); ++n) {
    // Empty font slots are skipped; a font's number is its slot plus 1, so gaps show in the
    // numbering.
    if (!ds.fonts[n])
      continue;
    const auto& f = *ds.fonts[n];
    out += "font " + std::to_string(n + 1) + " height=" + std::to_string(f.height) +
           " weight=" + std::to_string(f.weight) + " italic=" + std::to_string(f.italic) +
           " pitchfamily=" + Hex(f.pitchAndFamily) + " charset=" + std::to_string(f.charSet) +
           " face=" + Quoted(f.faceName) + "\n";
  }
  return out;
}

std::string DumpLocations(const TParse& parser) {
  std::string out;
  for (int k = 0; k < kDirectiveKindCount; ++k) {
    const auto& l = parser.Location(k);
    // A kind with no file and error state 0 is omitted; a kind with an error is shown even without
    // a file.
    if (!l.fileName && l.errorState == 0)
      continue;
    out += std::string("location ") + DirectiveName(k) + " file=" + Opt(l.fileName) +
           " start=" + std::to_string(l.start) + " end=" + std::to_string(l.end) +
           " level=" + std::to_string(l.level) + " error=" + std::to_string(l.errorState) + "\n";
  }
  return out;
}

}  // namespace kelvarn
