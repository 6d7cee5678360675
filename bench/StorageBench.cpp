// The settings store and the headless driver: the cost of a durable write, of a read, of a batch of writes against
// the same writes in one raw SQLite transaction, and of scripted frames.
//
// The batch pair runs side by side in one process on the same file system; compare
// BM_StoreThousandSetsOneFlush with BM_RawSqliteThousandInOneTransaction (the goal is a ratio of at most 3).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

namespace {

std::string tempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tressmoor-bench-XXXXXX").string();
  return std::string(::mkdtemp(pattern.data())) + "/";
}

// One set followed by its flush, as the game does after every change.
void BM_StoreSetAndFlush(benchmark::State& state) {
  std::string folder = tempFolder();
  engine::KeyValueStore::setPath(folder + "settings.sqlite");
  auto* store = engine::KeyValueStore::getInstance();
  int64_t i = 0;
  for (auto _ : state) {
    store->setInt64("USER_CLEAR_STAGE", ++i);
    store->flush();
  }
  engine::KeyValueStore::destroyInstance();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreSetAndFlush);

void BM_StoreGet(benchmark::State& state) {
  std::string folder = tempFolder();
  engine::KeyValueStore::setPath(folder + "settings.sqlite");
  auto* store = engine::KeyValueStore::getInstance();
  store->setBool("QUELMAR_EFFECT_MUTE", true);
  store->flush();  // read from the file, not from the changes kept until a flush
  for (auto _ : state) benchmark::DoNotOptimize(store->getBool("QUELMAR_EFFECT_MUTE"));
  engine::KeyValueStore::destroyInstance();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreGet);

constexpr int kBatch = 1000;

std::string batchKey(int i) { return "entry." + std::to_string(i); }

// A thousand values set and made durable with one flush, on a store that already holds them (the steady state of
// a player's file: keys are replaced, not added).
void BM_StoreThousandSetsOneFlush(benchmark::State& state) {
  std::string folder = tempFolder();
  engine::KeyValueStore::setPath(folder + "settings.sqlite");
  auto* store = engine::KeyValueStore::getInstance();
  std::vector<std::string> keys;
  for (int i = 0; i < kBatch; ++i) keys.push_back(batchKey(i));
  int64_t round = 0;
  for (auto _ : state) {
    ++round;
    for (int i = 0; i < kBatch; ++i) store->setInt64(keys[static_cast<size_t>(i)], round * kBatch + i);
    store->flush();
  }
  engine::KeyValueStore::destroyInstance();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreThousandSetsOneFlush)->Unit(benchmark::kMillisecond);

// The floor: the same writes in one SQLite transaction with one prepared statement, on a file opened with the
// store's own settings (WAL journal, synchronous=FULL), so both pay the same durable commit.
void BM_RawSqliteThousandInOneTransaction(benchmark::State& state) {
  std::string folder = tempFolder();
  sqlite3* db = nullptr;
  if (sqlite3_open((folder + "raw.sqlite").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("cannot open the raw database");
    return;
  }
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
               "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value)",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
  std::vector<std::string> keys;
  for (int i = 0; i < kBatch; ++i) keys.push_back(batchKey(i));
  int64_t round = 0;
  for (auto _ : state) {
    ++round;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kBatch; ++i) {
      const std::string& key = keys[static_cast<size_t>(i)];
      sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, round * kBatch + i);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit failed");
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RawSqliteThousandInOneTransaction)->Unit(benchmark::kMillisecond);

// Ten seconds of scripted frames with a drag, on an empty scene: the driver's own overhead.
void BM_HeadlessTenSeconds(benchmark::State& state) {
  std::ostringstream out, err;
  for (auto _ : state) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    engine::HeadlessDriver driver(nullptr, out, err);
    benchmark::DoNotOptimize(driver.run("drag 0 0 700 1200 5\nwait 5\ndump\n", "bench"));
    engine::Director::destroyInstance();
    out.str("");
  }
}
BENCHMARK(BM_HeadlessTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
