// savetool: saves data sets and action sets the way the editor does (the
// document's Save, Save As, saving an edited action set), can be killed at
// any moment of a save, and runs the trials that kill it and check what is
// left on disk.
//
//   savetool make FILE CHARS ITEMS
//       a new data set: CHARS ordered characters with three states, ITEMS
//       items "Item N g0" coded for every character (about 27 bytes each).
//   savetool edit FILE GEN [--as TARGET] [--kill-at N] [--notify FD]
//       opens FILE, makes generation GEN of it (every odd item renamed and
//       recoded, the first character's feature changed, an item added, the
//       second one deleted) and saves in place, or under TARGET (Save As).
//       --kill-at N: killed by SIGKILL just before the N-th change the save
//       makes to the disk; --notify FD: one byte is written to FD just
//       before the save starts. Prints "changes N" (changes made by the
//       save).
//   savetool actionset FILE EDITED TARGET [--notify FD]
//       opens FILE and saves the edited action set EDITED as TARGET.
//   savetool trials DIR [--random N] [--each-change] [--chars C] [--items I]
//                       [--kinds save,saveas,actionset] [--seed S] [--seconds T]
//       runs the trials in DIR (made afresh) and prints, for each kind of
//       save, how many trials left the old state, the new state, a mix, or
//       nothing usable; then the files left behind. Answers 1 when a trial
//       left a mix, lost the data, broke a backup, or files were left after
//       the next start. --seconds T: the random kills of all kinds together
//       stop after about T seconds (a slow machine runs fewer).
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "directives/import_directives.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "platform/file_fault.h"
#include "platform/prompt.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/dir_file_desc.h"
#include "store/master_desc.h"
#include "store/store_messages.h"
#include "tools/nvrtool/import_dump.h"
#include "vocabulary/vocabulary.h"

namespace fs = std::filesystem;

