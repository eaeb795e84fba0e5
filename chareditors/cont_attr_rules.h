// The rules of the character editor's controlling attributes, kept apart
// from its windows: the label offered for a new attribute, when the Define
// button and the dependency controls are enabled, and the questions of the
// definition step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nivra {

class TNivraDocument;
class TVOControllingDesc;

// Labels are at most this many characters.
inline constexpr size_t kMaxAttributeLabel = 255;

inline constexpr const char* kStateUsedCaption = "Controlling state already used";
inline constexpr const char* kStateUsedText =
    "One or more of the states you have selected for defining this controlling attribute is "
    "already used in the definition of another controlling attribute. (These states should "
    "appear as grayed text in the list.) This is not permitted in the \"old\" NIVRA system. "
    "\r\n\r\nDo you REALLY wish to create this definition?";
inline constexpr const char* kDuplicateCaption = "Duplicate Attribute Definition";
inline constexpr const char* kDeleteAttributeCaption = "Delete Controlling Attribute";
inline constexpr const char* kLabelTitle = "Attribute Label";
inline constexpr const char* kLabelPrompt =
    "Enter a label for this controlling attribute.\r\n\r\nBy default, a label is generated from "
    "this character's feature and state descriptions.";
inline constexpr const char* kCycleCaption = "ERROR";
inline constexpr const char* kCycleText =
    "Unable to add this dependency, since it would (perhaps indirectly) make a character "
    "dependent on itself.";

// `label` cut to at most `max` characters: UTF-8 characters when `utf8`,
// else bytes; a cut never splits a UTF-8 sequence.
std::string CutLabel(std::string label, size_t max, bool utf8);

// The label offered for a new attribute of character `charId` on the state
// ids `selected` (taken in ascending id order), in text form `form`, cut to
// kMaxAttributeLabel characters.
std::string DefaultAttributeLabel(TNivraDocument& doc, int32_t charId,
                                  std::vector<int32_t> selected, int form);

// What the states selected in the controls page's state list enable.
struct TDefineButtonState {
  bool dependencyControls = false;  // the current attribute is shown as defined
  bool define = false;              // the Define button
};
// `selected` and `current` (the current attribute's states; null: the
// "[new]" row) are state ids; `stateCount` is the character's number of
// states.
TDefineButtonState DecideDefineButton(std::vector<int32_t> selected,
                                      const std::vector<int32_t>* current, uint32_t stateCount);

// Whether any selected state is used by another attribute of the character.
bool UsesTakenState(const std::vector<int32_t>& selected, const std::set<int32_t>& used);
// The attributes among `others` ({id, state ids}, in list order, the
// current one left out by the caller) defined on exactly the selected states.
std::vector<int32_t> DuplicateAttributes(
    std::vector<int32_t> selected,
    const std::vector<std::pair<int32_t, std::vector<int32_t>>>& others);

std::string DuplicateQuestion(std::string_view label);
std::string DeleteAttributeQuestion(std::string_view label);
// The label to store for a new attribute: empty (built from the texts
// whenever it is shown) when the user kept the offered label.
std::string LabelToStore(const std::string& label, const std::string& offered);

// ---- The Define command ---------------------------------------------------

// What the Define command asks of the user; the controls page answers with
// its boxes and dialogs, a test with a script.
class TDefineAsker {
 public:
  virtual ~TDefineAsker() = default;
  // A Yes/No question; true only for Yes.
  virtual bool AskYesNo(const std::string& text, const char* caption) = 0;
  // The redefine dialog on `label`: false for Cancel; on OK `label` holds
  // the field's text and `defineNew` whether a new attribute was chosen.
  virtual bool AskRedefine(std::string& label, bool& defineNew) = 0;
  // The label box holding `label` (at most kMaxAttributeLabel characters):
  // false for Cancel; on OK `label` holds the entered text.
  virtual bool AskLabel(std::string& label) = 0;
};

// The document calls a Define command comes to.
struct TDefinePlan {
  enum Kind { kNothing, kDelete, kRedefine, kCreate };
  Kind kind = kNothing;
  int32_t attrId = 0;           // the attribute deleted or redefined
  std::vector<int32_t> states;  // the selected state ids, ascending
  bool setLabel = false;        // kRedefine: the label changed too
  std::string label;            // kRedefine with setLabel, kCreate (empty: generated)
};

// Decides the Define command of the controls page for character `charId`:
// `currentId` is the attribute shown (0: the "[new]" row), `selected` the
// selected state ids, `attrIds` the attributes defined on the character in
// list order. Every question is asked in its order; any answer but Yes or
// OK gives kNothing. Labels are read in text form `form`.
TDefinePlan PlanDefine(TNivraDocument& doc, int32_t charId, int32_t currentId,
                       std::vector<int32_t> selected, const std::vector<int32_t>& attrIds, int form,
                       TDefineAsker& asker);
// Makes the plan's document calls. Returns the attribute created, else null.
TVOControllingDesc* ApplyDefinePlan(TNivraDocument& doc, int32_t charId, const TDefinePlan& plan);

// Runs `add` (a dependency being added). A refusal because the dependency
// would make a character depend on itself (TDirInOutEx 41) answers false
// with `cycle` set; every other exception passes on.
bool AddRefusingCycles(const std::function<bool()>& add, bool& cycle);

// Whether character `id` may be made dependent on the current attribute of
// character `currentChar` that already controls `controlled`.
bool CanAddControlledChar(int32_t id, int32_t currentChar, const std::vector<int32_t>& controlled);
// Whether attribute `id` may be applied to a character that `applied`
// already control and on which `own` are defined.
bool CanApplyAttribute(int32_t id, const std::vector<int32_t>& applied,
                       const std::vector<int32_t>& own);

// `ids` sorted by their positions in `order` (ids not in it go last).
void SortByOrder(std::vector<int32_t>& ids, const std::vector<int32_t>& order);

// ---- Row upkeep after the document's notifications -------------------------
// Rows are 0-based, -1 for no selection; numbers (`n`, `from`, `to`) are the
// 1-based numbers the notifications give. The comparisons are made on the
// row taken as unsigned, so that no selection becomes row 0.

// A row inserted at number `n`: the selected row at or after it moves down.
int RowAfterInsert(int row, uint32_t n);
// The row at number `n` deleted: a selected row after it moves up, not
// below 0.
int RowAfterDelete(int row, uint32_t n);
// The selected rows of a multiple-selection list after a row was inserted
// at `n`, deleted at `n`, or moved from `from` to `to`.
std::vector<int> RowsAfterInsert(const std::vector<int>& rows, uint32_t n);
std::vector<int> RowsAfterDelete(const std::vector<int>& rows, uint32_t n);
std::vector<int> RowsAfterMove(const std::vector<int>& rows, uint32_t from, uint32_t to);

}  // namespace nivra
