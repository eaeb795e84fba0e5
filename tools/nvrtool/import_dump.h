// The import and dump commands of nvrtool.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace nivra::nvrtool {

// nvrtool import NEW.nvr [-p PROGRAM] FILE...: imports directives files into
// a new data set and saves it. The first three files take the roles of the
// specifications, characters and items files (BRISAN); "-p brisan|torvex|
// merl|zuk" sets the program of the files after it. The import log goes to
// `out` as text. Answers 1 when a file failed or was skipped, or the data
// set could not be saved.
int Import(std::span<const std::string> args, std::ostream& out, std::ostream& err);

// nvrtool dump FILE.nvr: the data set's characters, states, items,
// attributes, controlling attributes, images, overlay fonts and stored
// directives as text in a stable order (records named by number).
int Dump(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace nivra::nvrtool
