// What a stored write costs: each call timed on its own, reported as median, 99th and 99.9th
// percentile and worst, in microseconds, with the count of calls of a millisecond or more.
//
// BM_StoreSetInt        SqliteStore::SetInt on the main thread: what the frame pays.
// BM_StoreSetIntFlushed SetInt followed by Flush(): the time until the write is committed to
//                       the log, checkpoint pauses included (what a crash could lose).
// BM_BareSqlite...      the same statement and pragmas on a bare connection that keeps
//                       SQLite's automatic checkpoint: the stall the store avoids.
// Each runs 10,000 writes and 100,000 writes; with one log page per write, SQLite's default
// checkpoint would fire about every 1,000 writes, so both runs cross it many times.
//
// The database lives under $GLINT_BENCH_DIR, else the system's temporary folder: put it on
// the same kind of disk as the player's data folder for figures that mean something
// (a memory file system has no fsync to wait for).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/store/sqlite_store.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeys = 64;  // a game writes a few dozen keys over and over

fs::path BenchRoot() {
    const char* root = std::getenv("GLINT_BENCH_DIR");
    return root && *root ? fs::path(root) : fs::temp_directory_path();
}

struct BenchDir : glint::test::TempDir {
    BenchDir() : glint::test::TempDir("glint-bench-store", BenchRoot()) {}
};

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) keys.push_back("stats.key." + std::to_string(i));
    return keys;
}

void Report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, size_t(q * micros.size()))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["worst_us"] = micros.back();
    state.counters["over_1ms"] =
        double(std::count_if(micros.begin(), micros.end(), [](double us) { return us >= 1000.0; }));
}

template <typename Write>
void TimeWrites(benchmark::State& state, Write&& write) {
    const auto keys = Keys();
    std::vector<double> micros;
    micros.reserve(size_t(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        write(keys[size_t(i % kKeys)], i);
        const auto elapsed = std::chrono::duration<double>(Clock::now() - start);
        state.SetIterationTime(elapsed.count());
        micros.push_back(elapsed.count() * 1e6);
        ++i;
    }
    Report(state, micros);
}

std::unique_ptr<glint::SqliteStore> OpenStore(benchmark::State& state, const BenchDir& dir) {
    std::string message;
    auto store = glint::SqliteStore::Open(dir.path(), &message);
    if (!store) {
        state.SkipWithError(message.c_str());
        return nullptr;
    }
    for (const auto& key : Keys()) store->SetInt(key, 0);
    store->Flush();
    return store;
}

void ReportLog(benchmark::State& state, glint::SqliteStore& store) {
    store.Flush();
    std::error_code ec;
    state.counters["wal_MiB_at_end"] =
        double(fs::file_size(store.Path().string() + "-wal", ec)) / (1024.0 * 1024.0);
}

void BM_StoreSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenStore(state, dir);
    if (!store) return;
    TimeWrites(state, [&](const std::string& key, int value) { store->SetInt(key, value); });
    ReportLog(state, *store);
}
BENCHMARK(BM_StoreSetInt)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetInt)->Iterations(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StoreSetIntFlushed(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenStore(state, dir);
    if (!store) return;
    TimeWrites(state, [&](const std::string& key, int value) {
        store->SetInt(key, value);
        store->Flush();
    });
    ReportLog(state, *store);
}
BENCHMARK(BM_StoreSetIntFlushed)->Iterations(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetIntFlushed)
    ->Iterations(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same table, statement and pragmas on a bare connection that keeps SQLite's automatic
// checkpoint: the stall the store's worker takes off the main thread.
void BM_BareSqliteAutoCheckpoint(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open((dir.path() / "progress.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    TimeWrites(state, [&](const std::string& key, int value) {
        sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    });
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteAutoCheckpoint)
    ->Iterations(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqliteAutoCheckpoint)
    ->Iterations(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
