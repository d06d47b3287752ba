// The persistent store: one durable integer write (each journal mode), a win's batch of three, and one read.
// The store's file goes to $VORLAND_BENCH_DIR when set (to measure a particular disk), else the temp folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "engine/prefs/SqliteKeyValueStore.hpp"

using namespace Vorland::Engine;

namespace {

struct BenchDir {
    std::filesystem::path path;
    BenchDir() {
        const char* env = std::getenv("VORLAND_BENCH_DIR");
        std::filesystem::path base = env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
        path = base / ("vorland-bench-prefs-" + std::to_string(getpid()));
        std::filesystem::remove_all(path);
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void DurableSetInt(benchmark::State& state, SqliteKeyValueStore::Journal journal) {
    BenchDir dir;
    SqliteKeyValueStore store(SqliteKeyValueStore::FileIn(dir.path), {journal});
    int32_t v = 0;
    for (auto _ : state) store.SetInt("Coin", ++v);
}

void BM_PrefsDurableSetInt(benchmark::State& state) { DurableSetInt(state, SqliteKeyValueStore::Journal::WriteAheadLog); }
BENCHMARK(BM_PrefsDurableSetInt)->Unit(benchmark::kMicrosecond);

// The other durable mode, for comparison with the default.
void BM_PrefsDurableSetIntRollbackJournal(benchmark::State& state) { DurableSetInt(state, SqliteKeyValueStore::Journal::Rollback); }
BENCHMARK(BM_PrefsDurableSetIntRollbackJournal)->Unit(benchmark::kMicrosecond);

// The three progress keys of a level win, committed together as one batch (one sync).
void BM_PrefsDurableWinBatch(benchmark::State& state) {
    BenchDir dir;
    SqliteKeyValueStore store(SqliteKeyValueStore::FileIn(dir.path));
    int32_t v = 0;
    for (auto _ : state) {
        IKeyValueStore::Batch batch(store);
        store.SetInt("Vorland.Tessel.Common__LastSuccessfulLevelIndex", ++v);
        store.SetInt("Vorland.Tessel.Common__LastSuccessfulVirtualLevelIndex", v);
        store.SetInt("Vorland.Tessel.Common__DidCompleteAtLeastOnce", 1);
        batch.Commit();
    }
}
BENCHMARK(BM_PrefsDurableWinBatch)->Unit(benchmark::kMicrosecond);

// A read: served from the store's memory copy, SQLite is not asked.
void BM_PrefsGetInt(benchmark::State& state) {
    BenchDir dir;
    SqliteKeyValueStore store(SqliteKeyValueStore::FileIn(dir.path));
    store.SetInt("Coin", 7);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Coin"));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace

BENCHMARK_MAIN();
