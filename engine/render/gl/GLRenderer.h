#pragma once
// The OpenGL ES 2.0 backend. Needs a current GL ES 2 context (with an 8-bit stencil for clipping on the window)
// when it is made and whenever it draws; the platform view (SDL window or offscreen surface) provides it.
// One shader pair draws everything: texture × premultiplied vertex colour; a second one discards texels at or
// below an alpha threshold while stencils are written. Render targets are framebuffers with a colour texture and
// an 8-bit stencil renderbuffer.

#include <cstdint>

#include "engine/render/Renderer.h"

namespace engine {

class GLRenderer : public Renderer {
public:
  GLRenderer();
  ~GLRenderer() override;

  const char* getName() const override { return "gl"; }
  // False when the shaders could not be built (no usable context); the renderer then draws nothing.
  bool isValid() const { return _valid; }

  std::unique_ptr<RenderHandle> createTextureHandle(const Image& image) override;
  void updateTextureHandle(RenderHandle* handle, const Image& image) override;
  std::unique_ptr<RenderHandle> createRenderTargetHandle(RenderTarget* target) override;

protected:
  void onBeginFrame(const Surface& window) override;
  void onEndFrame() override;
  void submitBatch(const Batch& batch) override;
  void applySurface(const Surface& surface) override;
  void applyStencil(const std::vector<StencilLevel>& levels, bool startLevel) override;
  void clearSurface(const Color4F& color, const std::vector<StencilLevel>& levels) override;
  bool readSurface(const Surface& surface, const Rect& pixels, Image& out) override;

private:
  struct Program {
    uint32_t id = 0;
    int projection = -1;
    int texture = -1;
    int alphaThreshold = -1;
  };
  bool buildProgram(Program& program, bool alphaTest);
  void useProgram(const Program& program);
  void bindSurface(const Surface& surface);

  bool _valid = false;
  Program _normal;
  Program _alphaTest;
  const Program* _current = nullptr;
  bool _alphaTesting = false;
  float _alphaThreshold = 1;
  uint32_t _vertexBuffer = 0;
  uint32_t _indexBuffer = 0;
  int32_t _windowFramebuffer = 0;
  float _projection[4] = {1, 1, 0, 0};  // scale x, scale y, offset x, offset y
  Rect _viewport;
  bool _windowSurface = true;
  BlendFunc _blend{0xffffffffu, 0xffffffffu};
};

}  // namespace engine
