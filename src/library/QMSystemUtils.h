#pragma once
// Time and exit.

#include <ctime>
#include <functional>
#include <string>

class QMSystemUtils {
public:
  // Ends the engine's main loop, which ends the application.
  static void exitApp();
  // Local time of `seconds` since the epoch (held to the years 1 to 9999; NaN is the epoch), formatted with
  // strftime; at most 79 characters ("" when longer).
  static std::string timeToString(double seconds, const std::string& format);
  static std::string timeToString(const std::tm& time, const std::string& format);
  // Local broken-down time of now.
  static std::tm getCurrentTime();
  // Seconds since the epoch with microseconds as fraction; 0 when the clock cannot be read.
  static double getCurrentTimeSeconds();

  // Replaces the clock (seconds since the epoch) for tests; an empty function restores the system clock.
  static void setClockForTesting(std::function<double()> clock);
};
