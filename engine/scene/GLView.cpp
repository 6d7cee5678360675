/*
 * Maps a design-size coordinate system onto a window and tracks which part of the window's pixels
 * the scene fills. layOutInDrawable() picks a centred rectangle, remembers its aspect ratio for
 * later resizes and passes its size to setFrameSize(), which forwards it when this is the
 * Director's view. The getters recompute from _frameSize, _designSize and _policy, so they follow
 * a change at once. setFactory() must run before create(), which otherwise returns null.
 */
#include "engine/scene/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// A function-local static is built on first use, so setFactory() can be called even from another
// file's static initialiser.
GLView::Factory& factory() {
  static GLView::Factory f;
  return f;
}
}  // namespace

ResolutionLayout computeResolutionLayout(const Size& frameSize, const Size& designSize, ResolutionPolicy policy) {
  ResolutionLayout layout;
  // Without usable sizes the divisions below are skipped and the design size stands in for the
  // frame.
  if (frameSize.width <= 0 || frameSize.height <= 0 || designSize.width <= 0 || designSize.height <= 0) {
    layout.winSize = designSize;
    layout.visibleSize = designSize;
    layout.viewport = Rect(0, 0, designSize.width, designSize.height);
    return layout;
  }
  switch (policy) {
    case ResolutionPolicy::EXACT_FIT:
      layout.winSize = designSize;
      layout.scaleX = frameSize.width / designSize.width;
      layout.scaleY = frameSize.height / designSize.height;
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      // The height follows the frame's shape: a 1280 x 720 design in a 2560 x 1600 frame gives a
      // winSize of 1280 x 800 at scale 2 on both axes.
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

bool GLView::isDirectorView() const {
  // hasInstance() comes first, so a frame size set before a Director exists is only stored in this
  // view.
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
  // A Director that has no view yet also takes these sizes; one that shows another view is left
  // alone.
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

Rect GLView::contentRect(const Size& drawable, const Size& design) {
  const Rect whole(Vec2(0, 0), drawable);
  if (drawable.width <= 0 || drawable.height <= 0 || design.width <= 0 || design.height <= 0) return whole;
  // Rounded down: at most the design's aspect, so none of its height is lost.
  const float width = std::floor(drawable.height * design.width / design.height);
  // A drawable no wider than the design's aspect is used whole; FIXED_WIDTH then shows extra
  // height instead of bars.
  if (width >= drawable.width) return whole;
  const float content = std::max(1.0f, width);
  // A 1280 x 720 design in a 2400 x 1080 drawable gets a width of 1920, so x is (2400 - 1920) / 2
  // = 240.
  return Rect(std::floor((drawable.width - content) / 2), 0, content, drawable.height);
}

Rect GLView::contentRectOfAspect(const Size& drawable, float aspect) {
  const Rect whole(Vec2(0, 0), drawable);
  if (drawable.width <= 0 || drawable.height <= 0 || aspect <= 0) return whole;
  // With aspect 1.5, a 2400 x 1080 drawable gives a width of 1620 at x = 390, and a 1200 x 1000
  // one gives a height of 800 at y = 100.
  if (drawable.width > drawable.height * aspect) {
    const float width = std::max(1.0f, std::floor(drawable.height * aspect));
    return Rect(std::floor((drawable.width - width) / 2), 0, width, drawable.height);
  }
  const float height = std::max(1.0f, std::floor(drawable.width / aspect));
  return Rect(0, std::floor((drawable.height - height) / 2), drawable.width, height);
}

Rect GLView::frameRect(const Size& drawable, const Size& design, ResolutionPolicy policy, float lockedAspect) {
  // Exact fit stretches the design area over the whole window, whatever its shape: the visible size is the design
  // size at any frame, so nothing laid out moves.
  if (policy == ResolutionPolicy::EXACT_FIT) return Rect(Vec2(0, 0), drawable);
  // contentRect() leaves bars only at the sides, while a locked aspect can also leave them above
  // and below.
  return lockedAspect > 0 ? contentRectOfAspect(drawable, lockedAspect) : contentRect(drawable, design);
}

bool GLView::designChangedSinceLayout() const {
  return _designSize.width != _laidOutDesign.width || _designSize.height != _laidOutDesign.height ||
         _policy != _laidOutPolicy;
}

Vec2 GLView::layOutInDrawable(const Size& drawable) {
  const bool designChanged = designChangedSinceLayout();
  _laidOutDesign = _designSize;
  _laidOutPolicy = _policy;
  // With no area there is no aspect to compute, so the last origin and frame size stay in force.
  if (drawable.width <= 0 || drawable.height <= 0) return _laidOutOrigin;
  if (designChanged) _lockedAspect = 0;
  const Rect content = frameRect(drawable, _designSize, _policy, _lockedAspect);
  // The first layout of a valid design locks the shape it got. A 1280 x 720 FIXED_WIDTH design
  // laid out in 1600 x 1200 locks 4:3; growing to 2400 x 1200 then keeps a 1600 x 1200 frame at x
  // = 400, and the visible size stays 1280 x 960.
  if (_lockedAspect <= 0 && _designSize.width > 0 && _designSize.height > 0) {
    _lockedAspect = content.size.width / content.size.height;
  }
  _laidOutOrigin = content.origin;
  setFrameSize(content.size.width, content.size.height);
  return content.origin;
}

Vec2 GLView::windowPointToDesign(const Vec2& windowPoint, const Size& windowSize, const Size& drawableSize,
                                 const Rect& viewport, float scaleX, float scaleY, const Vec2& visibleOrigin) {
  const float ww = windowSize.width > 0 ? windowSize.width : 1;
  const float wh = windowSize.height > 0 ? windowSize.height : 1;
  const float px = windowPoint.x * drawableSize.width / ww;
  // Window y runs down and design y runs up, hence the flip. For an 800 x 600 window, a 1600 x
  // 1200 drawable, scale 2 and zero origins, (100, 100) becomes pixel (200, 1000) and design point
  // (100, 500).
  const float py = drawableSize.height - windowPoint.y * drawableSize.height / wh;
  const float sx = scaleX > 0 ? scaleX : 1;
  const float sy = scaleY > 0 ? scaleY : 1;
  // The result is not clamped, so a point in the bars comes out beyond the visible area.
  return Vec2(visibleOrigin.x + (px - viewport.origin.x) / sx, visibleOrigin.y + (py - viewport.origin.y) / sy);
}

}  // namespace engine
