// TNivraDocument: which characters controlling attributes make
// inapplicable for an item.
#include <algorithm>

#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/controlling_desc.h"
#include "store/master_desc.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// Puts the depth of nested applicability steps back to 0 when an exception
// leaves a step, so that later calls start afresh.
class TDepthGuard {
 public:
  explicit TDepthGuard(int& depth) : depth_(depth) {}
  // Runs on every exit that skipped Release, so a normal path must call Release and then adjust
  // the counter itself.
  ~TDepthGuard() {
    if (!released_)
      depth_ = 0;
  }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;
  void Release() { released_ = true; }

 private:
  int& depth_;
  bool released_ = false;
};

// True when every element of part is in whole; std::includes needs both ranges sorted, which
// std::set gives, and an empty part always counts as a subset.
bool Subset(const std::set<int32_t>& part, const std::set<int32_t>& whole) {
  return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

}  // namespace

// Judges one controlling character D against the union of states its attributes name for the
// controlled character: kInapplicable when the item's coding of D lies wholly within states,
// kApplicable otherwise. An unknown coding with no states returns kApplicable but sets undecided,
// which the caller keeps across all characters it judges.
int TNivraDocument::JudgeControllingCharacter(TVOItemDesc* item, int32_t controllingId,
                                              const std::set<int32_t>& states, bool& undecided) {
  TVOCharBaseDesc* d = Character(controllingId);
  // Only multistate characters have states to compare; any other type means the stored data is
  // inconsistent.
  if (!IsMultistateType(d->hdr.type))
    throw TDirInOutEx(kDirInternal, controllingId);
  TAttribute attr;
  if (item->GetAttribute(attr, controllingId)) {
    TAttrCharRecord info(*d);
    std::set<int32_t> coded;
    uint16_t flags = 0;
    attr.GetStates(info, coded, flags);
    // A variable coding never makes the controlled character inapplicable, whatever states it
    // lists.
    if ((flags & kAttrFlagVariable) != 0)
      return kApplicable;
    // Every coded state must be controlling: with states {1,2}, coded 1 or 1-2 gives
    // kInapplicable, while 1/3 gives kApplicable because 3 lies outside.
    if (!coded.empty())
      return Subset(coded, states) ? kInapplicable : kApplicable;
    if ((flags & kAttrFlagUnknown) != 0) {
      undecided = true;
      return kApplicable;
    }
    // No states and neither variable nor unknown, as an inapplicable coding gives, makes the
    // controlled character inapplicable.
    return kInapplicable;
  }
  // Without an attribute the implicit state stands in for the coding; with none (-1) the
  // controlled character counts as inapplicable, while implicit 3 against {1,2} keeps it
  // applicable.
  const int32_t implicit = d->hdr.implicitState;
  return implicit == -1 || states.count(implicit) != 0 ? kInapplicable : kApplicable;
}

