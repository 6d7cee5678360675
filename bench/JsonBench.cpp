// The bounded JSON reader against RapidJSON's own parse of the same text: a large document of many small objects
// (the shape of a big skeleton file) and a stage-file-sized one. The bound should cost next to nothing.

#include <benchmark/benchmark.h>

#include <string>

#include <rapidjson/document.h>

#include "engine/base/Json.h"

namespace {

std::string manyObjects(int count) {
  std::string text = "{\"animations\":{";
  for (int i = 0; i < count; ++i) {
    if (i) text += ",";
    text += "\"a" + std::to_string(i) + "\":{\"bones\":{\"root\":{\"rotate\":[{\"time\":0,\"angle\":1.5}]}}}";
  }
  return text + "}}";
}

const std::string& large() {
  static const std::string text = manyObjects(250000);
  return text;
}

const std::string kStage = R"({"stage": 12, "time": 25.5})";

void BM_DocumentParseLarge(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(large().c_str(), large().size());
    benchmark::DoNotOptimize(document.HasParseError());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large().size()));
}
BENCHMARK(BM_DocumentParseLarge)->Unit(benchmark::kMillisecond);

void BM_BoundedParseLarge(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document document;
    benchmark::DoNotOptimize(engine::json::parse(document, large()));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(large().size()));
}
BENCHMARK(BM_BoundedParseLarge)->Unit(benchmark::kMillisecond);

void BM_DocumentParseStage(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(kStage.c_str(), kStage.size());
    benchmark::DoNotOptimize(document.HasParseError());
  }
}
BENCHMARK(BM_DocumentParseStage);

void BM_BoundedParseStage(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document document;
    benchmark::DoNotOptimize(engine::json::parse(document, kStage));
  }
}
BENCHMARK(BM_BoundedParseStage);

}  // namespace

BENCHMARK_MAIN();
