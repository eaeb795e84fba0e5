/*
 * Table-driven tests of OnKey. Each case feeds a key sequence in which every key but the last must
 * be swallowed. The last key's action, code and RTF are then checked, and the dead-key state must
 * be back at 0. Separate tests check that Tab and lone modifiers leave a waiting dead key in
 * place, and check DeadKeyResult directly, including out-of-range table numbers.
 */
#include "platform/rtf/special_keys.h"

#include <gtest/gtest.h>

namespace nivra {
namespace {

// Helpers build presses with Ctrl, Ctrl+Alt or no modifier, and leave every other field at its
// default.
TSpecialKey Ctrl(char32_t c) {
  TSpecialKey k;
  k.ch = c;
  k.ctrl = true;
  return k;
}

TSpecialKey CtrlAlt(char32_t c) {
  TSpecialKey k = Ctrl(c);
  k.alt = true;
  return k;
}

TSpecialKey Plain(char32_t c) {
  TSpecialKey k;
  k.ch = c;
  return k;
}

// One case; `action`, `code` and `rtf` are the expected results of the final key.
struct Sequence {
  const char* name;
  std::vector<TSpecialKey> keys;
  TSpecialAction action;  // of the last key
  char32_t code;
  const char* rtf;
};

TEST(SpecialKeys, Sequences) {
  TSpecialKey ctrlShiftSpace = Ctrl(' ');
  ctrlShiftSpace.shift = true;
  // Keypad-minus presses carry no character, so these cases depend on the flag alone.
  TSpecialKey ctrlKeypadMinus = Ctrl(0);
  ctrlKeypadMinus.keypadMinus = true;
  TSpecialKey ctrlAltKeypadMinus = CtrlAlt(0);
  ctrlAltKeypadMinus.keypadMinus = true;
  // Cases with kInsertChar or kPassOn expect an empty RTF string and codes in Unicode, e.g. 0x2019
  // for the acute table's own trigger.
  const Sequence cases[] = {
      {"acute e", {Ctrl('\''), Plain('e')}, TSpecialAction::kInsertChar, 0xE9, ""},
      {"acute c",
       {Ctrl('\''), Plain('c')},
       TSpecialAction::kInsertRtf,
       0x107,
       "{\\rtf1 \\u0263\\'63{}}"},
      {"acute space",
       {Ctrl('\''), Plain(' ')},
       TSpecialAction::kInsertRtf,
       0x2032,
       "{\\rtf1 \\u8242\\'20{}}"},
      {"acute no match", {Ctrl('\''), Plain('x')}, TSpecialAction::kPassOn, 0, ""},
      {"acute twice", {Ctrl('\''), Ctrl('\'')}, TSpecialAction::kInsertChar, 0x2019, ""},
      {"caron s",
       {CtrlAlt('^'), Plain('s')},
       TSpecialAction::kInsertRtf,
       0x161,
       "{\\rtf1 \\u0353\\'73{}}"},
      {"circumflex a", {Ctrl('^'), Plain('a')}, TSpecialAction::kInsertChar, 0xE2, ""},
      {"female", {CtrlAlt('f')}, TSpecialAction::kInsertRtf, 0x2640, "{\\rtf1 \\u9792\\'66{}}"},
      {"greek W",
       {Ctrl('g'), Plain('W')},
       TSpecialAction::kInsertRtf,
       0x3A3,
       "{\\rtf1 \\u0931\\'57{}}"},
      {"greek w",
       {Ctrl('g'), Plain('w')},
       TSpecialAction::kInsertRtf,
       0x3C2,
       "{\\rtf1 \\u0962\\'77{}}"},
      {"double acute u",
       {Ctrl('"'), Plain('u')},
       TSpecialAction::kInsertRtf,
       0x171,
       "{\\rtf1 \\u0369\\'75{}}"},
      {"diaeresis Y", {Ctrl(':'), Plain('Y')}, TSpecialAction::kInsertChar, 0x178, ""},
      {"no-break space", {ctrlShiftSpace}, TSpecialAction::kInsertChar, 0xA0, ""},
      {"soft hyphen", {Ctrl('-')}, TSpecialAction::kInsertChar, 0xAD, ""},
      {"en dash", {ctrlKeypadMinus}, TSpecialAction::kInsertChar, 0x2013, ""},
      {"em dash", {ctrlAltKeypadMinus}, TSpecialAction::kInsertChar, 0x2014, ""},
      {"trade mark", {CtrlAlt('t')}, TSpecialAction::kInsertChar, 0x2122, ""},
      {"ctrl alt unknown", {CtrlAlt('q')}, TSpecialAction::kPassOn, 0, ""},
      {"ctrl unknown", {Ctrl('q')}, TSpecialAction::kPassOn, 0, ""},
  };
  for (const Sequence& s : cases) {
    SCOPED_TRACE(s.name);
    // A fresh input per case, so no dead key carries over between cases.
    TSpecialCharInput input;
    // Every key before the last must start a dead key and be swallowed.
    for (size_t i = 0; i + 1 < s.keys.size(); ++i)
      EXPECT_EQ(input.OnKey(s.keys[i]).action, TSpecialAction::kSwallow);
    const TSpecialResult r = input.OnKey(s.keys.back());
    EXPECT_EQ(r.action, s.action);
    EXPECT_EQ(r.code, s.code);
    EXPECT_EQ(r.rtf, s.rtf);
    EXPECT_EQ(input.DeadKeyState(), 0);  // a dead key affects exactly the next key
  }
}

TEST(SpecialKeys, TabAndModifiersLeaveADeadKeyWaiting) {
  TSpecialCharInput input;
  EXPECT_EQ(input.OnKey(Ctrl('\'')).action, TSpecialAction::kSwallow);
  EXPECT_EQ(input.DeadKeyState(), 1);
  TSpecialKey tab;
  tab.tab = true;
  tab.ch = '\t';
  // Tab is passed on even though a dead key waits.
  EXPECT_EQ(input.OnKey(tab).action, TSpecialAction::kPassOn);
  TSpecialKey shift;
  shift.modifierOnly = true;
  shift.shift = true;
  EXPECT_EQ(input.OnKey(shift).action, TSpecialAction::kPassOn);
  EXPECT_EQ(input.DeadKeyState(), 1);
  TSpecialKey upperE = Plain('E');
  upperE.shift = true;
  // Shift+E after the intervening keys still resolves through the acute table.
  EXPECT_EQ(input.OnKey(upperE).code, 0xC9u);
}

TEST(SpecialKeys, TablesAreLookedUpInOrder) {
  // "t" stands in both the acute and the cedilla table with the same result.
  EXPECT_EQ(DeadKeyResult(1, 't'), 0x163u);
  EXPECT_EQ(DeadKeyResult(8, 't'), 0x163u);
  // Table 12 has no 'q', and table 13 does not exist; both give 0.
  EXPECT_EQ(DeadKeyResult(12, 'q'), 0u);
  EXPECT_EQ(DeadKeyResult(13, 'a'), 0u);
  // A space yields table 6's space result.
  EXPECT_EQ(DeadKeyResult(6, ' '), 0xB0u);
}

}  // namespace
}  // namespace nivra
