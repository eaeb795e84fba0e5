// Opening a TORVEX data set from its initialisation file: the names of the
// characters and items files, the image path and the keyword-set names.
// Names are taken relative to the initialisation file's folder.
#pragma once

#include <string>

#include "annotator/core/dataset_files.h"
#include "annotator/core/directives_parser.h"

namespace kelvarn {

// Forgets the data set in `ds`, then reads `iniPath` with `parser` in
// initialisation-file mode: *FILE CHARACTERS and *FILE TAXA open and check
// the two files (closing their handles again), *SET IMAGEPATH replaces the
// image path (which starts as the data set's folder), *DEFINE CHARACTERS,
// *DEFINE TAXA and *DEFINE NAMES add keyword-set names. A missing or bad
// argument gives "Error parsing initialization file." once per directive.
// With `tryDefaultNames`, a file that was not opened is looked for under its
// default name ("qitems", then "qchars") in the data set's folder. Finally
// the figure tables are made for the open files. Returns false when the
// initialisation file cannot be opened ("Error opening directives file!").
bool OpenDataSet(const std::string& iniPath, FileInfoBlock& ds, TParse& parser,
                 bool tryDefaultNames);

}  // namespace kelvarn
