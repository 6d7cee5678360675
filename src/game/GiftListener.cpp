/*
 * Creates autoreleased gift listeners; create returns null when allocation fails.
 */
#include "game/GiftListener.h"

#include <new>

GiftListener* GiftListener::create() {
  auto* listener = new (std::nothrow) GiftListener();
  if (listener) listener->autorelease();
  return listener;
}
