#include "store/vop_doc.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_fault.h"
#include "platform/scripted_prompt.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/desc_ref.h"
#include "store/master_desc.h"
#include "store/record_testing.h"
#include "store/store_messages.h"
#include "tests/support/scoped_dir.h"
#include "util/coding.h"

namespace nivra {
namespace {

using testing::ReadWholeFile;
using testing::ScopedDir;
using testing::WriteWholeFile;

class RecordingUi : public TVopDocUi {
 public:
  void BeginWait() override { ++waits; }
  void EndWait() override { --waits; }
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  void ReportError(const ExceptionBase& ex) override { errors.push_back(ex.GetMessageText()); }
  void ShowTitle(const std::string& t) override { title = t; }
  int waits = 0;
  std::vector<std::string> status;
  std::vector<std::string> errors;
  std::string title;
};

// A small data set: a master record listing characters, each with states
// and a feature text.
TVOCharBaseDesc* AddChar(TVopDoc& doc, uint32_t states, const std::string& feature) {
  TNivraVop& v = doc.Store();
  auto* ch = testing::CreateRecord<TVOCharBaseDesc, TVOCharBaseHeader>(
      v, [](TVOCharBaseHeader& h) { h.type = kCharOrdered; });
  ch->SetStateCount(states);
  ch->GetTextDesc(ch->MainTextPair(), &doc, 0, 0)->SetFeature(feature);
  v.master->chars().push_back(ch->UniqueId());
  v.master->SetChanged(true);
  return ch;
}

void NewDataSet(TVopDoc& doc) {
  TVONivraMasterHeader h;
  h.Init();
  char b[TVONivraMasterHeader::kSize];
  h.EncodeTo(b);
  doc.Store().CreateObject(b, sizeof b, nullptr, 0, 0, 0);
  ASSERT_NE(doc.Store().master, nullptr);
  AddChar(doc, 2, "first");
  AddChar(doc, 3, "second");
}

// What the data set says, as one text.
std::string Fingerprint(TNivraVop& v) {
  if (v.master == nullptr)
    return "(no master)";
  std::string out;
  for (int32_t id : v.master->chars()) {
    auto* ch = DescRef<TVOCharBaseDesc>(id, &v).Get();
    out += std::to_string(ch->hdr.stateCount) + ":";
    TTextPair pair;
    ch->GetTextDesc(pair, nullptr, 0, 0);
    std::string feature;
    DescRef<TVOCharTextDesc>(pair.id, &v).Get()->GetFeature(feature, kTextStored, nullptr);
    out += feature + ";";
  }
  return out;
}

// Opens a copy of a file (the original may be locked by the open document).
std::string FingerprintOfCopy(const std::string& path, const ScopedDir& dir) {
  if (!std::filesystem::exists(path))
    return "(missing)";
  const std::string copy = dir.File("copy-for-check.nvr");
  WriteWholeFile(copy, ReadWholeFile(path));
  try {
    TNivraVop v;
    v.Open(copy, true);
    return Fingerprint(v);
  } catch (const ExceptionBase& e) {
    return std::string("(damaged: ") + e.GetMessageText() + ")";
  }
}

void ChangeDataSet(TVopDoc& doc) {
  TNivraVop& v = doc.Store();
  auto* first = DescRef<TVOCharBaseDesc>(v.master->chars()[0], &v).Get();
  first->InsertState(1);
  TTextPair pair;
  first->GetTextDesc(pair, &doc, 0, 0)->SetFeature("first, changed at length");
  AddChar(doc, 4, "third");
}

class VopDocTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterStoreRecordClasses(); }

  // Saves a new small data set as `file`.
  void SaveNewDataSet(const std::string& file) {
    TVopDoc doc(&ui);
    NewDataSet(doc);
    doc.SetDocPath(file);
    ASSERT_TRUE(doc.Commit(false));
  }

  ScopedDir dir;
  ScriptedPrompt prompt;
  ScopedPrompt promptScope{prompt};
  TStoreMessageLog messages;
  TStoreMessagesScope messagesScope{&messages};
  RecordingUi ui;
};

