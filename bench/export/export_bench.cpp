// Export benchmark, run by hand:  export_bench [items] [characters] [folder] [rounds]
//
// Generates the directives files of a data set (default 5,000 items coded
// for 200 characters, two fifths of them numeric), imports them into a new
// data set and saves it. Each timed round then does what a user waits for:
// opens the saved data set and exports it (megabytes of directives text a
// second, opening included; the export alone beside it). Default 5 rounds,
// reported as min, median and max. Finally the export is imported into
// another new data set and exported again: the two exports must be the same
// bytes.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "directives/dir_writer.h"
#include "directives/directives_inout.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/dir_file_desc.h"
#include "store/master_desc.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace nivra;

const char* const kFiles[] = {"specs", "chars", "items"};

// min, median and max of a figure over the rounds.
void PrintSpread(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const double median =
      v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  std::printf("%-34s min %8.2f  median %8.2f  max %8.2f\n", what, v.front(), median, v.back());
}

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Generate(const std::string& folder, int items, int chars) {
  std::mt19937 rng(42);
  std::ofstream specs(folder + "/specs", std::ios::binary);
  specs << "*NUMBER OF CHARACTERS " << chars << "\r\n\r\n*MAXIMUM NUMBER OF STATES 6\r\n\r\n"
        << "*MAXIMUM NUMBER OF ITEMS " << items << "\r\n\r\n*CHARACTER TYPES";
  for (int c = 1; c <= chars; ++c) {
    if (c % 5 == 1)
      specs << " " << c << ",RN";
    else if (c % 5 == 2)
      specs << " " << c << ",IN";
    else if (c % 5 == 3)
      specs << " " << c << ",OM";
  }
  specs << "\r\n\r\n*NUMBERS OF STATES";
  for (int c = 1; c <= chars; ++c) {
    if (c % 5 >= 3 || c % 5 == 0)
      specs << " " << c << "," << (3 + c % 4);
  }
  specs << "\r\n";
  std::ofstream list(folder + "/chars", std::ios::binary);
  list << "*CHARACTER LIST\r\n";
  for (int c = 1; c <= chars; ++c) {
    list << "#" << c << ". character number " << c << " <with a comment>/\r\n";
    if (c % 5 == 1 || c % 5 == 2) {
      list << "       mm/\r\n";
    } else {
      for (int s = 1; s <= 3 + c % 4; ++s)
        list << "       " << s << ". state " << s << " of character " << c << "/\r\n";
    }
    list << "\r\n";
  }
  std::ofstream desc(folder + "/items", std::ios::binary);
  desc << "*ITEM DESCRIPTIONS\r\n";
  for (int i = 1; i <= items; ++i) {
    desc << "\r\n# Taxon number " << i << " <described " << (i % 7) << " times>/\r\n";
    std::string line;
    for (int c = 1; c <= chars; ++c) {
      if (rng() % 10 == 0)
        continue;
      std::string a = std::to_string(c) + ",";
      if (c % 5 == 1)
        a += std::to_string(rng() % 100) + "." + std::to_string(rng() % 10) + "-" +
             std::to_string(100 + rng() % 100) + ".5";
      else if (c % 5 == 2)
        a += std::to_string(1 + rng() % 20);
      else if (c % 5 == 3)
        a += "1-" + std::to_string(2 + c % 2);
      else
        a += std::to_string(1 + rng() % 3) + "/" + std::to_string(1 + rng() % 3);
      if (rng() % 20 == 0)
        a = std::to_string(c) + "<uncertain>" + a.substr(a.find(','));
      if (line.size() + a.size() > 78) {
        desc << line << "\r\n";
        line.clear();
      }
      line += (line.empty() ? "" : " ") + a;
    }
    desc << line << "\r\n";
  }
}

// Imports the three files into a new data set of `doc`.
bool ImportAll(TNivraDocument& doc, const std::string& folder) {
  TDirectivesInOut engine(doc, nullptr);
  for (const char* name : kFiles) {
    const std::string path = folder + "/" + name;
    TVODirFileDesc* rec = doc.CreateDirectivesFile(path, 0, MakeKindWord(kProgramBrisan, 0), false);
    std::string read = path;
    if (!engine.ImportDirFile(rec, read, true)) {
      std::fprintf(stderr, "import of %s failed: %s\n", name, engine.Message().c_str());
      return false;
    }
  }
  return true;
}

