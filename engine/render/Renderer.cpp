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
      _indices(new uint16_t[MAX_BATCH_INDICES]) {}

Renderer::~Renderer() {
  if (_batchTexture) _batchTexture->release();
}

Renderer::SurfaceFrame& Renderer::currentFrame() {
  if (_surfaces.empty()) _surfaces.push_back(SurfaceFrame{});
  return _surfaces.back();
}

const Renderer::SurfaceFrame& Renderer::currentFrame() const {
  static const SurfaceFrame none;
  return _surfaces.empty() ? none : _surfaces.back();
}

void Renderer::beginFrame(const Size& designSize, const Rect& viewportPixels) {
  if (_inFrame) {
    log::warn("Renderer: beginFrame while a frame is open; closing the previous frame");
    endFrame();
  }
  flush();
  if (_surfaces.size() > 1) {
    log::warn("Renderer: %zu render targets were still pushed at beginFrame; popping them", _surfaces.size() - 1);
  }
  _surfaces.clear();
  SurfaceFrame window;
  window.surface.target = nullptr;
  window.surface.worldRect = Rect{Vec2{0, 0}, designSize};
  window.surface.viewport = viewportPixels;
  _surfaces.push_back(window);
  _inFrame = true;
  // The backend clears the whole window, letterbox bars included, to transparent black.
  onBeginFrame(window.surface);
}

void Renderer::endFrame() {
  if (!_inFrame) return;
  flush();
  if (_surfaces.size() > 1) {
    log::warn("Renderer: %zu render targets left pushed at endFrame; popping them", _surfaces.size() - 1);
    _surfaces.resize(1);
  }
  if (!_surfaces.empty() && !_surfaces.back().stencil.empty()) {
    log::warn("Renderer: a stencil level was left open at endFrame");
    _surfaces.back().stencil.clear();
    applyStencil({}, false);
  }
  onEndFrame();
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
  if (!_surfaces.empty() || _inFrame) {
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
  StencilLevel level;
  level.alphaThreshold = alphaThreshold;
  level.phase = StencilPhase::Write;
  auto& frame = currentFrame();
  if (frame.stencil.size() >= 8) {
    log::warn("Renderer: stencil nesting deeper than 8 levels is not supported; the level is ignored");
  }
  frame.stencil.push_back(level);
  if (frame.stencil.size() <= 8) applyStencil(frame.stencil, true);
}

void Renderer::useStencil(bool inverted) {
  flush();
  auto& frame = currentFrame();
  if (frame.stencil.empty()) {
    log::warn("Renderer: useStencil without beginStencil");
    return;
  }
  frame.stencil.back().inverted = inverted;
  frame.stencil.back().phase = StencilPhase::Test;
  if (frame.stencil.size() <= 8) applyStencil(frame.stencil, false);
}

void Renderer::endStencil() {
  flush();
  auto& frame = currentFrame();
  if (frame.stencil.empty()) {
    log::warn("Renderer: endStencil without beginStencil");
    return;
  }
  frame.stencil.pop_back();
  if (frame.stencil.size() <= 8) applyStencil(frame.stencil, false);
}

int Renderer::getStencilDepth() const { return int(currentFrame().stencil.size()); }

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
  SurfaceFrame frame;
  frame.surface.target = target;
  frame.surface.worldRect = worldRect;
  frame.surface.viewport = Rect{Vec2{0, 0}, Size{float(target->getPixelsWide()), float(target->getPixelsHigh())}};
  _surfaces.push_back(frame);
  applySurface(frame.surface);
  applyStencil({}, false);
}

void Renderer::popRenderTarget() {
  if (_surfaces.empty() || !_surfaces.back().surface.target) {
    log::warn("Renderer: popRenderTarget without a pushed target");
    return;
  }
  flush();
  RenderTarget* target = _surfaces.back().surface.target;
  _surfaces.pop_back();
  if (!_surfaces.empty()) {
    applySurface(_surfaces.back().surface);
    applyStencil(_surfaces.back().stencil.size() <= 8 ? _surfaces.back().stencil : std::vector<StencilLevel>{}, false);
  } else {
    Surface none;
    applySurface(none);
    applyStencil({}, false);
  }
  target->release();
}

RenderTarget* Renderer::getCurrentRenderTarget() const { return currentFrame().surface.target; }

Size Renderer::getSurfaceSize() const { return currentFrame().surface.viewport.size; }

void Renderer::clear(const Color4F& color) {
  flush();
  if (_surfaces.empty()) return;
  clearSurface(color, _surfaces.back().stencil);
}

bool Renderer::readPixels(const Rect& pixels, Image& out) {
  flush();
  out.clear();
  if (_surfaces.empty()) {
    log::warn("Renderer: readPixels outside a frame and outside any render target");
    return false;
  }
  const Surface& surface = _surfaces.back().surface;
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
