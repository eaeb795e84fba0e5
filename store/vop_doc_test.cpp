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
  {
    TVopDoc doc(&ui);
    NewDataSet(doc);
    doc.SetDocPath(file);
    ASSERT_TRUE(doc.Commit(false));
  }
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
  {
    TVopDoc doc(&ui);
    NewDataSet(doc);
    doc.SetDocPath(file);
    ASSERT_TRUE(doc.Commit(false));
  }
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

// At every failure point of a save in place, either the data-set file or
// its backup holds the last saved state, the open data set keeps all its
// changes, and a later save succeeds.
TEST_F(VopDocTest, FaultAtEveryWriteOfASaveLosesNothing) {
  struct Mode {
    const char* name;
    bool diskFull;
    bool partial;
  };
  const Mode modes[] = {{"single write", false, false},
                        {"disk full", true, false},
                        {"disk full after half a write", true, true}};
  for (const Mode& mode : modes) {
    int failures = 0;
    for (int n = 1;; ++n) {
      ScopedDir d;
      const std::string file = d.File("x.nvr");
      FaultFileSystem fs;
      TVopDoc doc(&ui, fs);
      NewDataSet(doc);
      doc.SetDocPath(file);
      ASSERT_TRUE(doc.Commit(false));
      const std::string saved = Fingerprint(doc.Store());
      ChangeDataSet(doc);
      const std::string changed = Fingerprint(doc.Store());

      fs.Reset();
      fs.failWriteAt = n;
      fs.diskFull = mode.diskFull;
      fs.partialWrite = mode.partial;
      fs.writeError = mode.diskFull ? -ENOSPC : -EIO;
      prompt.Clear();
      prompt.Expect("File Error", PromptAnswer::kNo);
      const bool ok = doc.Commit(false);
      if (!fs.failedOnce) {
        ASSERT_TRUE(ok);
        EXPECT_EQ(FingerprintOfCopy(file, d), changed);
        break;  // past the last write of the save
      }
      SCOPED_TRACE(std::string(mode.name) + " at write " + std::to_string(n));
      ++failures;
      EXPECT_FALSE(ok);
      EXPECT_TRUE(doc.IsDirty());
      EXPECT_EQ(Fingerprint(doc.Store()), changed) << "the open data set keeps its changes";
      const std::string onDisk = FingerprintOfCopy(file, d);
      if (onDisk != saved && onDisk != changed) {
        EXPECT_EQ(FingerprintOfCopy(file + ".bak", d), saved) << "data-set file: " << onDisk;
      }
      fs.Reset();
      prompt.Clear();
      ASSERT_TRUE(doc.Commit(false)) << "a later save succeeds";
      EXPECT_EQ(FingerprintOfCopy(file, d), changed);
      ASSERT_LT(n, 500);
    }
    EXPECT_GE(failures, 3) << mode.name << ": the save has several writes to fail";
  }
}

// A Save As that fails leaves the old file as it was and can be repeated
// under the same name once the disk has room again.
TEST_F(VopDocTest, FailedSaveAsCanBeRepeated) {
  for (int n = 1;; ++n) {
    ScopedDir d;
    FaultFileSystem fs;
    TVopDoc doc(&ui, fs);
    NewDataSet(doc);
    doc.SetDocPath(d.File("x.nvr"));
    ASSERT_TRUE(doc.Commit(false));
    const std::string oldBytes = ReadWholeFile(d.File("x.nvr"));
    ChangeDataSet(doc);
    const std::string changed = Fingerprint(doc.Store());
    doc.SetDocPath(d.File("y.nvr"));
    fs.Reset();
    fs.failWriteAt = n;
    fs.diskFull = true;
    fs.writeError = -ENOSPC;
    const bool ok = doc.Commit(false);
    if (!fs.failedOnce) {
      ASSERT_TRUE(ok);
      break;
    }
    SCOPED_TRACE("write " + std::to_string(n));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(doc.IsDirty());
    EXPECT_EQ(ReadWholeFile(d.File("x.nvr")), oldBytes);
    EXPECT_EQ(Fingerprint(doc.Store()), changed);
    fs.Reset();
    ASSERT_TRUE(doc.Commit(false)) << (ui.errors.empty() ? "" : ui.errors.back());
    EXPECT_EQ(FingerprintOfCopy(d.File("y.nvr"), d), changed);
    EXPECT_EQ(ReadWholeFile(d.File("x.nvr")), oldBytes);
    ASSERT_LT(n, 500);
  }
}

}  // namespace
}  // namespace nivra
