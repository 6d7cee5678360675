#pragma once
// The root of a scene graph run by the Director. Its content size is the window (design) size and it places
// its lower-left corner at its position.

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
public:
  static Scene* create();
  bool init() override;

protected:
  Scene() = default;
};

}  // namespace engine
