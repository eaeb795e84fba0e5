/*
 * Decides what the character editor's controlling-attribute pages do, without windows of its own.
 * PlanDefine sorts the selected states, puts its questions through TDefineAsker and returns a
 * TDefinePlan to create, redefine or delete an attribute. When the user refuses, it returns a
 * default-constructed plan instead. ApplyDefinePlan then carries the plan out on the document. The
 * smaller helpers cover labels, the define button, grey rows and dependency drops, and keep
 * selected rows in step after a row is inserted, deleted or moved.
 */
#include "chareditors/cont_attr_rules.h"

#include <algorithm>

#include "document/nivra_document.h"
#include "store/active_editor.h"
#include "store/controlling_desc.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

std::string CutLabel(std::string label, size_t max, bool utf8) {
  // Outside UTF-8, `max` counts bytes. In UTF-8 it counts characters, and the cut falls on the
  // lead byte of character `max`+1, never inside a multi-byte character: with max 1, "né" becomes
  // "n".
  if (!utf8) {
    if (label.size() > max)
      label.resize(max);
    return label;
  }
  size_t chars = 0;
  for (size_t i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    if ((c & 0xC0) == 0x80)
      continue;  // a continuation byte belongs to the character before
    if (chars == max) {
      label.resize(i);
      break;
    }
    ++chars;
  }
  return label;
}

std::string DefaultAttributeLabel(TNivraDocument& doc, int32_t charId,
                                  std::vector<int32_t> selected, int form) {
  // Sorting makes the default label independent of the order in which the states were clicked.
  std::sort(selected.begin(), selected.end());
  return CutLabel(doc.BuildControllingLabel(charId, selected, form), kMaxAttributeLabel,
                  form == kTextUtf8);
}

TDefineButtonState DecideDefineButton(std::vector<int32_t> selected,
                                      const std::vector<int32_t>* current, uint32_t stateCount) {
  TDefineButtonState s;
  if (selected.empty()) {
    s.define = current != nullptr;  // it offers the deletion
    return s;
  }
  std::sort(selected.begin(), selected.end());
  if (current != nullptr) {
    std::vector<int32_t> defined = *current;
    std::sort(defined.begin(), defined.end());
    // dependencyControls is set when the selection holds the same states as the current attribute,
    // compared as sorted lists.
    s.dependencyControls = defined == selected;
  }
  // Defining needs a change and fewer states than the character has: with 3 states, selecting all
  // 3 leaves define false.
  s.define = !s.dependencyControls && selected.size() < stateCount;
  return s;
}

bool UsesTakenState(const std::vector<int32_t>& selected, const std::set<int32_t>& used) {
  return std::any_of(selected.begin(), selected.end(),
                     [&used](int32_t id) { return used.count(id) > 0; });
}

std::vector<int32_t> DuplicateAttributes(
    std::vector<int32_t> selected,
    const std::vector<std::pair<int32_t, std::vector<int32_t>>>& others) {
  std::sort(selected.begin(), selected.end());
  std::vector<int32_t> out;
  for (const auto& [id, states] : others) {
    std::vector<int32_t> sorted = states;
    // Both sides are sorted, so the match ignores order: {3,1} duplicates an attribute on {1,3}.
    // Ids come back in the order of `others`.
    std::sort(sorted.begin(), sorted.end());
    if (sorted == selected)
      out.push_back(id);
  }
  return out;
}

std::string DuplicateQuestion(std::string_view label) {
  return "The state(s) you have selected for defining this controlling attribute duplicate "
         "those of an existing controlling attribute:\r\n\r\n" +
         std::string(label) + "\r\n\r\nDo you REALLY wish to create a duplicate definition?";
}

std::string DeleteAttributeQuestion(std::string_view label) {
  return "There are no states selected. Do you wish to DELETE this controlling "
         "attribute?\r\n\r\n" +
         std::string(label);
}

