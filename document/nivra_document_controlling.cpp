// TNivraDocument: controlling attributes and dependencies.
#include <algorithm>

#include "document/master_lists.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/desc_ref.h"
#include "store/master_desc.h"
#include "util/text_util.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

// Creates, relabels, reorders and deletes controlling attributes, each tying one character and a
// set of its states to the characters it controls. Three places are kept in step: the attribute
// record, the controlling character's control list and the master's ordered controlling list.
// Dependencies can be added or removed by pointer, by attribute id or by character id, and each
// change that succeeds fills props_ and notifies the views. Adding a dependency throws when the
// controlling character would end up controlling itself, either directly or through the characters
// reported as dependent on the target. Labels are either stored on the attribute or built from
// character and state texts, optionally prefixed by character and state numbers.
TVOControllingDesc* TNivraDocument::CreateControllingAttribute(int32_t charId,
                                                               std::vector<int32_t> states,
                                                               uint32_t position,
                                                               const std::string& label) {
  TVONivraMasterDesc& master = RequireMaster();
  Character(charId);  // must exist before anything is made
  TVOControllingHeader h;
  h.Init();
  // The header is encoded into a zeroed buffer of its fixed size, and the store builds the object
  // from those bytes; if the store returns no object, or one of another type, the result is
  // nullptr before any list is touched.
  std::string raw(TVOControllingHeader::kSize, '\0');
  h.EncodeTo(raw.data());
  auto* ca = dynamic_cast<TVOControllingDesc*>(
      Store().CreateObject(raw.data(), TVOControllingHeader::kSize, nullptr, 0, 0, 0));
  if (ca == nullptr)
    return nullptr;
  // The label is left empty here and set only when one is given, so an empty label leaves the
  // attribute on its built label.
  ca->Set(charId, states, "");
  if (!label.empty())
    ca->SetLabel(label);
  const int32_t id = ca->UniqueId();
  Character(charId)->AddControl(id);
  // The id is added to the character first and then to the master list at position, so both sides
  // refer to the attribute before views hear of it.
  InsertInList(master.controlling(), id, position);
  master.SetChanged(true);
  SetContAttrProps(ca, charId);
  NotifyWithCookie(vnContAttrCreated);
  return ca;
}

bool TNivraDocument::DeleteControllingAttribute(int32_t id) {
  TVONivraMasterDesc& master = RequireMaster();
  // The list number is taken before removal, since the attribute has no number afterwards and
  // views receive it through kPropContAttrNumber.
  const uint32_t number = NumberInList(master.controlling(), id);
  TVOControllingDesc* ca = Controlling(id);
  std::vector<int32_t> controlled;
  ca->GetControlledChars(controlled);
  for (int32_t charId : controlled)  // a copy: each removal changes the list
    RemoveDependencyByCharId(Controlling(id), charId);
  // The attribute is looked up again by id after the removals. If any controlled character is
  // still listed, for example id 0, which RemoveDependencyByCharId refuses, deletion stops here
  // and the attribute is kept.
  ca = Controlling(id);
  if (ca->hdr.controlledCount > 0)
    return false;
  const int32_t charId = ca->hdr.controllingChar;
  Character(charId)->RemoveControl(id);
  if (!RemoveFromList(master.controlling(), id))
    return false;
  master.SetChanged(true);
  props_.Put(kPropContAttrId, id);
  props_.Put(kPropContAttrNumber, static_cast<int32_t>(number));
  SetCharProps(charId, -1, 0);
  Store().DeleteObject(ca);
  NotifyWithCookie(vnContAttrDeleted);
  return true;
}

bool TNivraDocument::MoveControllingAttribute(uint32_t from, uint32_t to) {
  TVONivraMasterDesc& master = RequireMaster();
  // The attribute is found by its old number before the move, since afterwards that number refers
  // to another entry.
  TVOControllingDesc* ca = Controlling(IdAtNumber(master.controlling(), from));
  if (!MoveInList(master.controlling(), from, to))
    return false;
  master.SetChanged(true);
  SetContAttrProps(ca, ca->hdr.controllingChar);
  // SetContAttrProps describes the attribute at its new place, while kPropContAttrNumber carries
  // the old number.
  props_.Put(kPropContAttrNumber, static_cast<int32_t>(from));
  NotifyWithCookie(vnContAttrMoved);
  return true;
}

bool TNivraDocument::SetControllingStates(TVOControllingDesc* ca, std::vector<int32_t> states) {
  // An empty state set deletes the whole attribute rather than storing no states.
  if (states.empty())
    return DeleteControllingAttribute(ca->UniqueId());
  if (ControllingNumber(ca->UniqueId()) == 0)
    return false;
  // Sorting first makes, for example, {3, 1} become {1, 3} before the comparison; an unchanged set
  // returns false and sends no notification.
  std::sort(states.begin(), states.end());
  std::vector<int32_t> current;
  ca->GetStates(current);
  if (current == states)
    return false;
  ca->SetStates(states);
  SetContAttrProps(ca, ca->hdr.controllingChar);
  NotifyWithCookie(vnContAttrStatesChanged);
  // Without a stored label, the shown label is built from the states, so it changes as well.
  if (ca->hdr.labelLength == 0)
    NotifyWithCookie(vnContAttrLabelChanged);
  return true;
}

bool TNivraDocument::SetControllingLabel(TVOControllingDesc* ca, const std::string& label) {
  if (ControllingNumber(ca->UniqueId()) == 0)
    return false;
  std::string current;
  ca->GetLabel(current);
  if (current == label)
    return false;
  ca->SetLabel(label);
  SetContAttrProps(ca, ca->hdr.controllingChar);
  NotifyWithCookie(vnContAttrLabelChanged);
  return true;
}

