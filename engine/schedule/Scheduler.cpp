#include "engine/schedule/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { unscheduleAll(); }

Scheduler::TargetEntry& Scheduler::entryFor(void* target, bool paused) {
  auto it = _targets.find(target);
  if (it != _targets.end()) return *it->second;
  auto entry = std::make_unique<TargetEntry>();
  entry->paused = paused;
  TargetEntry& ref = *entry;
  _targets.emplace(target, std::move(entry));
  _targetOrder.push_back(target);
  _orderedEntries.push_back(&ref);
  return ref;
}

Scheduler::Timer* Scheduler::findTimer(void* target, const std::string& key) const {
  auto it = _targets.find(target);
  if (it == _targets.end()) return nullptr;
  for (const auto& timer : it->second->timers) {
    if (!timer->removed && timer->key == key) return timer.get();
  }
  return nullptr;
}

void Scheduler::schedule(const SchedulerFunc& func, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
  if (!func) return;
  TargetEntry& entry = entryFor(target, paused);
  Timer* existing = findTimer(target, key);
  if (existing && !_updating) {
    // Outside an update the timer can be changed in place; during one its function may be running.
    existing->func = func;
  } else {
    if (existing) markRemoved(*existing);
    auto timer = std::make_unique<Timer>();
    timer->func = func;
    timer->target = target;
    timer->key = key;
    timer->addedDuringUpdate = _updating;
    if (_updating) _addedDuringUpdate = true;
    existing = timer.get();
    entry.timers.push_back(std::move(timer));
  }
  existing->interval = std::max(0.0f, interval);
  existing->delay = std::max(0.0f, delay);
  existing->repeat = repeat;
  existing->useDelay = delay > 0;
  existing->timesFired = 0;
  existing->elapsed = 0;
  if (_runningTasks) {
    existing->addedDuringUpdate = true;
    _addedDuringUpdate = true;
  }
}

