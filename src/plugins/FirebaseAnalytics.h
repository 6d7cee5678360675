#pragma once
// The bridge to the Java analytics class.

#include <string>

#include "plugins/QMAnalytics.h"

namespace quelmar {

class FirebaseAnalytics {
public:
  static constexpr const char* JAVA_CLASS = "com/quelmar/plugins/firebase/Analytics";

  static void setCurrentScreen(const std::string& screenName, const std::string& screenClass);
  // Parameters as a JSON object text; an empty map as "".
  static void logEvent(const std::string& name, const AnalyticsParams& params);
  static std::string paramsToJSON(const AnalyticsParams& params);
};

}  // namespace quelmar
