/*
 * Answers static Java calls in C++ by looking up class path and method name in a table and running
 * the handler found there. call() compares the argument count and result type with the table entry
 * first, which is what lets the handlers index their arguments without checks. Handlers pass the
 * work to the service singletons or the cipher functions and write at most one value field of the
 * CallResult. The first accepted call also registers a dump provider that reports the ads and
 * consent state. resetHost() destroys the singletons but leaves the table and that registration in
 * place.
 */
#include "engine/platform/java/host/JavaHost.h"

#include <functional>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/java/host/AdsHost.h"
#include "engine/platform/java/host/AesCipher.h"
#include "engine/platform/java/host/AnalyticsHost.h"
#include "engine/platform/java/host/ConsentHost.h"

namespace engine::java::host {

namespace {

using Args = std::vector<std::string>;
using Handler = std::function<void(const Args&, CallResult&)>;

// The shape a call must have, and the code that answers it. The result type tells which CallResult
// field the handler fills; Void handlers fill none.
struct Method {
  size_t argumentCount;
  ResultType result;
  Handler handler;
};

// Built on first use and then kept. Keys are the slashed class path, a dot and the method name, so
// each name has one entry and overloads with different argument counts cannot coexist. Handlers
// fetch the singleton at every call instead of capturing it, so the table stays valid after
// resetHost().
const std::map<std::string, Method>& methods() {
  using Unit = AdsHost::Unit;
  static const std::map<std::string, Method> table = {
      {"com/quelmar/plugins/ads/AdsManager.initAd",
       {4, ResultType::Void,
        [](const Args& a, CallResult&) { AdsHost::getInstance()->initAd(a[0], a[1], a[2], a[3]); }}},
      {"com/quelmar/plugins/ads/AdsManager.loadBanner",
       {0, ResultType::Bool,
        [](const Args&, CallResult& r) { r.boolValue = AdsHost::getInstance()->load(Unit::Banner); }}},
      {"com/quelmar/plugins/ads/AdsManager.loadInterstitial",
       {0, ResultType::Bool,
        [](const Args&, CallResult& r) { r.boolValue = AdsHost::getInstance()->load(Unit::Interstitial); }}},
      {"com/quelmar/plugins/ads/AdsManager.loadRewardedVideo",
       {0, ResultType::Bool,
        [](const Args&, CallResult& r) { r.boolValue = AdsHost::getInstance()->load(Unit::RewardedVideo); }}},
      {"com/quelmar/plugins/ads/AdsManager.showBanner",
       {0, ResultType::Void, [](const Args&, CallResult&) { AdsHost::getInstance()->show(Unit::Banner); }}},
      {"com/quelmar/plugins/ads/AdsManager.hideBanner",
       {0, ResultType::Void, [](const Args&, CallResult&) { AdsHost::getInstance()->hideBanner(); }}},
      {"com/quelmar/plugins/ads/AdsManager.showInterstitial",
       {0, ResultType::Void, [](const Args&, CallResult&) { AdsHost::getInstance()->show(Unit::Interstitial); }}},
      {"com/quelmar/plugins/ads/AdsManager.showRewardedVideo",
       {0, ResultType::Void, [](const Args&, CallResult&) { AdsHost::getInstance()->show(Unit::RewardedVideo); }}},
      {"com/quelmar/plugins/ads/AdsManager.getBannerWidth",
       {0, ResultType::Float,
        [](const Args&, CallResult& r) { r.floatValue = AdsHost::getInstance()->getBannerWidth(); }}},
      {"com/quelmar/plugins/ads/AdsManager.getBannerHeight",
       {0, ResultType::Float,
        [](const Args&, CallResult& r) { r.floatValue = AdsHost::getInstance()->getBannerHeight(); }}},
      {"com/quelmar/plugins/firebase/Analytics.setCurrentScreen",
       {2, ResultType::Void,
        [](const Args& a, CallResult&) { AnalyticsHost::getInstance()->setCurrentScreen(a[0], a[1]); }}},
      {"com/quelmar/plugins/firebase/Analytics.logEvent",
       {2, ResultType::Void, [](const Args& a, CallResult&) { AnalyticsHost::getInstance()->logEvent(a[0], a[1]); }}},
      {"com/quelmar/security/QMSecurity.encryptAES256",
       {2, ResultType::String, [](const Args& a, CallResult& r) { r.stringValue = encryptAes256(a[0], a[1]); }}},
      {"com/quelmar/security/QMSecurity.decryptAES256",
       {2, ResultType::String, [](const Args& a, CallResult& r) { r.stringValue = decryptAes256(a[0], a[1]); }}},
      {"com/quelmar/consent/ConsentFormHelper.show",
       {0, ResultType::Void, [](const Args&, CallResult&) { ConsentHost::getInstance()->show(); }}},
  };
  return table;
}

}  // namespace

CallResult call(const std::string& classPath, const std::string& method, const std::vector<std::string>& args,
                ResultType result) {
  CallResult outcome;
  auto it = methods().find(classPath + "." + method);
  // The end test must come first, as the other two dereference the iterator. Analytics.logEvent
  // with one argument is refused here, before its handler would read a[1].
  if (it == methods().end() || it->second.argumentCount != args.size() || it->second.result != result) {
    log::warn("host: no static method %s.%s with %zu String argument(s) and that result", classPath.c_str(),
              method.c_str(), args.size());
    return outcome;
  }
  registerDumpProviders();
  it->second.handler(args, outcome);
  // Means that a handler ran, not that the service succeeded: a load method can yield false with
  // handled set.
  outcome.handled = true;
  return outcome;
}

void registerDumpProviders() {
  // Stays set across resetHost(); clearing it would add a second provider on the next call.
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Looks the singletons up at each dump, so it holds no pointer that resetHost() would leave
  // dangling.
  HeadlessDriver::addDumpProvider([](rapidjson::Value& object, rapidjson::Document::AllocatorType& a) {
    AdsHost* ads = AdsHost::getInstance();
    rapidjson::Value state(rapidjson::kObjectType);
    state.AddMember("showing", ads->isShowing(), a);
    state.AddMember("countdown", double(ads->getCountdown()), a);
    state.AddMember("banner", ads->isBannerShown(), a);
    // AddMember() does not replace a member of the same name but appends a duplicate, so an
    // earlier one is removed first. Removing an absent name does nothing.
    object.RemoveMember("ads");
    // RapidJSON moves the value into the object and leaves the local one null, so its members must
    // be complete by now.
    object.AddMember("ads", state, a);

    rapidjson::Value consent(rapidjson::kObjectType);
    consent.AddMember("showing", ConsentHost::getInstance()->isShowing(), a);
    object.RemoveMember("consent");
    object.AddMember("consent", consent, a);
  });
}

void resetHost() {
  AdsHost::destroyInstance();
  ConsentHost::destroyInstance();
  AnalyticsHost::destroyInstance();
}

}  // namespace engine::java::host
