/*
 * Builds the windowless view, sets its name and frame size and returns it autoreleased, or nullptr
 * when the allocation fails.
 */
#include "engine/platform/headless/GLViewHeadless.h"

#include <new>

namespace engine {

GLViewHeadless* GLViewHeadless::create(const std::string& name, float frameWidth, float frameHeight) {
  auto* view = new (std::nothrow) GLViewHeadless();
  if (!view) return nullptr;
  view->setViewName(name);
  view->setFrameSize(frameWidth, frameHeight);
  view->autorelease();
  return view;
}

}  // namespace engine