TEST_F(VopDocTest, SaveInPlaceKeepsTheOldBytesAsBackup) {
  const std::string file = dir.File("x.nvr");
  TVopDoc doc(&ui);
  NewDataSet(doc);
  doc.SetDocPath(file);
  ASSERT_TRUE(doc.Commit(false));
  EXPECT_FALSE(std::filesystem::exists(file + ".bak")) << "a new file has nothing to back up";
  EXPECT_FALSE(doc.IsDirty());
  const std::string saved = Fingerprint(doc.Store());
  const std::string before = ReadWholeFile(file);
  FileSystem::Default().SetModTime(file, 1000000000);

  ChangeDataSet(doc);
  EXPECT_TRUE(doc.IsDirty());
  ASSERT_TRUE(doc.Commit(false));
  EXPECT_FALSE(doc.IsDirty());
  EXPECT_EQ(ReadWholeFile(file + ".bak"), before);
  time_t t = 0;
  FileSystem::Default().GetModTime(file + ".bak", &t);
  EXPECT_EQ(t, 1000000000) << "the backup keeps the old file time";
  FileSystem::Default().GetModTime(file, &t);
  EXPECT_GT(t, 1000000000);
  EXPECT_EQ(t % 2, 0);
  EXPECT_EQ(FingerprintOfCopy(file + ".bak", dir), saved);
  EXPECT_EQ(FingerprintOfCopy(file, dir), Fingerprint(doc.Store()));
  EXPECT_EQ(ui.waits, 0);
  EXPECT_EQ(ui.status.back(), "");
  EXPECT_TRUE(prompt.Shown().empty());
}

TEST_F(VopDocTest, AnotherSpellingOfTheSameFileSavesInPlace) {
  const std::string file = dir.File("x.nvr");
  std::filesystem::create_directory(dir.File("sub"));
  std::filesystem::create_symlink(file, dir.File("link.nvr"));
  TVopDoc doc(&ui);
  NewDataSet(doc);
  doc.SetDocPath(file);
  ASSERT_TRUE(doc.Commit(false));
  for (const std::string& spelling : {dir.File("sub/../x.nvr"), dir.File("link.nvr")}) {
    ChangeDataSet(doc);
    const std::string before = ReadWholeFile(file);
    doc.SetDocPath(spelling);
    ASSERT_TRUE(doc.Commit(false)) << spelling;
    EXPECT_EQ(ReadWholeFile(file + ".bak"), before) << spelling << " saved in place";
    EXPECT_EQ(FingerprintOfCopy(file, dir), Fingerprint(doc.Store())) << spelling;
  }
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(VopDocTest, SaveAsCopiesEveryRecordAndLeavesTheOldFile) {
  const std::string x = dir.File("x.nvr"), y = dir.File("y.nvr");
  TVopDoc doc(&ui);
  NewDataSet(doc);
  doc.SetDocPath(x);
  ASSERT_TRUE(doc.Commit(false));
  const std::string oldBytes = ReadWholeFile(x);
  const std::string oldState = Fingerprint(doc.Store());
  ChangeDataSet(doc);
  doc.SetDocPath(y);
  ASSERT_TRUE(doc.Commit(false));
  EXPECT_EQ(ReadWholeFile(x), oldBytes);
  EXPECT_FALSE(std::filesystem::exists(x + ".bak"));
  EXPECT_FALSE(std::filesystem::exists(y + ".bak"));
  EXPECT_EQ(doc.Store().main_file()->path(), y);
  EXPECT_EQ(FingerprintOfCopy(y, dir), Fingerprint(doc.Store()));
  EXPECT_EQ(FingerprintOfCopy(x, dir), oldState);
  // The new file is now the data-set file, opened for update.
  EXPECT_EQ(doc.Store().main_file()->mode(), TBinFile::kUpdate);
}

TEST_F(VopDocTest, SaveThatWritesNothingFailsAndStaysDirty) {
  {
    TVopDoc doc(&ui);
    NewDataSet(doc);
    doc.SetDocPath("Untitled");
    EXPECT_FALSE(doc.Commit(true));
    EXPECT_TRUE(doc.IsDirty());
  }
  const std::string file = dir.File("x.nvr");
  TVopDoc doc(&ui);
  NewDataSet(doc);
  doc.SetDocPath(file);
  ASSERT_TRUE(doc.Commit(false));
  const std::string bytes = ReadWholeFile(file);
  ChangeDataSet(doc);
  ASSERT_TRUE(doc.Revert(false));
  EXPECT_EQ(doc.Store().master, nullptr);
  doc.SetDirty(true);
  EXPECT_FALSE(doc.Commit(true));
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(ReadWholeFile(file), bytes) << "the reverted store never replaces the file";
  ASSERT_TRUE(doc.Open(kDocOpenReadWrite, file));
  EXPECT_EQ(FingerprintOfCopy(file, dir), Fingerprint(doc.Store()));
  EXPECT_NE(doc.Store().master, nullptr);
  EXPECT_TRUE(messages.log.empty()) << "no second master reported after the reload";
}

TEST_F(VopDocTest, BackupFailureAsksAndNoKeepsTheDataSet) {
  const std::string file = dir.File("x.nvr");
  TVopDoc doc(&ui);
  NewDataSet(doc);
  doc.SetDocPath(file);
  ASSERT_TRUE(doc.Commit(false));
  // A folder where the backup should go: it cannot be replaced.
  std::filesystem::create_directory(file + ".bak");
  const std::string bytes = ReadWholeFile(file);
  ChangeDataSet(doc);
  const std::string changed = Fingerprint(doc.Store());

  prompt.Expect("File Error", PromptAnswer::kNo);
  EXPECT_FALSE(doc.Commit(false));
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(ReadWholeFile(file), bytes);
  EXPECT_EQ(Fingerprint(doc.Store()), changed);

  prompt.Expect("File Error", PromptAnswer::kYes);
  EXPECT_TRUE(doc.Commit(false));
  EXPECT_FALSE(doc.IsDirty());
  EXPECT_EQ(FingerprintOfCopy(file, dir), changed);
  EXPECT_TRUE(prompt.Unexpected().empty());
  EXPECT_EQ(prompt.Pending(), 0u);
  // No temporary file is left beside the data set.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "x.nvr" || name == "x.nvr.bak" || name == "copy-for-check.nvr") << name;
  }
}

