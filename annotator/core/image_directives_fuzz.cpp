// Fuzz target: an initialisation file and a directives file (the input split
// at its first NUL byte) read against a small fixed data set, then every
// directive kind written to text and read again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "annotator/core/dataset_files.h"
#include "annotator/core/dataset_open.h"
#include "annotator/core/directives_parser.h"
#include "annotator/core/torvex_fixture.h"

namespace {

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The folder is never freed, so that the exit handler can still read it.
const std::string& Folder() {
  static const std::string* folder = [] {
    std::string t = "/tmp/kvfuzzXXXXXX";
    std::string dir = ::mkdtemp(t.data());
    kelvarn::TTorvexFixture f;
    for (int i = 0; i < 6; ++i)
      f.characters.push_back({"c", {"a", "b", "c"}, "n", 1});
    f.mask = std::vector<bool>{true, true, false, true, true, true, true};
    f.items = {"Acacia", "Banksia serrata", "{\\b Cassia} <form>", "#2 thing/"};
    f.WriteFiles(dir);
    Put(dir + "/inc.dir", "*STARTUP IMAGES inc.gif <@text x=1 y=2 w=3 h=4 t=included>\r\n");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return new std::string(dir);
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = Folder();
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string ini = nul == std::string::npos ? std::string() : input.substr(0, nul);
  std::string directives = nul == std::string::npos ? input : input.substr(nul + 1);
  Put(folder + "/torvex.ini", ini);
  Put(folder + "/d.dir", directives);

  kelvarn::FileInfoBlock ds;
  kelvarn::TParse parser;
  kelvarn::TCollectingReporter reporter;
  ds.SetReporter(&reporter);
  parser.SetReporter(&reporter);
  kelvarn::OpenDataSet(folder + "/torvex.ini", ds, parser, kelvarn::AlwaysTryDefaultNames);
  if (!ds.charsOpen || !ds.itemsOpen) {
    ds.OpenCharsFile(folder + "/qchars");
    ds.OpenItemsFile(folder + "/qitems");
  }
  parser.ReadDirectivesFile(folder + "/d.dir", ds);
  kelvarn::TFixedTextHeight heights(16, 1);
  std::string written;
  for (int kind = 0; kind < kelvarn::kDirectiveKindCount; ++kind) {
    written += ds.RenderKind(kind, heights);
  }
  Put(folder + "/w.dir", written);
  parser.ReadDirectivesFile(folder + "/w.dir", ds);
  return 0;
}
