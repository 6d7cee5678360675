#include "engine/render/NullRenderer.h"

#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// The null backend's objects only remember sizes.
class NullHandle : public RenderHandle {
public:
  NullHandle(int w, int h) : width(w), height(h) {}
  int width;
  int height;
};
}  // namespace

// No pixels to spare: clipping nodes need not measure their children.
NullRenderer::NullRenderer() { setStencilBoundsEnabled(false); }

NullRenderer::~NullRenderer() = default;

std::unique_ptr<RenderHandle> NullRenderer::createTextureHandle(const Image& image) {
  return std::make_unique<NullHandle>(image.getWidth(), image.getHeight());
}

void NullRenderer::updateTextureHandle(RenderHandle* handle, const Image& image) {
  if (auto* h = dynamic_cast<NullHandle*>(handle)) {
    h->width = image.getWidth();
    h->height = image.getHeight();
  }
}

std::unique_ptr<RenderHandle> NullRenderer::createRenderTargetHandle(RenderTarget* target) {
  target->getTexture()->setHandle(std::make_unique<NullHandle>(target->getPixelsWide(), target->getPixelsHigh()),
                                  getIdentity());
  return std::make_unique<NullHandle>(target->getPixelsWide(), target->getPixelsHigh());
}

void NullRenderer::onBeginFrame(const Surface&, const PixelBox*, size_t) {}
void NullRenderer::onEndFrame() {}

void NullRenderer::submitBatch(const Batch& batch) {
  // Make the texture's handle as the GL backend would, so texture life cycles behave the same headless.
  if (batch.texture) batch.texture->getHandle(this);
}

void NullRenderer::applySurface(const Surface& surface) {
  if (surface.target) surface.target->getHandle(this);
}

void NullRenderer::applyStencil(const std::vector<StencilLevel>&, bool) {}
void NullRenderer::clearSurface(const Color4F&, const std::vector<StencilLevel>&) {}

bool NullRenderer::readSurface(const Surface&, const Rect& pixels, Image& out) {
  return out.initWithColor(int(pixels.size.width + 0.5f), int(pixels.size.height + 0.5f), Color4B{0, 0, 0, 0}, true);
}

}  // namespace engine
