// nvrtool export FILE.nvr PROGRAM DIR: writes a data set's action sets for
// one program as directives files into a folder, with the export log as
// plain text on standard output.
#include <ostream>

#include "directives/export_directives.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/store_messages.h"
#include "tools/nvrtool/commands.h"
#include "util/text_util.h"

namespace nivra::nvrtool {

namespace {

// The export log and errors as plain text lines.
class PlainExportUi : public IExportUi, public TExportLogSink {
 public:
  explicit PlainExportUi(std::ostream& out) : out_(out) {}
  TExportLogSink* OpenExportLog() override { return this; }
  // Each paragraph mark ends a line; the rest is made plain text.
  void AppendRtf(const std::string& rtf) override {
    size_t from = 0;
    for (;;) {
      size_t at = rtf.find("\\par", from);
      while (at != std::string::npos && rtf.compare(at, 5, "\\pard") == 0)
        at = rtf.find("\\par", at + 5);
      std::string piece = rtf.substr(from, at == std::string::npos ? std::string::npos : at - from);
      RtfToPlainText(piece);
      out_ << piece;
      if (at == std::string::npos)
        break;
      out_ << "\n";
      from = at + 4;
    }
  }

 private:
  std::ostream& out_;
};

int ProgramByName(const std::string& name) {
  for (uint32_t p = kProgramBrisan; p <= kProgramZuk; ++p) {
    if (ProgramName(p) == name)
      return static_cast<int>(p);
  }
  return -2;
}

}  // namespace

int Export(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 3)
    return kExitUsage;
  const int program = ProgramByName(args[1]);
  if (program < 0) {
    err << "unknown program " << args[1] << " (BRISAN, ZUK, MERL or TORVEX)\n";
    return kExitUsage;
  }
  RegisterDataSetRecordClasses();
  try {
    TNivraDocument doc;
    if (!doc.Open(kDocOpenRead, args[0]) || doc.Master() == nullptr) {
      err << args[0] << ": cannot open the data set\n";
      return kExitDamaged;
    }
    std::vector<TDirFileInfo> rows = ExportSelectionRows(doc, program);
    PlainExportUi ui(out);
    const TExportRunResult r = ExportChosenFiles(doc, args[2], rows, &ui);
    out << "\nfiles written: " << r.written << ", failed: " << r.failed
        << ", warnings: " << r.warnings << "\n";
    return r.failed == 0 ? kExitOk : kExitDamaged;
  } catch (const ExceptionBase& e) {
    err << args[0] << ": " << e.GetMessageText() << "\n";
    return kExitDamaged;
  }
}

}  // namespace nivra::nvrtool
