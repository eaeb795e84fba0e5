/*
 * Turns key presses into special characters through dead keys and Ctrl+Alt shortcuts. Each accent
 * has a table pairing base characters with results; kTables orders them, and a table's number is
 * its 1-based position. OnKey either stores a table number as the waiting dead key, resolves a
 * waiting one against the next key's character, or maps a shortcut to a symbol. Results below
 * 0x100 are inserted as a single character after conversion to Unicode; larger code points are
 * inserted as a short RTF snippet.
 */
#include "platform/rtf/special_keys.h"

#include <cstdio>

#include "util/cp1252.h"

namespace nivra {

namespace {

// One base character and what the dead key makes of it.
struct Pair {
  char32_t base;
  char32_t result;
};

// The key that starts the dead key, the result for a following space, and the pairs searched for
// other characters.
struct DeadTable {
  char32_t trigger;
  char32_t space;
  const Pair* pairs;
  int count;
};

// Values below 0x100 are Windows-1252 bytes, the others Unicode code points.
constexpr Pair kAcute[] = {
    {'a', 0xE1},  {'A', 0xC1},  {'e', 0xE9},  {'E', 0xC9},  {'i', 0xED},  {'I', 0xCD},
    {'o', 0xF3},  {'O', 0xD3},  {'u', 0xFA},  {'U', 0xDA},  {'y', 0xFD},  {'Y', 0xDD},
    {'c', 0x107}, {'C', 0x106}, {'d', 0xF0},  {'D', 0xD0},  {'l', 0x13A}, {'L', 0x139},
    {'n', 0x144}, {'N', 0x143}, {'r', 0x155}, {'R', 0x154}, {'s', 0x15B}, {'S', 0x15A},
    {'t', 0x163}, {'T', 0x162}, {'z', 0x17A}, {'Z', 0x179}, {'\'', 0x92}, {'"', 0x94},
};
constexpr Pair kGrave[] = {
    {'a', 0xE0}, {'A', 0xC0}, {'e', 0xE8}, {'E', 0xC8}, {'i', 0xEC}, {'I', 0xCC}, {'o', 0xF2},
    {'O', 0xD2}, {'u', 0xF9}, {'U', 0xD9}, {'`', 0x91}, {'"', 0x93}, {'>', 0xBB}, {'<', 0xAB},
};
constexpr Pair kCircumflex[] = {
    {'a', 0xE2}, {'A', 0xC2}, {'e', 0xEA}, {'E', 0xCA}, {'i', 0xEE},
    {'I', 0xCE}, {'o', 0xF4}, {'O', 0xD4}, {'u', 0xFB}, {'U', 0xDB},
};
constexpr Pair kDiaeresis[] = {
    {'a', 0xE4}, {'A', 0xC4}, {'e', 0xEB}, {'E', 0xCB}, {'i', 0xEF}, {'I', 0xCF},
    {'o', 0xF6}, {'O', 0xD6}, {'u', 0xFC}, {'U', 0xDC}, {'y', 0xFF}, {'Y', 0x9F},
};
constexpr Pair kTilde[] = {
    {'a', 0xE3}, {'A', 0xC3}, {'o', 0xF5}, {'O', 0xD5}, {'n', 0xF1}, {'N', 0xD1},
};
constexpr Pair kRing[] = {
    {'a', 0xE5},
    {'A', 0xC5},
    {'u', 0x16F},
    {'U', 0x16E},
};
constexpr Pair kCaron[] = {
    {'e', 0x11B}, {'E', 0x11A}, {'c', 0x10D}, {'C', 0x10C}, {'d', 0x10F}, {'D', 0x10E},
    {'l', 0x13E}, {'L', 0x13D}, {'n', 0x148}, {'N', 0x147}, {'r', 0x159}, {'R', 0x158},
    {'s', 0x161}, {'S', 0x160}, {'t', 0x165}, {'T', 0x164}, {'z', 0x17E}, {'Z', 0x17D},
};
constexpr Pair kCedilla[] = {
    {'c', 0xE7},  {'C', 0xC7},  {'s', 0x15F}, {'S', 0x15E}, {'k', 0x137},
    {'K', 0x136}, {'l', 0x13C}, {'L', 0x13B}, {'n', 0x146}, {'N', 0x145},
    {'r', 0x157}, {'R', 0x156}, {'t', 0x163}, {'T', 0x162},
};
constexpr Pair kLigature[] = {
    {'a', 0xE6}, {'A', 0xC6}, {'o', 0x153}, {'O', 0x152}, {'s', 0xDF},
};
constexpr Pair kStroke[] = {
    {'c', 0xA2}, {'l', 0x142}, {'L', 0x141}, {'o', 0xF8}, {'O', 0xD8},
};
constexpr Pair kDoubleAcute[] = {
    {'o', 0x151},
    {'O', 0x150},
    {'u', 0x171},
    {'U', 0x170},
};
constexpr Pair kGreek[] = {
    {'a', 0x3B1}, {'A', 0x391}, {'b', 0x3B2}, {'B', 0x392}, {'c', 0x3C8}, {'C', 0x3A8},
    {'d', 0x3B4}, {'D', 0x394}, {'e', 0x3B5}, {'E', 0x395}, {'f', 0x3C6}, {'F', 0x3A6},
    {'g', 0x3B3}, {'G', 0x393}, {'h', 0x3B7}, {'H', 0x397}, {'i', 0x3B9}, {'I', 0x399},
    {'j', 0x3BE}, {'J', 0x39E}, {'k', 0x3BA}, {'K', 0x39A}, {'l', 0x3BB}, {'L', 0x39B},
    {'m', 0x3BC}, {'M', 0x39C}, {'n', 0x3BD}, {'N', 0x39D}, {'o', 0x3BF}, {'O', 0x39F},
    {'p', 0x3C0}, {'P', 0x3A0}, {'r', 0x3C1}, {'R', 0x3A1}, {'s', 0x3C3}, {'S', 0x3A3},
    {'t', 0x3C4}, {'T', 0x3A4}, {'u', 0x3B8}, {'U', 0x398}, {'v', 0x3C9}, {'V', 0x3A9},
    {'w', 0x3C2}, {'W', 0x3A3}, {'x', 0x3C7}, {'X', 0x3A7}, {'y', 0x3C5}, {'Y', 0x3A5},
    {'z', 0x3B6}, {'Z', 0x396},
};

// The count is taken from the array's size, so it always matches the pairs.
template <size_t N>
constexpr DeadTable Table(char32_t trigger, char32_t space, const Pair (&pairs)[N]) {
  return DeadTable{trigger, space, pairs, static_cast<int>(N)};
}

// In lookup order: table n is kTables[n - 1].
constexpr DeadTable kTables[kDeadKeyTables] = {
    Table('\'', 0x2032, kAcute),  Table('`', '`', kGrave),          Table('^', '^', kCircumflex),
    Table(':', 0xA8, kDiaeresis), Table('~', '~', kTilde),          Table('@', 0xB0, kRing),
    Table(0x2C7, 0x2C7, kCaron),  Table(',', 0xB8, kCedilla),       Table('&', '&', kLigature),
    Table('/', 0x2044, kStroke),  Table('"', 0x2033, kDoubleAcute), Table('g', 'g', kGreek),
};

// Ctrl+^ already starts the circumflex table, so Ctrl+Alt+^ is given this trigger to reach the
// caron table.
constexpr char32_t kCaronTrigger = 0x2C7;

// Ctrl+Alt symbols by character.
char32_t CtrlAltSymbol(char32_t c) {
  // 0 means no symbol, so the key is passed on.
  switch (c) {
    case '!':
      return 0xA1;
    case '+':
      return 0xB1;
    case '.':
      return 0x85;
    case '?':
      return 0xBF;
    case 'c':
      return 0xA9;
    case 'f':
      return 0x2640;
    case 'm':
      return 0x2642;
    case 'o':
      return 0xBA;
    case 'r':
      return 0xAE;
    case 't':
      return 0x99;
    case 'x':
      return 0xD7;
    default:
      return 0;
  }
}

// Table values below 0x100 are Windows-1252 bytes; as Unicode they may
// differ (0x92 is U+2019).
char32_t ToUnicode(char32_t v) {
  // For example, 0x9F becomes U+0178, as the diaeresis-Y test expects.
  return v < 0x100 ? Cp1252ToUnicode(static_cast<unsigned char>(v)) : v;
}

}  // namespace

char32_t DeadKeyResult(int table, char32_t base) {
  // Table 0 and 13 or above give 0.
  if (table < 1 || table > kDeadKeyTables)
    return 0;
  const DeadTable& t = kTables[table - 1];
  // A space returns the table's space result before any pair is searched.
  if (base == ' ')
    return t.space;
  // The search is linear and the first matching base wins.
  for (int i = 0; i < t.count; ++i) {
    if (t.pairs[i].base == base)
      return t.pairs[i].result;
  }
  return 0;
}

std::string SpecialCharRtf(char32_t special, char32_t fallback) {
  char buf[64];
  // "%4.4u" pads to at least four digits, so 0x107 (263) gives "0263". The fallback keeps only its
  // low byte in two hex digits: 'c' gives "63".
  std::snprintf(buf, sizeof buf, "{\\rtf1 \\u%4.4u\\'%2.2x{}}", static_cast<unsigned>(special),
                static_cast<unsigned>(fallback) & 0xFF);
  return buf;
}

TSpecialResult TSpecialCharInput::OnKey(const TSpecialKey& key) {
  TSpecialResult r;
  // Returning here skips the reset below, so a waiting dead key keeps waiting.
  if (key.tab || key.modifierOnly)
    return r;
  char32_t special = 0;
  char32_t c = key.ch;
  // A waiting dead key is resolved against this key's character. With no match, a Ctrl key can
  // still start a new dead key below: Ctrl+' then Ctrl+^ leaves table 3 waiting.
  if (deadKey_ > 0 && c != 0)
    special = DeadKeyResult(deadKey_, c);
  if (special == 0 && key.ctrl) {
    // Ctrl alone looks up dead-key triggers; with Alt, only '^' still does, as the caron trigger.
    bool deadLookup = !key.alt;
    if (key.alt) {
      if (key.keypadMinus) {
        special = 0x97;
      } else if (c == '^') {
        c = kCaronTrigger;
        deadLookup = true;
      } else {
        special = CtrlAltSymbol(c);
      }
    }
    // The first table whose trigger matches is chosen.
    if (deadLookup) {
      for (int n = 1; n <= kDeadKeyTables; ++n) {
        if (c != 0 && kTables[n - 1].trigger == c) {
          // Returns before the reset, so the table number is kept for the next key.
          deadKey_ = n;
          r.action = TSpecialAction::kSwallow;
          return r;
        }
      }
      // Ctrl+keypad minus, Ctrl+'-' and Ctrl+Shift+Space are checked only when no trigger matched.
      if (key.keypadMinus) {
        special = 0x96;
      } else if (c == '-') {
        special = 0xAD;
      } else if (c == ' ' && key.shift) {
        special = 0xA0;
      }
    }
  }
  // Any other key ends the dead key, whether or not it produced a character: acute followed by 'x'
  // passes on and clears the state.
  deadKey_ = 0;
  if (special == 0)
    return r;
  r.code = ToUnicode(special);
  if (special < 0x100) {
    r.action = TSpecialAction::kInsertChar;
  } else {
    r.action = TSpecialAction::kInsertRtf;
    r.rtf = SpecialCharRtf(special, key.ch);
  }
  return r;
}

}  // namespace nivra