namespace nivra::savetool {

namespace {

constexpr int kStates = 3;

class QuietMessages : public TStoreMessages {
 public:
  void ShowMessage(const std::string& text, const std::string& caption) override {
    std::cerr << caption << ": " << text << "\n";
  }
  void ReportFailure(const ExceptionBase& ex) override {
    std::cerr << "failure: " << ex.GetMessageText() << "\n";
  }
};

std::string AttributeText(int item, int ch, int gen) {
  const int state = (item + ch + gen) % kStates + 1;
  return std::to_string(state) + "<sp " + std::to_string(item * 100 + ch) + " g" +
         std::to_string(gen) + ">";
}

int Make(const std::string& file, int chars, int items) {
  TNivraDocument doc;
  if (!doc.SetUpDataset())
    return 1;
  for (int c = 1; c <= chars; ++c) {
    const int32_t id = doc.InsertCharacter(0);
    TVOCharBaseDesc* ch = doc.Character(id);
    ch->hdr.type = kCharOrdered;
    ch->SetChanged(true);
    for (int s = 0; s < kStates; ++s)
      doc.AddState(doc.Character(id), 0);
    TTextPair pair;
    doc.Character(id)
        ->GetTextDesc(pair, &doc, 0, 0)
        ->SetFeature("Character " + std::to_string(c) + " g0");
  }
  for (int i = 1; i <= items; ++i) {
    const int32_t id = doc.InsertItem("Item " + std::to_string(i) + " g0", 0);
    for (int c = 1; c <= chars; ++c) {
      doc.SetAttributeText(doc.Item(id), doc.Character(doc.CharacterIdAt(c)),
                           AttributeText(i, c, 0));
    }
  }
  doc.SetDocPath(file);
  return doc.Commit(true) ? 0 : 1;
}

void Notify(int fd) {
  if (fd < 0)
    return;
  const char b = 1;
  if (::write(fd, &b, 1) != 1) {
  }
  ::close(fd);
}

int Edit(const std::string& file, int gen, const std::string& as, int killAt, int notifyFd) {
  FaultFileSystem fs;
  TNivraDocument doc(nullptr, fs);
  if (!doc.Open(kDocOpenReadWrite, file) || doc.Master() == nullptr) {
    std::cerr << file << ": cannot open\n";
    return 1;
  }
  const std::string tag = " g" + std::to_string(gen);
  const uint32_t items = static_cast<uint32_t>(doc.Master()->items().size());
  const uint32_t chars = static_cast<uint32_t>(doc.Master()->chars().size());
  for (uint32_t n = 1; n <= items; n += 2) {
    TVOItemDesc* item = doc.Item(doc.ItemIdAt(n));
    doc.SetItemName(item, "Item " + std::to_string(n) + tag, false);
    if (chars > 0) {
      const uint32_t c = static_cast<uint32_t>(gen) % chars + 1;
      doc.SetAttributeText(item, doc.Character(doc.CharacterIdAt(c)),
                           AttributeText(static_cast<int>(n), static_cast<int>(c), gen));
    }
  }
  if (chars > 0) {
    TTextPair pair;
    doc.Character(doc.CharacterIdAt(1))
        ->GetTextDesc(pair, &doc, 0, 0)
        ->SetFeature("Character 1" + tag);
  }
  doc.InsertItem("Added" + tag, 0);
  if (items >= 2)
    doc.DeleteItemByNumber(2);
  if (!as.empty())
    doc.SetDocPath(as);
  fs.Reset();
  if (killAt > 0) {
    fs.onChange = [killAt](int n) {
      if (n == killAt)
        ::raise(SIGKILL);
    };
  }
  Notify(notifyFd);
  const bool ok = doc.Commit(false);
  std::cout << "changes " << fs.changes << "\n";
  return ok ? 0 : 1;
}

int SaveActionSet(const std::string& file, const std::string& edited, const std::string& target,
                  int notifyFd) {
  TNivraDocument doc;
  if (!doc.Open(kDocOpenReadWrite, file) || doc.Master() == nullptr) {
    std::cerr << file << ": cannot open\n";
    return 1;
  }
  TVODirFileDesc* record = nullptr;
  int32_t position = -1;
  std::string error;
  Notify(notifyFd);
  if (!SaveEditedDirectivesFile(doc, nullptr, record, MakeKindWord(kProgramTorvex, 0), edited,
                                target, position, error)) {
    std::cerr << target << ": " << error << "\n";
    return 1;
  }
  return 0;
}

// ---- Trials -----------------------------------------------------------------

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return "(missing)";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The data set in `path` as text (nvrtool dump), or a text that says why
// there is none.
std::string DumpOf(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec))
    return "(missing)";
  std::ostringstream out, err;
  const std::string arg[] = {path};
  if (nvrtool::Dump(arg, out, err) != 0)
    return "(damaged) " + err.str();
  return out.str();
}

struct Child {
  pid_t pid = -1;
  int notifyRead = -1;
};

// Starts this program with `args`, its temporary files in `tmp`.
Child Spawn(const std::string& self, std::vector<std::string> args, const std::string& tmp,
            bool withNotify) {
  int p[2] = {-1, -1};
  if (withNotify && ::pipe2(p, O_CLOEXEC) != 0)
    return {};
  if (withNotify) {
    args.push_back("--notify");
    args.push_back("3");
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (withNotify) {
      ::dup2(p[1], 3);
    }
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(self.c_str(), argv.data());
    ::_exit(127);
  }
  if (withNotify)
    ::close(p[1]);
  return {pid, withNotify ? p[0] : -1};
}

// Waits for the child's notice (false when it ended without one).
bool WaitNotice(Child& c) {
  if (c.notifyRead < 0)
    return false;
  char b;
  const bool got = ::read(c.notifyRead, &b, 1) == 1;
  ::close(c.notifyRead);
  c.notifyRead = -1;
  return got;
}

// Waits for the child; true when it was killed by a signal.
bool Reap(Child& c) {
  if (c.notifyRead >= 0)
    ::close(c.notifyRead);
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  return WIFSIGNALED(status);
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct Tally {
  int trials = 0, killed = 0, oldState = 0, newState = 0, mixed = 0, lost = 0, badBackup = 0,
      badSource = 0;
  std::vector<std::string> notes;
};

enum class Kind { kSave, kSaveAs, kActionSet };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::kSave:
      return "save in place";
    case Kind::kSaveAs:
      return "save as over an existing data set";
    case Kind::kActionSet:
      return "save an edited action set";
  }
  return "";
}

