#include "library/QMSystemUtils.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
  // Held to the years 1 to 9999, which every time zone can show as a date, so a stored time at the edge of its
  // type (or beyond a time_t) becomes the calendar's first or last day instead of wrapping round; NaN is the epoch.
  constexpr double ZONE_MARGIN = 14 * 3600.0;
  constexpr double FIRST_SECOND = -62135596800.0 + ZONE_MARGIN;  // 0001-01-01 00:00:00 UTC, and a zone
  constexpr double LAST_SECOND = 253402300799.0 - ZONE_MARGIN;   // 9999-12-31 23:59:59 UTC, less a zone
  // A time_t of 32 bits (the web build's) ends in 2038: the calendar ends there, rather than the cast overflowing.
  constexpr double TYPE_FIRST = double(std::numeric_limits<std::time_t>::min()) + ZONE_MARGIN;
  constexpr double TYPE_LAST = double(std::numeric_limits<std::time_t>::max()) - ZONE_MARGIN;
  if (std::isnan(seconds)) seconds = 0;
  std::time_t t = static_cast<std::time_t>(
      std::clamp(seconds, std::max(FIRST_SECOND, TYPE_FIRST), std::min(LAST_SECOND, TYPE_LAST)));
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
