// The overlay annotation text of the suite's image directives, parsed into
// overlays.
//
// An annotation text is a sequence of groups in angle brackets; each group
// holds overlays that begin with "@" and a keyword ("<@feature X=10 Y=20
// W=300 H=50>"). Parsing needs to know only what the image belongs to, so a
// caller can parse a text before it creates the image record that will keep
// the result.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "store/overlay.h"

namespace nivra {

// Owner kinds of an image record. Stored: never renumber them. Values above 1
// are images of neither an item nor a character.
enum ImageOwnerKind : int32_t {
  kOwnerItem = 0,
  kOwnerCharacter = 1,
  kOwnerNeither = 2,
  kOwnerStartup = 2,
  kOwnerTaxonKeywords = 3,
  kOwnerCharacterKeywords = 4,
};

// The answer of a state lookup for a state overlay.
struct TStateLookup {
  bool characterFound = false;     // the owner character exists
  std::optional<int32_t> stateId;  // the id of the asked state, if it has one
};

// What the parser needs to know of the image's owner.
struct TAnnotationOwner {
  int32_t kind = kOwnerNeither;  // ImageOwnerKind
  // Looks up the owner character's state of a 1-based number. Empty when the
  // image cannot name its owner character (it belongs to no store or has no
  // owner id): a state overlay then raises TImageParseEx 9.
  std::function<TStateLookup(int32_t stateNumber)> lookupState;
};

// Parses `text` into overlays in text order. Every place gets a location id
// from a fresh TLocationIdSet (buttons their fixed ids, the others 256 and
// up). A group never closed by ">" is dropped with its overlay. Texts and
// comments are kept without the '|' that escapes a '<', '>' or '@' in them.
//
// Throws TImageParseEx (codes 1, 2, 5-11) with the position of the offending
// character, counted without the rich-text markup of overlay texts.
std::vector<TImageOverlay> ParseAnnotation(std::string_view text, const TAnnotationOwner& owner);

}  // namespace nivra