struct Refs {
  std::string older, old, fresh, other;  // dumps of the data sets
  std::string baseFile, otherFile;       // files to copy from
  std::string setOld, setNew, setOlder;  // action-set texts
};

class Trials {
 public:
  Trials(std::string self, std::string dir) : self_(std::move(self)), dir_(std::move(dir)) {}

  bool Prepare(int chars, int items);
  // One trial of `kind`: kill at change `killAt` of the save (> 0), or
  // after `delay` seconds from the notice (notice true) or from the start.
  void Run(Kind kind, int killAt, double delay, bool fromNotice);
  // A full run without a kill: its duration from start and from notice,
  // and the number of changes its save makes.
  bool Calibrate(Kind kind, double& total, double& save, int& changes);
  int Report();

  std::string Work() const { return dir_ + "/work"; }
  std::string Tmp() const { return dir_ + "/tmp"; }

 private:
  void SetUp(Kind kind);
  std::vector<std::string> Args(Kind kind) const;
  void Judge(Kind kind, bool killed);
  void CountLeftovers(const std::string& when);

  std::string self_;
  std::string dir_;
  Refs refs_;
  std::map<Kind, Tally> tally_;
  std::vector<std::string> leftovers_;
  std::set<std::string> seen_;
  int64_t leftoverBytes_ = 0;
  int leftoverFiles_ = 0;
};

bool IsTrialFile(const std::string& name) {
  static const std::set<std::string> known = {"x.nvr", "x.nvr.bak", "y.nvr",     "y.nvr.bak",
                                              "tvx",   "tvx.bak",   "edited.txt"};
  return known.count(name) != 0;
}

bool Trials::Prepare(int chars, int items) {
  std::error_code ec;
  fs::remove_all(dir_, ec);
  fs::create_directories(Work(), ec);
  fs::create_directories(Tmp(), ec);
  refs_.baseFile = dir_ + "/base.nvr";
  refs_.otherFile = dir_ + "/other.nvr";
  const std::string olderFile = dir_ + "/older.nvr";
  const std::string freshFile = dir_ + "/fresh.nvr";
  if (Make(refs_.baseFile, chars, items) != 0 ||
      Make(refs_.otherFile, chars / 2 + 1, items / 3 + 1))
    return false;
  // The state before the base: the base with generation 0 edited back... a
  // different data set will do, as long as it is neither old nor new.
  if (Make(olderFile, chars, items / 2 + 1) != 0)
    return false;
  fs::copy_file(refs_.baseFile, freshFile, ec);
  Child c = Spawn(self_, {"edit", freshFile, "1"}, Tmp(), false);
  if (Reap(c))
    return false;
  refs_.older = DumpOf(olderFile);
  refs_.old = DumpOf(refs_.baseFile);
  refs_.fresh = DumpOf(freshFile);
  refs_.other = DumpOf(refs_.otherFile);
  if (refs_.old == refs_.fresh || refs_.old.rfind("(", 0) == 0 || refs_.fresh.rfind("(", 0) == 0) {
    std::cerr << "the reference data sets are not usable\n";
    return false;
  }
  // Action sets: a few megabytes of TORVEX directives, so that a kill can
  // land inside the copy.
  auto actionSet = [](const std::string& word, int lines) {
    std::string t = "*COMMENT " + word + "\n";
    for (int i = 0; i < lines; ++i)
      t += "*SHOW line " + std::to_string(i) + " of the " + word + " action set, some words\n";
    return t;
  };
  refs_.setOlder = actionSet("older", 20000);
  refs_.setOld = actionSet("old", 60000);
  refs_.setNew = actionSet("new", 60000);
  return true;
}