void Scheduler::schedule(const SchedulerFunc& func, void* target, float interval, bool paused, const std::string& key) {
  schedule(func, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::markRemoved(Timer& timer) {
  if (timer.removed) return;
  timer.removed = true;
  _needsSweep = true;
}

void Scheduler::unschedule(const std::string& key, void* target) {
  if (Timer* timer = findTimer(target, key)) {
    markRemoved(*timer);
    if (!_updating) sweep();
  }
}

void Scheduler::unscheduleAllForTarget(void* target) {
  auto it = _targets.find(target);
  if (it == _targets.end()) return;
  for (auto& timer : it->second->timers) markRemoved(*timer);
  it->second->paused = false;
  _needsSweep = true;
  if (!_updating) sweep();
}

void Scheduler::unscheduleAll() {
  for (auto& [target, entry] : _targets) {
    for (auto& timer : entry->timers) markRemoved(*timer);
    // Pausing state goes too: nothing is left of the target.
    entry->paused = false;
  }
  _needsSweep = true;
  if (!_updating) sweep();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const { return findTimer(target, key) != nullptr; }

void Scheduler::pauseTarget(void* target) { entryFor(target, true).paused = true; }

void Scheduler::resumeTarget(void* target) {
  auto it = _targets.find(target);
  if (it == _targets.end()) return;
  it->second->paused = false;
  _needsSweep = true;
  if (!_updating) sweep();
}

bool Scheduler::isTargetPaused(void* target) const {
  auto it = _targets.find(target);
  return it != _targets.end() && it->second->paused;
}

size_t Scheduler::getScheduledCount() const {
  size_t count = 0;
  for (const auto& [target, entry] : _targets) {
    for (const auto& timer : entry->timers) count += timer->removed ? 0 : 1;
  }
  return count;
}

void Scheduler::runOnMainThread(std::function<void()> task) {
  if (!task) return;
  std::lock_guard<std::mutex> lock(_queueMutex);
  _queue.push_back(std::move(task));
}

void Scheduler::runQueuedTasks() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(_queueMutex);
    tasks.swap(_queue);
  }
  _runningTasks = true;
  for (auto& task : tasks) task();
  _runningTasks = false;
}

void Scheduler::fireTimer(TargetEntry& entry, Timer& timer, double dt) {
  timer.elapsed += dt;
  unsigned fires = 0;
  while (!timer.removed && !entry.paused) {
    double threshold = timer.useDelay ? timer.delay : timer.interval;
    bool everyFrame = threshold <= 0;
    if (!everyFrame && timer.elapsed + TIME_EPSILON < threshold) break;
    if (fires >= MAX_CATCH_UP_FIRES) {
      // A frame far longer than the interval: drop the backlog rather than stall the frame.
      timer.elapsed = 0;
      break;
    }
    float passed = everyFrame ? static_cast<float>(dt) : static_cast<float>(threshold);
    timer.elapsed = everyFrame ? 0 : timer.elapsed - threshold;
    timer.useDelay = false;
    ++fires;
    ++timer.timesFired;
    bool last = timer.repeat != REPEAT_FOREVER && timer.timesFired > timer.repeat;
    if (last) markRemoved(timer);
    timer.func(passed);
    // An every-frame callback (also one whose delay just ended) fires once per update.
    if (everyFrame || timer.interval <= 0) break;
  }
}

void Scheduler::update(float frameDt) {
  double dt = static_cast<double>(frameDt) * _timeScale;
  _updating = true;
  size_t targetCount = _targetOrder.size();
  const unsigned long dropped = _targetsDropped;
  for (size_t t = 0; t < targetCount; ++t) {
    TargetEntry* found = nullptr;
    if (dropped == _targetsDropped) {
      // No target has gone since the pass began: the entries kept beside the order are all live.
      found = _orderedEntries[t];
    } else {
      if (t >= _targetOrder.size()) break;
      auto it = _targets.find(_targetOrder[t]);
      if (it == _targets.end()) continue;
      found = it->second.get();
    }
    TargetEntry& entry = *found;
    // Timers appended during this pass are skipped by their flag; pointers stay valid as timers are boxed.
    for (size_t i = 0; i < entry.timers.size(); ++i) {
      if (entry.paused) break;
      Timer& timer = *entry.timers[i];
      if (timer.removed || timer.addedDuringUpdate) continue;
      fireTimer(entry, timer, dt);
    }
  }
  _updating = false;
  if (_addedDuringUpdate) {
    _addedDuringUpdate = false;
    for (auto& [target, entry] : _targets) {
      for (auto& timer : entry->timers) timer->addedDuringUpdate = false;
    }
  }
  sweep();
}

void Scheduler::sweep() {
  if (_sweeping || !_needsSweep) return;
  _sweeping = true;
  // Timer functions can own the last reference to their target, whose destructor may call back in here:
  // collect the dead timers first and destroy them once the tables are consistent.
  std::vector<std::unique_ptr<Timer>> dead;
  while (_needsSweep) {
    _needsSweep = false;
    bool droppedTargets = false;
    for (auto it = _targets.begin(); it != _targets.end();) {
      auto& timers = it->second->timers;
      for (auto& timer : timers) {
        if (timer->removed) dead.push_back(std::move(timer));
      }
      timers.erase(std::remove(timers.begin(), timers.end(), nullptr), timers.end());
      if (timers.empty() && !it->second->paused) {
        it = _targets.erase(it);
        droppedTargets = true;
      } else {
        ++it;
      }
    }
    if (droppedTargets) {
      ++_targetsDropped;
      // Keep the order and its entries side by side, dropping the targets that left the table.
      size_t kept = 0;
      for (size_t i = 0; i < _targetOrder.size(); ++i) {
        if (_targets.count(_targetOrder[i]) == 0) continue;
        _targetOrder[kept] = _targetOrder[i];
        _orderedEntries[kept] = _orderedEntries[i];
        ++kept;
      }
      _targetOrder.resize(kept);
      _orderedEntries.resize(kept);
    }
    // Destroying may unschedule more (marking _needsSweep again); loop until stable.
    dead.clear();
  }
  _sweeping = false;
}

}  // namespace engine
