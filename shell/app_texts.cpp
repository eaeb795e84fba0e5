#include "shell/app_texts.h"

namespace nivra {

std::string NivraErrorText(const std::string& messageText) {
  std::string t = "The following error occurred within the program:\n\n";
  t += messageText;
  t += "\n\nPlease report this problem to the Nivra development team, including a description "
       "of the events which triggered the error. The Nivra team can be contacted by E-mail at ";
  t += kContactAddress;
  t += "\n\n";
  t += "Press OK if you would like this program to continue running (even though it may be "
       "unstable). Press CANCEL to exit the program immediately.";
  return t;
}

std::string RichTextSaveName(const std::string& description, const std::string& fileName) {
  std::string name = description;
  if (!fileName.empty())
    name += (name.empty() ? "(" : " (") + fileName + ")";
  if (name.empty())
    name = "Untitled";
  return name;
}

std::string TextChangedQuestion(const std::string& name) {
  return "The text in the " + name + " file has changed.\n\nDo you want to save the changes?";
}

std::string DuplicateActionSetQuestion(const std::string& title) {
  return "An different action set with the title \"" + title +
         "\" already exists.\n\nDuplicate titles are not permitted. Do you wish to replace the "
         "old set?";
}

std::string CreationDateText(const std::string& buildDate) {
  return "Creation date: " + buildDate;
}

}  // namespace nivra

namespace nivra {

std::string RichTextHeader(const std::string& faceName, int halfPoints) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 " + faceName +
         ";}}{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\pard\\plain\\f0\\fs" +
         std::to_string(halfPoints) + " ";
}

bool IsCompleteRtf(const std::string& text) {
  return text.size() > 5 && text.rfind("{\\rtf", 0) == 0 && text.back() == '}';
}

std::string WrapRtfForAppend(const std::string& text, const std::string& header) {
  if (IsCompleteRtf(text))
    return text;
  return header + text + "}";
}

}  // namespace nivra
