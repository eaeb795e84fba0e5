// Opening a TORVEX data set from its initialisation file: the names of the
// characters and items files, the image path and the keyword-set names.
// Names are taken relative to the initialisation file's folder.
#pragma once

#include <functional>
#include <string>

#include "annotator/core/dataset_files.h"
#include "annotator/core/directives_parser.h"

namespace kelvarn {

// Asked before a data file that the initialisation file does not name is
// looked for under its default name; |text| is the question and |caption|
// "File not specified". True: try the default name.
using TDefaultNameQuestion =
    std::function<bool(const std::string& text, const std::string& caption)>;

// The questions: "No *FILE TAXA directive was found ..." (for "qitems") and
// "No *FILE CHARACTERS directive was found ..." (for "qchars").
std::string DefaultNameQuestion(bool itemsFile);
inline constexpr const char* kFileNotSpecifiedCaption = "File not specified";

// Answers every question with yes (programs without a window).
bool AlwaysTryDefaultNames(const std::string& text, const std::string& caption);
// Asks through the program's prompt: Yes and No, the question icon, owned
// by |owner| (null: the main window).
TDefaultNameQuestion AskDefaultNamesByPrompt(void* owner = nullptr);

// Forgets the data set in `ds`, then reads `iniPath` with `parser` in
// initialisation-file mode: *FILE CHARACTERS and *FILE TAXA open and check
// the two files (closing their handles again), *SET IMAGEPATH replaces the
// image path (which starts as the data set's folder), *DEFINE CHARACTERS,
// *DEFINE TAXA and *DEFINE NAMES add keyword-set names. A missing or bad
// argument gives "Error parsing initialization file." once per directive.
// When the items file is not open, `askDefaultName` is asked whether to look
// for it as "qitems" in the data set's folder; then, when the items file is
// open and the characters file is not, whether to look for "qchars" (an
// empty question: never). Finally the figure tables are made for the open
// files. Returns false when the initialisation file cannot be opened
// ("Error opening directives file!").
bool OpenDataSet(const std::string& iniPath, FileInfoBlock& ds, TParse& parser,
                 const TDefaultNameQuestion& askDefaultName);

}  // namespace kelvarn
