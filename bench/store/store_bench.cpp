// Store benchmark, run by hand:  store_bench [records] [folder]
//
// Creates a store of N records (default 100,000) of 100 to 1,000 bytes,
// commits it into a new data-set file, reopens it and reads every record,
// changes 10% of them and commits again. Each time is printed next to the
// time of writing (with fsync) or reading the same number of bytes as one
// plain file in the same run. Goal: commit and full read within 3 times the
// plain-file time; peak memory at most twice the data size.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/file.h"
#include "store/note_desc.h"
#include "store/vop.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakRssKb() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Writes `bytes` bytes to a plain file in `chunk`-sized writes and fsyncs;
// returns the seconds taken.
double PlainWrite(const std::string& path, const std::vector<std::string>& records) {
  auto t = Clock::now();
  int err = 0;
  auto f = nivra::FileSystem::Default().Open(path, nivra::FileOpenMode::kCreate, &err);
  std::string block;
  int64_t at = 0;
  for (const std::string& r : records) {
    block += r;
    if (block.size() >= (1u << 20)) {
      f->WriteAt(at, block.data(), block.size());
      at += static_cast<int64_t>(block.size());
      block.clear();
    }
  }
  f->WriteAt(at, block.data(), block.size());
  f->Sync();
  return Seconds(t);
}

double PlainRead(const std::string& path, int64_t bytes) {
  auto t = Clock::now();
  int err = 0;
  auto f = nivra::FileSystem::Default().Open(path, nivra::FileOpenMode::kReadOnly, &err);
  std::vector<char> buf(1 << 20);
  int64_t at = 0;
  volatile char sink = 0;
  while (at < bytes) {
    int64_t n = f->ReadAt(at, buf.data(), buf.size());
    if (n <= 0)
      break;
    sink = sink + buf[0];
    at += n;
  }
  return Seconds(t);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nivra;
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string folder = argc > 2 ? argv[2] : TempDirectory();
  const std::string dataPath = folder + "/store_bench.nvr";
  const std::string plainPath = folder + "/store_bench.plain";
  std::mt19937 rng(42);

  std::vector<std::string> data(static_cast<size_t>(n));
  int64_t total = 0;
  for (std::string& d : data) {
    d.resize(100 + rng() % 901);
    for (char& c : d)
      c = static_cast<char>('a' + rng() % 26);
    total += static_cast<int64_t>(d.size());
  }
  const long rssBefore = PeakRssKb();
  std::printf("%d records, %.1f MB of data\n", n, total / 1048576.0);

  const double plainWrite = PlainWrite(plainPath, data);
  // Reads come from the page cache: take the best of three, for both sides.
  double plainRead = 1e9;
  for (int i = 0; i < 3; ++i)
    plainRead = std::min(plainRead, PlainRead(plainPath, total));

  // Create and commit.
  auto t = Clock::now();
  {
    TVop store;
    TVONoteHeader h;
    h.Init("bench");
    char header[TVONoteHeader::kSize];
    h.EncodeTo(header);
    for (const std::string& d : data) {
      store.CreateObject(header, sizeof header, d.data(), static_cast<int32_t>(d.size()), 0, 0);
    }
    const double create = Seconds(t);
    t = Clock::now();
    ::unlink(dataPath.c_str());
    store.Commit(new TSlotFile(dataPath.c_str(), TBinFile::kCreate));
    const double commit = Seconds(t);
    std::printf("create in scratch  %8.3f s\n", create);
    std::printf("first commit       %8.3f s   plain write+fsync %8.3f s   ratio %.2f\n", commit,
                plainWrite, commit / plainWrite);
  }

  // Reopen and read every record.
  TVop store;
  t = Clock::now();
  store.Open(dataPath, false);
  const double open = Seconds(t);
  double readAll = 1e9;
  int64_t read = 0;
  std::vector<char> buf(2048);
  for (int i = 0; i < 3; ++i) {
    t = Clock::now();
    read = 0;
    for (const auto& [id, rec] : store.records()) {
      rec->Seek(0, 0);
      read += rec->Read(buf.data(), static_cast<int32_t>(buf.size()));
    }
    readAll = std::min(readAll, Seconds(t));
  }
  std::printf("open (load)        %8.3f s\n", open);
  std::printf(
      "read every record  %8.3f s   plain read        %8.3f s   ratio %.2f (open+read %.2f)\n",
      readAll, plainRead, readAll / plainRead, (open + readAll) / plainRead);
  if (read != total)
    std::printf("READ MISMATCH: %lld of %lld bytes\n", (long long)read, (long long)total);

  // Change 10% and commit again.
  t = Clock::now();
  int changed = 0;
  int64_t changedBytes = 0;
  for (const auto& [id, rec] : store.records()) {
    if (id % 10 != 0)
      continue;
    rec->Seek(0, 0);
    rec->Write("CHANGED", 7);
    ++changed;
    changedBytes += rec->DataSize();
  }
  const double change = Seconds(t);
  t = Clock::now();
  store.Commit(nullptr);
  const double commit2 = Seconds(t);
  std::vector<std::string> part;
  for (int i = 0; i < changed; ++i)
    part.push_back(data[static_cast<size_t>(i)]);
  const double plainPart = PlainWrite(plainPath, part);
  std::printf("change 10%% (%d)   %8.3f s\n", changed, change);
  std::printf(
      "second commit      %8.3f s   plain write+fsync %8.3f s   ratio %.2f (changed %.1f MB);"
      " against the whole data %.2f\n",
      commit2, plainPart, commit2 / plainPart, changedBytes / 1048576.0, commit2 / plainWrite);
  const long rss = PeakRssKb();
  std::printf(
      "peak memory        %8.1f MB (data held by the bench itself %.1f MB; store share %.1f MB = "
      "%.2f x data)\n",
      rss / 1024.0, rssBefore / 1024.0, (rss - rssBefore) / 1024.0,
      (rss - rssBefore) / 1024.0 / (total / 1048576.0));
  store.Close();
  ::unlink(dataPath.c_str());
  ::unlink(plainPath.c_str());
  return 0;
}
