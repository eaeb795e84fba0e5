// Arbitrary bytes imported as a directives file of each role into a fresh
// data set: only the engine's own errors, no crash, no hang. The first byte
// chooses the role; the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "directives/directives_inout.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/store_messages.h"

namespace {

using namespace nivra;

class Quiet : public TStoreMessages {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
  void ReportFailure(const ExceptionBase&) override {}
};

// Characters and items for the files that need them.
constexpr char kSpecs[] =
    "*NUMBER OF CHARACTERS 6\n*CHARACTER TYPES 1,UM 2,OM 3,IN 4,RN 5,TE 6,LI\n"
    "*NUMBERS OF STATES 1,3 2,4 3,1 6,2\n*IMPLICIT VALUES 1,1:2\n*MANDATORY CHARACTERS 2\n"
    "*DEPENDENT CHARACTERS 1,3:2\n*ITEM DESCRIPTIONS\n#A/ 1,1 2,1\n#B/ 1,2 2,2\n";

const std::string& Folder() {
  static std::string folder = [] {
    std::string t = "/tmp/nvrimportfuzzXXXXXX";
    if (mkdtemp(t.data()) == nullptr)
      std::abort();
    return t;
  }();
  return folder;
}

void ImportBytes(TNivraDocument& doc, TDirectivesInOut& reader, const std::string& name,
                 const char* data, size_t size, uint32_t program) {
  const std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary).write(data, static_cast<std::streamsize>(size));
  TVODirFileDesc* rec = doc.CreateDirectivesFile(path, 0, MakeKindWord(program, 0), false);
  std::string p = path;
  reader.ImportDirFile(rec, p, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 64 * 1024)
    return 0;
  static Quiet quiet;
  TStoreMessagesScope scope(&quiet);
  RegisterDataSetRecordClasses();
  const int role = data[0] % 4;  // specifications, characters, items, TORVEX
  TNivraDocument doc;
  if (!doc.SetUpDataset())
    return 0;
  TDirectivesInOut reader(doc, nullptr);
  try {
    if (role != 0)
      ImportBytes(doc, reader, "specs", kSpecs, sizeof kSpecs - 1, kProgramBrisan);
    const uint32_t program = role == 3 ? kProgramTorvex : kProgramBrisan;
    ImportBytes(doc, reader, "input", reinterpret_cast<const char*>(data) + 1, size - 1, program);
  } catch (const TDirInOutEx&) {
    // The engine's own errors outside a file are allowed.
  }
  return 0;
}
