/*
 * Keeps a platform view's frame size, design resolution and policy, and works out how the design
 * area maps onto the frame. The size setters store values and pass them to the Director when this
 * view is the one it uses. The getters recompute the layout from the stored values on each call,
 * so nothing derived can go stale. create() depends on setFactory() having been called first.
 */
#include "engine/scene/GLView.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
GLView::Factory& factory() {
  static GLView::Factory f;
  return f;
}
}  // namespace

ResolutionLayout computeResolutionLayout(const Size& frameSize, const Size& designSize, ResolutionPolicy policy) {
  ResolutionLayout layout;
  if (frameSize.width <= 0 || frameSize.height <= 0 || designSize.width <= 0 || designSize.height <= 0) {
    layout.winSize = designSize;
    layout.visibleSize = designSize;
    layout.viewport = Rect(0, 0, designSize.width, designSize.height);
    return layout;
  }
  switch (policy) {
    case ResolutionPolicy::EXACT_FIT:
      layout.winSize = designSize;
      // The axes scale separately: a 720 x 1280 design in a 1080 x 2160 frame gets 1.5 across and
      // 1.6875 down.
      layout.scaleX = frameSize.width / designSize.width;
      layout.scaleY = frameSize.height / designSize.height;
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      // The same 1080 x 2160 frame gives a window of 720 x 1440 at scale 1.5 on both axes, so
      // shapes keep their proportions.
      layout.winSize = Size(designSize.width, designSize.width * frameSize.height / frameSize.width);
      layout.scaleX = layout.scaleY = frameSize.width / designSize.width;
      break;
  }
  layout.visibleSize = layout.winSize;
  layout.visibleOrigin = Vec2::ZERO;
  layout.viewport = Rect(0, 0, frameSize.width, frameSize.height);
  return layout;
}

void GLView::setFactory(Factory f) { factory() = std::move(f); }

GLView* GLView::create(const std::string& name) {
  if (!factory()) {
    log::error("GLView::create: no platform backend was chosen");
    return nullptr;
  }
  return factory()(name);
}

// Tests hasInstance() first, so a view resized before there is a Director only stores its size.
bool GLView::isDirectorView() const {
  return Director::hasInstance() && Director::getInstance()->getOpenGLView() == this;
}

void GLView::setFrameSize(float width, float height) {
  _frameSize = Size(width, height);
  if (isDirectorView()) Director::getInstance()->setFrameSize(width, height);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0 || height <= 0) {
    log::warn("GLView::setDesignResolutionSize: invalid size %.1f x %.1f", width, height);
    return;
  }
  _designSize = Size(width, height);
  _policy = policy;
  Director* director = Director::getInstance();
  // With no view attached yet, the Director takes this view's sizes in advance. If another view is
  // attached, the values are only stored here.
  if (director->getOpenGLView() == this || !director->getOpenGLView()) {
    director->setFrameSize(_frameSize.width, _frameSize.height);
    director->setDesignResolutionSize(width, height, policy);
  }
}

Size GLView::getVisibleSize() const { return computeResolutionLayout(_frameSize, _designSize, _policy).visibleSize; }

Vec2 GLView::getVisibleOrigin() const {
  return computeResolutionLayout(_frameSize, _designSize, _policy).visibleOrigin;
}

Rect GLView::getViewportRect() const { return computeResolutionLayout(_frameSize, _designSize, _policy).viewport; }

float GLView::getScaleX() const { return computeResolutionLayout(_frameSize, _designSize, _policy).scaleX; }

float GLView::getScaleY() const { return computeResolutionLayout(_frameSize, _designSize, _policy).scaleY; }

}  // namespace engine
