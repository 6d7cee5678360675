#pragma once
// Thin wrappers over the engine's global scheduler.

#include <string>

#include "engine/schedule/Scheduler.h"

class QMScheduleHelper {
public:
  static engine::Scheduler* getScheduler();
  // Every `interval` seconds for ever, not paused.
  static void schedule(const engine::SchedulerFunc& callback, void* target, float interval, const std::string& key);
  // Every frame for ever, not paused.
  static void schedule(const engine::SchedulerFunc& callback, void* target, const std::string& key);
  static void schedule(const engine::SchedulerFunc& callback, void* target, float interval, unsigned repeat,
                       float delay, const std::string& key);
  static void scheduleOnce(const engine::SchedulerFunc& callback, void* target, float delay, const std::string& key);
  static void unschedule(void* target);
  static void unschedule(void* target, const std::string& key);
  static void pause(void* target);
  static void resume(void* target);
};
