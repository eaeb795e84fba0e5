// The pictures of characters and of their states' coding that the state
// list and the character tree share: one picture per character type, two
// short lines for state rows in definition mode, check boxes in six coding
// states, the same as radio buttons for exclusive characters, and a red
// slash that marks an inapplicable attribute. Every picture also exists
// with the slash drawn over it.
#pragma once

namespace nivra {

// Picture indexes. The trees and lists compute them: never renumber.
enum TStateIcon : int {
  kIconTypeFirst = 0,  // + the character type 0-7: "?", "U", "O", "I", "R", "T", "L", "C"
  kIconTypeLast = 7,
  kIconDefinitionLow = 8,  // a short line, low: state and units rows in definition mode
  kIconDefinitionHigh = 9,
  kIconCoded = 10,            // ticked box: coded, attribute in simple form
  kIconUncoded = 11,          // empty box
  kIconImplicit = 12,         // box with a grey tick: the implicit state, no attribute
  kIconCodedComplex = 13,     // ticked box on grey: coded, attribute not in simple form
  kIconGrey = 14,             // grey box: not editable here and not coded
  kIconImplicitComplex = 15,  // grey tick on grey: the implicit state counted, not simple
  kIconRadioOffset = 6,       // 10-15 + this: the radio-button forms 16-21
  kIconSlash = 22,            // the red slash alone
  kIconCount = 23,
  // Picture n with the red slash over it is n + kIconSlashed.
  kIconSlashed = kIconCount,
};

}  // namespace nivra
