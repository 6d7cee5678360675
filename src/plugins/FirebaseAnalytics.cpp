/*
 * Hands screen views and named events to the Java analytics class as static calls with string
 * arguments, event parameters travelling as JSON text.
 */
#include "plugins/FirebaseAnalytics.h"

#include "engine/platform/java/JavaBridge.h"
#include "library/QMJSON.h"

namespace quelmar {

void FirebaseAnalytics::setCurrentScreen(const std::string& screenName, const std::string& screenClass) {
  engine::java::callStaticVoid(JAVA_CLASS, "setCurrentScreen", {screenName, screenClass});
}

std::string FirebaseAnalytics::paramsToJSON(const AnalyticsParams& params) {
  if (params.empty()) return {};
  // toJSON takes a Value, so the pairs are first copied into a ValueMap.
  engine::ValueMap map(params.begin(), params.end());
  return QMJSON::toJSON(engine::Value(std::move(map)));
}

void FirebaseAnalytics::logEvent(const std::string& name, const AnalyticsParams& params) {
  engine::java::callStaticVoid(JAVA_CLASS, "logEvent", {name, paramsToJSON(params)});
}

}  // namespace quelmar
