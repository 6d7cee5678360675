#pragma once
// The drawing interface every node draws through. Nodes submit quads and triangles whose vertices are already in
// world (design) coordinates; the renderer batches them and hands each batch to its backend (OpenGL ES 2 or null).
//
// Alpha convention: premultiplied alpha everywhere. Textures hold premultiplied texels (PNG images are multiplied
// at upload), vertex colours are premultiplied by the node's displayed opacity (use premultiplied()), and the
// normal blend function is BlendFunc::ALPHA_PREMULTIPLIED (ONE, ONE_MINUS_SRC_ALPHA). Blending premultiplied colour
// into a transparent render target and drawing that target again gives the same picture as drawing directly.
//
// Batching: consecutive draws with the same texture, blend function, stencil state and render target are one
// draw call (one vertex upload, indexed triangles). Quads and triangle lists share batches. Every state change
// (texture, blend, stencil, render target, clear, readPixels, endFrame) flushes the batch first.
//
// Fill: every batch is drawn only inside the box of what it can change (its draws' bounds, or the visible part a
// draw names), and in a partial frame only inside the damaged boxes. A stencil level given the bounds of its
// clipped content is written, tested and cleared only inside those bounds (the backend scissors to them), and its
// stencil bit is cleared only where an earlier level may have left it set (the frame's first clear zeroes the
// whole window, or in a partial frame the damage's bounding box, outside which nothing is drawn).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Image;
class Texture2D;
class RenderTarget;

struct Tex2F {
  float u = 0, v = 0;
};

// One vertex: position in world (design) points, premultiplied colour, texture coordinate. v = 0 is the top row of
// an image texture but the bottom row of a render target's texture (Texture2D::isFlippedVertically()): the
// drawing node flips v for those.
struct V2F_C4B_T2F {
  Vec2 vertices;
  Color4B colors;
  Tex2F texCoords;
};

struct V2F_C4B_T2F_Quad {
  V2F_C4B_T2F bl, br, tl, tr;
};

// Blend factors use the OpenGL ES enum values, so particle descriptions can carry them as integers.
struct BlendFunc {
  static constexpr uint32_t ZERO = 0;
  static constexpr uint32_t ONE = 1;
  static constexpr uint32_t SRC_COLOR = 0x0300;
  static constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
  static constexpr uint32_t SRC_ALPHA = 0x0302;
  static constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
  static constexpr uint32_t DST_ALPHA = 0x0304;
  static constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
  static constexpr uint32_t DST_COLOR = 0x0306;
  static constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;

  uint32_t src = ONE;
  uint32_t dst = ONE_MINUS_SRC_ALPHA;

  static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA (the default)
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
  static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
  static const BlendFunc DISABLE;                  // ONE, ZERO

  bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
  bool operator!=(const BlendFunc& other) const { return !(*this == other); }
};

// A colour with its RGB multiplied by its alpha: what vertex colours carry.
Color4B premultiplied(const Color4B& straight);
// Node tint (colour) and displayed opacity as a premultiplied vertex colour.
Color4B premultipliedColor(const Color3B& color, uint8_t opacity);

// A backend object (GL texture, GL framebuffer). Backends subclass it; Texture2D and RenderTarget own one.
class RenderHandle {
public:
  virtual ~RenderHandle() = default;
};

class Renderer {
public:
  struct Stats {
    unsigned drawCalls = 0;
    unsigned quads = 0;      // quads submitted with drawQuads
    unsigned triangles = 0;  // triangles drawn in all (a quad is two)
  };

  Renderer();
  virtual ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // "gl" or "null".
  virtual const char* getName() const = 0;

  // Starts a frame on the window: designSize is the visible design area mapped onto viewportPixels (lower-left
  // origin) of the window's framebuffer. The frame is cleared to transparent black.
  void beginFrame(const Size& designSize, const Rect& viewportPixels);
  // A frame that draws only inside the damaged boxes (pixels of the viewport, lower-left origin, at most
  // MAX_DAMAGE_BOXES): they are cleared and drawn as a whole frame would draw them, and everything outside keeps
  // the picture the window's buffer holds. Draws that reach none of the boxes are dropped (and not counted); a
  // draw that reaches several is kept to their union by the eighth stencil bit. No boxes: a whole frame.
  static constexpr size_t MAX_DAMAGE_BOXES = 8;
  void beginFrame(const Size& designSize, const Rect& viewportPixels, const Rect* damage, size_t damageCount);
  // Whether the open frame draws only inside damaged boxes.
  bool isPartialFrame() const { return _damageCount > 0; }
  // Flushes and closes the frame; its statistics become getFrameStats().
  void endFrame();
  bool isInFrame() const { return _inFrame; }

