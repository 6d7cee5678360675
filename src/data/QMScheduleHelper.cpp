/*
 * Forwards each call to the Director's scheduler, fetched anew every time, so this class holds no
 * state of its own. A timer is addressed by its target and key together, which is why the same
 * pair has to be given again to stop one timer alone.
 */
#include "data/QMScheduleHelper.h"

#include "engine/scene/Director.h"

engine::Scheduler* QMScheduleHelper::getScheduler() { return engine::Director::getInstance()->getScheduler(); }

void QMScheduleHelper::schedule(const engine::SchedulerFunc& callback, void* target, float interval,
                                const std::string& key) {
  getScheduler()->schedule(callback, target, interval, engine::REPEAT_FOREVER, 0, false, key);
}

// An interval of 0 stands for every frame.
void QMScheduleHelper::schedule(const engine::SchedulerFunc& callback, void* target, const std::string& key) {
  getScheduler()->schedule(callback, target, 0, engine::REPEAT_FOREVER, 0, false, key);
}

void QMScheduleHelper::schedule(const engine::SchedulerFunc& callback, void* target, float interval, unsigned repeat,
                                float delay, const std::string& key) {
  getScheduler()->schedule(callback, target, interval, repeat, delay, false, key);
}

// The repeat count of 0 leaves a single run, made once `delay` has passed.
void QMScheduleHelper::scheduleOnce(const engine::SchedulerFunc& callback, void* target, float delay,
                                    const std::string& key) {
  getScheduler()->schedule(callback, target, 0, 0, delay, false, key);
}

// Drops all timers of the target whatever their keys; the overload with a key drops just that one.
void QMScheduleHelper::unschedule(void* target) { getScheduler()->unscheduleAllForTarget(target); }

void QMScheduleHelper::unschedule(void* target, const std::string& key) { getScheduler()->unschedule(key, target); }

void QMScheduleHelper::pause(void* target) { getScheduler()->pauseTarget(target); }

void QMScheduleHelper::resume(void* target) { getScheduler()->resumeTarget(target); }
