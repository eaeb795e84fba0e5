/*
 * Tests TBinFile through its public calls: open failures and exclusive sharing, temporary files
 * and their removal, end-of-file and exact-count errors, CopyFrom around 8192-byte counts, and
 * three randomized runs that compare the buffered file with a std::string model. CodeOf turns a
 * thrown TBinFileEx into its type code, so each expectation compares plain numbers, with -1
 * meaning nothing was thrown. The model runs check Size() after every step. They then read the
 * file from disk only after the object has closed, so any bytes still pending must reach the disk
 * by then.
 */
#include "store/bin_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "platform/file_fault.h"
#include "store/store_messages.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::ScopedDir;

// Runs f and returns the type of any TBinFileEx it throws, or -1 when f returns normally; other
// exceptions are not caught.
int32_t CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const TBinFileEx& ex) {
    return ex.type;
  }
  return -1;
}

TEST(BinFileTest, OpenFailuresAndSharing) {
  ScopedDir dir;
  const std::string path = dir.File("a.nvr");
  const std::string missing = dir.File("missing.nvr");
  // A missing file fails with 15 in each of the three modes that need the file to exist.
  EXPECT_EQ(CodeOf([&] { TBinFile f(missing.c_str(), TBinFile::kUpdate); }), 15);
  EXPECT_EQ(CodeOf([&] { TBinFile f(missing.c_str(), TBinFile::kReadOnly); }), 15);
  EXPECT_EQ(CodeOf([&] { TBinFile f(missing.c_str(), TBinFile::kAppend); }), 15);
  // Mode 5 is outside the enum and gives 2, even though path does not exist yet.
  EXPECT_EQ(CodeOf([&] { TBinFile f(path.c_str(), 5); }), 2);
  // holder keeps the file open in mode 0, which is exclusive, so every open below fails with 12,
  // the read-only one included.
  TBinFile holder(path.c_str(), TBinFile::kCreate);
  EXPECT_EQ(CodeOf([&] { TBinFile f(path.c_str(), TBinFile::kUpdate); }), 12);
  EXPECT_EQ(CodeOf([&] { TBinFile f(path.c_str(), TBinFile::kReadOnly); }), 12);
  EXPECT_EQ(CodeOf([&] { TBinFile f(path.c_str(), TBinFile::kCreate); }), 12);
  holder.Close();
  TBinFile r1(path.c_str(), TBinFile::kReadOnly);
  // Once holder is closed, a second read-only open beside r1 succeeds, so CodeOf returns -1.
  EXPECT_EQ(CodeOf([&] { TBinFile r2(path.c_str(), TBinFile::kReadOnly); }), -1);
}

