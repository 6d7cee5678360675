#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Indices are 16-bit, so one batch holds at most this many vertices.
constexpr size_t MAX_BATCH_VERTICES = 65532;
// Six indices per four quad vertices at most.
constexpr size_t MAX_BATCH_INDICES = MAX_BATCH_VERTICES / 4 * 6;
}  // namespace

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};
const BlendFunc BlendFunc::DISABLE{BlendFunc::ONE, BlendFunc::ZERO};

Color4B premultiplied(const Color4B& c) {
  auto mul = [a = unsigned(c.a)](uint8_t v) { return uint8_t((unsigned(v) * a + 127) / 255); };
  return Color4B{mul(c.r), mul(c.g), mul(c.b), c.a};
}

Color4B premultipliedColor(const Color3B& color, uint8_t opacity) {
  return premultiplied(Color4B{color.r, color.g, color.b, opacity});
}

Renderer::Renderer()
    : _identity(std::make_shared<int>(0)),
      _vertices(new V2F_C4B_T2F[MAX_BATCH_VERTICES]),
      _indices(new uint16_t[MAX_BATCH_INDICES]) {
  _surfaces.reserve(8);
}

Renderer::~Renderer() {
  popAllTargets();
  if (_batchTexture) _batchTexture->release();
  if (_white) _white->release();
}

Texture2D* Renderer::getWhiteTexture() {
  if (!_white) {
    Image image;
    if (image.initWithColor(2, 2, Color4B{255, 255, 255, 255})) {
      _white = Texture2D::createWithImage(image);
      if (_white) _white->retain();
    }
  }
  return _white;
}

Renderer::SurfaceFrame* Renderer::currentFrame() { return _depth ? &_surfaces[_depth - 1] : nullptr; }

const Renderer::SurfaceFrame* Renderer::currentFrame() const { return _depth ? &_surfaces[_depth - 1] : nullptr; }

Renderer::SurfaceFrame& Renderer::pushFrame(const Surface& surface) {
  // Entries are reused from frame to frame, stencil storage included, so pushing allocates nothing once warm.
  if (_depth == _surfaces.size()) {
    _surfaces.emplace_back();
    _surfaces.back().stencil.reserve(MAX_STENCIL_LEVELS);
  }
  SurfaceFrame& frame = _surfaces[_depth++];
  frame.surface = surface;
  frame.stencil.clear();
  frame.ignoredStencilLevels = 0;
  return frame;
}

void Renderer::popAllTargets() {
  while (_depth > 0 && _surfaces[_depth - 1].surface.target) {
    _surfaces[_depth - 1].surface.target->release();
    _surfaces[_depth - 1].surface.target = nullptr;
    --_depth;
  }
}

void Renderer::beginFrame(const Size& designSize, const Rect& viewportPixels) {
  if (_inFrame) {
    log::warn("Renderer: beginFrame while a frame is open; closing the previous frame");
    endFrame();
  }
  flush();
  if (_depth > 0) {
    log::warn("Renderer: %zu render targets were still pushed at beginFrame; popping them", _depth);
    popAllTargets();
  }
  _depth = 0;
  Surface window;
  window.target = nullptr;
  window.worldRect = Rect{Vec2{0, 0}, designSize};
  window.viewport = viewportPixels;
  pushFrame(window);
  _inFrame = true;
  // The backend clears the whole window, letterbox bars included, to transparent black.
  onBeginFrame(window);
}

void Renderer::endFrame() {
  if (!_inFrame) return;
  flush();
  if (_depth > 1) {
    log::warn("Renderer: %zu render targets left pushed at endFrame; popping them", _depth - 1);
    popAllTargets();
  }
  if (_depth > 0 && !_surfaces[0].stencil.empty()) {
    log::warn("Renderer: a stencil level was left open at endFrame");
    _surfaces[0].stencil.clear();
    applyStencil(_surfaces[0].stencil, false);
  }
  onEndFrame();
  _depth = 0;
  _inFrame = false;
  _frameStats = _stats;
  _stats = Stats{};
}

