/*
 * Passes screens and events on to FirebaseAnalytics, wraps debug and error texts as events with a
 * single message parameter, and turns numbers into range labels.
 */
#include "plugins/QMAnalytics.h"

#include <cstdio>

#include "plugins/FirebaseAnalytics.h"

namespace quelmar {

void QMAnalytics::setCurrentScreen(const std::string& screenName, const std::string& screenClass) {
  FirebaseAnalytics::setCurrentScreen(screenName, screenClass);
}

void QMAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
  FirebaseAnalytics::logEvent(name, params);
}

void QMAnalytics::logDebug(const std::string& message) {
  logEvent(EVENT_DEBUG, {{EVENT_PARAM_MESSAGE, engine::Value(message)}});
}

void QMAnalytics::logError(const std::string& message) {
  logEvent(EVENT_ERROR, {{EVENT_PARAM_MESSAGE, engine::Value(message)}});
}

std::string QMAnalytics::getNumberRange(int number, int firstMin, int firstMax, int interval) {
  int lower = firstMin;
  int upper = firstMax;
  if (number < firstMin || number > firstMax) {
    // A non-positive interval would never reach the number; such a number stays in a one-wide bucket.
    if (interval <= 0 || number < firstMin) {
      lower = number;
      upper = number;
    } else {
      // Rounds the distance past firstMax up to whole intervals. With a first bucket of 1 to 10
      // and interval 10, the number 25 gives (25 - 10 + 9) / 10 = 2 steps, so upper is 30, lower
      // is 21 and the label reads "21 ~ 30"; 20 gives 1 step and "11 ~ 20".
      const long steps = (static_cast<long>(number) - firstMax + interval - 1) / interval;
      upper = static_cast<int>(firstMax + steps * interval);
      lower = upper - interval + 1;
    }
  }
  char text[32];
  std::snprintf(text, sizeof(text), "%d ~ %d", lower, upper);
  return text;
}

}  // namespace quelmar
