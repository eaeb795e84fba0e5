// Texts of the editor's boxes that are put together from pieces.
#pragma once

#include <string>

namespace nivra {

inline constexpr char kAppName[] = "NIVRA - Taxonomic Description Editor";
inline constexpr char kNivraErrorCaption[] = "NIVRA error";
inline constexpr char kContactAddress[] = "nivra-team@example.org";

// The text of the "NIVRA error" box for an error that escaped a command.
std::string NivraErrorText(const std::string& messageText);

// The name a changed log is called by in the save question: the description
// and a blank when there is one, then "(file)" when there is a file name;
// "Untitled" when both are empty.
std::string RichTextSaveName(const std::string& description, const std::string& fileName);

// "The text in the %s file has changed.\n\nDo you want to save the changes?"
std::string TextChangedQuestion(const std::string& name);

// The question before an action set replaces another of the same title.
std::string DuplicateActionSetQuestion(const std::string& title);
inline constexpr char kDuplicateActionSetCaption[] = "Duplicate \"Action Set\" Title";

// "Creation date: %s".
std::string CreationDateText(const std::string& buildDate);

}  // namespace nivra