void Trials::SetUp(Kind kind) {
  std::error_code ec;
  const std::string w = Work();
  for (const auto& e : fs::directory_iterator(w, ec)) {
    if (IsTrialFile(e.path().filename().string()))
      fs::remove_all(e.path(), ec);
  }
  switch (kind) {
    case Kind::kSave:
      fs::copy_file(refs_.baseFile, w + "/x.nvr", ec);
      fs::copy_file(dir_ + "/older.nvr", w + "/x.nvr.bak", ec);
      break;
    case Kind::kSaveAs:
      fs::copy_file(refs_.baseFile, w + "/x.nvr", ec);
      fs::copy_file(refs_.otherFile, w + "/y.nvr", ec);
      break;
    case Kind::kActionSet:
      fs::copy_file(refs_.baseFile, w + "/x.nvr", ec);
      WriteBytes(w + "/tvx", refs_.setOld);
      WriteBytes(w + "/tvx.bak", refs_.setOlder);
      WriteBytes(w + "/edited.txt", refs_.setNew);
      break;
  }
}

std::vector<std::string> Trials::Args(Kind kind) const {
  const std::string w = Work();
  switch (kind) {
    case Kind::kSave:
      return {"edit", w + "/x.nvr", "1"};
    case Kind::kSaveAs:
      return {"edit", w + "/x.nvr", "1", "--as", w + "/y.nvr"};
    case Kind::kActionSet:
      return {"actionset", w + "/x.nvr", w + "/edited.txt", w + "/tvx"};
  }
  return {};
}

// Counts the files a save left behind that were not counted before; they
// stay where they are, for the next start to find.
void Trials::CountLeftovers(const std::string& when) {
  std::error_code ec;
  for (const std::string& folder : {Work(), Tmp()}) {
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if ((folder == Work() && IsTrialFile(name)) || !seen_.insert(e.path().string()).second)
        continue;
      ++leftoverFiles_;
      leftoverBytes_ += static_cast<int64_t>(fs::file_size(e.path(), ec));
      if (leftovers_.size() < 10)
        leftovers_.push_back(when + ": " + e.path().string());
    }
  }
}

void Trials::Judge(Kind kind, bool killed) {
  Tally& t = tally_[kind];
  ++t.trials;
  if (killed)
    ++t.killed;
  const std::string w = Work();
  CountLeftovers(KindName(kind));
  auto note = [&](const std::string& what) {
    if (t.notes.size() < 5)
      t.notes.push_back(what);
  };
  if (kind == Kind::kActionSet) {
    const std::string target = ReadBytes(w + "/tvx");
    const std::string bak = ReadBytes(w + "/tvx.bak");
    if (target == refs_.setOld) {
      ++t.oldState;
      if (bak != refs_.setOlder && bak != refs_.setOld) {
        ++t.badBackup;
        note("old target, backup neither older nor old");
      }
    } else if (target == refs_.setNew) {
      ++t.newState;
      if (bak != refs_.setOld) {
        ++t.badBackup;
        note("new target, backup is not the old one");
      }
    } else if (target == "(missing)") {
      ++t.lost;
      note("target missing");
    } else {
      ++t.mixed;
      note("target holds neither the old nor the new text");
    }
    return;
  }
  const std::string file = kind == Kind::kSave ? w + "/x.nvr" : w + "/y.nvr";
  const std::string before = kind == Kind::kSave ? refs_.old : refs_.other;
  const std::string bakBefore = kind == Kind::kSave ? refs_.older : std::string("(missing)");
  const std::string now = DumpOf(file);
  const std::string bak = DumpOf(file + ".bak");
  if (now == before) {
    ++t.oldState;
    if (bak != bakBefore && bak != before) {
      ++t.badBackup;
      note("old state, backup neither the earlier one nor the old one");
    }
  } else if (now == refs_.fresh) {
    ++t.newState;
    if (bak != before) {
      ++t.badBackup;
      note("new state, backup is not the old state");
    }
  } else if (now.rfind("(", 0) == 0) {
    ++t.lost;
    note(now.substr(0, 200));
  } else {
    ++t.mixed;
    // How many item names of each generation the mix holds.
    int g0 = 0, g1 = 0;
    for (size_t at = 0; (at = now.find("Item ", at)) != std::string::npos;) {
      at += 5;
      while (at < now.size() && std::isdigit(static_cast<unsigned char>(now[at])))
        ++at;
      if (now.compare(at, 3, " g0") == 0)
        ++g0;
      else if (now.compare(at, 3, " g1") == 0)
        ++g1;
    }
    note("opens, but mixed: " + std::to_string(g0) + " item names of the old generation and " +
         std::to_string(g1) + " of the new");
  }
  if (kind == Kind::kSaveAs && DumpOf(w + "/x.nvr") != refs_.old) {
    ++t.badSource;
    note("the data set saved under another name changed");
  }
}