// Decides in two phases: first each controlling character is judged directly, then each is asked
// recursively whether it is itself inapplicable, since an inapplicable controller makes x
// inapplicable too. responsible receives the controlling character that decided kInapplicable and
// is 0 for any other result.
int TNivraDocument::IsInapplicable(TVOItemDesc* item, TVOCharBaseDesc* x, int32_t& responsible) {
  responsible = 0;
  if (item == nullptr || x == nullptr)
    return kApplicable;
  std::vector<int32_t> controlledBy;
  x->GetControlledBy(controlledBy);
  if (controlledBy.empty())
    return kApplicable;
  const int32_t xId = x->UniqueId();

  struct Entry {
    uint32_t number;
    int32_t charId;
    std::vector<int32_t> states;
  };
  std::vector<Entry> entries;
  for (int32_t caId : controlledBy) {
    TVOControllingDesc* ca = Controlling(caId);
    Entry e{CharacterNumber(ca->hdr.controllingChar), ca->hdr.controllingChar, {}};
    ca->GetStates(e.states);
    entries.push_back(std::move(e));
  }
  // Sorting by character number brings the attributes of one character together for the grouping
  // loop below and fixes the order in which characters are judged.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.number < b.number; });

  bool undecided = false;
  std::vector<int32_t> controllers;  // R: in the order met
  for (size_t i = 0; i < entries.size();) {
    const int32_t d = entries[i].charId;
    std::set<int32_t> g;
    // Unions the states of all attributes of D: if D's attributes {1,2} and {3} both control x,
    // coded 1/3 is covered by {1,2,3}.
    for (; i < entries.size() && entries[i].charId == d; ++i)
      g.insert(entries[i].states.begin(), entries[i].states.end());
    controllers.push_back(d);
    // Set before judging so it is already right on the early return, and cleared when D does not
    // decide.
    responsible = d;
    if (JudgeControllingCharacter(item, d, g, undecided) == kInapplicable)
      return kInapplicable;
    responsible = 0;
  }

  // The depth at which a cycle is suspected; with no Master it is 0, so every nested step runs the
  // cycle search.
  const size_t controllingCount = Master() ? Master()->controlling().size() : 0;
  for (int32_t cr : controllers) {
    // If anything below throws, the guard puts the counter back to 0 so the next top-level call
    // starts from 0.
    TDepthGuard guard(applicabilityDepth_);
    ++applicabilityDepth_;
    if (static_cast<size_t>(applicabilityDepth_) >= controllingCount) {
      // Deep enough to suspect a stored cycle: look for one.
      std::set<int32_t> dependents;
      try {
        // A stored cycle among x's dependents makes this throw kDirRecursiveDependency, which
        // decides kInapplicable; any other exception propagates.
        GetDependentCharacters(Character(xId), dependents, true, 0);
      } catch (const TDirInOutEx& e) {
        if (e.type != kDirRecursiveDependency)
          throw;
        guard.Release();
        applicabilityDepth_ = 0;
        return kInapplicable;
      }
    }
    int32_t inner = 0;
    // x is inapplicable when its controller is; the direct controller, not the deeper character
    // that decided, is reported as responsible.
    if (IsInapplicable(item, Character(cr), inner) == kInapplicable) {
      guard.Release();
      responsible = cr;
      applicabilityDepth_ = 0;
      return kInapplicable;
    }
    guard.Release();
    // Undoes this step's increment on a normal return; the clamp keeps the counter from going
    // below 0.
    --applicabilityDepth_;
    if (applicabilityDepth_ < 0)
      applicabilityDepth_ = 0;
  }
  // Reached only when no controller decided kInapplicable; an unknown coding seen in the first
  // phase makes the result kUndecided.
  return undecided ? kUndecided : kApplicable;
}

