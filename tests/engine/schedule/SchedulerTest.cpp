/*
 * Drives a Scheduler by hand and checks on which updates its callbacks fire, how often and with
 * what time step. Time moves only through the value passed to update, so no result depends on a
 * clock. The address of a local int stands for the target, and together with a key it names one
 * schedule, which the tests then replace, pause or remove. The queue for the main thread is
 * separate: its tasks wait for runQueuedTasks.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/schedule/Scheduler.h"

using engine::REPEAT_FOREVER;
using engine::Scheduler;

namespace {

// Sums of this step are not exact in float, yet six of them must count as 0.1 s. Rounding that
// moved a fire by one frame would fail the tests below.
constexpr float kFrame = 1.0f / 60.0f;

// Frame numbers (1-based) on which a callback fired, over `frameCount` frames of 1/60 s.
std::vector<int> fireFrames(Scheduler& scheduler, float interval, unsigned repeat, float delay, int frameCount) {
  std::vector<int> fired;
  int frame = 0;
  int target = 0;
  // The callback reads the frame number by reference, so it records the value the loop has at the
  // moment of firing.
  scheduler.schedule([&](float) { fired.push_back(frame); }, &target, interval, repeat, delay, false, "k");
  for (frame = 1; frame <= frameCount; ++frame) scheduler.update(kFrame);
  // The callback refers to locals of this function, so it must be gone from the scheduler before
  // they are.
  scheduler.unscheduleAll();
  return fired;
}

TEST(Scheduler, FiresOnTheExpectedFrames) {
  struct Case {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    std::vector<int> expected;
  };
  // The repeat count excludes the first fire, so repeat 2 fires three times. A delay takes the
  // place of the first interval: delay 1 s with interval 0.5 s and repeat 1 fires on frames 60 and
  // 90.
  const std::vector<Case> cases = {
      {"every frame", 0, REPEAT_FOREVER, 0, 3, {1, 2, 3}},
      {"interval waits one interval first", 0.1f, REPEAT_FOREVER, 0, 18, {6, 12, 18}},
      {"half second", 0.5f, REPEAT_FOREVER, 0, 61, {30, 60}},
      {"delay 3.5 s lands on frame 210", 0, 0, 3.5f, 240, {210}},
      {"delay then interval", 0.5f, 1, 1.0f, 120, {60, 90}},
      {"repeat 2 fires three times", 0.1f, 2, 0, 60, {6, 12, 18}},
      {"delay then every frame", 0, 2, 0.05f, 10, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    Scheduler scheduler;
    EXPECT_EQ(fireFrames(scheduler, c.interval, c.repeat, c.delay, c.frames), c.expected) << c.name;
  }
}

TEST(Scheduler, LongFrameCatchesUpAndCarriesLeftover) {
  Scheduler scheduler;
  int target = 0;
  std::vector<float> dts;
  scheduler.schedule([&](float dt) { dts.push_back(dt); }, &target, 0.1f, false, "k");
  scheduler.update(0.35f);
  EXPECT_EQ(dts.size(), 3u);
  // 0.05 s were left over: the fourth fire needs only 0.05 s more.
  scheduler.update(0.04f);
  // The carried 0.05 s and these 0.04 s make 0.09 s, still short of the interval. The next 0.01 s
  // completes it.
  EXPECT_EQ(dts.size(), 3u);
  scheduler.update(0.01f);
  EXPECT_EQ(dts.size(), 4u);
  // Each catch-up fire gets the interval as its time step, not the 0.35 s of the long frame.
  for (float dt : dts) EXPECT_FLOAT_EQ(dt, 0.1f);
}

TEST(Scheduler, CatchUpIsCapped) {
  Scheduler scheduler;
  int target = 0;
  unsigned count = 0;
  scheduler.schedule([&](float) { ++count; }, &target, 0.001f, false, "k");
  // Ten seconds hold some 10,000 intervals of 0.001 s, far more than one update may fire.
  scheduler.update(10.0f);
  EXPECT_EQ(count, Scheduler::MAX_CATCH_UP_FIRES);
  // The backlog is dropped, not replayed on the next frame.
  count = 0;
  // One and a half intervals give one fire; a backlog kept from before would add more.
  scheduler.update(0.0015f);
  EXPECT_EQ(count, 1u);
}

TEST(Scheduler, RepeatEndsAndUnschedules) {
  Scheduler scheduler;
  int target = 0;
  int count = 0;
  scheduler.schedule([&](float) { ++count; }, &target, 0, 1, 0, false, "twice");
  EXPECT_TRUE(scheduler.isScheduled("twice", &target));
  for (int i = 0; i < 5; ++i) scheduler.update(kFrame);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(scheduler.isScheduled("twice", &target));
  EXPECT_EQ(scheduler.getScheduledCount(), 0u);
}

TEST(Scheduler, ReschedulingReplacesTiming) {
  Scheduler scheduler;
  int target = 0;
  int count = 0;
  scheduler.schedule([&](float) { ++count; }, &target, 1.0f, false, "k");
  for (int i = 0; i < 30; ++i) scheduler.update(kFrame);
  // Same target and key, so this replaces the first schedule. The 0.5 s already waited must not
  // carry over: at an interval of 0.1 s it would cause several fires at once instead of the single
  // one expected.
  scheduler.schedule([&](float) { count += 10; }, &target, 0.1f, false, "k");
  for (int i = 0; i < 6; ++i) scheduler.update(kFrame);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(scheduler.getScheduledCount(), 1u);
}

TEST(Scheduler, CallbacksChangeTheTableDuringUpdate) {
  Scheduler scheduler;
  int a = 0, b = 0;
  std::vector<std::string> log;
  scheduler.schedule(
      [&](float) {
        log.push_back("self");
        scheduler.unschedule("self", &a);
        // Unscheduled before it ran this frame: it must not fire.
        scheduler.unschedule("victim", &b);
        // Added now: first fires next update.
        scheduler.schedule([&](float) { log.push_back("new"); }, &b, 0, false, "new");
      },
      &a, 0, false, "self");
  // Scheduled after "self", so its turn has not come when "self" removes it during the same
  // update.
  scheduler.schedule([&](float) { log.push_back("victim"); }, &b, 0, false, "victim");
  scheduler.update(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"self"}));
  scheduler.update(kFrame);
  EXPECT_EQ(log, (std::vector<std::string>{"self", "new"}));
  EXPECT_FALSE(scheduler.isScheduled("self", &a));
}

TEST(Scheduler, RescheduleItselfFromItsCallback) {
  Scheduler scheduler;
  int target = 0;
  int count = 0;
  std::function<void(float)> tick = [&](float) {
    ++count;
    // Must not fire again within the same update, or the loop would never end. Four updates give
    // exactly four calls.
    scheduler.schedule(tick, &target, 0, false, "k");
  };
  scheduler.schedule(tick, &target, 0, false, "k");
  for (int i = 0; i < 4; ++i) scheduler.update(kFrame);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(scheduler.getScheduledCount(), 1u);
}

TEST(Scheduler, PausedTargetKeepsItsTime) {
  Scheduler scheduler;
  int target = 0;
  int count = 0;
  scheduler.schedule([&](float) { ++count; }, &target, 0.5f, false, "k");
  // Twenty frames before the pause and ten after it make the 30 frames of 0.5 s. The 100 paused
  // frames count for nothing.
  for (int i = 0; i < 20; ++i) scheduler.update(kFrame);
  scheduler.pauseTarget(&target);
  EXPECT_TRUE(scheduler.isTargetPaused(&target));
  for (int i = 0; i < 100; ++i) scheduler.update(kFrame);
  EXPECT_EQ(count, 0);
  scheduler.resumeTarget(&target);
  for (int i = 0; i < 9; ++i) scheduler.update(kFrame);
  EXPECT_EQ(count, 0);
  scheduler.update(kFrame);
  EXPECT_EQ(count, 1);
}

TEST(Scheduler, ScheduledPausedWaitsForResume) {
  Scheduler scheduler;
  int target = 0;
  int count = 0;
  scheduler.schedule([&](float) { ++count; }, &target, 0, true, "k");
  scheduler.update(kFrame);
  EXPECT_EQ(count, 0);
  scheduler.resumeTarget(&target);
  scheduler.update(kFrame);
  EXPECT_EQ(count, 1);
}

TEST(Scheduler, MainThreadQueueRunsInOrderAndDefersNestedTasks) {
  Scheduler scheduler;
  std::vector<int> order;
  // Starts as true, so the false checked later can only come from the worker.
  bool workerIsMain = true;
  std::thread worker([&] {
    workerIsMain = scheduler.isMainThread();
    for (int i = 0; i < 3; ++i) scheduler.runOnMainThread([&order, i] { order.push_back(i); });
  });
  // Joining first makes it safe to read what the worker wrote and fixes its three tasks ahead of
  // task 3.
  worker.join();
  EXPECT_TRUE(scheduler.isMainThread());
  EXPECT_FALSE(workerIsMain);
  scheduler.runOnMainThread([&] {
    order.push_back(3);
    // Queued while the queue is running, so it waits for the next runQueuedTasks.
    scheduler.runOnMainThread([&] { order.push_back(4); });
  });
  EXPECT_TRUE(order.empty());
  scheduler.runQueuedTasks();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  scheduler.runQueuedTasks();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