  // texture null = solid colour. Vertices are world (design) points; colours premultiplied.
  void drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count,
                 const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);
  // The same, when only `visible` (world points) of the quads can change a pixel (the rest of their texture is
  // transparent): the draw is kept inside it, and measuring counts only it.
  void drawQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const Rect& visible,
                 const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);
  // A triangle list (count vertices, three per triangle), e.g. a radial fill.
  void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, size_t count,
                     const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);

  // Stencil clipping, nestable: beginStencil() starts writing a stencil level (nothing reaches the colour buffer);
  // draw the stencil's content; useStencil(inverted) then limits drawing to where that content was drawn (or,
  // inverted, was not); draw the clipped content; endStencil() returns to the enclosing level. Stencil texels
  // with alpha <= alphaThreshold do not count; a threshold >= 1 counts every drawn pixel.
  // contentBounds (world points of the current surface) holds everything the clipped content will draw; the level
  // then costs only those pixels. Without it the level covers the whole surface.
  // stencilBounds (same points) holds every stencil pixel that can count (a zero size: none can), so the stencil
  // is written only inside both.
  void beginStencil(float alphaThreshold);
  void beginStencil(float alphaThreshold, const Rect& contentBounds);
  void beginStencil(float alphaThreshold, const Rect& contentBounds, const Rect& stencilBounds);
  void useStencil(bool inverted);
  void endStencil();
  int getStencilDepth() const;

  // Measuring: between beginMeasure() and endMeasure() nothing is drawn; quads and triangles only grow a bounding
  // box in world points of the current surface, which endMeasure() returns. A clipping node visits its children
  // this way to learn the bounds to give beginStencil. Stencil calls are ignored while measuring; a render target
  // pushed, a clear or a read while measuring makes the result unbounded (they do nothing then either).
  enum class Measured { Nothing, Bounded, Unbounded };
  void beginMeasure();
  Measured endMeasure(Rect* bounds);
  // A hash of everything measured since beginMeasure() (textures and their content, blends, vertices): two
  // measures with the same signature and bounds would draw the same pixels.
  uint64_t getMeasureSignature() const { return _measureSignature; }
  bool isMeasuring() const { return _measuring; }

  // False ignores content bounds and clears every stencil level over the whole surface when it begins, and
  // clipping nodes then do not measure their children: benchmarks compare with this plain path, and the null
  // backend, which fills no pixels, takes it to spare the measuring. On by default.
  void setStencilBoundsEnabled(bool enabled) { _stencilBounds = enabled; }
  bool isStencilBoundsEnabled() const { return _stencilBounds; }

  // Opaque draws go unblended: a batch whose every draw has an opaque texture (Texture2D::isOpaque) and opaque
  // vertex colours is drawn with blending off when its blend function would give the source colour anyway (the
  // premultiplied and straight alpha blends). Batches are formed as before, so the draw calls and their order stay
  // the same. On by default; benchmarks compare with it off.
  void setOpaqueUnblendedEnabled(bool enabled) { _opaqueUnblended = enabled; }
  bool isOpaqueUnblendedEnabled() const { return _opaqueUnblended; }

  // Whether drawing nodes may draw only the polygon around an image's visible texels (Texture2D::getShape) instead
  // of its whole rectangle. Not while trimming is suppressed: the content of a stencil whose alpha threshold is 1
  // or more counts every pixel it covers, transparent or not, so it is drawn whole. On by default.
  void setTrimmingEnabled(bool enabled) { _trimming = enabled; }
  bool isTrimmingEnabled() const { return _trimming; }
  void suppressTrimming(bool suppressed) { _trimSuppressed += suppressed ? 1 : -1; }
  bool isTrimmingAllowed() const { return _trimming && _trimSuppressed <= 0; }

  // Drawing goes into the target until popRenderTarget(). The target's pixels show worldRect (design points);
  // by default the rectangle (0, 0) to the target's size. Works inside and outside a frame; the enclosing target
  // (or the window frame) is restored by the pop.
  void pushRenderTarget(RenderTarget* target);
  void pushRenderTarget(RenderTarget* target, const Rect& worldRect);
  void popRenderTarget();
  RenderTarget* getCurrentRenderTarget() const;

  // Clears the colour and stencil of the current target (or the window's viewport) to a premultiplied colour.
  void clear(const Color4F& color);

  // Reads pixels of the current target, or of the window when none is pushed. `pixels` has a lower-left origin
  // (GL convention); `out` gets row 0 at the top, premultiplied RGBA8. Returns false (and leaves `out` empty)
  // for a rectangle outside the surface.
  bool readPixels(const Rect& pixels, Image& out);

  // Statistics of the last finished frame, and of what has been drawn since (draws between frames, such as a
  // render target filled on a touch move, count toward the next frame).
  Stats getFrameStats() const { return _frameStats; }
  Stats getPendingStats() const { return _stats; }

  // Backend objects, made on first use by the texture or target. A handle outlives its renderer safely.
  virtual std::unique_ptr<RenderHandle> createTextureHandle(const Image& image) = 0;
  virtual void updateTextureHandle(RenderHandle* handle, const Image& image) = 0;
  virtual std::unique_ptr<RenderHandle> createRenderTargetHandle(RenderTarget* target) = 0;

  // Identifies this renderer to the handles it made (a texture re-uploads when drawn by another renderer).
  const std::shared_ptr<int>& getIdentity() const { return _identity; }

  // Size in pixels of the surface currently drawn to (the target, or the window's viewport).
  Size getSurfaceSize() const;