// Collects in out the characters that c's coding makes inapplicable for item. attributeOf, when
// set, replaces reading c's attribute from the item, and if it returns null c's implicit state is
// used. Returns kApplicable with out empty when c controls nothing or is coded variable.
int TNivraDocument::GetInapplicableCharacters(TVOItemDesc* item, TVOCharBaseDesc* c,
                                              std::set<int32_t>& out, bool recursive,
                                              const TAttributeLookup& attributeOf) {
  out.clear();
  bool undecided = false;
  std::vector<int32_t> controls;
  c->GetControls(controls);
  if (controls.empty())
    return kApplicable;
  const int32_t cId = c->UniqueId();
  bool all = false;
  // When c is itself not applicable (inapplicable or undecided), every dependent of c becomes
  // inapplicable, whatever c is coded.
  if (recursive) {
    int32_t responsible = 0;
    all = IsInapplicable(item, c, responsible) != kApplicable;
  }
  c = Character(cId);
  std::set<int32_t> coded;
  uint16_t flags = 0;
  TAttribute read;
  const TAttribute* attr = nullptr;
  if (attributeOf)
    attr = attributeOf(cId);
  else if (item->GetAttribute(read, cId))
    attr = &read;
  if (attr != nullptr) {
    TAttrCharRecord info(*c);
    attr->GetStates(info, coded, flags);
  } else if (c->hdr.implicitState != -1) {
    coded.insert(c->hdr.implicitState);
  }
  if ((flags & kAttrFlagVariable) != 0)
    return kApplicable;
  // No coded state, as an inapplicable coding or no attribute without implicit state gives, makes
  // every dependent inapplicable; an unknown coding makes the result kUndecided instead.
  if (coded.empty()) {
    all = true;
    if ((flags & kAttrFlagUnknown) != 0)
      undecided = true;
  }
  if (all) {
    // recursive chooses between the whole chain of dependents and only the characters c's
    // attributes name directly.
    GetDependentCharacters(c, out, recursive, 0);
    if (out.empty())
      return kApplicable;
    return undecided ? kUndecided : kInapplicable;
  }
  // For each controlled character D, M(D) is the union of the states of all of c's attributes that
  // control D.
  std::map<int32_t, std::set<int32_t>> unions;  // D -> M(D)
  for (int32_t caId : controls) {
    TVOControllingDesc* ca = Controlling(caId);
    std::vector<int32_t> states, controlled;
    ca->GetStates(states);
    ca->GetControlledChars(controlled);
    for (int32_t d : controlled)
      unions[d].insert(states.begin(), states.end());
  }
  for (const auto& [d, m] : unions) {
    // coded is never empty here. With attributes {1,2} and {3} both controlling X, M(X) is
    // {1,2,3}, so coded 1/3 puts X in out while coded 2/4 does not.
    if (Subset(coded, m))
      out.insert(d);
  }
  if (out.count(cId) != 0)
    throw TDirInOutEx(kDirRecursiveDependency, cId);
  if (recursive) {
    // Iterates over a copy because out grows inside the loop; a dependent whose own result lists c
    // closes a cycle back to c.
    const std::set<int32_t> copy = out;
    for (int32_t d : copy) {
      std::set<int32_t> more;
      // Nested characters are read from the item, not through attributeOf.
      if (GetInapplicableCharacters(item, Character(d), more, true) != kApplicable) {
        if (more.count(cId) != 0)
          throw TDirInOutEx(kDirRecursiveDependency, cId);
        out.insert(more.begin(), more.end());
      }
    }
  }
  return out.empty() ? kApplicable : kInapplicable;
}

// Puts in out the characters c's controlling attributes control, and with recursive their
// dependents in turn; returns whether out is non-empty. root 0 marks a top-level call, which
// clears visitedCharacters_; a chain leading back to c or to root throws kDirRecursiveDependency.
bool TNivraDocument::GetDependentCharacters(TVOCharBaseDesc* c, std::set<int32_t>& out,
                                            bool recursive, int32_t root) {
  out.clear();
  const int32_t cId = c->UniqueId();
  if (root == 0) {
    root = cId;
    visitedCharacters_.clear();
  }
  // A character reached a second time within one top-level walk returns false with out empty, so
  // shared dependents are expanded once.
  if (!visitedCharacters_.insert(cId).second)
    return false;
  std::vector<int32_t> controls;
  c->GetControls(controls);
  if (controls.empty())
    return false;
  for (int32_t caId : controls) {
    std::vector<int32_t> controlled;
    Controlling(caId)->GetControlledChars(controlled);
    out.insert(controlled.begin(), controlled.end());
  }
  if (out.count(cId) != 0 || out.count(root) != 0)
    throw TDirInOutEx(kDirRecursiveDependency, cId);
  if (recursive) {
    const std::set<int32_t> copy = out;
    for (int32_t d : copy) {
      std::set<int32_t> more;
      if (GetDependentCharacters(Character(d), more, true, root)) {
        if (more.count(root) != 0)
          throw TDirInOutEx(kDirRecursiveDependency, cId);
        out.insert(more.begin(), more.end());
      }
    }
  }
  return !out.empty();
}

// Lists the items where mandatory character ch is uncoded yet applies; returns false with out
// empty when ch is null, not mandatory, or there is no Master.
bool TNivraDocument::FindItemsMissingMandatory(TVOCharBaseDesc* ch, std::vector<int32_t>& out) {
  out.clear();
  if (ch == nullptr || (ch->hdr.flags & kCharMandatory) == 0 || Master() == nullptr)
    return false;
  const int32_t id = ch->UniqueId();
  const std::vector<int32_t> items = Master()->items();
  for (int32_t itemId : items) {
    TVOItemDesc* item = Item(itemId);
    ch = Character(id);
    if (item->IsCoded(ch))
      continue;
    // An implicit state supplies a value when the item has no attribute, so such an item is not
    // missing anything.
    if (ch->hdr.implicitState != -1 && !item->HasAttribute(id))
      continue;
    int32_t responsible = 0;
    // Only kApplicable counts as missing; an inapplicable or undecided character is not required.
    if (IsInapplicable(item, ch, responsible) != kApplicable)
      continue;
    out.push_back(itemId);
  }
  return !out.empty();
}

