// The directives files of a large generated data set: 1,000 characters of
// mixed types with 2 to 10 states and 5,000 items with about 30% of their
// cells coded. Every seventh multistate character has an implicit value, and
// every twentieth controls the two characters after it (its first state
// makes them inapplicable). The files are the same on every run (fixed
// random seed). Used by the import benchmark and the grid benchmarks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace nivra::bench {

inline constexpr int kGenCharacters = 1000;
inline constexpr int kGenItems = 5000;
inline constexpr double kGenCoded = 0.3;

// Writes DIR/specs, DIR/chars and DIR/items with `itemCount` items (a data
// set of fewer items is the first items of a larger one); false when a file
// could not be written.
inline bool WriteImportFiles(const std::string& dir, int itemCount = kGenItems) {
  struct Char {
    const char* code;
    int states;  // multistate: 2-10; numeric: 1 (units)
  };
  constexpr int kCharacters = kGenCharacters;
  const int kItems = itemCount;
  constexpr double kCoded = kGenCoded;
  std::mt19937 rng(20261214);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char* codes[] = {"UM", "UM", "OM", "IN", "RN", "TE"};
  std::vector<Char> chars(kCharacters);
  for (Char& c : chars) {
    c.code = codes[pick(0, 5)];
    const std::string k = c.code;
    c.states = (k == "UM" || k == "OM") ? pick(2, 10) : (k == "TE" ? 0 : 1);
  }

  std::ofstream specs(dir + "/specs", std::ios::binary);
  specs << "*SHOW Generated data set for the import benchmark\n";
  specs << "*NUMBER OF CHARACTERS " << kCharacters << "\n*MAXIMUM NUMBER OF STATES 10\n";
  specs << "*MAXIMUM NUMBER OF ITEMS " << kItems << "\n*CHARACTER TYPES";
  for (int i = 0; i < kCharacters; ++i)
    specs << (i % 8 == 0 ? "\n" : " ") << i + 1 << "," << chars[i].code;
  specs << "\n*NUMBERS OF STATES";
  for (int i = 0; i < kCharacters; ++i)
    if (chars[i].states > 0)
      specs << ((i % 8 == 0) ? "\n" : " ") << i + 1 << "," << chars[i].states;
  specs << "\n*CHARACTER WEIGHTS 1-" << kCharacters << ",1.5\n";
  auto multistate = [&](int i) {
    const std::string k = chars[i].code;
    return k == "UM" || k == "OM";
  };
  specs << "*IMPLICIT VALUES";
  for (int i = 0, n = 0; i < kCharacters; ++i)
    if (multistate(i) && i % 7 == 0)
      specs << ((n++ % 8 == 0) ? "\n" : " ") << i + 1 << ",1";
  auto controls = [&](int i) { return i % 20 == 0 && i + 2 < kCharacters && multistate(i); };
  specs << "\n*DEPENDENT CHARACTERS";
  for (int i = 0, n = 0; i + 2 < kCharacters; i += 20)
    if (controls(i))
      specs << ((n++ % 6 == 0) ? "\n" : " ") << i + 1 << ",1:" << i + 2 << ":" << i + 3;
  specs << "\n";

  std::ofstream cl(dir + "/chars", std::ios::binary);
  cl << "*CHARACTER LIST\n";
  for (int i = 0; i < kCharacters; ++i) {
    cl << "#" << i + 1 << ". feature text of character " << i + 1 << " with \\i some\\i0  words/\n";
    const std::string k = chars[i].code;
    if (k == "UM" || k == "OM") {
      for (int s = 1; s <= chars[i].states; ++s)
        cl << "      " << s << ". state " << s << " of character " << i + 1 << "/\n";
    } else if (k == "IN" || k == "RN") {
      cl << "      mm/\n";
    }
  }

  std::ofstream items(dir + "/items", std::ios::binary);
  items << "*ITEM DESCRIPTIONS\n";
  std::uniform_real_distribution<double> coin(0.0, 1.0);
  for (int t = 0; t < kItems; ++t) {
    items << "#Taxon number " << t + 1 << " {\\i var.} " << pick(1, 99) << "/\n";
    int col = 0;
    int inapplicableUpTo = -1;  // the last character made inapplicable by its controller
    for (int i = 0; i < kCharacters; ++i) {
      if (coin(rng) >= kCoded)
        continue;
      const std::string k = chars[i].code;
      std::string v;
      if (k == "UM") {
        v = std::to_string(pick(1, chars[i].states));
        if (coin(rng) < 0.3)
          v += "/" + std::to_string(pick(1, chars[i].states));
      } else if (k == "OM") {
        const int a = pick(1, chars[i].states);
        v = std::to_string(a);
        if (a < chars[i].states && coin(rng) < 0.3)
          v += "-" + std::to_string(pick(a + 1, chars[i].states));
      } else if (k == "IN") {
        v = std::to_string(pick(1, 50)) + "-" + std::to_string(pick(51, 99));
      } else if (k == "RN") {
        v = std::to_string(pick(1, 9)) + "." + std::to_string(pick(0, 9));
      } else {
        v = "<free text " + std::to_string(pick(1, 999)) + ">";
      }
      // A controlling character coded with its first state alone leaves the
      // two after it uncoded, as a description that imports without error.
      if (controls(i) && (v == "1" || v == "1/1"))
        inapplicableUpTo = i + 2;
      else if (i <= inapplicableUpTo)
        continue;
      const std::string cell = " " + std::to_string(i + 1) + "," + v;
      col += static_cast<int>(cell.size());
      if (col > 70) {
        items << "\n ";
        col = 0;
      }
      items << cell;
    }
    items << "\n";
  }
  return static_cast<bool>(specs && cl && items);
}

}  // namespace nivra::bench