// A file system on which every file reads as one we may not write (the
// superuser may write files whatever their permission bits say).
class ReadOnlyFileSystem : public FaultFileSystem {
 public:
  bool IsReadOnly(const std::string&) override { return true; }
};

TEST_F(VopDocTest, ReadOnlyFileOpensReadOnlyAndCannotBeSavedInPlace) {
  const std::string file = dir.File("x.nvr");
  SaveNewDataSet(file);
  const std::string bytes = ReadWholeFile(file);
  ReadOnlyFileSystem fs;
  TVopDoc doc(&ui, fs);
  prompt.Expect("READ ONLY", PromptAnswer::kOk);
  ASSERT_TRUE(doc.Open(kDocOpenReadWrite, file));
  EXPECT_TRUE(doc.IsReadOnly());
  EXPECT_EQ(doc.RequestedOpenMode(), kDocOpenReadWrite);
  EXPECT_EQ(prompt.Pending(), 0u) << "the READ ONLY box was shown";
  ChangeDataSet(doc);
  EXPECT_FALSE(doc.Commit(false));
  EXPECT_FALSE(ui.errors.empty());
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(ReadWholeFile(file), bytes);
  // Saved under another name it is written.
  doc.SetDocPath(dir.File("other.nvr"));
  EXPECT_TRUE(doc.Commit(false));
  EXPECT_EQ(FingerprintOfCopy(dir.File("other.nvr"), dir), Fingerprint(doc.Store()));
}

TEST_F(VopDocTest, OpenFailureIsReportedAndLeavesNothingOpen) {
  TVopDoc doc(&ui);
  EXPECT_FALSE(doc.Open(kDocOpenReadWrite, dir.File("missing.nvr")));
  EXPECT_EQ(ui.errors.size(), 1u);
  EXPECT_FALSE(doc.IsOpen());
  EXPECT_EQ(ui.waits, 0);
  WriteWholeFile(dir.File("junk.nvr"), std::string(100, 'j'));
  EXPECT_FALSE(doc.Open(kDocOpenReadWrite, dir.File("junk.nvr")));
  EXPECT_EQ(ui.errors.size(), 2u);
}

