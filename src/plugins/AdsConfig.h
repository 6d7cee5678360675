#pragma once
// The ads settings of the plugin configuration.

#include <string>

namespace quelmar {

struct AdsConfig {
  bool test = false;
  float autoLoadInterval = 0;  // seconds between automatic load attempts; 0 = none
  std::string appId;
  std::string bannerUnitId;
  std::string interstitialUnitId;
  std::string rewardedVideoUnitId;
};

}  // namespace quelmar
