// Game CPU per frame while a finger traces the line continuously, headless (null renderer, fixed 1/60 s frames),
// on the shipped content at the phone design size: the median and 99th percentile of the whole frame (input,
// cut stamps and mission-point look-ups, clock, actions, drawing into the null backend), and the heap
// allocations per steady frame, counted by a replaced global operator new.
//
// The finger walks back and forth over the first half of the stage-1 path, so the stage never clears and every
// frame is a cutting frame. Run: build/bench/bench_game [FRAMES]   (default and most 1200 measured frames: the stage
// clock is 25 s)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "data/User.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/ContentManager.h"
#include "game/Customer.h"
#include "game/GameManager.h"
#include "game/GameView.h"
#include "game/LineTracer.h"

int main(int argc, char** argv) {
  const int measured = argc > 1 ? std::max(100, std::min(1200, std::atoi(argv[1]))) : 1200;
  const int warmup = 120;
  engine::log::setLevel(engine::log::Level::Error);
  engine::seedRandom(1);

  const std::string folder = (std::filesystem::temp_directory_path() / "tressmoor-bench-game").string() + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::FileUtils::getInstance()->setWritablePath(folder);
  engine::KeyValueStore::setPath(folder + "settings.sqlite");
  auto* director = engine::Director::getInstance();
  director->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
  QMDirector::init();
  ContentManager::getInstance()->init();
  User::getInstance()->init();
  SceneManager::getInstance()->replace(SceneType::GAME);
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 90; ++i) director->mainLoop(dt);  // slide-in, line fade-in, tutorial lock

  GameView* view = GameManager::getInstance()->getView();
  if (!view) {
    std::fprintf(stderr, "bench_game: the game scene did not open\n");
    return 1;
  }
  LineTracer tracer;
  tracer.build(view->getCustomer()->getPoints().getLinePoints());
  std::vector<engine::Vec2> path = tracer.getPath();
  path.resize(std::max<size_t>(2, path.size() / 2));
  // The positions of one walk there and back, at 450 points per second.
  std::vector<engine::Vec2> walk;
  {
    LineTracer half;
    half.setPath(path);
    std::vector<engine::Vec2> there;
    engine::Vec2 at = path.front();
    there.push_back(at);
    LineTracer cursor;
    cursor.setPath(path);
    while (cursor.advance(450.0f * dt, at)) there.push_back(at);
    walk = there;
    walk.insert(walk.end(), there.rbegin(), there.rend());
  }

  director->queueTouch(engine::Director::TouchPhase::Began, 0, walk.front());
  director->mainLoop(dt);
  std::vector<double> micros;
  std::vector<long> allocs;
  micros.reserve(static_cast<size_t>(measured));
  allocs.reserve(static_cast<size_t>(measured));
  size_t step = 1;
  for (int frame = 0; frame < warmup + measured; ++frame) {
    director->queueTouch(engine::Director::TouchPhase::Moved, 0, walk[step]);
    step = (step + 1) % walk.size();
    const long before = bench::allocationCount();
    const auto start = std::chrono::steady_clock::now();
    director->mainLoop(dt);
    const auto end = std::chrono::steady_clock::now();
    const long made = bench::allocationCount() - before;
    if (frame >= warmup) {
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      allocs.push_back(made);
    }
  }
  const bool stillCutting = view->isCutting() && !GameManager::getInstance()->hasState(GameState::OVER);
  std::sort(micros.begin(), micros.end());
  const double median = micros[micros.size() / 2];
  const double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  long total = 0, worst = 0, framesWithAllocs = 0;
  for (long a : allocs) {
    total += a;
    worst = std::max(worst, a);
    framesWithAllocs += a > 0 ? 1 : 0;
  }
  std::printf("bench_game: %d frames tracing stage %d (%zu line points), still cutting: %s\n", measured,
              GameManager::getInstance()->getStage().stage, view->getCustomer()->getPoints().getLinePoints().size(),
              stillCutting ? "yes" : "no");
  std::printf("frame CPU: median %.1f us, p99 %.1f us, max %.1f us\n", median, p99, micros.back());
  std::printf("heap allocations per steady frame: mean %.3f, max %ld, frames with any %ld of %d\n",
              static_cast<double>(total) / measured, worst, framesWithAllocs, measured);
  if (framesWithAllocs > 0) {
    // Which frames (counted from the first measured one) and how many: a restart every few seconds shows up as
    // evenly spaced frames, a buffer that grows as one early frame.
    std::printf("frames that allocate (frame: allocations):");
    int listed = 0;
    for (size_t i = 0; i < allocs.size() && listed < 16; ++i) {
      if (allocs[i] == 0) continue;
      std::printf(" %zu: %ld", i, allocs[i]);
      ++listed;
    }
    std::printf("%s\n", framesWithAllocs > listed ? " ..." : "");
  }
  std::filesystem::remove_all(folder);
  return stillCutting ? 0 : 1;
}