// Damage below the file layer (a record of a class nobody knows) is reported
// like a file failure; it must not escape the open.
TEST_F(VopDocTest, RecordFailureOnOpenIsReported) {
  const std::string file = dir.File("cls.nvr");
  SaveNewDataSet(file);
  std::string bytes = ReadWholeFile(file);
  EncodeInt32(&bytes[72 + 16], 10000);
  WriteWholeFile(file, bytes);
  TVopDoc doc(&ui);
  EXPECT_FALSE(doc.Open(kDocOpenReadWrite, file));
  ASSERT_FALSE(ui.errors.empty());
  EXPECT_EQ(ui.errors.back(), "can't find matching jumptable entry");
  EXPECT_FALSE(doc.IsOpen());
  EXPECT_EQ(ReadWholeFile(file), bytes);
}

// Changes a data set saved as `file` (whose backup holds an earlier state)
// for a save that is to fail.
struct SavedTwice {
  std::string earlier, saved, changed;
};

SavedTwice SaveTwiceThenChange(TVopDoc& doc, const std::string& file) {
  SavedTwice s;
  NewDataSet(doc);
  doc.SetDocPath(file);
  EXPECT_TRUE(doc.Commit(false));
  s.earlier = Fingerprint(doc.Store());
  AddChar(doc, 5, "fourth");
  EXPECT_TRUE(doc.Commit(false));
  s.saved = Fingerprint(doc.Store());
  ChangeDataSet(doc);
  s.changed = Fingerprint(doc.Store());
  return s;
}

// Every change a save in place makes to the disk (the backup's link or
// copy, the new file, its writes, sync, permission bits and rename) fails
// in turn, once or as a disk that stays full. Each time the data-set file
// holds the last saved state, the backup the state before it or the last
// saved one, the open data set keeps its changes; the next save succeeds,
// and its backup is exactly the last saved state (never the new one, even
// after a full disk). No file of the failed attempt is left behind.
TEST_F(VopDocTest, FaultAtEveryChangeOfASaveLosesNothing) {
  struct Mode {
    const char* name;
    bool diskFull;
    bool partial;
    bool noLinks;
  };
  const Mode modes[] = {{"single failure", false, false, false},
                        {"disk full", true, false, false},
                        {"disk full after half a write", true, true, false},
                        {"single failure, no hard links", false, false, true},
                        {"disk full, no hard links", true, false, true}};
  for (const Mode& mode : modes) {
    int failures = 0;
    for (int n = 1;; ++n) {
      ScopedDir d;
      const std::string file = d.File("x.nvr");
      FaultFileSystem fs;
      TVopDoc doc(&ui, fs);
      const SavedTwice s = SaveTwiceThenChange(doc, file);
      ASSERT_EQ(FingerprintOfCopy(file + ".bak", d), s.earlier);

      fs.Reset();
      fs.failLink = mode.noLinks;
      fs.failChangeAt = n;
      fs.diskFull = mode.diskFull;
      fs.partialWrite = mode.partial;
      fs.writeError = mode.diskFull ? -ENOSPC : -EIO;
      prompt.Clear();
      prompt.Expect("File Error", PromptAnswer::kNo);
      const bool ok = doc.Commit(false);
      if (!fs.failedOnce) {
        ASSERT_TRUE(ok);
        EXPECT_EQ(FingerprintOfCopy(file, d), s.changed);
        EXPECT_EQ(FingerprintOfCopy(file + ".bak", d), s.saved);
        break;  // past the last change of the save
      }
      SCOPED_TRACE(std::string(mode.name) + " at change " + std::to_string(n));
      if (ok) {
        // The fault hit a step after the switch (forcing the folder to
        // disk, the file time): the save stands.
        EXPECT_EQ(FingerprintOfCopy(file, d), s.changed);
        EXPECT_EQ(FingerprintOfCopy(file + ".bak", d), s.saved);
        continue;
      }
      ++failures;
      EXPECT_TRUE(doc.IsDirty());
      EXPECT_EQ(Fingerprint(doc.Store()), s.changed) << "the open data set keeps its changes";
      EXPECT_EQ(FingerprintOfCopy(file, d), s.saved);
      const std::string bak = FingerprintOfCopy(file + ".bak", d);
      EXPECT_TRUE(bak == s.earlier || bak == s.saved) << bak;
      fs.Reset();
      fs.failLink = mode.noLinks;
      prompt.Clear();
      ASSERT_TRUE(doc.Commit(false)) << "a later save succeeds";

      EXPECT_EQ(FingerprintOfCopy(file, d), s.changed);
      EXPECT_EQ(FingerprintOfCopy(file + ".bak", d), s.saved);
      for (const auto& e : std::filesystem::directory_iterator(d.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "x.nvr" || name == "x.nvr.bak" || name == "copy-for-check.nvr") << name;
      }
      ASSERT_LT(n, 500);
    }
    EXPECT_GE(failures, 6) << mode.name << ": the save makes several changes";
  }
}