void Renderer::startBatch(Texture2D* texture, const BlendFunc& blend, size_t vertexCount) {
  if (!texture) texture = getWhiteTexture();
  if (texture != _batchTexture || blend != _batchBlend || _vertexCount + vertexCount > MAX_BATCH_VERTICES) {
    flush();
    if (texture != _batchTexture) {
      // The batch keeps its texture alive until it is drawn, even if the node that drew it goes away.
      if (texture) texture->retain();
      if (_batchTexture) _batchTexture->release();
      _batchTexture = texture;
    }
    _batchBlend = blend;
  }
}

void Renderer::drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const BlendFunc& blend) {
  if (!quads || count == 0) return;
  static_assert(sizeof(V2F_C4B_T2F_Quad) == 4 * sizeof(V2F_C4B_T2F), "a quad is four packed vertices");
  // Split very long submissions so each batch fits the 16-bit index range.
  const size_t perBatch = MAX_BATCH_VERTICES / 4;
  for (size_t first = 0; first < count; first += perBatch) {
    const size_t n = std::min(perBatch, count - first);
    startBatch(texture, blend, n * 4);
    // Vertices in quad order bl, br, tl, tr; two triangles each.
    std::memcpy(static_cast<void*>(&_vertices[_vertexCount]), quads + first, n * sizeof(V2F_C4B_T2F_Quad));
    uint16_t* idx = &_indices[_indexCount];
    auto base = uint16_t(_vertexCount);
    for (size_t i = 0; i < n; ++i, base = uint16_t(base + 4), idx += 6) {
      idx[0] = base;
      idx[1] = uint16_t(base + 1);
      idx[2] = uint16_t(base + 2);
      idx[3] = uint16_t(base + 3);
      idx[4] = uint16_t(base + 2);
      idx[5] = uint16_t(base + 1);
    }
    _vertexCount += n * 4;
    _indexCount += n * 6;
    _stats.quads += unsigned(n);
    _stats.triangles += unsigned(n * 2);
  }
}

void Renderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t count, const BlendFunc& blend) {
  count -= count % 3;
  if (!vertices || count == 0) return;
  // Index room: a triangle list uses one index per vertex, under the quad bound of 1.5 per vertex.
  const size_t perBatch = MAX_BATCH_VERTICES - MAX_BATCH_VERTICES % 3;
  for (size_t first = 0; first < count; first += perBatch) {
    const size_t n = std::min(perBatch, count - first);
    startBatch(texture, blend, n);
    std::memcpy(static_cast<void*>(&_vertices[_vertexCount]), vertices + first, n * sizeof(V2F_C4B_T2F));
    const auto base = uint16_t(_vertexCount);
    for (size_t i = 0; i < n; ++i) _indices[_indexCount + i] = uint16_t(base + i);
    _vertexCount += n;
    _indexCount += n;
    _stats.triangles += unsigned(n / 3);
  }
}

void Renderer::flush() {
  if (_indexCount == 0) return;
  if (_depth > 0) {
    Batch batch{_batchTexture, _batchBlend, _vertices.get(), _vertexCount, _indices.get(), _indexCount};
    submitBatch(batch);
    ++_stats.drawCalls;
  } else {
    // Nothing to draw onto: outside a frame with no target pushed.
    log::warnOnce("Renderer.drawOutsideSurface", "Renderer: drawing outside a frame and outside any render target is dropped");
  }
  _vertexCount = 0;
  _indexCount = 0;
}

void Renderer::beginStencil(float alphaThreshold) {
  flush();
  SurfaceFrame* frame = currentFrame();
  if (!frame) {
    log::warn("Renderer: beginStencil outside a frame and outside any render target; ignored");
    return;
  }
  if (frame->stencil.size() >= MAX_STENCIL_LEVELS || frame->ignoredStencilLevels > 0) {
    log::warnOnce("Renderer.stencilDepth", "Renderer: stencil nesting deeper than %zu levels is not supported; the "
                  "deeper levels clip nothing", MAX_STENCIL_LEVELS);
    ++frame->ignoredStencilLevels;
    return;
  }
  StencilLevel level;
  level.alphaThreshold = alphaThreshold;
  level.phase = StencilPhase::Write;
  frame->stencil.push_back(level);
  applyStencil(frame->stencil, true);
}