protected:
  // Pixels of a surface counted from its viewport's lower-left corner, x0 <= x < x1 and y0 <= y < y1.
  struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const PixelBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    bool operator!=(const PixelBox& o) const { return !(*this == o); }
  };
  struct Batch {
    Texture2D* texture;  // never null: solid draws use a white texture
    BlendFunc blend;
    const V2F_C4B_T2F* vertices;
    size_t vertexCount;
    const uint16_t* indices;
    size_t indexCount;
    // Only quads: indices follow quadIndexPattern() from vertex 0, so a backend may draw them from a static copy.
    bool quadsOnly;
    // The pixels the batch can change (its draws' bounds, or the visible part they named, within the frame's
    // damaged boxes); the backend draws only inside it.
    PixelBox box;
    // In a partial frame, the box spans more than one damaged box: only pixels whose eighth stencil bit is set (the
    // damaged ones) may be drawn.
    bool damageTest = false;
  };
  static constexpr uint32_t DAMAGE_STENCIL_BIT = 0x80;
  // The smallest box holding both.
  static PixelBox unite(const PixelBox& a, const PixelBox& b);
  // The indices of quad i (vertices 4i .. 4i + 3 in the order bl, br, tl, tr): two triangles.
  static void quadIndexPattern(uint16_t* out, size_t quadCount, uint16_t firstVertex = 0);
  static constexpr size_t MAX_BATCH_QUADS = 65532 / 4;
  // How world points map onto the surface: worldRect fills the viewport (pixels, lower-left origin).
  struct Surface {
    RenderTarget* target = nullptr;  // null = the window
    Rect worldRect;
    Rect viewport;
  };
  enum class StencilPhase { Write, Test };
  struct StencilLevel {
    float alphaThreshold = 1;
    bool inverted = false;
    StencilPhase phase = StencilPhase::Write;
    // The pixels this level tests and clears, inside the surface's viewport (relative to its origin), and the part
    // of them its stencil content is written to.
    PixelBox box;
    PixelBox writeBox;
  };

  // Backend hooks; the base class has already flushed.
  // Clears the window, or in a partial frame only the damaged boxes (relative to the viewport), and with more than
  // one box sets DAMAGE_STENCIL_BIT in them and clears the stencil elsewhere in their bounding box.
  virtual void onBeginFrame(const Surface& window, const PixelBox* damage, size_t damageCount) = 0;
  virtual void onEndFrame() = 0;
  virtual void submitBatch(const Batch& batch) = 0;
  virtual void applySurface(const Surface& surface) = 0;
  // The stencil levels of the current surface changed (empty = stencil off). clearTopBit: the top level was just
  // begun and its stencil bit must be cleared inside its box before writing.
  virtual void applyStencil(const std::vector<StencilLevel>& levels, bool clearTopBit) = 0;
  virtual void clearSurface(const Color4F& color, const std::vector<StencilLevel>& levels) = 0;
  virtual bool readSurface(const Surface& surface, const Rect& pixels, Image& out) = 0;
  // What solid-colour batches are drawn with: a 2 × 2 white texture, made on first use and kept until the renderer
  // goes.
  virtual Texture2D* getWhiteTexture();

  void flush();

