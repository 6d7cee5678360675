/*
 * Shifts window viewports by the shared frame origin before GLRenderer sees them, reading the
 * origin on each call so that a new layout needs no notice here.
 */
#include "engine/render/gl/WindowRenderer.h"

#include <utility>

namespace engine {

WindowRenderer::WindowRenderer(std::shared_ptr<Vec2> frameOrigin, const std::string& programCacheFolder)
    : GLRenderer(programCacheFolder), _frameOrigin(std::move(frameOrigin)) {}

void WindowRenderer::onBeginFrame(const Surface& window, const PixelBox* damage, size_t damageCount) {
  GLRenderer::onBeginFrame(placed(window), damage, damageCount);
}

void WindowRenderer::applySurface(const Surface& surface) { GLRenderer::applySurface(placed(surface)); }

bool WindowRenderer::readSurface(const Surface& surface, const Rect& pixels, Image& out) {
  return GLRenderer::readSurface(placed(surface), pixels, out);
}

Renderer::Surface WindowRenderer::placed(const Surface& surface) const {
  if (surface.target || surface.viewport.size.width <= 0) return surface;
  Surface moved = surface;
  // Adds to the origin, so a surface must pass through once: with a frame origin x of 100, 0
  // becomes 100, and a second pass would give 200.
  moved.viewport.origin =
      Vec2(surface.viewport.origin.x + _frameOrigin->x, surface.viewport.origin.y + _frameOrigin->y);
  return moved;
}

}  // namespace engine
