// A stable text form of an open data set and its figure model, for the test
// driver and for comparing models in tests.
#pragma once

#include <string>

#include "annotator/core/dataset_files.h"
#include "annotator/core/directives_parser.h"

namespace kelvarn {

// Characters (number, stored index, type, description, states), items,
// heading, image path and keyword sets.
std::string DumpDataSet(FileInfoBlock& ds);
// Every figure list, overlay and box, and the overlay fonts, in data-set
// order. Two models that dump alike are alike.
std::string DumpFigures(const FileInfoBlock& ds);
// Where each directive kind was found: file, start, end, error state.
std::string DumpLocations(const TParse& parser);

// `text` in double quotes with control bytes, '"' and '\' escaped C-style.
std::string Quoted(const std::string& text);

}  // namespace kelvarn
