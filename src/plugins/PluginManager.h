#pragma once
// Turns the plain plugin configuration into initialised plugins: analytics, then the ads of the "android"
// section.

#include <string>

#include <rapidjson/document.h>

#include "plugins/AdsConfig.h"

namespace quelmar {

class PluginManager {
public:
  static constexpr const char* TEST_BANNER_UNIT = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* TEST_INTERSTITIAL_UNIT = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* TEST_REWARDED_VIDEO_UNIT = "ca-app-pub-3940256099942544/5224354917";

  static PluginManager* getInstance();
  static void destroyInstance();

  void init(const std::string& json);
  void initAds(const rapidjson::Value& ads);
  // The AdsConfig an "ads" object gives; false when it is unusable (not an object, or "app_id" missing or not
  // a string), in which case no ads are initialised.
  static bool makeAdsConfig(const rapidjson::Value& ads, AdsConfig* config);

private:
  PluginManager() = default;
};

}  // namespace quelmar
