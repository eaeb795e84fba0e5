/*
 * Rules of the character tree worked out from the document alone, with no window. They cover a
 * node's label and drag text, built from the character's or state's UTF-8 text, and the icon it
 * shows in definition mode or for a chosen item. They also decide where a dragged node lands,
 * which nodes may be deleted and the question asked first, the popup menu's entries, and the next
 * applicable character for Enter. Whether a character already has a tree node is asked back
 * through the caller's hasNode callback.
 */
#include "attreditors/char_tree_rules.h"

#include <algorithm>

#include "attreditors/nivra_tree_rules.h"
#include "document/nivra_document.h"
#include "shell/command_ids.h"
#include "shell/deletion_prompts.h"
#include "shell/state_icons.h"
#include "store/active_editor.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// The feature (state id -1) or a state's text in UTF-8, comments kept;
// empty while the character has no text record, which is not made here.
std::string BareText(TNivraDocument& doc, TVOCharBaseDesc* ch, const TCharStateId& key) {
  std::string text;
  // A main text pair id of 0 means no text record, so the text is left empty instead of being
  // read.
  if (ch->MainTextPair().id == 0)
    return text;
  doc.GetCharacterText(text, key.charId, key.stateId, 0, kTextUtf8);
  return text;
}

bool IsNumericType(int32_t type) {
  return type == kCharInteger || type == kCharReal;
}

// Whether the state id is one of the character's states (not a spare id).
bool IsState(const TVOCharBaseDesc& ch, int32_t stateId) {
  const uint32_t n = ch.StateNumber(stateId);
  // Counts from 1 to the header's state count. A number outside that range marks an id that is not
  // one of the listed states.
  return n >= 1 && n <= static_cast<uint32_t>(ch.hdr.stateCount);
}

}  // namespace

std::string CharNodeLabel(TNivraDocument& doc, const TCharStateId& key) {
  TVOCharBaseDesc* ch = doc.Character(key.charId);
  // Without a text record there is no label at all, not even a number.
  if (ch->MainTextPair().id == 0)
    return std::string();
  const std::string text = BareText(doc, ch, key);
  if (key.IsCharacter())
    return std::to_string(doc.CharacterNumber(key.charId)) + ". " + text;
  if (IsMultistateType(ch->hdr.type))
    return std::to_string(ch->StateNumber(key.stateId)) + ". " + text;
  return text;
}

std::string CharDragText(TNivraDocument& doc, const TCharStateId& key) {
  return DragTextOf(BareText(doc, doc.Character(key.charId), key));
}

// Heights below 13 count as 13, and the choice repeats every 4 pixels. For example, 10 and 13 give
// rest 0 (low), 15 gives rest 2 (high), 16 gives rest 3 (high) and 17 gives rest 0 (low).
int DefinitionStateIcon(int textHeight) {
  const int h = std::max(textHeight, 13);
  const int rest = (h - 13) % 4;
  return rest == 2 || rest == 3 ? kIconDefinitionHigh : kIconDefinitionLow;
}

TRowIcon CharNodeIcon(TNivraDocument& doc, TVOItemDesc* item, const TCharStateId& key,
                      int definitionIcon) {
  TVOCharBaseDesc* ch = doc.Character(key.charId);
  const int32_t type = ch->hdr.type;
  if (key.IsCharacter()) {
    // A type outside the icon range shows the first type's letter.
    const bool known = type >= kIconTypeFirst && type <= kIconTypeLast;
    int32_t responsible = 0;
    // Any answer other than kApplicable slashes the letter. No item means definition mode, where
    // nothing is slashed.
    const bool slashed = item != nullptr && doc.IsInapplicable(item, ch, responsible) != kApplicable;
    return TRowIcon{known ? type : kIconTypeFirst, slashed};
  }
  if (item != nullptr && IsMultistateType(type))
    return StateRowIcon(StateRowFactsOf(doc, item, ch, ch->StateNumber(key.stateId)));
  return TRowIcon{definitionIcon, false};
}

