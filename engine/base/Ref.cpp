/*
 * Keeps the count behind retain and release, deletes an object when its count reaches zero, and
 * tallies live objects. The tally is atomic; the count in each object is a plain unsigned.
 */
#include "engine/base/Ref.h"

#include <atomic>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
std::atomic<long> g_liveCount{0};
}

Ref::Ref() { ++g_liveCount; }

Ref::~Ref() { --g_liveCount; }

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
  if (_referenceCount == 0) {
    log::error("Ref::release on an object with no references left (released twice?)");
    return;
  }
  if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance()->addObject(this);
  return this;
}

long Ref::liveCount() { return g_liveCount.load(); }

}  // namespace engine