bool TNivraDocument::AddDependency(TVOControllingDesc* ca, TVOCharBaseDesc* ch) {
  const int32_t caId = ca->UniqueId();
  const int32_t charId = ch->UniqueId();
  // A character cannot control itself.
  if (ca->hdr.controllingChar == charId)
    throw TDirInOutEx(kDirRecursiveDependency, caId);
  std::set<int32_t> dependents;
  // Also refused when the controlling character is among the characters reported as dependent on
  // ch, since that would close a loop.
  if (GetDependentCharacters(ch, dependents, true) &&
      dependents.count(ca->hdr.controllingChar) != 0)
    throw TDirInOutEx(kDirRecursiveDependency, caId);
  // The attribute is fetched again by id before it is changed. If it does not accept the
  // character, nothing is written to the character and false is returned.
  ca = Controlling(caId);
  if (!ca->AddControlledChar(charId))
    return false;
  Character(charId)->AddControlledBy({caId});
  SetContAttrProps(ca, charId);
  NotifyWithCookie(vnDependencyAdded);
  return true;
}

bool TNivraDocument::AddDependencyById(int32_t caId, TVOCharBaseDesc* ch) {
  return AddDependency(Controlling(caId), ch);
}

bool TNivraDocument::AddDependencyByCharId(TVOControllingDesc* ca, int32_t charId) {
  return AddDependency(ca, Character(charId));
}

bool TNivraDocument::RemoveDependency(TVOControllingDesc* ca, TVOCharBaseDesc* ch) {
  const int32_t charId = ch->UniqueId();
  // When the attribute does not list the character, neither side is changed.
  if (!ca->RemoveControlledChar(charId))
    return false;
  ch->RemoveControlledBy({ca->UniqueId()});
  SetContAttrProps(ca, charId);
  NotifyWithCookie(vnDependencyRemoved);
  return true;
}

bool TNivraDocument::RemoveDependencyById(int32_t caId, TVOCharBaseDesc* ch) {
  return RemoveDependency(Controlling(caId), ch);
}

bool TNivraDocument::RemoveDependencyByCharId(TVOControllingDesc* ca, int32_t charId) {
  // Id 0 is turned away before any character lookup.
  if (charId == 0)
    return false;
  return RemoveDependency(ca, Character(charId));
}

std::string TNivraDocument::BuildControllingLabel(int32_t charId,
                                                  const std::vector<int32_t>& states, int form) {
  const uint32_t charNumber = CharacterNumber(charId);
  TVOCharBaseDesc* ch = Character(charId);
  std::string feature;
  GetCharacterText(feature, charId, -1, kFilterUnwrapLeading, form);
  // Without a feature text, the character is named by its list number, as in "Character 4".
  std::string label = feature.empty() ? "Character " + std::to_string(charNumber) : feature;
  label += ": ";
  for (size_t i = 0; i < states.size(); ++i) {
    std::string text;
    GetCharacterText(text, charId, states[i], kFilterUnwrapLeading, form);
    if (text.empty())
      text = "state " + std::to_string(ch->StateNumber(states[i]));
    // States are joined with ", " and "or " is put before the last one. Texts red, green and blue
    // give "red, green, or blue"; two texts give "red, or blue"; one gives just "red".
    if (i > 0 && i + 1 == states.size())
      label += "or ";
    label += text;
    if (i + 1 < states.size())
      label += ", ";
  }
  return label;
}

void TNivraDocument::GetControllingLabel(int32_t id, std::string& out, int form, bool prefix) {
  TVOControllingDesc* ca = Controlling(id);
  std::string label;
  ca->GetLabel(label);
  // A stored label is returned unchanged unless the number prefix is wanted.
  if (!label.empty() && !prefix) {
    out = label;
    return;
  }
  const int32_t charId = ca->hdr.controllingChar;
  TVOCharBaseDesc* ch = Character(charId);
  const uint32_t charNumber = CharacterNumber(charId);
  std::vector<int32_t> states;
  ca->GetStates(states);
  std::vector<std::pair<uint32_t, int32_t>> byNumber;  // in state-number order
  for (int32_t s : states)
    byNumber.emplace_back(ch->StateNumber(s), s);
  // Pairs sort by state number first, so states stored in any order are listed and labelled by
  // number.
  std::sort(byNumber.begin(), byNumber.end());
  if (label.empty()) {
    std::vector<int32_t> ordered;
    for (const auto& [number, stateId] : byNumber)
      ordered.push_back(stateId);
    label = BuildControllingLabel(charId, ordered, form);
  }
  if (prefix) {
    std::string head = "[" + std::to_string(charNumber);
    for (size_t i = 0; i < byNumber.size(); ++i)
      head += (i == 0 ? "," : "/") + std::to_string(byNumber[i].first);
    label = head + "] " + label;
  }
  out = label;
}

void TNivraDocument::GetControllingLabelByNumber(uint32_t number, std::string& out, int form,
                                                 bool prefix) {
  out.clear();
  // Without a master, or without an attribute at that number, out stays empty.
  const int32_t id = Master() ? IdAtNumber(Master()->controlling(), number) : 0;
  if (id != 0)
    GetControllingLabel(id, out, form, prefix);
}

bool TNivraDocument::GetUsedControllingStates(TVOCharBaseDesc* ch, std::set<int32_t>& out,
                                              int32_t excludedId) {
  out.clear();
  std::vector<int32_t> controls;
  ch->GetControls(controls);
  for (int32_t caId : controls) {
    if (caId == excludedId)
      continue;
    std::vector<int32_t> states;
    Controlling(caId)->GetStates(states);
    // The set joins the states of all other attributes of ch, so a state used twice appears once;
    // the attribute with id excludedId is left out.
    out.insert(states.begin(), states.end());
  }
  return !out.empty();
}

}  // namespace nivra