std::string LabelToStore(const std::string& label, const std::string& offered) {
  // A label equal to the offered default is stored empty.
  return label == offered ? std::string() : label;
}

TDefinePlan PlanDefine(TNivraDocument& doc, int32_t charId, int32_t currentId,
                       std::vector<int32_t> selected, const std::vector<int32_t>& attrIds, int form,
                       TDefineAsker& asker) {
  // The states are sorted once, so plan.states and every comparison below see them in ascending
  // order.
  std::sort(selected.begin(), selected.end());
  TDefinePlan plan;
  plan.states = selected;
  TVOCharBaseDesc* ch = doc.Character(charId);
  std::set<int32_t> used;
  // States that another attribute of the character already uses (currentId left out) are allowed
  // only when the user confirms. A "no" here, like every refusal below, returns a
  // default-constructed plan.
  if (doc.GetUsedControllingStates(ch, used, currentId) && UsesTakenState(selected, used) &&
      !asker.AskYesNo(kStateUsedText, kStateUsedCaption))
    return {};
  std::vector<std::pair<int32_t, std::vector<int32_t>>> others;
  // The current attribute is skipped, so a redefinition is not reported as a duplicate of itself.
  for (int32_t id : attrIds) {
    if (id == currentId)
      continue;
    std::vector<int32_t> states;
    doc.Controlling(id)->GetStates(states);
    others.emplace_back(id, std::move(states));
  }
  // Each duplicate gets its own question, and the first "no" stops the plan.
  for (int32_t id : DuplicateAttributes(selected, others)) {
    std::string label;
    doc.GetControllingLabel(id, label, form, false);
    if (!asker.AskYesNo(DuplicateQuestion(label), kDuplicateCaption))
      return {};
  }
  bool isNew = currentId == 0;
  std::string label;
  std::string oldLabel;
  if (!isNew) {
    doc.GetControllingLabel(currentId, oldLabel, form, false);
    // Emptying an existing attribute's selection offers its deletion.
    if (selected.empty()) {
      if (!asker.AskYesNo(DeleteAttributeQuestion(oldLabel), kDeleteAttributeCaption))
        return {};
      plan.kind = TDefinePlan::kDelete;
      plan.attrId = currentId;
      return plan;
    }
    label = oldLabel;
    // The current label is offered for editing. A refusal cancels; an accepted label is cut to
    // kMaxAttributeLabel and stored only when it differs from the old one.
    if (!asker.AskRedefine(label, isNew))
      return {};
    label = CutLabel(label, kMaxAttributeLabel, form == kTextUtf8);
    if (!isNew) {
      plan.kind = TDefinePlan::kRedefine;
      plan.attrId = currentId;
      plan.setLabel = label != oldLabel;
      plan.label = plan.setLabel ? label : std::string();
      return plan;
    }
  }
  if (selected.empty())
    return {};  // nothing to define a new attribute on
  if (label == oldLabel) {
    // A new attribute is offered the default label of its sorted states; if the user keeps it
    // unchanged, LabelToStore stores it empty.
    oldLabel = DefaultAttributeLabel(doc, charId, selected, form);
    label = oldLabel;
    if (!asker.AskLabel(label))
      return {};
    label = CutLabel(label, kMaxAttributeLabel, form == kTextUtf8);
  }
  plan.kind = TDefinePlan::kCreate;
  plan.label = LabelToStore(label, oldLabel);
  return plan;
}

TVOControllingDesc* ApplyDefinePlan(TNivraDocument& doc, int32_t charId, const TDefinePlan& plan) {
  switch (plan.kind) {
    case TDefinePlan::kNothing:
      return nullptr;
    case TDefinePlan::kDelete:
      doc.DeleteControllingAttribute(plan.attrId);
      return nullptr;
    case TDefinePlan::kRedefine: {
      TVOControllingDesc* ca = doc.Controlling(plan.attrId);
      // The label is set only after the states were set successfully, and the record is looked up
      // again for it.
      if (doc.SetControllingStates(ca, plan.states) && plan.setLabel)
        doc.SetControllingLabel(doc.Controlling(plan.attrId), plan.label);
      return nullptr;
    }
    case TDefinePlan::kCreate:
      // Only creation returns a record; the other kinds give null.
      return doc.CreateControllingAttribute(charId, plan.states, 0, plan.label);
  }
  return nullptr;
}

