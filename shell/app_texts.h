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

namespace nivra {

// The RTF that precedes an appended RTF fragment in a log view:
// "{\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset0 FACE;}}{\colortbl;...}
// \pard\plain\f0\fsSIZE " with the size in half-points.
std::string RichTextHeader(const std::string& faceName, int halfPoints);

// What AppendText streams for an RTF text: a complete document (longer than
// five characters, "{\rtf" at the start and "}" at the end) unchanged, any
// other text wrapped into `header` ... "}".
std::string WrapRtfForAppend(const std::string& text, const std::string& header);
// Whether AppendText takes `text` as a complete RTF document.
bool IsCompleteRtf(const std::string& text);

}  // namespace nivra