private:
  // One stencil bit each; the eighth marks the damaged pixels of a partial frame.
  static constexpr size_t MAX_STENCIL_LEVELS = 7;
  struct SurfaceFrame {
    Surface surface;
    std::vector<StencilLevel> stencil;
    size_t ignoredStencilLevels = 0;  // levels begun past MAX_STENCIL_LEVELS
    // Stencil bits that may be non-zero, each within its box (a window frame starts with all of them zero).
    uint32_t dirtyBits = 0;
    PixelBox dirtyBox[MAX_STENCIL_LEVELS];
    // On a render target: the bounds (world points) of what was drawn into it since it was pushed or cleared.
    bool drawnAny = false;
    float drawnMinX = 0, drawnMinY = 0, drawnMaxX = 0, drawnMaxY = 0;
  };
  // Tells the frame's target where its drawing landed.
  void noteDrawnPixels(SurfaceFrame& frame);
  PixelBox surfaceBox(const Surface& surface) const;
  PixelBox pixelBoxOf(const Surface& surface, const Rect& world) const;
  void startStencilLevel(float alphaThreshold, const Rect* contentBounds, const Rect* stencilBounds);
  void markStencilClean(SurfaceFrame& frame);
  void markStencilUnknown(SurfaceFrame& frame);
  void startBatch(Texture2D* texture, const BlendFunc& blend, size_t vertexCount);
  void addQuads(Texture2D* texture, const V2F_C4B_T2F_Quad* quads, size_t count, const Rect* visible,
                const BlendFunc& blend);
  // Grows the batch's bounds, and those of the target drawn into, by a draw's bounds (world points).
  void noteDrawBounds(float minX, float minY, float maxX, float maxY);
  void setDamage(const Surface& window, const Rect* damage, size_t damageCount);
  void signMeasure(Texture2D* texture, const BlendFunc& blend, const void* vertices, size_t bytes);
  // Fits a batch on the window into the damaged boxes; false when it reaches none of them.
  bool fitToDamage(Batch& batch) const;
  SurfaceFrame* currentFrame();
  const SurfaceFrame* currentFrame() const;
  SurfaceFrame& pushFrame(const Surface& surface);
  void popAllTargets();

  std::shared_ptr<int> _identity;
  bool _inFrame = false;
  // The first _depth entries are live: the window (during a frame) at the bottom, pushed targets above it.
  std::vector<SurfaceFrame> _surfaces;
  size_t _depth = 0;
  // Fixed batch storage, allocated once: drawing allocates nothing.
  std::unique_ptr<V2F_C4B_T2F[]> _vertices;
  std::unique_ptr<uint16_t[]> _indices;
  size_t _vertexCount = 0;
  size_t _indexCount = 0;
  Texture2D* _batchTexture = nullptr;
  Texture2D* _white = nullptr;
  BlendFunc _batchBlend;
  bool _batchQuadsOnly = true;
  // Every draw of the batch had an opaque texture and opaque vertex colours.
  bool _batchOpaque = true;
  // World bounds of what the batch can change.
  bool _batchAny = false;
  float _batchMinX = 0, _batchMinY = 0, _batchMaxX = 0, _batchMaxY = 0;
  bool _opaqueUnblended = true;
  bool _trimming = true;
  int _trimSuppressed = 0;
  bool _stencilBounds = true;
  bool _measuring = false;
  bool _measureUnbounded = false;
  int _measurePushed = 0;  // targets pushed while measuring (not applied)
  float _measureMinX = 0, _measureMinY = 0, _measureMaxX = 0, _measureMaxY = 0;
  bool _measureAny = false;
  uint64_t _measureSignature = 0;
  // The open frame's damaged boxes and their bounding box (none: a whole frame).
  PixelBox _damage[MAX_DAMAGE_BOXES];
  size_t _damageCount = 0;
  PixelBox _damageBounds;
  Stats _stats;
  Stats _frameStats;
};

}  // namespace engine
