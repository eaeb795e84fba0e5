// The questions the editors ask before they delete an item, a character or
// a state, and the box that reports a deletion the data set refused. The
// texts quote UTF-8 names; they go through the program's prompt.
#pragma once

#include <cstdint>
#include <string>

namespace nivra {

inline constexpr const char* kConfirmCaption = "CONFIRM";
inline constexpr const char* kDeletionFailedText = "Deletion failed!";
inline constexpr const char* kInternalErrorCaption = "INTERNAL ERROR";

// "Please confirm that you really wish to delete this taxon:", a blank
// line, then "n. name".
std::string ItemDeletionQuestion(uint32_t number, const std::string& name);
// The same for a character and its feature.
std::string CharacterDeletionQuestion(uint32_t number, const std::string& feature);
// "Please confirm that you really wish to delete this state" (or "this
// description of units" when `units`), a blank line, then "n. text" (the
// text alone when `number` is 0).
std::string StateDeletionQuestion(bool units, uint32_t number, const std::string& text);

// Asks `question` with the caption "CONFIRM" and OK and Cancel; true for OK.
// `owner` as in PromptRequest.
bool ConfirmDeletion(const std::string& question, void* owner = nullptr);
// "Deletion failed!" with the caption "INTERNAL ERROR" and OK.
void ReportDeletionFailure(void* owner = nullptr);

}  // namespace nivra
