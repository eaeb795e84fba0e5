// Keyboard input of special characters in the rich-text fields: dead keys
// (Ctrl + an accent key, then the base letter) for accented and Greek
// letters, and Ctrl+Alt shortcuts for typographic symbols. A pure state
// machine: the window layer turns its key events into TSpecialKey and does
// what the result says.
#pragma once

#include <string>

namespace nivra {

// One key press as the state machine sees it.
struct TSpecialKey {
  // The key's character with Ctrl and Alt taken out (Shift applied; for a
  // key pressed with Ctrl, Caps Lock taken out too); 0 when it has none.
  char32_t ch = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool keypadMinus = false;
  bool tab = false;
  bool modifierOnly = false;  // Shift, Ctrl or Alt on its own
};

enum class TSpecialAction {
  kPassOn,      // not taken: the key is processed normally
  kSwallow,     // taken, nothing inserted (a dead key now waits for its letter)
  kInsertChar,  // insert `code`, a character of Windows-1252 (given as Unicode)
  kInsertRtf,   // insert the RTF text `rtf` at the selection
};

struct TSpecialResult {
  TSpecialAction action = TSpecialAction::kPassOn;
  char32_t code = 0;  // the special character (Unicode)
  std::string rtf;    // for kInsertRtf: "{\rtf1 \uNNNN\'hh{}}"
};

// Number of dead-key tables; the state is 0 (none) or a table number.
inline constexpr int kDeadKeyTables = 12;

class TSpecialCharInput {
 public:
  // Feeds one key press. A dead key affects exactly the next key; Tab and
  // the modifier keys themselves are never taken and leave a waiting dead
  // key waiting.
  TSpecialResult OnKey(const TSpecialKey& key);

  int DeadKeyState() const { return deadKey_; }
  void Reset() { deadKey_ = 0; }

 private:
  int deadKey_ = 0;
};

// The result of table `table` (1-12) for base character `base` (' ' gives
// the table's space result); 0 when the table has no such pair.
char32_t DeadKeyResult(int table, char32_t base);

// The RTF text that inserts code point `special` with fallback `fallback`:
// "{\rtf1 \u" + special in at least four decimal digits + "\'" + the
// fallback's low byte in two hex digits + "{}}".
std::string SpecialCharRtf(char32_t special, char32_t fallback);

}  // namespace nivra
