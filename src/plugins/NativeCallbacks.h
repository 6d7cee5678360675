#pragma once
// The entry points behind the exported Java callbacks, shared with the desktop host's callbacks. Called on the
// engine's main thread they act at once; called from another thread they act at the start of the next frame.

#include <string>

#include "plugins/AdType.h"

namespace quelmar {

class AdUnit;

namespace native {

// The unit of that type of the existing ads helper, or nullptr (no helper, or ads not configured).
AdUnit* unitOf(AdType type);
void onAdLoaded(AdType type);
void onAdFailedToLoad(AdType type, int errorCode);
void onAdOpened(AdType type);
void onAdClosed(AdType type);
void onRewarded(const std::string& rewardType, int amount);
void onConsentAccepted();
// Registers the host-callable versions with the engine's Java bridge under the exported names.
void registerHostCallbacks();

}  // namespace native
}  // namespace quelmar
