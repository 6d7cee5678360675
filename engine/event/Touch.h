#pragma once
// One finger on the screen, in design points. The first finger down has id 0.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
  static Touch* create(int id, const Vec2& location);

  int getId() const { return _id; }
  Vec2 getLocation() const { return _location; }
  // Where the finger was before the last move (the start location before any move).
  Vec2 getPreviousLocation() const { return _previous; }
  Vec2 getStartLocation() const { return _start; }
  Vec2 getDelta() const { return _location - _previous; }

  // The first call sets the start; each later call moves the previous location along.
  void setTouchInfo(int id, float x, float y);

private:
  Touch() = default;
  int _id = 0;
  bool _started = false;
  Vec2 _location;
  Vec2 _previous;
  Vec2 _start;
};

}  // namespace engine