bool Trials::Calibrate(Kind kind, double& total, double& save, int& changes) {
  SetUp(kind);
  const std::string out = dir_ + "/calibrate.out";
  const auto start = Clock::now();
  std::vector<std::string> args = Args(kind);
  Child c = Spawn(self_, args, Tmp(), true);
  const bool noticed = WaitNotice(c);
  const auto notice = Clock::now();
  const bool killed = Reap(c);
  const auto end = Clock::now();
  total = Seconds(end - start);
  save = Seconds(end - notice);
  changes = 0;
  if (killed || !noticed)
    return false;
  if (kind != Kind::kActionSet) {
    // Count the changes: run once more with output kept.
    SetUp(kind);
    const std::string cmd = "TMPDIR='" + Tmp() + "' '" + self_ + "'";
    std::string line;
    for (const auto& a : args)
      line += " '" + a + "'";
    FILE* p = ::popen((cmd + line).c_str(), "r");
    if (p == nullptr)
      return false;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) {
      if (std::strncmp(buf, "changes ", 8) == 0)
        changes = std::atoi(buf + 8);
    }
    ::pclose(p);
  }
  Judge(kind, false);
  return true;
}

void Trials::Run(Kind kind, int killAt, double delay, bool fromNotice) {
  SetUp(kind);
  std::vector<std::string> args = Args(kind);
  if (killAt > 0) {
    args.push_back("--kill-at");
    args.push_back(std::to_string(killAt));
  }
  Child c = Spawn(self_, args, Tmp(), killAt <= 0 && fromNotice);
  if (killAt <= 0) {
    if (fromNotice && !WaitNotice(c)) {
      Reap(c);
      Judge(kind, false);
      return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    ::kill(c.pid, SIGKILL);
  }
  Judge(kind, Reap(c));
}

int Trials::Report() {
  // The next start of the program removes what the killed ones left.
  SetUp(Kind::kSave);
  Child c = Spawn(self_, {"edit", Work() + "/x.nvr", "2"}, Tmp(), false);
  const bool killed = Reap(c);
  const int leftoverFilesBefore = leftoverFiles_;
  const int64_t leftoverBytesBefore = leftoverBytes_;
  leftovers_.clear();
  seen_.clear();
  leftoverFiles_ = 0;
  leftoverBytes_ = 0;
  CountLeftovers("after the next start");
  int bad = killed ? 1 : 0;
  std::cout << "kind of save                       trials killed  old  new mixed lost bad-.bak\n";
  for (const auto& [kind, t] : tally_) {
    char line[200];
    std::snprintf(line, sizeof line, "%-34s %6d %6d %4d %4d %5d %4d %8d\n", KindName(kind),
                  t.trials, t.killed, t.oldState, t.newState, t.mixed, t.lost, t.badBackup);
    std::cout << line;
    for (const auto& n : t.notes)
      std::cout << "    e.g. " << n << "\n";
    if (t.badSource > 0)
      std::cout << "    the source of a save as changed in " << t.badSource << " trials\n";
    bad += t.mixed + t.lost + t.badBackup + t.badSource;
  }
  std::cout << "files left behind by killed saves: " << leftoverFilesBefore << " ("
            << leftoverBytesBefore << " bytes)\n";
  std::cout << "files left after the next start: " << leftoverFiles_ << "\n";
  for (const auto& l : leftovers_)
    std::cout << "    " << l << "\n";
  bad += leftoverFiles_;
  return bad == 0 ? 0 : 1;
}

int RunTrials(const std::string& self, const std::vector<std::string>& args) {
  if (args.empty())
    return 2;
  int random = 0;
  bool eachChange = false;
  int chars = 80, items = 3000;
  unsigned seed = 17;
  double seconds = 0;
  std::string kindList = "save,saveas,actionset";
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() { return i + 1 < args.size() ? std::atoi(args[++i].c_str()) : 0; };
    if (a == "--random")
      random = next();
    else if (a == "--each-change")
      eachChange = true;
    else if (a == "--chars")
      chars = next();
    else if (a == "--items")
      items = next();
    else if (a == "--seed")
      seed = static_cast<unsigned>(next());
    else if (a == "--seconds")
      seconds = next();
    else if (a == "--kinds" && i + 1 < args.size())
      kindList = args[++i];
    else
      return 2;
  }
  // Boxes of the data sets opened for checking are not shown.
  class SilentPrompt : public Prompt {
   public:
    PromptAnswer Ask(const PromptRequest& r) override { return ClosedAnswer(r.buttons); }
  } silent;
  ScopedPrompt promptScope(silent);
  Trials trials(self, fs::absolute(args[0]).string());
  if (!trials.Prepare(chars, items))
    return 1;
  std::mt19937 rng(seed);
  std::vector<Kind> kinds;
  for (const auto& [word, kind] :
       {std::pair{"save", Kind::kSave}, std::pair{"saveas", Kind::kSaveAs},
        std::pair{"actionset", Kind::kActionSet}}) {
    if (("," + kindList + ",").find(std::string(",") + word + ",") != std::string::npos)
      kinds.push_back(kind);
  }
  if (kinds.empty())
    return 2;
  for (Kind kind : kinds) {
    double total = 0, save = 0;
    int changes = 0;
    if (!trials.Calibrate(kind, total, save, changes)) {
      std::cerr << KindName(kind) << ": the save without a kill failed\n";
      return 1;
    }
    std::cout << KindName(kind) << ": " << total << " s in all, " << save
              << " s from the start of the save, " << changes << " changes to the disk\n";
    if (eachChange) {
      for (int n = 1; n <= changes; ++n)
        trials.Run(kind, n, 0, false);
    }
    const int share = static_cast<int>(kinds.size());
    const int count = random / share + (kind == kinds.front() ? random % share : 0);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds / share));
    for (int i = 0; i < count && (seconds <= 0 || Clock::now() < deadline); ++i) {
      // Half of the kills inside the save, half anywhere in the run.
      const bool inSave = i % 2 == 0;
      const double span = inSave ? save : total;
      const double delay = std::uniform_real_distribution<double>(0, span * 1.1)(rng);
      trials.Run(kind, 0, delay, inSave);
    }
  }
  return trials.Report();
}

int Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << "usage: savetool make|edit|actionset|trials ...\n";
    return 2;
  }
  QuietMessages messages;
  TStoreMessagesScope scope(&messages);
  RegisterDataSetRecordClasses();
  const std::string cmd = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  int notify = -1;
  int killAt = 0;
  std::string as;
  std::vector<std::string> plain;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--notify" && i + 1 < rest.size())
      notify = std::atoi(rest[++i].c_str());
    else if (rest[i] == "--kill-at" && i + 1 < rest.size())
      killAt = std::atoi(rest[++i].c_str());
    else if (rest[i] == "--as" && i + 1 < rest.size())
      as = rest[++i];
    else
      plain.push_back(rest[i]);
  }
  if (cmd == "make" && plain.size() == 3)
    return Make(plain[0], std::atoi(plain[1].c_str()), std::atoi(plain[2].c_str()));
  if (cmd == "edit" && plain.size() == 2)
    return Edit(plain[0], std::atoi(plain[1].c_str()), as, killAt, notify);
  if (cmd == "actionset" && plain.size() == 3)
    return SaveActionSet(plain[0], plain[1], plain[2], notify);
  if (cmd == "trials")
    return RunTrials(fs::canonical("/proc/self/exe").string(), rest);
  std::cerr << "usage: savetool make|edit|actionset|trials ...\n";
  return 2;
}

}  // namespace

}  // namespace nivra::savetool

int main(int argc, char** argv) {
  return nivra::savetool::Main(argc, argv);
}
