#pragma once
// The game's analytics entry point: screens and events, forwarded to the Java analytics class.

#include <string>
#include <unordered_map>

#include "engine/base/Value.h"

namespace quelmar {

using AnalyticsParams = std::unordered_map<std::string, engine::Value>;

class QMAnalytics {
public:
  static constexpr const char* EVENT_DEBUG = "ornvale_debug";
  static constexpr const char* EVENT_ERROR = "ornvale_error";
  static constexpr const char* EVENT_PARAM_MESSAGE = "message";

  static void init() {}
  static void setCurrentScreen(const std::string& screenName, const std::string& screenClass);
  static void logEvent(const std::string& name, const AnalyticsParams& params = {});
  static void logDebug(const std::string& message);
  static void logError(const std::string& message);
  // "%d ~ %d": the first bucket [firstMin, firstMax], then buckets of width `interval` after it.
  static std::string getNumberRange(int number, int firstMin, int firstMax, int interval);
};

}  // namespace quelmar
