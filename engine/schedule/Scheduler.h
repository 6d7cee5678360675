#pragma once
// Timed callbacks keyed by (target, key), and the run-on-main-thread queue.
//
// Time is kept in double accumulators and compared with a tolerance of TIME_EPSILON seconds, so that 210 frames
// of 1/60 s reach 3.5 s on frame 210 exactly. Callbacks may schedule, unschedule (themselves included), pause
// or resume during update(): removed entries are swept after the pass, new entries first run on the next update.
// Entries made by queued tasks (which run just before the frame's update) also wait for the next update.

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float dt)>;
constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

class Scheduler {
public:
  // Tolerance of every time comparison, in seconds.
  static constexpr double TIME_EPSILON = 1e-4;
  // The most times one callback fires within a single update when a long frame is caught up.
  static constexpr unsigned MAX_CATCH_UP_FIRES = 300;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Fires first `delay` seconds after scheduling (or one `interval` when delay is 0), then every interval,
  // 1 + repeat times in all (REPEAT_FOREVER: for ever). interval 0 = every frame (dt is the frame's dt).
  // Leftover time is carried. Scheduling an existing (target, key) again replaces its interval, repeat and
  // delay (and the function) and restarts its timing. `paused` applies when the target has no entry yet.
  void schedule(const SchedulerFunc& func, void* target, float interval, unsigned repeat, float delay, bool paused,
                const std::string& key);
  void schedule(const SchedulerFunc& func, void* target, float interval, bool paused, const std::string& key);
  void unschedule(const std::string& key, void* target);
  // Also forgets the target's paused state.
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, void* target) const;

  // Pausing applies to the target's current and future callbacks until resumed (or all are unscheduled).
  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  // Any thread. The task runs on the main thread at the start of the next frame, in the order queued;
  // tasks queued by a running task run the frame after.
  void runOnMainThread(std::function<void()> task);
  // True on the thread that made the scheduler (the main thread).
  bool isMainThread() const { return std::this_thread::get_id() == _mainThread; }
  // Runs the tasks queued so far (the Director calls it at the start of each frame).
  void runQueuedTasks();

  // Advances every callback by dt seconds (scaled by the time scale).
  void update(float dt);

  void setTimeScale(float scale) { _timeScale = scale; }
  float getTimeScale() const { return _timeScale; }

  // Live (not unscheduled) callbacks, for tests and statistics.
  size_t getScheduledCount() const;

private:
  struct Timer {
    SchedulerFunc func;
    void* target = nullptr;
    std::string key;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    unsigned timesFired = 0;
    double elapsed = 0;
    bool useDelay = false;
    bool removed = false;
    bool addedDuringUpdate = false;
  };
  struct TargetEntry {
    std::vector<std::unique_ptr<Timer>> timers;
    bool paused = false;
  };

  Timer* findTimer(void* target, const std::string& key) const;
  TargetEntry& entryFor(void* target, bool paused);
  void fireTimer(TargetEntry& entry, Timer& timer, double dt);
  void markRemoved(Timer& timer);
  void sweep();

  // Targets in the order they were first scheduled, so firing order is stable.
  std::vector<void*> _targetOrder;
  // The entry of each target in _targetOrder, at the same index (entries are boxed, so the pointers hold until
  // the target is swept).
  std::vector<TargetEntry*> _orderedEntries;
  std::unordered_map<void*, std::unique_ptr<TargetEntry>> _targets;
  bool _updating = false;
  bool _needsSweep = false;
  bool _sweeping = false;
  // Whether a timer was added during the current update, so the pass has flags to clear afterwards.
  bool _addedDuringUpdate = false;
  // True while runQueuedTasks() runs: timers it schedules skip the update that follows.
  bool _runningTasks = false;
  // Counts sweeps that dropped targets; an update that sees it change mid-pass looks targets up again.
  unsigned long _targetsDropped = 0;
  float _timeScale = 1.0f;

  std::mutex _queueMutex;
  const std::thread::id _mainThread = std::this_thread::get_id();
  std::vector<std::function<void()>> _queue;
};

}  // namespace engine