// A Save As that fails at any change leaves the data set's own file as it
// was and the target as it was (absent, or an existing data set, which is
// never truncated), and can be repeated under the same name once the disk
// has room again; an existing target is then kept as its backup.
TEST_F(VopDocTest, FailedSaveAsCanBeRepeated) {
  for (bool targetExists : {false, true}) {
    int failures = 0;
    for (int n = 1;; ++n) {
      ScopedDir d;
      const std::string y = d.File("y.nvr");
      std::string other = "(missing)";
      if (targetExists) {
        TVopDoc o(&ui);
        NewDataSet(o);
        AddChar(o, 7, "other");
        o.SetDocPath(y);
        ASSERT_TRUE(o.Commit(false));
        other = Fingerprint(o.Store());
      }
      FaultFileSystem fs;
      TVopDoc doc(&ui, fs);
      NewDataSet(doc);
      doc.SetDocPath(d.File("x.nvr"));
      ASSERT_TRUE(doc.Commit(false));
      const std::string oldBytes = ReadWholeFile(d.File("x.nvr"));
      ChangeDataSet(doc);
      const std::string changed = Fingerprint(doc.Store());
      doc.SetDocPath(y);
      fs.Reset();
      fs.failChangeAt = n;
      fs.diskFull = true;
      fs.writeError = -ENOSPC;
      prompt.Clear();
      prompt.Expect("File Error", PromptAnswer::kNo);
      const bool ok = doc.Commit(false);
      if (!fs.failedOnce) {
        ASSERT_TRUE(ok);
        EXPECT_EQ(FingerprintOfCopy(y, d), changed);
        EXPECT_EQ(FingerprintOfCopy(y + ".bak", d), other);
        break;
      }
      SCOPED_TRACE((targetExists ? "over a data set, change " : "change ") + std::to_string(n));
      EXPECT_EQ(ReadWholeFile(d.File("x.nvr")), oldBytes);
      if (ok)
        continue;  // the fault came after the switch
      ++failures;
      EXPECT_TRUE(doc.IsDirty());
      EXPECT_EQ(FingerprintOfCopy(y, d), other);
      EXPECT_EQ(Fingerprint(doc.Store()), changed);
      fs.Reset();
      prompt.Clear();
      ASSERT_TRUE(doc.Commit(false)) << (ui.errors.empty() ? "" : ui.errors.back());
      EXPECT_EQ(FingerprintOfCopy(y, d), changed);
      EXPECT_EQ(FingerprintOfCopy(y + ".bak", d), other);
      EXPECT_EQ(ReadWholeFile(d.File("x.nvr")), oldBytes);
      ASSERT_LT(n, 500);
    }
    EXPECT_GE(failures, 3);
  }
}

