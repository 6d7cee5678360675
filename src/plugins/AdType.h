#pragma once
// The kind of ad, shared by the whole plugin layer.

namespace quelmar {

enum class AdType { NONE = 0, BANNER = 1, INTERSTITIAL = 2, REWARDED_VIDEO = 3 };

// "none", "Banner", "Interstitial", "RewardedVideo" (log lines).
inline const char* getAdTypeName(AdType type) {
  switch (type) {
    case AdType::BANNER: return "Banner";
    case AdType::INTERSTITIAL: return "Interstitial";
    case AdType::REWARDED_VIDEO: return "RewardedVideo";
    case AdType::NONE: break;
  }
  return "none";
}

}  // namespace quelmar