TEST(BinFileTest, TemporaryFileLivesWithTheObject) {
  std::string path;
  {
    // The null path forces mode 3 even though kUpdate is asked for.
    TBinFile t(nullptr, TBinFile::kUpdate);
    EXPECT_EQ(t.mode(), TBinFile::kTemporary);
    path = t.path();
    std::string folder;
    // path() is a full path, so the expected prefix uses the folder with RealPath applied rather
    // than TempDirectory() as it is spelled.
    ASSERT_EQ(FileSystem::Default().RealPath(TempDirectory(), &folder), 0);
    EXPECT_EQ(path.rfind(folder + "/NVR", 0), 0u) << path;
    EXPECT_EQ(::access(path.c_str(), F_OK), 0);
  }
  // Leaving the scope runs the destructor, whose Close removes a mode-3 file.
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST(BinFileTest, UnusableTempFolderFallsBackToTheSystemOne) {
  const char* old = ::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("TMPDIR", "/nonexistent-nivra-folder", 1);
  std::string path;
  // The exception is caught so that TMPDIR is restored in any case; path then stays empty and the
  // check below fails.
  try {
    TBinFile t(nullptr, TBinFile::kTemporary);
    path = t.path();
  } catch (const TBinFileEx&) {
  }
  if (old != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(path.rfind("/tmp/NVR", 0), 0u) << path;
}

TEST(BinFileTest, FailedRemovalIsReportedNotThrown) {
  FaultFileSystem fs;
  TStoreMessageLog log;
  TStoreMessagesScope scope(&log);
  std::string path;
  {
    TBinFile t(nullptr, TBinFile::kTemporary, fs);
    path = t.path();
    // Removal is made to fail only after the file exists, so only the destructor's removal is hit.
    fs.failRemove = true;
  }
  // The destructor reports the failure once through the message log and does not throw.
  EXPECT_EQ(log.count, 1);
  EXPECT_NE(log.log.find("can't remove file"), std::string::npos);
  ::unlink(path.c_str());
}

TEST(BinFileTest, ReadAtTheEndAndExactCounts) {
  TBinFile f(nullptr, TBinFile::kTemporary);
  f.WriteExact("abcd", 4);
  char b[8];
  // After the write the position is 4, the end; count 0 still returns 0 without throwing.
  EXPECT_EQ(f.Read(b, 0), 0u);
  EXPECT_EQ(CodeOf([&] { f.Read(b, 1); }), TBinFileEx::kEndOfFile);
  f.Seek(2);
  // Two bytes are left after offset 2, so asking for 8 returns 2.
  EXPECT_EQ(f.Read(b, 8), 2u);
  f.Seek(1);
  // Only three bytes remain after offset 1, so ReadExact of 4 throws kReadFailed.
  EXPECT_EQ(CodeOf([&] { f.ReadExact(b, 4); }), TBinFileEx::kReadFailed);
  EXPECT_EQ(CodeOf([&] { f.Seek(-1, TBinFile::kFromStart); }), TBinFileEx::kSeekFailed);
  // From the end, -1 lands on 4 - 1 = 3.
  EXPECT_EQ(f.Seek(-1, TBinFile::kFromEnd), 3);
}

TEST(BinFileTest, CopyFromMovesFullChunksAndTheRest) {
  // The counts cover nothing, one byte, just under, exactly and just over 8192, and 20000 = 2 *
  // 8192 + 3616.
  for (int64_t count : {0, 1, 8191, 8192, 8193, 20000}) {
    TBinFile src(nullptr, TBinFile::kTemporary);
    TBinFile dst(nullptr, TBinFile::kTemporary);
    // Three extra bytes make the copy start at offset 3; byte i holds i * 7, so a shifted copy
    // would not match.
    std::string data(static_cast<size_t>(count) + 3, '\0');
    for (size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<char>(i * 7);
    src.WriteExact(data.data(), data.size());
    src.Seek(3);
    // dst already holds one byte, so the copy lands at offset 1.
    dst.WriteExact("#", 1);
    dst.CopyFrom(src, count);
    // Both positions move on by count: src from 3 and dst from 1.
    EXPECT_EQ(src.Tell(), 3 + count);
    EXPECT_EQ(dst.Tell(), 1 + count);
    std::string back(static_cast<size_t>(count), '\0');
    dst.Seek(1);
    if (count > 0)
      dst.ReadExact(back.data(), back.size());
    EXPECT_EQ(back, data.substr(3));
  }
  TBinFile f(nullptr, TBinFile::kTemporary);
  // Copying a file onto itself throws kCopyToItself.
  EXPECT_EQ(CodeOf([&] { f.CopyFrom(f, 1); }), TBinFileEx::kCopyToItself);
}

TEST(BinFileTest, RelativePathReadsBackAsFullPath) {
  ScopedDir dir;
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // Working from inside the scoped folder makes "rel.nvr" a relative path.
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  std::string path;
  {
    TBinFile f("rel.nvr", TBinFile::kCreate);
    path = f.path();
  }
  // The old working folder is restored before the checks.
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(path.substr(path.size() - 8), "/rel.nvr");
}

// The buffered file must read back exactly what a plain model holds, across
// scattered writes, growth, shrinking and a reopen.
TEST(BinFileTest, BufferedAccessMatchesAModel) {
  ScopedDir dir;
  const std::string path = dir.File("model");
  std::mt19937 rng(7);
  std::string model;
  {
    TBinFile f(path.c_str(), TBinFile::kCreate);
    for (int step = 0; step < 3000; ++step) {
      // Ops 0-4 write (half the steps), 5-7 read, 8 sets the size and 9 flushes.
      int op = static_cast<int>(rng() % 10);
      // at may lie up to 99 bytes past the end, so writes leave gaps and SetSize can grow the
      // file.
      int64_t at = model.empty() ? 0 : static_cast<int64_t>(rng() % (model.size() + 100));
      // One size in three is up to 100000 bytes and the rest are under 300, so both buffered and
      // large transfers occur.
      size_t n = rng() % 3 == 0 ? rng() % 100000 : rng() % 300;
      if (op < 5) {
        std::string data(n, '\0');
        for (char& c : data)
          c = static_cast<char>(rng());
        f.Seek(at);
        f.WriteExact(data.data(), n);
        // The model grows with zero bytes, which is what the gap must read back as.
        if (model.size() < at + n)
          model.resize(at + n, '\0');
        model.replace(static_cast<size_t>(at), n, data);
      } else if (op < 8) {
        // Reads at or past the end are skipped, because Read would throw end-of-file.
        if (static_cast<size_t>(at) >= model.size())
          continue;
        std::string got(n, '\0');
        f.Seek(at);
        size_t m = n == 0 ? 0 : f.Read(got.data(), n);
        // Near the end, m can be smaller than n; only the bytes that came are compared.
        ASSERT_EQ(got.substr(0, m), model.substr(static_cast<size_t>(at), m)) << step;
      } else if (op == 8) {
        f.SetSize(at);
        model.resize(static_cast<size_t>(at), '\0');
      } else {
        f.Flush();
      }
      // Size() must count bytes still pending as well.
      ASSERT_EQ(f.Size(), static_cast<int64_t>(model.size()));
    }
  }
  // The file was closed at the end of the scope above, so the disk must now hold the model
  // exactly.
  EXPECT_EQ(testing::ReadWholeFile(path), model);
}

// Writing on at the end, as a slot file grows, fills one block of written
// bytes after another; rewrites of earlier bytes (slot headers), reads
// across the blocks' borders and growth with a gap must see one file.
TEST(BinFileTest, WritingOnAcrossBlocksMatchesAModel) {
  ScopedDir dir;
  const std::string path = dir.File("onward");
  std::mt19937 rng(11);
  std::string model;
  auto bytes = [&](size_t n) {
    std::string data(n, '\0');
    for (char& c : data)
      c = static_cast<char>(rng());
    return data;
  };
  {
    TBinFile f(path.c_str(), TBinFile::kCreate);
    for (int step = 0; step < 4000; ++step) {
      const int op = static_cast<int>(rng() % 8);
      // Ops 0-4 append (op 0 after a gap of up to 63 bytes), op 5 rewrites and the rest read; op 5
      // on a model of 16 bytes or fewer falls through to a read.
      if (op < 5) {
        // On at the end, now and then past a small gap of unwritten bytes.
        const size_t gap = op == 0 ? rng() % 64 : 0;
        const std::string data = bytes(1 + rng() % 6000);
        f.Seek(static_cast<int64_t>(model.size() + gap));
        f.WriteExact(data.data(), data.size());
        model.append(gap, '\0');
        model += data;
      } else if (op == 5 && model.size() > 16) {
        // A rewrite somewhere in the last megabyte, across block borders.
        const size_t back = std::min<size_t>(model.size() - 16, rng() % (1 << 20));
        const size_t at = model.size() - 16 - back;
        const std::string data = bytes(16 + rng() % 600);
        f.Seek(static_cast<int64_t>(at));
        f.WriteExact(data.data(), data.size());
        if (model.size() < at + data.size())
          model.resize(at + data.size());
        model.replace(at, data.size(), data);
      } else if (!model.empty()) {
        const size_t at = rng() % model.size();
        // Reads of up to 300000 bytes cross many blocks; they are clipped at the end, so ReadExact
        // never comes up short.
        const size_t n = std::min<size_t>(model.size() - at, 1 + rng() % 300000);
        std::string got(n, '\0');
        f.Seek(static_cast<int64_t>(at));
        f.ReadExact(got.data(), n);
        ASSERT_EQ(got, model.substr(at, n)) << step;
      }
      ASSERT_EQ(f.Size(), static_cast<int64_t>(model.size()));
    }
  }
  EXPECT_EQ(testing::ReadWholeFile(path), model);
}

// Reading a file from start to end in small pieces reads ahead in ever
// larger blocks; bytes written meanwhile, before, within or ahead of the
// block read, and a file cut short under it must still read back as the
// model holds them.
TEST(BinFileTest, ReadingOnInGrowingBlocksMatchesAModel) {
  ScopedDir dir;
  const std::string path = dir.File("walk");
  std::mt19937 rng(5);
  auto bytes = [&](size_t n) {
    std::string data(n, '\0');
    for (char& c : data)
      c = static_cast<char>(rng());
    return data;
  };
  // Five MiB are written and closed first, so the walk in mode 1 starts from what is on disk.
  std::string model = bytes(5 << 20);
  {
    TBinFile f(path.c_str(), TBinFile::kCreate);
    f.WriteExact(model.data(), model.size());
  }
  TBinFile f(path.c_str(), TBinFile::kUpdate);
  size_t at = 0;
  // The loop ends once the reader passes the end, which a cut can also cause.
  for (int step = 0; at < model.size(); ++step) {
    const int op = static_cast<int>(rng() % 40);
    if (op == 0) {
      // A write anywhere from a megabyte behind to two ahead.
      const size_t to =
          std::min(model.size() - 1, at + rng() % (3 << 20) - std::min<size_t>(at, 1 << 20));
      const std::string data = bytes(std::min<size_t>(model.size() - to, 1 + rng() % 3000));
      f.Seek(static_cast<int64_t>(to));
      f.WriteExact(data.data(), data.size());
      model.replace(to, data.size(), data);
    } else if (op == 1 && step > 2000) {
      // The file cut a little ahead of the reader.
      const size_t length = std::min(model.size(), at + rng() % (1 << 20));
      f.SetSize(static_cast<int64_t>(length));
      model.resize(length);
    } else {
      const size_t n = std::min<size_t>(model.size() - at, 1 + rng() % 2000);
      std::string got(n, '\0');
      f.Seek(static_cast<int64_t>(at));
      f.ReadExact(got.data(), n);
      ASSERT_EQ(got, model.substr(at, n)) << step;
      // Skipping up to 63 bytes keeps the reads from being strictly contiguous.
      at += n + rng() % 64;
    }
    ASSERT_EQ(f.Size(), static_cast<int64_t>(model.size()));
  }
  f.Close();
  EXPECT_EQ(testing::ReadWholeFile(path), model);
}

}  // namespace
}  // namespace nivra
