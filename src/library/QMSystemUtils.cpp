/*
 * Reads the clock, formats local time and ends the application. getCurrentTime() takes its seconds
 * from getCurrentTimeSeconds(), so a test clock changes both.
 */
#include "library/QMSystemUtils.h"

#include <sys/time.h>

#include "engine/scene/Director.h"

namespace {

// A function-local static is built on first use, so the clock can be set or read even during
// static initialisation.
std::function<double()>& testClock() {
  static std::function<double()> clock;
  return clock;
}

}  // namespace

void QMSystemUtils::exitApp() { engine::Director::getInstance()->end(); }

std::string QMSystemUtils::timeToString(double seconds, const std::string& format) {
  // The cast drops the fraction: 10.9 is formatted as second 10.
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return timeToString(local, format);
}

std::string QMSystemUtils::timeToString(const std::tm& time, const std::string& format) {
  char buffer[80];
  // strftime returns 0 when the text (with its terminator) does not fit: the result is then empty.
  size_t length = std::strftime(buffer, sizeof(buffer), format.c_str(), &time);
  return std::string(buffer, length);
}

std::tm QMSystemUtils::getCurrentTime() {
  std::time_t t = static_cast<std::time_t>(getCurrentTimeSeconds());
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

double QMSystemUtils::getCurrentTimeSeconds() {
  if (testClock()) return testClock()();
  timeval tv{};
  if (gettimeofday(&tv, nullptr) != 0) return 0;
  // 10 seconds and 250000 microseconds give 10.25.
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1000000.0;
}

void QMSystemUtils::setClockForTesting(std::function<double()> clock) { testClock() = std::move(clock); }
