/*
 * Makes the view with the surface's pixel size and turns touch pixels into design points by
 * undoing the vertical flip, viewport offset and scale.
 */
#include "engine/platform/java/activity/ActivityView.h"

#include <new>

namespace engine::java::activity {

ActivityView* ActivityView::create(const std::string& name, int width, int height) {
  auto* view = new (std::nothrow) ActivityView();
  if (!view) return nullptr;
  view->_viewName = name;
  view->setFrameSize(float(width), float(height));
  view->autorelease();
  return view;
}

Vec2 ActivityView::surfaceToDesign(float x, float y) const {
  const Rect viewport = getViewportRect();
  const float sx = getScaleX() > 0 ? getScaleX() : 1;
  const float sy = getScaleY() > 0 ? getScaleY() : 1;
  const Vec2 origin = getVisibleOrigin();
  // GL's rows count from the bottom.
  const float py = getFrameSize().height - y;
  // With height 1000, scale 2 and zero offsets, y = 200 gives py = 800 and design y 400.
  return Vec2(origin.x + (x - viewport.origin.x) / sx, origin.y + (py - viewport.origin.y) / sy);
}

}  // namespace engine::java::activity
