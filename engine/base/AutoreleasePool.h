#pragma once
// Holds references handed over by Ref::autorelease() and releases them when cleared. The Director clears the
// pool at the end of every frame.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
  static AutoreleasePool* getInstance();

  void addObject(Ref* object);
  // Releases every object once, in the order they were added. Objects autoreleased while clearing (from a
  // destructor) are released in the same call.
  void clear();
  bool contains(Ref* object) const;
  size_t getObjectCount() const { return _objects.size(); }

private:
  AutoreleasePool() = default;
  std::vector<Ref*> _objects;
  bool _clearing = false;
};

}  // namespace engine
