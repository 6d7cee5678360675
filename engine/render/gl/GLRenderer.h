#pragma once
// The OpenGL ES 2.0 backend. Needs a current GL ES 2 context (with an 8-bit stencil for clipping on the window)
// when it is made and whenever it draws; the platform view (SDL window or offscreen surface) provides it.
// One shader pair draws everything: texture × premultiplied vertex colour; a second one, built the first time a
// stencil is written, discards texels at or below an alpha threshold. Both are loaded from the program cache when
// it holds them, else compiled and saved there. Render targets are framebuffers with a colour
// texture and an 8-bit stencil renderbuffer.
//
// GL state is sent only when it changes: the renderer keeps what it last set (framebuffer, viewport, scissor,
// masks, blend, bound texture and buffers, the projection each program holds) from the start of a frame, when it
// sets everything once, to its end. Quad batches draw from one static index buffer holding the quad pattern.

#include <cstdint>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/gl/ProgramCache.h"

namespace engine {

class GLRenderer : public Renderer {
public:
  // Programs are cached in FileUtils' cache folder.
  GLRenderer();
  // Programs are cached in `cacheFolder` ("" = always compiled).
  explicit GLRenderer(const std::string& cacheFolder);
  ~GLRenderer() override;

  const char* getName() const override { return "gl"; }
  // False when the shaders could not be built (no usable context); the renderer then draws nothing.
  bool isValid() const { return _valid; }
  const ProgramCache& getProgramCache() const { return _programCache; }
  // The largest viewport the driver draws (GL_MAX_VIEWPORT_DIMS), in pixels; 0 × 0 when the renderer is not valid.
  int getMaxViewportWidth() const { return _maxViewport[0]; }
  int getMaxViewportHeight() const { return _maxViewport[1]; }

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

private:
  struct Program {
    uint32_t id = 0;
    int projection = -1;
    int texture = -1;
    int alphaThreshold = -1;
    uint32_t projectionSerial = 0;  // the projection it holds (0: none known)
    float threshold = -1;           // the alpha threshold it holds (-1: none known)
  };
  static constexpr uint32_t UNKNOWN = 0xffffffffu;
  bool buildProgram(Program& program, bool alphaTest);
  void useProgram(Program& program);
  void bindSurface(const Surface& surface);
  // Sets the state every draw relies on and forgets the rest, so the next use of each piece sends it.
  void resetState();
  void ensureState() {
    if (!_stateKnown) resetState();
  }
  void bindFramebuffer(uint32_t framebuffer);
  void bindTexture(uint32_t texture);
  void bindElementBuffer(uint32_t buffer);
  void setViewport(const int box[4]);
  // Off on a render target, the viewport on the window (clears stay out of the letterbox bars).
  void applySurfaceScissor();
  void setScissor(bool enabled, const int box[4]);
  // What draws are limited to (the surface, or the stencil level's box); each batch is scissored to its own box
  // inside it.
  void setDrawScissor(bool enabled, const int box[4]);
  void scissorBatch(const Batch& batch);
  void setStencilFunc(uint32_t func, uint32_t ref, uint32_t mask);
  // The operation for fragments failing the stencil test (those passing keep the stencil).
  void setStencilOp(uint32_t failOp);
  // Adds the damage bit to the stencil test for a batch that spans several damaged boxes.
  void applyDamageTest(bool damageTest);
  void setColorWrite(bool enabled);
  void setStencilWriteMask(uint32_t mask);
  void setStencilTest(bool enabled);
  void setClearColor(const Color4F& color);

  bool _valid = false;
  ProgramCache _programCache;
  Program _normal;
  Program _alphaTest;             // built on first use
  bool _alphaTestFailed = false;  // it did not build; stencils fall back to the normal program
  Program* _current = nullptr;
  bool _alphaTesting = false;
  float _alphaThreshold = 1;
  uint32_t _vertexBuffer = 0;
  uint32_t _indexBuffer = 0;      // indices of batches with triangle lists, uploaded per batch
  uint32_t _quadIndexBuffer = 0;  // the quad pattern for a whole batch, uploaded once
  int32_t _windowFramebuffer = 0;
  int32_t _maxViewport[2] = {0, 0};
  float _projection[4] = {1, 1, 0, 0};  // scale x, scale y, offset x, offset y
  uint32_t _projectionSerial = 1;       // changes whenever _projection does
  Rect _viewport;
  bool _windowSurface = true;

  // What was last sent (UNKNOWN / -1: send before use).
  bool _stateKnown = false;
  BlendFunc _blend{UNKNOWN, UNKNOWN};
  int _blendOn = -1;
  uint32_t _framebuffer = UNKNOWN;
  uint32_t _texture = UNKNOWN;
  uint32_t _elementBuffer = UNKNOWN;
  int _viewportBox[4] = {-1, -1, -1, -1};
  int _scissorBox[4] = {-1, -1, -1, -1};
  int _scissorOn = -1;
  bool _drawScissorOn = false;
  int _drawScissor[4] = {0, 0, 0, 0};
  int _colorWrite = -1;
  uint32_t _stencilWriteMask = UNKNOWN;
  int _stencilTest = -1;
  uint32_t _stencilFunc[3] = {UNKNOWN, UNKNOWN, UNKNOWN};
  uint32_t _stencilFailOp = UNKNOWN;
  // What the top stencil level does: nothing (no level), writing its bit, or testing every level's.
  enum class LevelPhase { None, Write, Test };
  LevelPhase _levelPhase = LevelPhase::None;
  uint32_t _levelRef = 0, _levelMask = 0;
  float _clearColor[4] = {-1, -1, -1, -1};
};

}  // namespace engine
