/*
 * Creates an autoreleased scene whose init() reads the Director's window size once as its content
 * size and ignores the middle anchor when placing the node.
 */
#include "engine/scene/Scene.h"

#include <new>

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
  auto* scene = new (std::nothrow) Scene();
  if (scene && scene->init()) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

bool Scene::init() {
  if (!Node::init()) return false;
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace engine
