#pragma once
// The native face of the ad plugin: one unit per kind of ad, the Java calls that initialise, load, show and
// hide ads, the event dispatcher and a repeating auto-load timer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "plugins/AdUnit.h"
#include "plugins/AdsConfig.h"
#include "plugins/AdsEventDispatcher.h"

namespace quelmar {

class AdsHelper : public engine::Ref {
public:
  static constexpr const char* JAVA_CLASS = "com/quelmar/plugins/ads/AdsManager";
  static constexpr const char* AUTO_LOAD_KEY = "AUTO_LOAD_SCHEDULER";

  static AdsHelper* getInstance();
  static void destroyInstance();
  static bool hasInstance();

  // Once; later calls are ignored.
  void init(const AdsConfig& config);
  void setAutoLoad(float seconds);
  void setBannerEnabled(bool enabled);
  void setInterstitialEnabled(bool enabled);
  void setRewardedVideoEnabled(bool enabled);
  void loadBanner();
  void loadInterstitial();
  void loadRewardedVideo();

  // The static operations act on the existing, initialised instance; before that they do nothing and the
  // queries answer false / 0.
  static void showBanner(AdListener* listener = nullptr);
  static void hideBanner();
  static bool isBannerVisible();
  static bool isBannerLoaded();
  static void showInterstitial(AdListener* listener);
  static bool isInterstitialLoaded();
  static void showRewardedVideo(AdListener* listener);
  static bool isRewardedVideoLoaded();
  // In design units.
  static float getBannerWidth();
  static float getBannerHeight();
  // True while an interstitial or rewarded video is on screen (the foreground handling checks it).
  static bool isFullScreenAdOpened();

  virtual AdsConfig getConfig() const { return config; }
  virtual AdsEventDispatcher* getEventDispatcher() const { return eventDispatcher.get(); }
  virtual AdUnit* getBanner() const { return banner; }
  virtual AdUnit* getInterstitial() const { return interstitial; }
  virtual AdUnit* getRewardedVideo() const { return rewardedVideo; }
  bool isInitialized() const { return initialized; }

  // Replaces the calls into the Java ad manager (tests): gets the method name and its arguments and returns the
  // result (non-zero = true for the load methods, the size for the banner size). Empty restores the Java bridge.
  using JavaCaller = std::function<float(const std::string& method, const std::vector<std::string>& args)>;
  static void setJavaCallerForTesting(JavaCaller caller);
  float getAutoLoadInterval() const { return autoLoadInterval; }

private:
  AdsHelper() = default;
  ~AdsHelper() override;

  void initUnits();
  void autoLoad();
  static bool load(AdUnit* unit, const char* logName, const char* javaMethod);

  AdsConfig config;
  bool initialized = false;
  std::unique_ptr<AdsEventDispatcher> eventDispatcher;
  AdUnit* banner = nullptr;
  AdUnit* interstitial = nullptr;
  AdUnit* rewardedVideo = nullptr;
  float autoLoadInterval = 0;
};

}  // namespace quelmar
