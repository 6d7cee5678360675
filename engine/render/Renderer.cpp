/*
 * Collects quads and triangles into one CPU-side batch and hands it to a backend through virtual
 * calls such as submitBatch, applySurface and applyStencil. Consecutive draws with the same
 * texture and blend share a batch, so code that changes surface, stencil or pixels calls flush
 * first; otherwise earlier vertices would be drawn under the new state. A stack of surface frames
 * holds the window at its bottom during a frame, with pushed render targets above it, each with
 * its own stencil levels and drawn bounds. Between beginMeasure and endMeasure the same draw calls
 * only grow bounds and a signature. A partial frame trims or drops window batches by damage boxes.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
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

// An empty box is not neutral here: uniting with {0, 0, 0, 0} stretches the result to the origin.
// Callers therefore start from their first real box instead of a default one.
Renderer::PixelBox Renderer::unite(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Each quad becomes the triangles 0-1-2 and 3-2-1, which share the diagonal and wind the same way.
// With firstVertex 4 the first quad gets 4, 5, 6, 7, 6, 5.
void Renderer::quadIndexPattern(uint16_t* idx, size_t quadCount, uint16_t firstVertex) {
  static_assert(MAX_BATCH_QUADS * 4 == MAX_BATCH_VERTICES, "a batch holds whole quads");
  auto base = firstVertex;
  for (size_t i = 0; i < quadCount; ++i, base = uint16_t(base + 4), idx += 6) {
    idx[0] = base;
    idx[1] = uint16_t(base + 1);
    idx[2] = uint16_t(base + 2);
    idx[3] = uint16_t(base + 3);
    idx[4] = uint16_t(base + 2);
    idx[5] = uint16_t(base + 1);
  }
}

// ONE as source factor expects colours already multiplied by their alpha; the non-premultiplied
// variant does that multiplication while blending. Flush compares against both of these to find
// batches it can draw unblended.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFunc::ONE, BlendFunc::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFunc::SRC_ALPHA, BlendFunc::ONE};
const BlendFunc BlendFunc::DISABLE{BlendFunc::ONE, BlendFunc::ZERO};

// Adding 127 before dividing by 255 rounds to the nearest value: 200 at alpha 128 is (25600 + 127)
// / 255 = 100. Alpha 255 returns the channel unchanged and alpha 0 gives 0.
Color4B premultiplied(const Color4B& c) {
  auto mul = [a = unsigned(c.a)](uint8_t v) { return uint8_t((unsigned(v) * a + 127) / 255); };
  return Color4B{mul(c.r), mul(c.g), mul(c.b), c.a};
}

Color4B premultipliedColor(const Color3B& color, uint8_t opacity) {
  return premultiplied(Color4B{color.r, color.g, color.b, opacity});
}

// The identity is a token that others hold weakly: RenderTarget::getHandle compares it to see
// whether its handle belongs to this renderer. It expires with the renderer, so a new one at the
// same address is not mistaken for the old. The vertex and index arrays are allocated once at full
// batch size and refilled after each flush.
Renderer::Renderer()
    : _identity(std::make_shared<int>(0)),
      _vertices(new V2F_C4B_T2F[MAX_BATCH_VERTICES]),
      _indices(new uint16_t[MAX_BATCH_INDICES]) {
  _surfaces.reserve(8);
}

// There is no flush here: the backend's part of the object is already destroyed, so its
// submitBatch can no longer be reached. Vertices still batched are discarded, and only the
// references held on targets and textures are given back.
Renderer::~Renderer() {
  popAllTargets();
  if (_batchTexture) _batchTexture->release();
  if (_white) _white->release();
}

// Made on first use and held by one reference until the destructor. If creation fails the result
// is null and the next call tries again, so callers must cope with null.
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

// Points into _surfaces, so the pointer must not be kept across a push, which may move the
// entries.
Renderer::SurfaceFrame* Renderer::currentFrame() { return _depth ? &_surfaces[_depth - 1] : nullptr; }

const Renderer::SurfaceFrame* Renderer::currentFrame() const { return _depth ? &_surfaces[_depth - 1] : nullptr; }

// The frame stores the target as a bare pointer: the caller must have retained it already, and
// whoever pops the frame releases it.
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
  frame.drawnAny = false;
  // A render target keeps its stencil from earlier use; the window's is zeroed by the frame's first clear.
  if (surface.target) {
    markStencilUnknown(frame);
  } else {
    markStencilClean(frame);
  }
  return frame;
}

// Stops at the window's frame, or when the stack is empty. Callers flush first, because a batch is
// drawn on whatever frame is on top. The drawn area is noted before the release, which may destroy
// the target. The backend is not told of a surface change here.
void Renderer::popAllTargets() {
  while (_depth > 0 && _surfaces[_depth - 1].surface.target) {
    noteDrawnPixels(_surfaces[_depth - 1]);
    _surfaces[_depth - 1].surface.target->release();
    _surfaces[_depth - 1].surface.target = nullptr;
    --_depth;
  }
}

// The boxes may stay stale, since a dirtyBox is read only while its bit in dirtyBits is set.
void Renderer::markStencilClean(SurfaceFrame& frame) { frame.dirtyBits = 0; }

// Sets one bit per possible level (three levels would give binary 111) and marks each as dirty
// over the whole surface, so the next level to use a bit clears it wherever its box is not empty.
void Renderer::markStencilUnknown(SurfaceFrame& frame) {
  frame.dirtyBits = (1u << MAX_STENCIL_LEVELS) - 1;
  const PixelBox all = surfaceBox(frame.surface);
  for (PixelBox& box : frame.dirtyBox) box = all;
}

Renderer::PixelBox Renderer::surfaceBox(const Surface& surface) const {
  // Truncated as the backends truncate the viewport they set.
  return PixelBox{0, 0, int(surface.viewport.size.width), int(surface.viewport.size.height)};
}

// Maps a world rectangle to a half-open pixel box relative to the viewport, erring on the large
// side. For a world 480 wide shown on 960 pixels, x from 10.2 to 20.3 scales to 20.4 to 40.6 and
// gives 19 to 42. Batch boxes, stencil boxes and a target's drawn area all come from here, so a
// box that is too small would lose pixels.
Renderer::PixelBox Renderer::pixelBoxOf(const Surface& surface, const Rect& world) const {
  const PixelBox all = surfaceBox(surface);
  const Rect& w = surface.worldRect;
  const Rect& v = surface.viewport;
  // Written as a negated comparison so that NaN sizes take this way out along with zero and
  // negative ones.
  if (!(w.size.width > 0) || !(w.size.height > 0)) return all;
  const double sx = double(v.size.width) / double(w.size.width);
  const double sy = double(v.size.height) / double(w.size.height);
  // Rounded outwards with a pixel to spare: a pixel is drawn when its centre is covered, and the GPU's arithmetic
  // may differ from this one in the last bit.
  const double x0 = std::floor((double(world.getMinX()) - double(w.origin.x)) * sx) - 1;
  const double y0 = std::floor((double(world.getMinY()) - double(w.origin.y)) * sy) - 1;
  const double x1 = std::ceil((double(world.getMaxX()) - double(w.origin.x)) * sx) + 1;
  const double y1 = std::ceil((double(world.getMaxY()) - double(w.origin.y)) * sy) + 1;
  // Converting a non-finite double to int is undefined, so such bounds fall back to the whole
  // surface, which cannot leave anything out.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return all;
  PixelBox box;
  // Clamped while still double, so huge coordinates cannot overflow int. The far edges are clamped
  // no lower than the near ones: a rectangle wholly left of the surface ends as an empty box, not
  // an inverted one.
  box.x0 = int(std::clamp(x0, double(all.x0), double(all.x1)));
  box.y0 = int(std::clamp(y0, double(all.y0), double(all.y1)));
  box.x1 = int(std::clamp(x1, double(box.x0), double(all.x1)));
  box.y1 = int(std::clamp(y1, double(box.y0), double(all.y1)));
  return box;
}

void Renderer::beginFrame(const Size& designSize, const Rect& viewportPixels) {
  // A null list means a whole frame. That differs from a list whose boxes all turn out empty,
  // which makes a frame that draws nothing on the window.
  beginFrame(designSize, viewportPixels, nullptr, 0);
}

void Renderer::beginFrame(const Size& designSize, const Rect& viewportPixels, const Rect* damage, size_t damageCount) {
  if (_inFrame) {
    log::warn("Renderer: beginFrame while a frame is open; closing the previous frame");
    endFrame();
  }
  // Left on, measuring would swallow the new frame's draws, as they would only grow bounds.
  if (_measuring) {
    log::warn("Renderer: beginFrame while measuring; measuring ends");
    _measuring = false;
    _measurePushed = 0;
  }
  // Anything batched for a target pushed before the frame must reach that target before it is
  // popped.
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
  // The stack is empty at this point, so the window always lands in entry 0; endFrame relies on
  // that.
  pushFrame(window);
  _inFrame = true;
  // Must come before onBeginFrame, which is given the boxes it prepares.
  setDamage(window, damage, damageCount);
  // The backend clears the whole window, letterbox bars included, to transparent black, or only the damage.
  onBeginFrame(window, _damageCount ? _damage : nullptr, _damageCount);
}

// Leaves _damageCount at 0 for a frame drawn whole, and above 0 for a partial one. The input is in
// pixels relative to the viewport; the boxes kept are whole, non-empty and inside it, and
// _damageBounds encloses them.
void Renderer::setDamage(const Surface& window, const Rect* damage, size_t damageCount) {
  _damageCount = 0;
  if (!damage || damageCount == 0) return;
  if (damageCount > MAX_DAMAGE_BOXES) {
    log::warnOnce("Renderer.damageBoxes", "Renderer: %zu damaged boxes in a frame, more than %zu; drawn whole",
                  damageCount, MAX_DAMAGE_BOXES);
    return;
  }
  const PixelBox all = surfaceBox(window);
  for (size_t i = 0; i < damageCount; ++i) {
    // Whole pixels covering the box, inside the viewport.
    const Rect& d = damage[i];
    PixelBox box;
    // Rounded outwards, so a partly damaged pixel is redrawn: 10.2 to 20.7 becomes 10 to 21.
    box.x0 = std::clamp(int(std::floor(d.getMinX())), all.x0, all.x1);
    box.y0 = std::clamp(int(std::floor(d.getMinY())), all.y0, all.y1);
    box.x1 = std::clamp(int(std::ceil(d.getMaxX())), box.x0, all.x1);
    box.y1 = std::clamp(int(std::ceil(d.getMaxY())), box.y0, all.y1);
    if (box.x1 <= box.x0 || box.y1 <= box.y0) continue;
    _damageBounds = _damageCount == 0 ? box : unite(_damageBounds, box);
    _damage[_damageCount++] = box;
  }
  // Nothing changed: the frame stays partial with one empty box, so it draws nothing.
  if (_damageCount == 0) {
    // The count has to be 1, since 0 would mean a whole frame. No batch can overlap an empty box,
    // so fitToDamage turns every window batch away.
    _damage[0] = PixelBox{};
    _damageBounds = PixelBox{};
    _damageCount = 1;
  }
}

// Shrinks the batch's box to the part that is damaged, or returns false when it touches no damage
// and need not be drawn. A batch spanning x 0 to 100 over damage at 10 to 20 and 50 to 60 gets 10
// to 60 with damageTest set, because the gap between them must stay untouched.
bool Renderer::fitToDamage(Batch& batch) const {
  const PixelBox& b = batch.box;
  PixelBox reached;
  size_t count = 0;
  for (size_t i = 0; i < _damageCount; ++i) {
    const PixelBox& d = _damage[i];
    const PixelBox part{std::max(b.x0, d.x0), std::max(b.y0, d.y0), std::min(b.x1, d.x1), std::min(b.y1, d.y1)};
    if (part.x1 <= part.x0 || part.y1 <= part.y0) continue;
    reached = count == 0 ? part : unite(reached, part);
    ++count;
  }
  if (count == 0) return false;
  batch.box = reached;
  // Within one box the scissor is exact; across several, the stencil bit tells damaged pixels from the rest.
  batch.damageTest = count > 1;
  return true;
}

// Does nothing when no frame is open. Draws are flushed before leftover targets are popped, so
// they still land on the surface they were meant for.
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
  // The window's frame holds no reference, so dropping the depth is enough; the entry stays in
  // _surfaces for reuse.
  _depth = 0;
  _inFrame = false;
  _damageCount = 0;
  // The counters restart here and not in beginFrame, so work done on targets between two frames
  // counts towards the next one.
  _frameStats = _stats;
  _stats = Stats{};
}

// Makes room for vertexCount more vertices under this texture and blend, flushing when either
// differs or the batch would overflow: 65,530 batched plus a quad's 4 makes 65,534, over the
// limit. Callers never ask for more than one full batch. A null texture becomes the white one, so
// both can share a batch.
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

namespace {
// One half of the test for an opaque batch; the other is the texture's own isOpaque().
bool opaqueColors(const V2F_C4B_T2F* v, size_t count) {
  bool all = true;
  for (size_t i = 0; i < count; ++i) all &= v[i].colors.a == 255;
  return all;
}

// Extends the bounds when `any` is set and starts them afresh when it is not. Measuring passes its
// lasting members to gather over many calls, while draws pass fresh locals to get the bounds of
// one part.
void growBounds(const V2F_C4B_T2F* v, size_t count, bool& any, float& minX, float& minY, float& maxX, float& maxY) {
  if (count == 0) return;
  // The first vertex starts empty bounds, so the loop over the rest has no branch of its own.
  size_t i = 0;
  if (!any) {
    minX = maxX = v[0].vertices.x;
    minY = maxY = v[0].vertices.y;
    any = true;
    i = 1;
  }
  float lowX = minX, lowY = minY, highX = maxX, highY = maxY;
  for (; i < count; ++i) {
    const Vec2& p = v[i].vertices;
    lowX = std::min(lowX, p.x);
    highX = std::max(highX, p.x);
    lowY = std::min(lowY, p.y);
    highY = std::max(highY, p.y);
  }
  minX = lowX;
  minY = lowY;
  maxX = highX;
  maxY = highY;
}
}  // namespace

void Renderer::drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const BlendFunc& blend) {
  addQuads(texture, quads, count, nullptr, blend);
}

// The given rectangle replaces the bounds of the vertices, for quads whose visible part is
// smaller. It must enclose all that can show: a batch outside the damage is dropped by these
// bounds, and a target records its drawn area from them.
void Renderer::drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const Rect& visible,
                         const BlendFunc& blend) {
  addQuads(texture, quads, count, &visible, blend);
}

// Feeds two accumulators in world units: the batch's, reset by each flush, and the current
// target's, which lives until the target is popped or cleared. The window needs only the first.
void Renderer::noteDrawBounds(float minX, float minY, float maxX, float maxY) {
  if (!_batchAny) {
    _batchMinX = minX;
    _batchMinY = minY;
    _batchMaxX = maxX;
    _batchMaxY = maxY;
    _batchAny = true;
  } else {
    _batchMinX = std::min(_batchMinX, minX);
    _batchMinY = std::min(_batchMinY, minY);
    _batchMaxX = std::max(_batchMaxX, maxX);
    _batchMaxY = std::max(_batchMaxY, maxY);
  }
  if (_depth == 0) return;
  SurfaceFrame& f = _surfaces[_depth - 1];
  if (!f.surface.target) return;
  if (!f.drawnAny) {
    f.drawnMinX = minX;
    f.drawnMinY = minY;
    f.drawnMaxX = maxX;
    f.drawnMaxY = maxY;
    f.drawnAny = true;
    return;
  }
  f.drawnMinX = std::min(f.drawnMinX, minX);
  f.drawnMinY = std::min(f.drawnMinY, minY);
  f.drawnMaxX = std::max(f.drawnMaxX, maxX);
  f.drawnMaxY = std::max(f.drawnMaxY, maxY);
}

// Chains onto the signature so far, so the order of draws matters as well as their content. The
// content serial makes a texture whose picture changed give a new signature although its address
// is the same.
void Renderer::signMeasure(Texture2D* texture, const BlendFunc& blend, const void* vertices, size_t bytes) {
  // FNV-1a over 64-bit words: the texture, its content, the blend and every vertex byte.
  constexpr uint64_t PRIME = 0x100000001b3ull;
  uint64_t h = _measureSignature ^ 0xcbf29ce484222325ull;
  auto mix = [&h](uint64_t word) { h = (h ^ word) * PRIME; };
  mix(uint64_t(reinterpret_cast<uintptr_t>(texture)));
  mix(texture ? texture->getContentSerial() : 0);
  mix((uint64_t(blend.src) << 32) | blend.dst);
  const auto* in = static_cast<const uint8_t*>(vertices);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, in + i, 8);
    mix(word);
  }
  // Bytes left after the last full word are mixed one by one: 60 bytes are seven words and four
  // single bytes.
  for (; i < bytes; ++i) mix(in[i]);
  _measureSignature = h;
}

void Renderer::addQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const Rect* visible,
                        const BlendFunc& blend) {
  if (!quads || count == 0) return;
  static_assert(sizeof(V2F_C4B_T2F_Quad) == 4 * sizeof(V2F_C4B_T2F), "a quad is four packed vertices");
  if (_measuring) {
    // Draws into a target pushed while measuring land on that target, not on the surface being
    // measured, so they are left out.
    if (_measurePushed == 0) {
      signMeasure(texture, blend, quads, count * sizeof(V2F_C4B_T2F_Quad));
      if (visible) {
        // Two opposite corners are enough to grow a minimum and a maximum.
        const V2F_C4B_T2F corners[2] = {{visible->origin, {}, {}},
                                        {Vec2(visible->getMaxX(), visible->getMaxY()), {}, {}}};
        growBounds(corners, 2, _measureAny, _measureMinX, _measureMinY, _measureMaxX, _measureMaxY);
      } else {
        growBounds(&quads[0].bl, count * 4, _measureAny, _measureMinX, _measureMinY, _measureMaxX, _measureMaxY);
      }
    }
    return;
  }
  // Split very long submissions so each batch fits the 16-bit index range.
  const size_t perBatch = MAX_BATCH_VERTICES / 4;
  // For example, 20,000 quads go out as 16,383 and then 3,617.
  for (size_t first = 0; first < count; first += perBatch) {
    const size_t n = std::min(perBatch, count - first);
    // Has to come before the bounds and opacity are noted: it may flush, which resets both for the
    // new batch.
    startBatch(texture, blend, n * 4);
    if (visible) {
      noteDrawBounds(visible->getMinX(), visible->getMinY(), visible->getMaxX(), visible->getMaxY());
    } else {
      bool any = false;
      float minX = 0, minY = 0, maxX = 0, maxY = 0;
      growBounds(&quads[first].bl, n * 4, any, minX, minY, maxX, maxY);
      noteDrawBounds(minX, minY, maxX, maxY);
    }
    // Once one draw is not opaque the whole batch stays so until the next flush; later draws then
    // skip the scan of their vertices.
    if (_batchOpaque)
      _batchOpaque = _batchTexture && _batchTexture->isOpaque() && opaqueColors(&quads[first].bl, n * 4);
    // Vertices in quad order bl, br, tl, tr; two triangles each.
    std::memcpy(static_cast<void*>(&_vertices[_vertexCount]), quads + first, n * sizeof(V2F_C4B_T2F_Quad));
    // Indices are relative to the batch, so they start at the vertices already in it.
    quadIndexPattern(&_indices[_indexCount], n, uint16_t(_vertexCount));
    _vertexCount += n * 4;
    _indexCount += n * 6;
    // Counted when batched, so quads of a batch that damage later rejects are included, whereas
    // drawCalls counts only what is submitted.
    _stats.quads += unsigned(n);
    _stats.triangles += unsigned(n * 2);
  }
}

void Renderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t count, const BlendFunc& blend) {
  // Vertices that do not complete a triangle are dropped: 7 become 6.
  count -= count % 3;
  if (!vertices || count == 0) return;
  if (_measuring) {
    if (_measurePushed == 0) {
      signMeasure(texture, blend, vertices, count * sizeof(V2F_C4B_T2F));
      growBounds(vertices, count, _measureAny, _measureMinX, _measureMinY, _measureMaxX, _measureMaxY);
    }
    return;
  }
  // Index room: a triangle list uses one index per vertex, under the quad bound of 1.5 per vertex.
  const size_t perBatch = MAX_BATCH_VERTICES - MAX_BATCH_VERTICES % 3;
  for (size_t first = 0; first < count; first += perBatch) {
    const size_t n = std::min(perBatch, count - first);
    startBatch(texture, blend, n);
    {
      bool any = false;
      float minX = 0, minY = 0, maxX = 0, maxY = 0;
      growBounds(vertices + first, n, any, minX, minY, maxX, maxY);
      noteDrawBounds(minX, minY, maxX, maxY);
    }
    if (_batchOpaque) _batchOpaque = _batchTexture && _batchTexture->isOpaque() && opaqueColors(vertices + first, n);
    std::memcpy(static_cast<void*>(&_vertices[_vertexCount]), vertices + first, n * sizeof(V2F_C4B_T2F));
    const auto base = uint16_t(_vertexCount);
    for (size_t i = 0; i < n; ++i) _indices[_indexCount + i] = uint16_t(base + i);
    // Sequential indices do not follow quadIndexPattern, so the batch must stop claiming that it
    // holds only quads.
    _batchQuadsOnly = false;
    _vertexCount += n;
    _indexCount += n;
    _stats.triangles += unsigned(n / 3);
  }
}

// Submits the batch on the current surface and empties it. The backend gets pointers to the shared
// arrays, which the next draws overwrite from the start, so it must have finished with them or
// copied them when submitBatch returns.
void Renderer::flush() {
  if (_indexCount == 0) return;
  if (_depth > 0) {
    // Over an opaque source both alpha blends give the source colour: drawn without reading the surface.
    BlendFunc blend = _batchBlend;
    if (_opaqueUnblended && _batchOpaque &&
        (blend == BlendFunc::ALPHA_PREMULTIPLIED || blend == BlendFunc::ALPHA_NON_PREMULTIPLIED)) {
      blend = BlendFunc::DISABLE;
    }
    // The bounds are in world units and are converted with the surface now on top, one more reason
    // to flush before any push or pop.
    const Rect bounds(_batchMinX, _batchMinY, _batchMaxX - _batchMinX, _batchMaxY - _batchMinY);
    const PixelBox box = pixelBoxOf(_surfaces[_depth - 1].surface, bounds);
    Batch batch{_batchTexture, blend, _vertices.get(), _vertexCount, _indices.get(), _indexCount, _batchQuadsOnly, box};
    // A partial frame draws on the window only where it is damaged.
    if (_damageCount == 0 || _surfaces[_depth - 1].surface.target || fitToDamage(batch)) {
      submitBatch(batch);
      ++_stats.drawCalls;
    }
  } else {
    // Nothing to draw onto: outside a frame with no target pushed.
    log::warnOnce("Renderer.drawOutsideSurface",
                  "Renderer: drawing outside a frame and outside any render target is dropped");
  }
  // Reset even when the batch was dropped, or its vertices would turn up in a later draw. The
  // texture and its reference stay, so further draws with it can go on without a new retain.
  _vertexCount = 0;
  _indexCount = 0;
  _batchQuadsOnly = true;
  _batchOpaque = true;
  _batchAny = false;
}

// Until endMeasure, draws are recorded as bounds and a signature, stencil calls are ignored, and
// pushing a target, clearing or reading pixels makes the result Unbounded.
void Renderer::beginMeasure() {
  if (_measuring) {
    log::warn("Renderer: beginMeasure while measuring; ignored");
    return;
  }
  // What is batched so far is drawn before; measuring never adds to the batch.
  flush();
  _measuring = true;
  _measureAny = false;
  _measureSignature = 0;
  _measureUnbounded = false;
  _measurePushed = 0;
}

// Writes `bounds` only for Measured::Bounded; in the other cases the caller's rectangle is left as
// it was. If beginFrame has ended the measuring meanwhile, the answer is Unbounded.
Renderer::Measured Renderer::endMeasure(Rect* bounds) {
  if (!_measuring) {
    log::warn("Renderer: endMeasure without beginMeasure");
    return Measured::Unbounded;
  }
  _measuring = false;
  if (_measurePushed != 0) {
    log::warn("Renderer: %d render targets pushed while measuring were not popped", _measurePushed);
    _measureUnbounded = true;
  }
  if (_measureUnbounded) return Measured::Unbounded;
  if (!_measureAny) return Measured::Nothing;
  if (bounds) *bounds = Rect(_measureMinX, _measureMinY, _measureMaxX - _measureMinX, _measureMaxY - _measureMinY);
  return Measured::Bounded;
}

// Converts the world bounds gathered since the push or the last clear into pixels and adds them to
// the target's record. That record is therefore brought up to date when the target is popped, not
// at each draw. Resetting drawnAny keeps the same area from being added twice.
void Renderer::noteDrawnPixels(SurfaceFrame& frame) {
  if (!frame.surface.target || !frame.drawnAny) return;
  const Rect world(frame.drawnMinX, frame.drawnMinY, frame.drawnMaxX - frame.drawnMinX,
                   frame.drawnMaxY - frame.drawnMinY);
  const PixelBox box = pixelBoxOf(frame.surface, world);
  frame.surface.target->addDrawnPixels(
      Rect(float(box.x0), float(box.y0), float(box.x1 - box.x0), float(box.y1 - box.y0)));
  frame.drawnAny = false;
}

void Renderer::beginStencil(float alphaThreshold) { startStencilLevel(alphaThreshold, nullptr, nullptr); }

void Renderer::beginStencil(float alphaThreshold, const Rect& contentBounds) {
  startStencilLevel(alphaThreshold, &contentBounds, nullptr);
}

void Renderer::beginStencil(float alphaThreshold, const Rect& contentBounds, const Rect& stencilBounds) {
  startStencilLevel(alphaThreshold, &contentBounds, &stencilBounds);
}

// Opens a level in the Write phase; the draws that follow form its mask until useStencil switches
// it to Test, and endStencil closes it. contentBounds limits the level's box, stencilBounds the
// part of it where the mask is written. dirtyBits and dirtyBox remember where earlier levels set
// each bit, so a clear is asked for only where old bits could interfere.
void Renderer::startStencilLevel(float alphaThreshold, const Rect* contentBounds, const Rect* stencilBounds) {
  if (_measuring) return;
  flush();
  SurfaceFrame* frame = currentFrame();
  if (!frame) {
    log::warn("Renderer: beginStencil outside a frame and outside any render target; ignored");
    return;
  }
  if (frame->stencil.size() >= MAX_STENCIL_LEVELS || frame->ignoredStencilLevels > 0) {
    log::warnOnce("Renderer.stencilDepth",
                  "Renderer: stencil nesting deeper than %zu levels is not supported; the "
                  "deeper levels clip nothing",
                  MAX_STENCIL_LEVELS);
    // Counted so that the matching useStencil and endStencil calls leave the supported levels
    // alone.
    ++frame->ignoredStencilLevels;
    return;
  }
  StencilLevel level;
  level.alphaThreshold = alphaThreshold;
  level.phase = StencilPhase::Write;
  const PixelBox all = surfaceBox(frame->surface);
  level.box = contentBounds && _stencilBounds ? pixelBoxOf(frame->surface, *contentBounds) : all;
  if (_damageCount > 0 && !frame->surface.target) {
    // A partial frame draws nothing outside its damage: the level need not cover more.
    const PixelBox& d = _damageBounds;
    PixelBox& b = level.box;
    b.x0 = std::max(b.x0, d.x0);
    b.y0 = std::max(b.y0, d.y0);
    // Never below x0, so a box that misses the damage becomes empty: 0 to 10 against 20 to 30
    // gives 20 to 20.
    b.x1 = std::max(b.x0, std::min(b.x1, d.x1));
    b.y1 = std::max(b.y0, std::min(b.y1, d.y1));
  }
  const size_t index = frame->stencil.size();
  // Nested levels each own a bit: the outermost has 1, the third has 4.
  const uint32_t bit = 1u << index;
  const PixelBox& dirty = frame->dirtyBox[index];
  // Boxes are half-open, so merely touching is no overlap: a dirty area ending at x = 50 needs no
  // clear for a level starting at 50.
  bool clearBit = true;
  if (_stencilBounds) {
    // Only a bit an earlier level left set inside this box needs clearing.
    clearBit = (frame->dirtyBits & bit) != 0 && dirty.x0 < level.box.x1 && level.box.x0 < dirty.x1 &&
               dirty.y0 < level.box.y1 && level.box.y0 < dirty.y1;
  } else {
    // With bounds switched off the level covers the whole surface, damage trimming included, and
    // its bit is always cleared.
    level.box = all;
  }
  level.writeBox = level.box;
  if (stencilBounds && _stencilBounds) {
    if (stencilBounds->size.width > 0 && stencilBounds->size.height > 0) {
      const PixelBox s = pixelBoxOf(frame->surface, *stencilBounds);
      PixelBox& w = level.writeBox;
      w.x0 = std::max(w.x0, s.x0);
      w.y0 = std::max(w.y0, s.y0);
      w.x1 = std::max(w.x0, std::min(w.x1, s.x1));
      w.y1 = std::max(w.y0, std::min(w.y1, s.y1));
    } else {
      // An empty mask needs its own case, because pixelBoxOf's spare pixels would otherwise turn
      // it into a small non-empty box.
      level.writeBox = PixelBox{level.box.x0, level.box.y0, level.box.x0, level.box.y0};
    }
  }
  // The bit is set only where the content is written.
  const PixelBox& written = level.writeBox;
  if (written.x1 > written.x0 && written.y1 > written.y0) {
    if (frame->dirtyBits & bit) {
      // Grown and not replaced, as bits set earlier outside this level's box are still there.
      // `dirty` refers to the entry being assigned, but the new box is fully built before it is
      // stored.
      frame->dirtyBox[index] = PixelBox{std::min(dirty.x0, written.x0), std::min(dirty.y0, written.y0),
                                        std::max(dirty.x1, written.x1), std::max(dirty.y1, written.y1)};
    } else {
      frame->dirtyBox[index] = written;
    }
    frame->dirtyBits |= bit;
  }
  frame->stencil.push_back(level);
  applyStencil(frame->stencil, clearBit);
}

// The flush must come before the phase changes, so that the mask's vertices are drawn while the
// level is still in Write. For an ignored level nothing changes and its content is not clipped by
// it.
void Renderer::useStencil(bool inverted) {
  if (_measuring) return;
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
  if (_measuring) return;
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
  // The level's bit stays set in the pixels and in dirtyBits; the next level at this depth clears
  // it if their boxes overlap.
  frame->stencil.pop_back();
  applyStencil(frame->stencil, false);
}

// Ignored levels are included, so the result matches the begin calls not yet ended.
int Renderer::getStencilDepth() const {
  const SurfaceFrame* frame = currentFrame();
  return frame ? int(frame->stencil.size() + frame->ignoredStencilLevels) : 0;
}

void Renderer::pushRenderTarget(RenderTarget* target) {
  if (!target) {
    log::warn("Renderer: pushRenderTarget(nullptr) ignored");
    return;
  }
  // One world unit per pixel, with the origin at the target's corner.
  pushRenderTarget(target, Rect{Vec2{0, 0}, Size{float(target->getPixelsWide()), float(target->getPixelsHigh())}});
}

// Each push must be matched by popRenderTarget, which gives back the reference taken here. The new
// frame starts without stencil levels, so clipping open on the surface below does not apply inside
// the target. While measuring, pushes are only counted.
void Renderer::pushRenderTarget(RenderTarget* target, const Rect& worldRect) {
  if (!target) {
    log::warn("Renderer: pushRenderTarget(nullptr) ignored");
    return;
  }
  if (_measuring) {
    ++_measurePushed;
    _measureUnbounded = true;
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
  if (_measuring && _measurePushed > 0) {
    --_measurePushed;
    return;
  }
  SurfaceFrame* frame = currentFrame();
  if (!frame || !frame->surface.target) {
    log::warn("Renderer: popRenderTarget without a pushed target");
    return;
  }
  flush();
  noteDrawnPixels(*frame);
  RenderTarget* target = frame->surface.target;
  // Cleared because the entry stays in _surfaces, and popAllTargets takes a non-null target for
  // one it must release.
  frame->surface.target = nullptr;
  --_depth;
  // The surface below resumes with the stencil levels it had open when it was covered.
  if (SurfaceFrame* below = currentFrame()) {
    applySurface(below->surface);
    applyStencil(below->stencil, false);
  } else {
    static const std::vector<StencilLevel> none;
    applySurface(Surface{});
    applyStencil(none, false);
  }
  // Comes last, since it may destroy the target, and by now the backend has been switched to
  // another surface.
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

// Flushed first, so that draws made before the clear are wiped and not drawn over it.
void Renderer::clear(const Color4F& color) {
  if (_measuring) {
    _measureUnbounded = true;
    return;
  }
  flush();
  if (SurfaceFrame* frame = currentFrame()) {
    clearSurface(color, frame->stencil);
    // With no clipping in progress the stencil is cleared too.
    if (frame->stencil.empty()) markStencilClean(*frame);
    if (frame->surface.target) {
      // Areas drawn since the push and wiped here are never added to the target's record;
      // noteCleared accounts for what was recorded earlier.
      frame->drawnAny = false;
      frame->surface.target->noteCleared(color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0);
    }
  }
}

// The output is emptied first, so a read refused here leaves an empty image. The flush brings in
// draws still batched. The rectangle must be non-empty and inside the surface, with half a pixel
// of tolerance at the far edges: a width of 100.4 passes on a surface 100 wide.
bool Renderer::readPixels(const Rect& pixels, Image& out) {
  out.clear();
  if (_measuring) {
    _measureUnbounded = true;
    return false;
  }
  flush();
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
