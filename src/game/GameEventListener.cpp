/*
 * Builds an autoreleased listener tagged with its target; callers fill in the callbacks
 * afterwards.
 */
#include "game/GameEventListener.h"

#include <new>

GameEventListener* GameEventListener::create(engine::Ref* target) {
  auto* listener = new (std::nothrow) GameEventListener();
  if (!listener) return nullptr;
  listener->target = target;
  listener->autorelease();
  return listener;
}
