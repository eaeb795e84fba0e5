// kvtool: command-line driver of the annotation editor's core, for tests.
//
//   kvtool dump INI [DIRECTIVES...]     data set, then each file's figure model
//   kvtool rewrite INI DIRECTIVES KIND  rewrite directive KIND (0-5) in place
//   kvtool fixture FOLDER               write a small sample data set
//   kvtool make DESCRIPTION FOLDER      write the characters and items files
//                                       of a readable description
//
// Message boxes are printed to standard error and answered with OK.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "annotator/core/dataset_files.h"
#include "annotator/core/dataset_open.h"
#include "annotator/core/directives_parser.h"
#include "annotator/core/model_dump.h"
#include "annotator/core/torvex_description.h"
#include "annotator/core/torvex_fixture.h"

namespace {

// Prints every message to standard error. AskContinue always answers kOk, so a question never
// stops a test run.
class TPrintingReporter : public kelvarn::TErrorReporter {
 public:
  void ShowError(const std::string& text) override { std::cerr << "KELVARON: " << text << "\n"; }
  int AskContinue(const std::string& text) override {
    std::cerr << "KELVARON: " << text << "\n";
    return kOk;
  }
};

int Usage() {
  std::cerr << "usage: kvtool dump INI [DIRECTIVES...]\n"
               "       kvtool rewrite INI DIRECTIVES KIND\n"
               "       kvtool fixture FOLDER\n"
               "       kvtool make DESCRIPTION FOLDER\n";
  return 2;
}

// Writes a fixed sample data set: three characters (one with notes and an empty state list), a
// four-entry mask, four item names containing <, * and #, and a torvex.ini. Returns the exit code,
// 0 or 1.
int Fixture(const std::string& folder) {
  kelvarn::TTorvexFixture f;
  f.characters = {{"<Leaf> shape", {"round", "oval", "linear"}, "Notes on leaves", 1},
                  {"Leaf length", {}, std::nullopt, 3},
                  {"Flower colour", {"red", "blue"}, std::nullopt, 2}};
  f.mask = std::vector<bool>{true, false, true, true};
  f.charsHeading = "Sample plants";
  f.items = {"Acacia dealbata", "Banksia <coastal form>", "*Cassia", "Drosera #2"};
  if (!f.WriteFiles(folder))
    return 1;
  // The ini uses CRLF line ends. The result comes from the stream state after the writes.
  std::ofstream ini(folder + "/torvex.ini", std::ios::binary);
  ini << "*FILE CHARACTERS qchars\r\n*FILE TAXA QITEMS\r\n*SET IMAGEPATH ;pics;\r\n"
         "*DEFINE CHARACTERS leaves 1-2\r\n*DEFINE TAXA trees 1 2\r\n";
  return ini.good() ? 0 : 1;
}

// Writes FOLDER/qchars and FOLDER/qitems from the description.
int Make(const std::string& description, const std::string& folder) {
  std::ifstream in(description, std::ios::binary);
  if (!in) {
    std::cerr << "kvtool: cannot read " << description << "\n";
    return 1;
  }
  // Reads the whole description in binary mode, so line ends reach the parser unchanged.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  kelvarn::TTorvexFixture f;
  std::string error;
  if (!kelvarn::ParseTorvexDescription(text, f, error)) {
    std::cerr << "kvtool: " << description << ", " << error << "\n";
    return 1;
  }
  if (!f.WriteFiles(folder)) {
    std::cerr << "kvtool: cannot write the files in " << folder << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

// "fixture" and "make" need an exact argument count and open no data set, so they are matched
// before the general count check. Every other command first opens INI as a data set and is only
// then matched by name.
int main(int argc, char** argv) {
  if (argc < 2)
    return Usage();
  const std::string command = argv[1];
  if (command == "fixture" && argc == 3)
    return Fixture(argv[2]);
  if (command == "make" && argc == 4)
    return Make(argv[2], argv[3]);
  if (argc < 3)
    return Usage();
  TPrintingReporter reporter;
  kelvarn::FileInfoBlock ds;
  kelvarn::TParse parser;
  ds.SetReporter(&reporter);
  parser.SetReporter(&reporter);
  // The data set is opened before the command name is checked, so an unknown command can still
  // report open errors before printing the usage.
  if (!kelvarn::OpenDataSet(argv[2], ds, parser, kelvarn::AlwaysTryDefaultNames))
    return 1;

  if (command == "dump") {
    std::cout << kelvarn::DumpDataSet(ds);
    // Each directives file is read into the same data set and parser in turn. The figures and
    // directive locations are printed after each file.
    for (int i = 3; i < argc; ++i) {
      std::cout << "directives " << argv[i] << "\n";
      if (!parser.ReadDirectivesFile(argv[i], ds))
        return 1;
      std::cout << kelvarn::DumpFigures(ds) << kelvarn::DumpLocations(parser);
    }
    return 0;
  }
  if (command == "rewrite" && argc == 5) {
    char* end = nullptr;
    // The end pointer rejects trailing text: "3x" stops at 'x' and gives the usage. The kind must
    // lie in 0..kDirectiveKindCount-1.
    long kind = std::strtol(argv[4], &end, 10);
    if (*end != '\0' || kind < 0 || kind >= kelvarn::kDirectiveKindCount)
      return Usage();
    if (!parser.ReadDirectivesFile(argv[3], ds))
      return 1;
    // A null file name in the directive's location means the directive was not read from this
    // file, so there is nothing to rewrite.
    if (!parser.Location(static_cast<int>(kind)).fileName) {
      std::cerr << "kvtool: " << kelvarn::DirectiveName(static_cast<int>(kind))
                << " was not read from " << argv[3] << "\n";
      return 1;
    }
    kelvarn::TFixedTextHeight heights;
    // Maps WriteDirective's success to exit code 0 and its failure to 1.
    return ds.WriteDirective(static_cast<int>(kind), parser, nullptr, false, false, heights) ? 0
                                                                                             : 1;
  }
  return Usage();
}
