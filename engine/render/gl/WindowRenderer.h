#pragma once
// The GL renderer of a window or canvas whose frame sits inside a larger drawable (bars at the sides or at the top
// and bottom). The layout knows only the size of the frame, so every viewport of the window's own framebuffer is
// moved to where the frame sits; render targets are left alone.

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine {

class WindowRenderer : public GLRenderer {
public:
  // `frameOrigin` is shared with the view, which moves it when the window is laid out again.
  WindowRenderer(std::shared_ptr<Vec2> frameOrigin, const std::string& programCacheFolder);

protected:
  void onBeginFrame(const Surface& window, const PixelBox* damage, size_t damageCount) override;
  void applySurface(const Surface& surface) override;
  bool readSurface(const Surface& surface, const Rect& pixels, Image& out) override;

private:
  Surface placed(const Surface& surface) const;
  std::shared_ptr<Vec2> _frameOrigin;
};

}  // namespace engine