// A save keeps the permission bits of the file it replaces, and so does its
// backup; a new file gets what the creation mask allows.
TEST_F(VopDocTest, SavesKeepPermissionBits) {
  const std::string x = dir.File("x.nvr");
  const std::string y = dir.File("y.nvr");
  auto modeOf = [](const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0u;
  };
  TVopDoc doc(&ui);
  NewDataSet(doc);
  doc.SetDocPath(x);
  ASSERT_TRUE(doc.Commit(false));
  EXPECT_EQ(modeOf(x), NewFileMode());
  ASSERT_EQ(::chmod(x.c_str(), 0640), 0);
  ChangeDataSet(doc);
  ASSERT_TRUE(doc.Commit(false));
  EXPECT_EQ(modeOf(x), 0640u);
  EXPECT_EQ(modeOf(x + ".bak"), 0640u);
  // Save As over an existing file with other bits.
  WriteWholeFile(y, ReadWholeFile(x));
  ASSERT_EQ(::chmod(y.c_str(), 0604), 0);
  AddChar(doc, 2, "more");
  doc.SetDocPath(y);
  ASSERT_TRUE(doc.Commit(false));
  EXPECT_EQ(modeOf(y), 0604u);
  EXPECT_EQ(modeOf(y + ".bak"), 0604u);
}

// Save As refuses, with nothing written anywhere, a target that another
// opener holds, one we may not write, and a name that is no regular file
// (a FIFO is not opened, so nothing waits for a writer).
TEST_F(VopDocTest, SaveAsRefusesTargetsItMayNotReplace) {
  TVopDoc doc(&ui);
  NewDataSet(doc);
  doc.SetDocPath(dir.File("x.nvr"));
  ASSERT_TRUE(doc.Commit(false));
  ChangeDataSet(doc);
  const std::string changed = Fingerprint(doc.Store());

  const std::string held = dir.File("held.nvr");
  WriteWholeFile(held, ReadWholeFile(dir.File("x.nvr")));
  const std::string heldBytes = ReadWholeFile(held);
  const std::string readOnly = dir.File("ro.nvr");
  WriteWholeFile(readOnly, heldBytes);
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string fifo = dir.File("fifo.nvr");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir.File("folder.nvr");
  std::filesystem::create_directory(folder);

  TBinFile holder(held.c_str(), TBinFile::kReadOnly);
  for (const std::string& target : {held, readOnly, fifo, folder}) {
    SCOPED_TRACE(target);
    ui.errors.clear();
    doc.SetDocPath(target);
    EXPECT_FALSE(doc.Commit(false));
    EXPECT_EQ(ui.errors.size(), 1u);
    EXPECT_TRUE(doc.IsDirty());
    EXPECT_EQ(Fingerprint(doc.Store()), changed);
    EXPECT_FALSE(std::filesystem::exists(target + ".bak"));
  }
  EXPECT_EQ(ReadWholeFile(held), heldBytes);
  EXPECT_EQ(ReadWholeFile(readOnly), heldBytes);
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_NE(name[0], '.') << "no new file left: " << name;
  }
}

// A file that a save writing into it (as older versions did) left half
// way is refused at open instead of showing a mix of old and new records:
// one ending past its last slot (records appended, the end value not yet
// written) and one without an id table (marked free, the new one not yet
// written). The file stays as it is.
TEST_F(VopDocTest, FileLeftHalfWayThroughASaveIsRefused) {
  const std::string file = dir.File("x.nvr");
  SaveNewDataSet(file);
  const std::string good = ReadWholeFile(file);
  std::string appended = good;
  appended.append(16 + 40, '\0');
  EncodeInt32(&appended[good.size()], kSlotRecord);
  EncodeInt32(&appended[good.size() + 4], 40);
  std::string noTable = good;
  for (size_t pos = 72; pos + 16 <= noTable.size();) {
    const int32_t capacity = DecodeInt32(&noTable[pos + 4]);
    if (DecodeInt32(&noTable[pos]) == kSlotIdTable)
      EncodeInt32(&noTable[pos], kSlotFree);
    pos += 16 + static_cast<size_t>(capacity);
  }
  for (const std::string& bytes : {appended, noTable}) {
    WriteWholeFile(file, bytes);
    TVopDoc doc(&ui);
    ui.errors.clear();
    EXPECT_FALSE(doc.Open(kDocOpenReadWrite, file));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_NE(ui.errors[0].find("interrupted save"), std::string::npos) << ui.errors[0];
    EXPECT_EQ(ReadWholeFile(file), bytes);
  }
}

}  // namespace
}  // namespace nivra
