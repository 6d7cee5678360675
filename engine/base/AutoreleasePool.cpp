#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool* AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return &pool;
}

void AutoreleasePool::addObject(Ref* object) {
  if (object) _objects.push_back(object);
}

void AutoreleasePool::clear() {
  if (_clearing) return;
  _clearing = true;
  // Releasing can run destructors that autorelease more objects: keep draining until empty.
  while (!_objects.empty()) {
    std::vector<Ref*> batch;
    batch.swap(_objects);
    for (Ref* object : batch) object->release();
  }
  _clearing = false;
}

bool AutoreleasePool::contains(Ref* object) const {
  return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