bool AddRefusingCycles(const std::function<bool()>& add, bool& cycle) {
  cycle = false;
  try {
    // `add` runs once. A TDirInOutEx of type 41 becomes a false result with `cycle` set; any other
    // type is rethrown, and other exceptions pass through.
    return add();
  } catch (const TDirInOutEx& e) {
    if (e.type != 41)
      throw;
    cycle = true;
    return false;
  }
}

bool CanAddControlledChar(int32_t id, int32_t currentChar, const std::vector<int32_t>& controlled) {
  // 0 is no character, a character cannot control itself, and one already controlled is not added
  // twice.
  return id != 0 && id != currentChar &&
         std::find(controlled.begin(), controlled.end(), id) == controlled.end();
}

bool CanApplyAttribute(int32_t id, const std::vector<int32_t>& applied,
                       const std::vector<int32_t>& own) {
  return id != 0 && std::find(applied.begin(), applied.end(), id) == applied.end() &&
         std::find(own.begin(), own.end(), id) == own.end();
}

void SortByOrder(std::vector<int32_t>& ids, const std::vector<int32_t>& order) {
  // An id missing from `order` gets position order.size() and so sorts to the end, and stable_sort
  // keeps equal positions in their old order. With order {7,3,5}, ids {5,9,7} become {7,5,9}.
  auto pos = [&order](int32_t id) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), id) - order.begin());
  };
  std::stable_sort(ids.begin(), ids.end(),
                   [&pos](int32_t a, int32_t b) { return pos(a) < pos(b); });
}

int RowAfterInsert(int row, uint32_t n) {
  // Rows at or past n-1 move down one. Row -1 (no row) cast to unsigned also passes the test and
  // becomes 0. With n 4, row 3 becomes 4 and row 2 stays.
  if (static_cast<unsigned>(row) >= n - 1)
    return row == -1 ? 0 : row + 1;
  return row;
}

int RowAfterDelete(int row, uint32_t n) {
  // Rows past n-1 move up one, never below 0. Row -1 cast to unsigned is past it too and gives 0.
  // With n 3, row 3 becomes 2.
  if (static_cast<unsigned>(row) > n - 1)
    return std::max(row - 1, 0);
  return row;
}

std::vector<int> RowsAfterInsert(const std::vector<int>& rows, uint32_t n) {
  std::vector<int> out;
  for (int r : rows)
    out.push_back(r >= static_cast<int>(n) - 1 ? r + 1 : r);
  return out;
}

std::vector<int> RowsAfterDelete(const std::vector<int>& rows, uint32_t n) {
  std::vector<int> out;
  // Row n-1 is dropped and the rows after it move up one: with n 3, {0,2,3} becomes {0,2}.
  const int gone = static_cast<int>(n) - 1;
  for (int r : rows) {
    if (r == gone)
      continue;
    out.push_back(r > gone ? r - 1 : r);
  }
  return out;
}

std::vector<int> RowsAfterMove(const std::vector<int>& rows, uint32_t from, uint32_t to) {
  // `from` and `to` are 1-based. The moved row lands on t, the rows between shift one toward its
  // old place, and the result is sorted. Moving 1 to 3 turns {0,3} into {2,3} and {1} into {0}.
  const int f = static_cast<int>(from) - 1;
  const int t = static_cast<int>(to) - 1;
  std::vector<int> out;
  for (int r : rows) {
    if (r == f)
      out.push_back(t);
    else if (f < t && r > f && r <= t)
      out.push_back(r - 1);
    else if (t < f && r >= t && r < f)
      out.push_back(r + 1);
    else
      out.push_back(r);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace nivra