void Renderer::useStencil(bool inverted) {
  flush();
  SurfaceFrame* frame = currentFrame();
  if (frame && frame->ignoredStencilLevels > 0) return;
  if (!frame || frame->stencil.empty()) {
    log::warn("Renderer: useStencil without beginStencil");
    return;
  }
  frame->stencil.back().inverted = inverted;
  frame->stencil.back().phase = StencilPhase::Test;
  applyStencil(frame->stencil, false);
}

void Renderer::endStencil() {
  flush();
  SurfaceFrame* frame = currentFrame();
  if (frame && frame->ignoredStencilLevels > 0) {
    --frame->ignoredStencilLevels;
    return;
  }
  if (!frame || frame->stencil.empty()) {
    log::warn("Renderer: endStencil without beginStencil");
    return;
  }
  frame->stencil.pop_back();
  applyStencil(frame->stencil, false);
}

int Renderer::getStencilDepth() const {
  const SurfaceFrame* frame = currentFrame();
  return frame ? int(frame->stencil.size() + frame->ignoredStencilLevels) : 0;
}

void Renderer::pushRenderTarget(RenderTarget* target) {
  if (!target) {
    log::warn("Renderer: pushRenderTarget(nullptr) ignored");
    return;
  }
  pushRenderTarget(target, Rect{Vec2{0, 0}, Size{float(target->getPixelsWide()), float(target->getPixelsHigh())}});
}

void Renderer::pushRenderTarget(RenderTarget* target, const Rect& worldRect) {
  if (!target) {
    log::warn("Renderer: pushRenderTarget(nullptr) ignored");
    return;
  }
  flush();
  target->retain();
  Surface surface;
  surface.target = target;
  surface.worldRect = worldRect;
  surface.viewport = Rect{Vec2{0, 0}, Size{float(target->getPixelsWide()), float(target->getPixelsHigh())}};
  SurfaceFrame& frame = pushFrame(surface);
  applySurface(surface);
  applyStencil(frame.stencil, false);
}

void Renderer::popRenderTarget() {
  SurfaceFrame* frame = currentFrame();
  if (!frame || !frame->surface.target) {
    log::warn("Renderer: popRenderTarget without a pushed target");
    return;
  }
  flush();
  RenderTarget* target = frame->surface.target;
  frame->surface.target = nullptr;
  --_depth;
  if (SurfaceFrame* below = currentFrame()) {
    applySurface(below->surface);
    applyStencil(below->stencil, false);
  } else {
    static const std::vector<StencilLevel> none;
    applySurface(Surface{});
    applyStencil(none, false);
  }
  target->release();
}

RenderTarget* Renderer::getCurrentRenderTarget() const {
  const SurfaceFrame* frame = currentFrame();
  return frame ? frame->surface.target : nullptr;
}

Size Renderer::getSurfaceSize() const {
  const SurfaceFrame* frame = currentFrame();
  return frame ? frame->surface.viewport.size : Size{};
}

void Renderer::clear(const Color4F& color) {
  flush();
  if (SurfaceFrame* frame = currentFrame()) clearSurface(color, frame->stencil);
}

bool Renderer::readPixels(const Rect& pixels, Image& out) {
  flush();
  out.clear();
  const SurfaceFrame* frame = currentFrame();
  if (!frame) {
    log::warn("Renderer: readPixels outside a frame and outside any render target");
    return false;
  }
  const Surface& surface = frame->surface;
  const Size full = surface.viewport.size;
  if (pixels.size.width <= 0 || pixels.size.height <= 0 || pixels.origin.x < 0 || pixels.origin.y < 0 ||
      pixels.origin.x + pixels.size.width > full.width + 0.5f ||
      pixels.origin.y + pixels.size.height > full.height + 0.5f) {
    log::warn("Renderer: readPixels rectangle (%g, %g, %g × %g) is outside the %g × %g surface", pixels.origin.x,
              pixels.origin.y, pixels.size.width, pixels.size.height, full.width, full.height);
    return false;
  }
  return readSurface(surface, pixels, out);
}

}  // namespace engine
