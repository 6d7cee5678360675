/*
 * Reads the plugin configuration and starts analytics and, when configured, the ads. init parses
 * the text, picks the "android" object and passes its "ads" member to makeAdsConfig, whose result
 * goes to AdsHelper::init. Unusable or missing settings cost only the ads: the analytics start-up
 * runs either way.
 */
#include "plugins/PluginManager.h"

#include "engine/base/Log.h"
#include "library/QMJSON.h"
#include "plugins/AdsHelper.h"
#include "plugins/FirebaseManager.h"
#include "plugins/QMAnalytics.h"

namespace quelmar {

namespace {

PluginManager* instance = nullptr;

std::string stringMember(const rapidjson::Value& object, const char* name, const std::string& fallback) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return fallback;
  // Taking the length from the parser keeps text after an embedded NUL.
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

PluginManager* PluginManager::getInstance() {
  if (!instance) instance = new PluginManager();
  return instance;
}

void PluginManager::destroyInstance() {
  delete instance;
  instance = nullptr;
}

void PluginManager::init(const std::string& json) {
  std::string error;
  // Kept for the whole function, because platform and ads point into it.
  const rapidjson::Document document = QMJSON::parse(json, &error);
  const rapidjson::Value* platform = nullptr;
  if (!document.HasParseError() && document.IsObject()) {
    auto it = document.FindMember("android");
    if (it != document.MemberEnd() && it->value.IsObject()) platform = &it->value;
  } else {
    engine::log::warn("PluginManager: the plugin configuration is not a JSON object%s%s; no ads are set up",
                      error.empty() ? "" : ": ", error.c_str());
  }
  FirebaseManager::init();
  QMAnalytics::init();
  if (!platform) return;
  auto ads = platform->FindMember("ads");
  if (ads != platform->MemberEnd()) initAds(ads->value);
}

// Both false returns come before *config is written, so a failed call leaves the caller's settings
// unchanged.
bool PluginManager::makeAdsConfig(const rapidjson::Value& ads, AdsConfig* config) {
  if (!ads.IsObject() || !config) return false;
  auto appId = ads.FindMember("app_id");
  if (appId == ads.MemberEnd() || !appId->value.IsString()) return false;
  AdsConfig result;
  auto test = ads.FindMember("test");
  // A non-zero integer switches test mode on; JSON true is not an integer here and leaves it off.
  result.test = test != ads.MemberEnd() && test->value.IsInt() && test->value.GetInt() != 0;
  auto interval = ads.FindMember("auto_load_interval");
  if (interval != ads.MemberEnd() && interval->value.IsNumber()) {
    const double seconds = interval->value.GetDouble();
    // The scheduler would run a negative interval every frame, asking the ad network for a load each time.
    if (seconds < 0) {
      engine::log::warn("PluginManager: \"auto_load_interval\" %g is negative; no automatic loading", seconds);
    } else {
      result.autoLoadInterval = static_cast<float>(seconds);
    }
  }
  result.appId.assign(appId->value.GetString(), appId->value.GetStringLength());
  // In test mode the configured unit ids are ignored, but app_id is still used.
  if (result.test) {
    result.bannerUnitId = TEST_BANNER_UNIT;
    result.interstitialUnitId = TEST_INTERSTITIAL_UNIT;
    result.rewardedVideoUnitId = TEST_REWARDED_VIDEO_UNIT;
  } else {
    // A missing unit id becomes an empty string and does not fail the configuration.
    result.bannerUnitId = stringMember(ads, "banner_unit_id", "");
    result.interstitialUnitId = stringMember(ads, "interstitial_unit_id", "");
    result.rewardedVideoUnitId = stringMember(ads, "rewarded_video_unit_id", "");
  }
  *config = result;
  return true;
}

void PluginManager::initAds(const rapidjson::Value& ads) {
  AdsConfig config;
  if (!makeAdsConfig(ads, &config)) {
    engine::log::warn("PluginManager: the ads settings lack a string \"app_id\"; no ads are set up");
    return;
  }
  // AdsHelper::init acts once, so a second configuration does not change ads already set up.
  AdsHelper::getInstance()->init(config);
}

}  // namespace quelmar
