// The settings store and the headless driver: the cost of a durable write, of a read, and of scripted frames.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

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
  for (auto _ : state) benchmark::DoNotOptimize(store->getBool("QUELMAR_EFFECT_MUTE"));
  engine::KeyValueStore::destroyInstance();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StoreGet);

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
