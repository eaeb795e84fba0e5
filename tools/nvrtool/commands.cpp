/*
 * Implements nvrtool's table-driven front end and its check command. RunCommandLine matches
 * argv[1] against kCommands, runs that row's function with the remaining arguments, and prints the
 * row's usage when the function answers kExitUsage. Check opens a data set read only and passes
 * every record through ReadAll, so that damaged variable data raises an exception inside the try
 * block. It counts records by type name and prints the lengths of the master record's lists.
 * ErrMessages counts store messages, and any message turns an otherwise clean check into
 * kExitDamaged.
 */
#include "tools/nvrtool/commands.h"

#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "document/item_desc.h"
#include "store/active_editor.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "store/nivra_vop.h"
#include "store/store_messages.h"
#include "tools/nvrtool/import_dump.h"

namespace nivra::nvrtool {

namespace {

// Rows in listing order. The usage and help texts feed both the single-command usage line and the
// full listing in RunCommandLine.
constexpr Command kCommands[] = {
    {"check", "FILE.nvr",
     "open a data set read only, read every record, print the records of each class and the "
     "lengths of the master record's lists",
     &Check},
    {"export", "FILE.nvr PROGRAM DIR",
     "write the data set's action sets for PROGRAM (BRISAN, ZUK, MERL or TORVEX) as directives "
     "files into DIR, the export log on standard output",
     &Export},
    {"import", "NEW.nvr [-p PROGRAM] FILE...",
     "import directives files into a new data set (the first three as specifications, "
     "characters and items); the import log on standard output",
     &Import},
    {"dump", "FILE.nvr",
     "print the characters, states, items, attributes, controlling attributes, images, fonts "
     "and stored directives of a data set",
     &Dump},
};

// Store messages (a duplicate id, a second master record) go to err.
class ErrMessages : public TStoreMessages {
 public:
  explicit ErrMessages(std::ostream& err) : err_(err) {}
  void ShowMessage(const std::string& text, const std::string& caption) override {
    err_ << caption << ": " << text << "\n";
    ++count;
  }
  void ReportFailure(const ExceptionBase& ex) override {
    err_ << "failure: " << ex.GetMessageText() << "\n";
    ++count;
  }
  // Each shown message or failure adds one; Check fails when this is nonzero.
  int count = 0;

 private:
  std::ostream& err_;
};

// Reads the variable data of a record, so that a damaged one raises here.
void ReadAll(TVOAnyDesc& rec) {
  // One scratch list is reused by every getter. Only the reading matters, and the values are
  // dropped.
  std::vector<int32_t> ids;
  std::string text;
  // The record's class picks which reads are done. Records of any other class, such as the master,
  // are only counted.
  if (auto* ch = dynamic_cast<TVOCharBaseDesc*>(&rec)) {
    std::vector<TTextPair> pairs;
    ch->GetTextPairs(pairs);
    ch->GetControlledBy(ids);
    ch->GetControls(ids);
    ch->GetImages(ids);
  } else if (auto* t = dynamic_cast<TVOCharTextDesc*>(&rec)) {
    std::string feature, notes;
    std::vector<std::string> states;
    t->GetAllTexts(feature, states, notes, kTextStored, nullptr);
  } else if (auto* c = dynamic_cast<TVOControllingDesc*>(&rec)) {
    c->GetStates(ids);
    c->GetLabel(text);
    c->GetControlledChars(ids);
  } else if (auto* item = dynamic_cast<TVOItemDesc*>(&rec)) {
    std::vector<TAttribute> attrs;
    item->GetAllAttributes(attrs);
    item->GetImages(ids);
  } else if (auto* info = dynamic_cast<TVOImageInfoDesc*>(&rec)) {
    info->GetImagePath(text);
    TLogFont font;
    // Reads every overlay font slot, 0 through kFontCount-1.
    for (int i = 0; i < kFontCount; ++i)
      info->GetOverlayFont(i, text, font);
  }
}

}  // namespace

std::span<const Command> Commands() {
  return kCommands;
}

int Check(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1)
    return kExitUsage;
  const std::string& path = args[0];
  ErrMessages messages(err);
  TStoreMessagesScope scope(&messages);
  RegisterDataSetRecordClasses();
  try {
    TNivraVop store;
    // The second argument opens the file read only, as the check command promises.
    store.Open(path, true);
    // std::map keeps the type names sorted, so the per-class lines come out in alphabetical order.
    std::map<std::string, int> counts;
    for (const auto& [id, rec] : store.records()) {
      ReadAll(*rec);
      ++counts[rec->TypeName()];
    }
    out << "records: " << store.records().size() << "\n";
    for (const auto& [name, n] : counts)
      out << "  " << name << ": " << n << "\n";
    // The master is checked after the counts are printed, so a file without a master still shows
    // what it holds.
    if (store.master == nullptr) {
      err << path << ": no master record\n";
      return kExitDamaged;
    }
    // List names in the order of the master's lists, indexed by i below.
    const char* lists[] = {"characters", "items", "unused", "controlling attributes",
                           "directives files"};
    out << "master lists:";
    for (int i = 0; i < TVONivraMasterHeader::kLists; ++i) {
      out << (i == 0 ? " " : ", ") << lists[i] << " " << store.master->lists[i].size();
    }
    out << "\n";
  } catch (const TBinFileEx& e) {
    err << e.fileName << ": " << e.GetMessageText() << "\n";
    return kExitDamaged;
  } catch (const ExceptionBase& e) {
    err << path << ": " << e.GetMessageText() << "\n";
    return kExitDamaged;
  }
  // A store message without an exception, such as a duplicate id, still marks the file damaged.
  return messages.count == 0 ? kExitOk : kExitDamaged;
}

int RunCommandLine(std::span<const std::string> argv, std::ostream& out, std::ostream& err) {
  // argv[0] is the program name. With fewer than two entries, or an unknown name, the full listing
  // is printed.
  if (argv.size() >= 2) {
    for (const Command& c : kCommands) {
      if (argv[1] != c.name)
        continue;
      // subspan(2) drops the program name and the command name.
      const int rc = c.run(argv.subspan(2), out, err);
      if (rc == kExitUsage)
        err << "usage: nvrtool " << c.name << " " << c.usage << "\n";
      return rc;
    }
  }
  err << "usage: nvrtool COMMAND ARGS...\n";
  for (const Command& c : kCommands) {
    err << "  " << c.name << " " << c.usage << "\n      " << c.help << "\n";
  }
  return kExitUsage;
}

}  // namespace nivra::nvrtool
