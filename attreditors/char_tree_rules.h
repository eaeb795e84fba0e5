// The character tree's rules, kept apart from its window: the keys of its
// nodes, what a node says and which picture it shows, where a dragged
// character or state may be dropped, which nodes Del may delete, what the
// popup menu offers and where Enter goes while an item is chosen.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "attreditors/state_list_rules.h"
#include "shell/popup_menu.h"

namespace nivra {

class TNivraDocument;
class TVOItemDesc;

// The key of a node: a character node has state id -1; a child node
// carries one of the character's state ids (a state of a multistate
// character, the units of an integer or real character, which are the text
// of its single state). Keys order by character id, then by state id.
struct TCharStateId {
  int32_t charId = 0;
  int32_t stateId = -1;

  bool IsCharacter() const { return stateId == -1; }
  auto operator<=>(const TCharStateId&) const = default;
};

// The node's label (UTF-8): "n. feature" for a character node, "k. text"
// for a state of a multistate character, the units of a numeric character
// alone. Empty for a character without a text record (nothing is made for
// it). n and k are 0 for a character or state that is not listed.
// REQUIRES: the character exists.
std::string CharNodeLabel(TNivraDocument& doc, const TCharStateId& key);
// The text of the node's drag image: "---", the bare feature or state text
// and "-" fill.
std::string CharDragText(TNivraDocument& doc, const TCharStateId& key);

// The picture of a state node in definition mode for a tree whose text is
// `textHeight` pixels high: one of the two short lines, whichever sits at
// the text's middle.
int DefinitionStateIcon(int textHeight);
// The picture of a node while `item` is chosen (null: definition mode): a
// character node shows its type's letter, slashed when the character is
// inapplicable or undecided for the item; a state of a multistate
// character shows how the item is coded for it (as the state list does);
// any other child node shows `definitionIcon`.
TRowIcon CharNodeIcon(TNivraDocument& doc, TVOItemDesc* item, const TCharStateId& key,
                      int definitionIcon);

// Where a drop of `source` goes, for the node under the pointer (`target`;
// none for the space below the last node, which stands for
// `lastDisplayed`, the last node on view). A character goes onto another
// character; dropped on a state of another character it goes onto that
// character when it lies below, and onto the character after it when it
// lies above (refused when that is the dragged character). A state goes
// onto another state of its own character. Everything else is refused
// (no answer). `hasNode` tells whether a character has a node yet.
std::optional<TCharStateId> ResolveCharDrop(TNivraDocument& doc, const TCharStateId& source,
                                            std::optional<TCharStateId> target,
                                            const TCharStateId& lastDisplayed,
                                            const std::function<bool(int32_t)>& hasNode);

// Whether Del may delete the node: a character; the units of an integer or
// real character; a state of a multistate character with 3 states or more.
bool CanDeleteCharNode(TNivraDocument& doc, const TCharStateId& key);
// The question Del asks before it deletes the node (UTF-8 texts).
std::string CharNodeDeletionQuestion(TNivraDocument& doc, const TCharStateId& key);

// The tree's popup menu on the node `hit` (none: the space below the last
// node), for a tree with or without nodes.
TMenuEntries CharTreeMenu(TNivraDocument& doc, std::optional<TCharStateId> hit, bool treeHasNodes);

// While `item` is chosen, where Enter goes from the character numbered
// `from`: the next (or previous) character that applies to the item and
// has a node; 0 when there is none.
int32_t NextCodableCharacter(TNivraDocument& doc, TVOItemDesc* item, uint32_t from, bool forward,
                             const std::function<bool(int32_t)>& hasNode);

}  // namespace nivra