// Exports the three records into `folder`; returns the bytes written.
// With `report`, prints each file's size and time.
uintmax_t ExportAll(TNivraDocument& doc, const std::string& folder, bool report = false) {
  TDirectivesWriter writer(doc, nullptr);
  uintmax_t bytes = 0;
  for (int32_t id : doc.Master()->dir_files()) {
    TVODirFileDesc* rec = doc.DirFile(id);
    // Only the records read from files (the new data set's own standard
    // action sets have the same names).
    if (rec->DirectiveCount() == 0 || rec->FileName().find('/') == std::string::npos)
      continue;
    const std::string name = std::filesystem::path(rec->FileName()).filename().string();
    std::string target = folder + "/" + name;
    const auto t = Clock::now();
    if (!writer.ExportFile(rec, target, false))
      std::fprintf(stderr, "export of %s failed: %s\n", name.c_str(), writer.Message().c_str());
    const uintmax_t size = std::filesystem::file_size(target);
    if (report)
      std::printf("  %-6s %8.2f MB %7.3f s\n", name.c_str(), size / 1e6, Seconds(t));
    bytes += size;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const int items = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int chars = argc > 2 ? std::atoi(argv[2]) : 200;
  std::string base = argc > 3 ? argv[3] : std::filesystem::temp_directory_path().string();
  base += "/export-benchXXXXXX";
  if (::mkdtemp(base.data()) == nullptr)
    return 1;
  const std::string gen = base + "/gen", one = base + "/one", two = base + "/two";
  for (const auto& d : {gen, one, two})
    std::filesystem::create_directory(d);

  Generate(gen, items, chars);
  RegisterDataSetRecordClasses();
  auto imported = std::make_unique<TNivraDocument>();
  TNivraDocument& a = *imported;
  a.SetUpDataset();
  auto t = Clock::now();
  if (!ImportAll(a, gen))
    return 1;
  std::printf("import: %.3f s\n", Seconds(t));
  // What reading the attributes alone costs, for comparison.
  t = Clock::now();
  size_t attributes = 0;
  for (int32_t id : a.Master()->items()) {
    std::vector<TAttribute> attrs;
    a.Item(id)->GetAllAttributes(attrs);
    attributes += attrs.size();
  }
  std::printf("after the import, reading the %zu attributes alone: %.3f s\n", attributes,
              Seconds(t));

  const std::string saved = base + "/set.nvr";
  a.SetDocPath(saved);
  if (!a.Commit(true)) {
    std::fprintf(stderr, "the data set could not be saved\n");
    return 1;
  }
  std::printf("saved: %.2f MB\n", std::filesystem::file_size(saved) / 1e6);
  imported.reset();  // the data set is opened anew in every round

  const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  std::vector<double> withOpen, alone, openSeconds;
  uintmax_t bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    t = Clock::now();
    TNivraDocument d;
    if (!d.Open(kDocOpenRead, saved) || d.Master() == nullptr) {
      std::fprintf(stderr, "the saved data set does not open\n");
      return 1;
    }
    const double open = Seconds(t);
    const auto e = Clock::now();
    bytes = ExportAll(d, one, round == rounds - 1);
    const double exportOnly = Seconds(e);
    const double all = Seconds(t);
    std::printf("round %d: open %.3f s + export %.3f s = %.3f s\n", round + 1, open, exportOnly,
                all);
    openSeconds.push_back(open);
    withOpen.push_back(bytes / 1e6 / all);
    alone.push_back(bytes / 1e6 / exportOnly);
  }
  std::printf("export of %.2f MB of directives text, %d rounds:\n", bytes / 1e6, rounds);
  PrintSpread("open s", openSeconds);
  PrintSpread("open + export MB/s", withOpen);
  PrintSpread("export alone MB/s", alone);

  TNivraDocument b;
  b.SetUpDataset();
  if (!ImportAll(b, one))
    return 1;
  ExportAll(b, two);
  bool same = true;
  for (const char* name : kFiles)
    same = same && Slurp(one + "/" + name) == Slurp(two + "/" + name);
  std::printf("round trip (import, export, import, export): %s\n",
              same ? "identical" : "DIFFERENT");
  std::filesystem::remove_all(base);
  return same ? 0 : 1;
}
