#pragma once
// Run statistics (launch count and dates), phone/tablet by aspect ratio, time spent in the background, audio
// pause around background periods, the screen-wide touch lock and delayed calls.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {
class Node;
class EventListener;
}  // namespace engine

class QMDirector {
public:
  static constexpr const char* KEY_RUN_COUNT = "QUELMAR_RUN_COUNT";
  static constexpr const char* KEY_FIRST_RUN_TIME = "QUELMAR_FIRST_RUN_TIME";
  static constexpr const char* KEY_LAST_RUN_TIME = "QUELMAR_LAST_RUN_TIME";
  static constexpr const char* KEY_TODAY_DATE = "QUELMAR_TODAY_DATE";
  static constexpr int TOUCH_LOCK_PRIORITY = -1;

  static QMDirector* getInstance();
  static void destroyInstance();
  static bool hasInstance();

  // Counts the run, records the dates, initialises the audio engine and installs the lifecycle and touch-lock
  // listeners. Called once at start-up.
  static void init();
  // Destroys the audio engine, removes this object's listeners and deletes the instance.
  static void end();

  static int getRunCount();
  static bool isFirstRun();
  static bool isTodayFirstRun();
  // The stored decimal text as a number; 0 when absent or not a number.
  static int64_t getFirstRunTime();
  static int64_t getLastRunTime();
  static std::string getTodayDate();
  static double getBackgroundStayTime();

  // Longer side / shorter side of the frame size.
  static float getScreenRatio();
  static bool isPadResolution();
  static bool isPhoneResolution();
  // The ratio rules on a given frame size (the two above use the device's).
  static bool isPadRatio(float width, float height);
  static bool isPhoneRatio(float width, float height);
  static bool isIPad() { return false; }

  virtual bool isScreenTouchLocked() const { return screenTouchLocked; }
  virtual void setScreenTouchLocked(bool locked) { screenTouchLocked = locked; }

  // Runs `callback` on the node's action queue after `delay` seconds; with `lockScreen` the whole screen
  // refuses touches until just before the callback. Dropped (unlock included) if the node stops first.
  static void postDelayed(engine::Node* node, const std::function<void()>& callback, float delay, bool lockScreen);

  // The background / foreground bookkeeping (run by the custom-event listeners).
  void onEvent(const std::string& eventName);

  QMDirector(const QMDirector&) = delete;
  QMDirector& operator=(const QMDirector&) = delete;

protected:
  QMDirector() = default;
  virtual ~QMDirector();

private:
  void countRun();
  void installListeners();

  std::vector<engine::RefPtr<engine::EventListener>> listeners;
  bool todayFirstRun = false;
  double backgroundEnterTime = 0;
  double backgroundStayTime = 0;
  bool screenTouchLocked = false;
};
