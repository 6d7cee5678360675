#pragma once
// A renderer that draws nothing but batches and counts exactly like the GL backend, so headless runs report the
// same draw calls and quads. Reading pixels gives a transparent image of the requested size.

#include "engine/render/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
  NullRenderer();
  ~NullRenderer() override;

  const char* getName() const override { return "null"; }

  std::unique_ptr<RenderHandle> createTextureHandle(const Image& image) override;
  void updateTextureHandle(RenderHandle* handle, const Image& image) override;
  std::unique_ptr<RenderHandle> createRenderTargetHandle(RenderTarget* target) override;

protected:
  void onBeginFrame(const Surface& window, const PixelBox* damage, size_t damageCount) override;
  void onEndFrame() override;
  void submitBatch(const Batch& batch) override;
  void applySurface(const Surface& surface) override;
  void applyStencil(const std::vector<StencilLevel>& levels, bool startLevel) override;
  void clearSurface(const Color4F& color, const std::vector<StencilLevel>& levels) override;
  bool readSurface(const Surface& surface, const Rect& pixels, Image& out) override;
};

}  // namespace engine
