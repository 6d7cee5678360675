/*
 * Factories for both listener kinds: the result is autoreleased, so a caller must retain it to
 * keep it; null when allocation fails.
 */
#include "plugins/AdListener.h"

#include <new>

namespace quelmar {

AdListener* AdListener::create(AdType type) {
  auto* listener = new (std::nothrow) AdListener(type);
  if (listener) listener->autorelease();
  return listener;
}

RewardedVideoAdListener* RewardedVideoAdListener::create() {
  auto* listener = new (std::nothrow) RewardedVideoAdListener();
  if (listener) listener->autorelease();
  return listener;
}

}  // namespace quelmar
