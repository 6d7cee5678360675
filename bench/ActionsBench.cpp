// Frame cost of the engine core under load: 10,000 running actions on 1,000 nodes plus 1,000 keyed schedules,
// driven through Director::mainLoop for 600 frames of 1/60 s with the null renderer.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"

using namespace engine;

namespace {

// Two benchmarks put the same ten actions on each of a thousand nodes, add one schedule per node,
// and then time a fixed number of frames on the Director singleton. The first drives whole frames
// through mainLoop, the second calls the scheduler and the action manager directly. The callbacks
// count into local variables of the running benchmark, so each benchmark destroys the Director
// before those locals go out of scope.
constexpr int kNodes = 1000;
constexpr int kActionsPerNode = 10;
constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 60.0f;

// Ten long-running actions of the kinds the game uses, all restarting for ever.
void addActions(Node* node, int index, long* calls) {
  // Seven different delays, 0.1 to 0.4 s, keep the callbacks of all nodes from falling on the same
  // frame: index 9 gives 9 % 7 = 2, so 0.2 s.
  float phase = 0.1f + static_cast<float>(index % 7) * 0.05f;
  node->runAction(
      RepeatForever::create(Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0))})));
  node->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
  node->runAction(RepeatForever::create(Sequence::create({ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.0f)})));
  node->runAction(RepeatForever::create(Sequence::create({FadeTo::create(0.4f, 100), FadeTo::create(0.4f, 255)})));
  // The lambda copies the pointer, not the count, so the caller's variable must outlive the
  // action.
  node->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(phase), CallFunc::create([calls] { ++*calls; })})));
  node->runAction(RepeatForever::create(Blink::create(2.0f, 4)));
  node->runAction(
      RepeatForever::create(Spawn::create({MoveBy::create(0.25f, Vec2(0, 1)), RotateBy::create(0.5f, -10)})));
  node->runAction(RepeatForever::create(Repeat::create(MoveBy::create(0.1f, Vec2(0.5f, 0)), 3)));
  node->runAction(RepeatForever::create(BezierBy::create(1.5f, BezierConfig{Vec2(0, 0), Vec2(5, 5), Vec2(-5, 5)})));
  node->runAction(RepeatForever::create(DelayTime::create(0.75f)));
}

void BM_ActionsAndSchedulesFrame(benchmark::State& state) {
  Director* director = Director::getInstance();
  Scene* scene = Scene::create();
  director->runWithScene(scene);
  long calls = 0;
  long ticks = 0;
  for (int i = 0; i < kNodes; ++i) {
    Node* node = Node::create();
    // A grid of 40 columns and 25 rows: i = 95 lands in column 15, row 2, at (270, 100).
    node->setPosition(static_cast<float>(i % 40) * 18, static_cast<float>(i / 40) * 50);
    scene->addChild(node, i % 5);
    addActions(node, i, &calls);
    // Every third node gets interval 0, the others 0.05 to 0.2 s: i = 7 gives 0.05 * (1 + 3) =
    // 0.2.
    float interval = (i % 3 == 0) ? 0.0f : 0.05f * static_cast<float>(1 + i % 4);
    node->schedule([&ticks](float) { ++ticks; }, interval, "tick" + std::to_string(i));
  }
  // One frame runs before timing starts, so first-frame work stays out of the result; its
  // callbacks still count in the "callbacks" counter.
  director->mainLoop(kFrame);
  for (auto _ : state) {
    director->mainLoop(kFrame);
  }
  // The counters are read through the director, so this has to come before destroyInstance.
  state.counters["actions"] = static_cast<double>(director->getActionManager()->getNumberOfRunningActions());
  state.counters["schedules"] = static_cast<double>(director->getScheduler()->getScheduledCount());
  state.counters["callbacks"] = static_cast<double>(calls + ticks);
  Director::destroyInstance();
}
// A fixed iteration count makes each run cover the same 10 simulated seconds (600 / 60).
BENCHMARK(BM_ActionsAndSchedulesFrame)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The same load without drawing: scheduler and action manager alone.
void BM_SchedulerAndActionManagerUpdate(benchmark::State& state) {
  Director* director = Director::getInstance();
  Scene* scene = Scene::create();
  director->runWithScene(scene);
  long calls = 0;
  long ticks = 0;
  for (int i = 0; i < kNodes; ++i) {
    Node* node = Node::create();
    scene->addChild(node);
    addActions(node, i, &calls);
    node->schedule([&ticks](float) { ++ticks; }, (i % 2) ? 0.0f : 0.1f, "tick" + std::to_string(i));
  }
  // mainLoop isn't called here, so the pool is emptied by hand, ahead of the timed loop.
  AutoreleasePool::getInstance()->clear();
  for (auto _ : state) {
    director->getScheduler()->update(kFrame);
    director->getActionManager()->update(kFrame);
  }
  // Uses the counts, so the compiler can't drop them as dead values.
  benchmark::DoNotOptimize(calls + ticks);
  Director::destroyInstance();
}
BENCHMARK(BM_SchedulerAndActionManagerUpdate)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
