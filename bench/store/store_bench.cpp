// Store benchmark, run by hand:  store_bench [records] [rounds] [folder]
//
// Each round creates a store of N records (default 100,000) of 100 to 1,000
// bytes, commits it into a new data-set file (the time a user waits for is
// create + commit together; the commit alone is shown beside it), reopens it
// and reads every record once, changes 10% of them and commits again. The
// same round writes the same bytes as one plain file (write + fsync), reads
// them back, and, when built with SQLite, inserts the same records into a
// new SQLite database in one transaction, once with a rollback journal and
// once with a write-ahead log (both synchronous=FULL). Every ratio is taken
// within one round; the summary gives min, median and max over the rounds
// (default 5).
//
// Goals: create + commit at most 2x the plain write and below SQLite in both
// journal modes; reopen + read every record at most 4x the plain read. The
// store also writes a 16-byte slot header and the record's 300-byte header
// before each record's data (about 60% more bytes here); a second plain
// write of the records with as many bytes in front of each shows the cost
// of those bytes apart.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#ifdef NIVRA_HAVE_SQLITE
#include <sqlite3.h>
#endif

#include "platform/file.h"
#include "store/note_desc.h"
#include "store/vop.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace nivra;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakRssKb() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Writes the records to a plain file in 1 MB writes and fsyncs, each after
// `before` (the bytes the store keeps in front of a record's data); returns
// the seconds taken.
double PlainWrite(const std::string& path, const std::vector<std::string>& records,
                  const std::string& before = "") {
  ::unlink(path.c_str());
  auto t = Clock::now();
  int err = 0;
  auto f = FileSystem::Default().Open(path, FileOpenMode::kCreate, &err);
  std::string block;
  int64_t at = 0;
  for (const std::string& r : records) {
    block += before;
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
  auto f = FileSystem::Default().Open(path, FileOpenMode::kReadOnly, &err);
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

#ifdef NIVRA_HAVE_SQLITE
// Inserts the records into a new database in one transaction and commits;
// returns the seconds taken, or -1 on an SQLite error.
double SqliteInsert(const std::string& path, const std::vector<std::string>& records, bool wal) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    ::unlink((path + suffix).c_str());
  auto t = Clock::now();
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
    return -1;
  const std::string setup = std::string("PRAGMA journal_mode=") + (wal ? "WAL" : "DELETE") +
                            "; PRAGMA synchronous=FULL;"
                            " CREATE TABLE records(id INTEGER PRIMARY KEY, data BLOB);";
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "INSERT INTO records(data) VALUES(?)", -1, &insert, nullptr) ==
                SQLITE_OK;
  for (size_t i = 0; ok && i < records.size(); ++i) {
    ok = sqlite3_bind_blob(insert, 1, records[i].data(), static_cast<int>(records[i].size()),
                           SQLITE_STATIC) == SQLITE_OK &&
         sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  ok = sqlite3_close(db) == SQLITE_OK && ok;
  const double s = Seconds(t);
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    ::unlink((path + suffix).c_str());
  return ok ? s : -1;
}
#endif

// Figures by name, one value per round, printed in first-use order.
struct Figures {
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> values;
  void Add(const std::string& name, double v) {
    if (values.count(name) == 0)
      order.push_back(name);
    values[name].push_back(v);
  }
  void Print() const {
    std::printf("\n%-44s %9s %9s %9s\n", "over all rounds", "min", "median", "max");
    for (const std::string& name : order) {
      std::vector<double> v = values.at(name);
      std::sort(v.begin(), v.end());
      const double median =
          v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
      std::printf("%-44s %9.3f %9.3f %9.3f\n", name.c_str(), v.front(), median, v.back());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::string folder = argc > 3 ? argv[3] : TempDirectory();
  const std::string dataPath = folder + "/store_bench.nvr";
  const std::string plainPath = folder + "/store_bench.plain";
  const std::string sqlPath = folder + "/store_bench.sqlite";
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
  std::printf("%d records, %.1f MB of data, %d rounds\n", n, total / 1048576.0, rounds);
  Figures fig;

  for (int round = 1; round <= rounds; ++round) {
    std::printf("round %d\n", round);
    const double plainWrite = PlainWrite(plainPath, data);
    const double plainRead = PlainRead(plainPath, total);
    fig.Add("plain write+fsync s", plainWrite);
    fig.Add("plain read s", plainRead);

    // Create and commit into a new file.
    ::unlink(dataPath.c_str());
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
      auto c = Clock::now();
      store.Commit(new TSlotFile(dataPath.c_str(), TBinFile::kCreate));
      const double commit = Seconds(c);
      const double both = Seconds(t);
      // The same records as the store lays them out: slot header, record
      // header and data.
      const double plainStored =
          PlainWrite(plainPath, data, std::string(kSlotHeaderSize + sizeof header, 'h'));
      std::printf(
          "  create %.3f s + first commit %.3f s = %.3f s; plain write+fsync %.3f s, with the "
          "headers %.3f s\n",
          create, commit, both, plainWrite, plainStored);
      fig.Add("create s", create);
      fig.Add("first commit s", commit);
      fig.Add("create+commit s", both);
      fig.Add("create+commit / plain write", both / plainWrite);
      fig.Add("commit alone / plain write", commit / plainWrite);
      fig.Add("plain write+fsync with the headers s", plainStored);
      fig.Add("create+commit / plain write with the headers", both / plainStored);
#ifdef NIVRA_HAVE_SQLITE
      for (bool wal : {false, true}) {
        const double s = SqliteInsert(sqlPath, data, wal);
        const std::string mode = wal ? "WAL" : "rollback journal";
        std::printf("  SQLite (%s, synchronous=FULL) %.3f s\n", mode.c_str(), s);
        fig.Add("SQLite " + mode + " s", s);
        fig.Add("create+commit / SQLite " + mode, s > 0 ? both / s : 0);
      }
#endif
    }

    // Reopen and read every record once.
    TVop store;
    t = Clock::now();
    store.Open(dataPath, false);
    const double open = Seconds(t);
    int64_t read = 0;
    std::vector<char> buf(2048);
    for (const auto& [id, rec] : store.records()) {
      rec->Seek(0, 0);
      read += rec->Read(buf.data(), static_cast<int32_t>(buf.size()));
    }
    const double openRead = Seconds(t);
    std::printf("  open %.3f s, open + read every record %.3f s; plain read %.3f s\n", open,
                openRead, plainRead);
    fig.Add("open s", open);
    fig.Add("open+read every record s", openRead);
    fig.Add("open+read / plain read", openRead / plainRead);
    if (read != total)
      std::printf("READ MISMATCH: %lld of %lld bytes\n", (long long)read, (long long)total);

    // Change 10% and commit again.
    t = Clock::now();
    int changed = 0;
    for (const auto& [id, rec] : store.records()) {
      if (id % 10 != 0)
        continue;
      rec->Seek(0, 0);
      rec->Write("CHANGED", 7);
      ++changed;
    }
    const double change = Seconds(t);
    t = Clock::now();
    store.Commit(nullptr);
    const double commit2 = Seconds(t);
    std::vector<std::string> part(data.begin(), data.begin() + changed);
    const double plainPart = PlainWrite(plainPath, part);
    std::printf("  change 10%% %.3f s, second commit %.3f s; plain write+fsync of it %.3f s\n",
                change, commit2, plainPart);
    fig.Add("second commit / plain write of the changes", commit2 / plainPart);
    store.Close();
  }
  fig.Print();
  const long rss = PeakRssKb();
  std::printf(
      "\npeak memory %.1f MB (data held by the bench itself %.1f MB; store share %.2f x data)\n",
      rss / 1024.0, rssBefore / 1024.0, (rss - rssBefore) / 1024.0 / (total / 1048576.0));
  ::unlink(dataPath.c_str());
  ::unlink(plainPath.c_str());
  return 0;
}