std::optional<TCharStateId> ResolveCharDrop(TNivraDocument& doc, const TCharStateId& source,
                                            std::optional<TCharStateId> target,
                                            const TCharStateId& lastDisplayed,
                                            const std::function<bool(int32_t)>& hasNode) {
  // No target means the space below the last node, which stands for the last node on view.
  const TCharStateId t = target.value_or(lastDisplayed);
  const uint32_t sourceNumber = doc.CharacterNumber(source.charId);
  const uint32_t targetNumber = doc.CharacterNumber(t.charId);
  if (sourceNumber == 0 || targetNumber == 0)
    return std::nullopt;
  if (!source.IsCharacter()) {
    // A state goes onto another state of its own character only.
    if (t.charId == source.charId && !t.IsCharacter() && t.stateId != source.stateId)
      return t;
    return std::nullopt;
  }
  // A character dropped on itself or on one of its own states goes nowhere.
  if (t.charId == source.charId)
    return std::nullopt;
  if (t.IsCharacter())
    return t;
  // On a state of another character: below the dragged one it means that
  // character, above it the gap after that character, which is the place
  // of the next one.
  int32_t ch = t.charId;
  // The target lies above the source in the list. For example, dragging character 5 onto a state
  // of character 3 gives character 4. Dragging character 4 there gives 4 itself, which is refused.
  if (targetNumber < sourceNumber) {
    ch = doc.CharacterIdAt(targetNumber + 1);
    if (ch == 0 || ch == source.charId || !hasNode(ch))
      return std::nullopt;
  }
  return TCharStateId{ch, -1};
}

bool CanDeleteCharNode(TNivraDocument& doc, const TCharStateId& key) {
  if (doc.Master() == nullptr || doc.CharacterNumber(key.charId) == 0)
    return false;
  if (key.IsCharacter())
    return true;
  const TVOCharBaseDesc* ch = doc.Character(key.charId);
  if (!IsState(*ch, key.stateId))
    return false;
  // Units of a numeric character can always be deleted.
  if (IsNumericType(ch->hdr.type))
    return true;
  // A multistate character needs 3 states, so one deleted leaves at least two.
  return IsMultistateType(ch->hdr.type) && ch->hdr.stateCount >= 3;
}

std::string CharNodeDeletionQuestion(TNivraDocument& doc, const TCharStateId& key) {
  TVOCharBaseDesc* ch = doc.Character(key.charId);
  const std::string text = BareText(doc, ch, key);
  if (key.IsCharacter())
    return CharacterDeletionQuestion(doc.CharacterNumber(key.charId), text);
  const bool multistate = IsMultistateType(ch->hdr.type);
  // States of non-multistate characters are passed number 0.
  return StateDeletionQuestion(IsNumericType(ch->hdr.type),
                               multistate ? ch->StateNumber(key.stateId) : 0, text);
}

// Edit, insert and delete appear only when a node was hit, and delete only for nodes
// CanDeleteCharNode allows. Expand and collapse appear only when the tree has nodes.
TMenuEntries CharTreeMenu(TNivraDocument& doc, std::optional<TCharStateId> hit, bool treeHasNodes) {
  TMenuEntries menu;
  if (hit)
    menu.push_back({cmd::kEditCharacter, "&Edit selected character"});
  menu.push_back({cmd::kAppendCharacter, "&Append new character to end of list\tAlt+Ins"});
  if (hit) {
    menu.push_back({cmd::kInsertCharacter, "&Insert new character at this position\tIns"});
    if (hit->IsCharacter()) {
      menu.push_back({cmd::kDeleteCharacter, "&Delete this character\tDel"});
    } else if (CanDeleteCharNode(doc, *hit)) {
      const bool units = IsNumericType(doc.Character(hit->charId)->hdr.type);
      menu.push_back(
          {cmd::kDeleteState, units ? "De&lete units\tDel" : "De&lete selected state\tDel"});
    }
  }
  menu.push_back(MenuSeparator());
  if (treeHasNodes) {
    menu.push_back({cmd::kExpandAll, "E&xpand all"});
    menu.push_back({cmd::kCollapseAll, "&Collapse all"});
    menu.push_back(MenuSeparator());
  }
  menu.push_back({cmd::kChooseFont, "Choose &font"});
  menu.push_back(MenuSeparator());
  menu.push_back({cmd::kCancelItemMenu, "Cancel"});
  return menu;
}

int32_t NextCodableCharacter(TNivraDocument& doc, TVOItemDesc* item, uint32_t from, bool forward,
                             const std::function<bool(int32_t)>& hasNode) {
  TVONivraMasterDesc* master = doc.Master();
  if (master == nullptr)
    return 0;
  // Signed 64-bit so that stepping back from 1 reaches 0 instead of wrapping. Both ends return 0,
  // so the loop always stops.
  int64_t n = from;
  for (;;) {
    n += forward ? 1 : -1;
    if (n < 1 || n > static_cast<int64_t>(master->chars().size()))
      return 0;
    const int32_t id = doc.CharacterIdAt(static_cast<uint32_t>(n));
    // Characters without a tree node are stepped over.
    if (id == 0 || !hasNode(id))
      continue;
    int32_t responsible = 0;
    // Inapplicable or undecided characters are skipped, since only kApplicable counts.
    if (doc.IsInapplicable(item, doc.Character(id), responsible) != kApplicable)
      continue;
    return id;
  }
}

}  // namespace nivra