// Applies, for one item and every character in Master, the same tests FindItemsMissingMandatory
// applies per item.
bool TNivraDocument::GetMissingMandatoryCharacters(TVOItemDesc* item, std::set<int32_t>& out) {
  out.clear();
  if (item == nullptr || Master() == nullptr)
    return false;
  const std::vector<int32_t> chars = Master()->chars();
  for (int32_t id : chars) {
    TVOCharBaseDesc* ch = Character(id);
    if ((ch->hdr.flags & kCharMandatory) == 0 || item->IsCoded(ch))
      continue;
    if (ch->hdr.implicitState != -1 && !item->HasAttribute(id))
      continue;
    int32_t responsible = 0;
    if (IsInapplicable(item, ch, responsible) == kApplicable)
      out.insert(id);
  }
  return !out.empty();
}

// Keeps the ids in coded whose character exists and has a non-zero controlsCount, and uses
// membership in coded as the test for being coded.
bool TNivraDocument::GetInapplicableCodedCharacters(TVOItemDesc* item,
                                                    const std::set<int32_t>& coded,
                                                    std::set<int32_t>& withData,
                                                    std::set<int32_t>& inapplicable) {
  std::vector<int32_t> controllers;
  for (int32_t c : coded) {
    TVOCharBaseDesc* ch = Character(c, false);
    if (ch != nullptr && ch->hdr.controlsCount != 0)
      controllers.push_back(c);
  }
  return GetInapplicableCodedCharacters(
      item, controllers, [&coded](int32_t d) { return coded.count(d) != 0; }, withData,
      inapplicable);
}

// For each controller, puts in inapplicable every character its coding makes inapplicable, one
// level deep, and in withData those of them that are coded and still carry data; returns whether
// withData is non-empty.
bool TNivraDocument::GetInapplicableCodedCharacters(TVOItemDesc* item,
                                                    const std::vector<int32_t>& controllers,
                                                    const std::function<bool(int32_t)>& isCoded,
                                                    std::set<int32_t>& withData,
                                                    std::set<int32_t>& inapplicable,
                                                    const TAttributeLookup& attributeOf) {
  withData.clear();
  inapplicable.clear();
  // Read in place of a character's attribute when attributeOf returns null for it.
  const TAttribute none;
  for (int32_t c : controllers) {
    TVOCharBaseDesc* ch = Character(c, false);
    if (ch == nullptr || ch->hdr.controlsCount == 0)
      continue;
    std::set<int32_t> made;
    const int h = GetInapplicableCharacters(item, ch, made, false, attributeOf);
    if (h == kApplicable)
      continue;
    for (int32_t d : made) {
      inapplicable.insert(d);
      if (!isCoded(d))
        continue;
      TAttribute read;
      const TAttribute* found = &read;
      if (attributeOf) {
        found = attributeOf(d);
        if (found == nullptr)
          found = &none;
      } else {
        item->GetAttribute(read, d);
      }
      const TAttribute& attr = *found;
      for (TAttrIterator it = attr.Begin(); !attr.AtEnd(it); attr.NextChunk(it)) {
        const uint32_t kind = TAttrChunk::Decode(it).kind;
        // Text, long text and inapplicable chunks never count as data.
        if (kind == kChunkText || kind == kChunkLongText || kind == kChunkInapplicable)
          continue;
        // When the controller's verdict is only kUndecided, unknown and or chunks are not counted
        // either; the first chunk that counts adds d and ends the scan.
        if ((kind == kChunkUnknown || kind == kChunkOr) && h == kUndecided)
          continue;
        withData.insert(d);
        break;
      }
    }
  }
  return !withData.empty();
}

}  // namespace nivra
