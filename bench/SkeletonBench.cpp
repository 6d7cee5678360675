// The skeleton node's per-frame work: advancing and posing a looping animation, and drawing it through the
// renderer's batching (null backend). Both should allocate nothing once warm; the allocation counter is
// reported per iteration. Also the time to read the largest files the reader accepts: many animations, and many
// keys naming one of many attachments (both were quadratic once).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/NullRenderer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonFixture.h"

namespace {

std::atomic<long> s_allocations{0};

engine::RefPtr<engine::skeleton::SkeletonAnimation> loadArm() {
  std::string folder = std::string(TRESSMOOR_SOURCE_DIR) + "/tests/fixtures/skeleton/";
  engine::RefPtr<engine::skeleton::SkeletonAnimation> node(
      engine::skeleton::SkeletonAnimation::createWithJsonFile(folder + "arm.json", folder + "arm.atlas", 1.0f));
  engine::AutoreleasePool::getInstance()->clear();
  return node;
}

void BM_SkeletonUpdate(benchmark::State& state) {
  auto node = loadArm();
  node->setAnimation(0, "run", true);
  long before = s_allocations.load();
  for (auto _ : state) {
    node->update(1.0f / 60.0f);
    benchmark::DoNotOptimize(node->getSkeleton()->getBones().data());
  }
  state.counters["allocs/iter"] =
      benchmark::Counter(double(s_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SkeletonUpdate);

void BM_SkeletonDraw(benchmark::State& state) {
  auto node = loadArm();
  node->setAnimation(0, "run", true);
  node->update(0.1f);
  engine::NullRenderer renderer;
  auto frame = [&] {
    renderer.beginFrame(engine::Size(720, 1280), engine::Rect(0, 0, 720, 1280));
    node->draw(&renderer, node->getNodeToWorldTransform(), 0);
    renderer.endFrame();
  };
  frame();  // warm the batch storage
  long before = s_allocations.load();
  for (auto _ : state) frame();
  state.counters["allocs/iter"] =
      benchmark::Counter(double(s_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SkeletonDraw);

void readSkeleton(benchmark::State& state, const std::string& text) {
  using engine::skeleton::Atlas;
  using engine::skeleton::SkeletonData;
  std::string error;
  for (auto _ : state) {
    auto data = SkeletonData::parse(text, Atlas::parse(kFixtureAtlasText, "", false, &error), 1.0f, &error);
    if (!data) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(data.get());
  }
  state.counters["MB"] = double(text.size()) / (1 << 20);
}

void BM_SkeletonReadManyAnimations(benchmark::State& state) { readSkeleton(state, skeletonWithManyAnimations(250000)); }
BENCHMARK(BM_SkeletonReadManyAnimations)->Unit(benchmark::kMillisecond);

void BM_SkeletonReadManyAttachmentKeys(benchmark::State& state) {
  readSkeleton(state, skeletonWithManyAttachmentKeys(80000, engine::skeleton::SkeletonData::MAX_KEYS_PER_TIMELINE));
}
BENCHMARK(BM_SkeletonReadManyAttachmentKeys)->Unit(benchmark::kMillisecond);

}  // namespace

// Counts every allocation of the process. The replacement pair is malloc/free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
  s_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
