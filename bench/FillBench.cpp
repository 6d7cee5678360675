// What a frame of the game costs on the GPU, on offscreen GL ES 2 at a window size (run with LP_NUM_THREADS=2):
// the title and a play frame of stage 1 half cut (the customer's hair inside the inverted clipping node whose
// stencil is the window-sized cut mask), each drawn four ways in one run, round robin so drift hits all alike:
//   old      our renderer with stencil bounds off: every stencil level written and cleared over the whole surface
//   new      our renderer as it ships: stencil written, tested and cleared only where the clipped children draw
//   bare     the same frame's draw list replayed with bare GL and only the state it needs (the limit for "new")
//   no-stencil  the same draw list in bare GL without any stencil: the clipped children are drawn with a shader
//            that looks the cut mask up itself (the floor for any clipping path)
// Each frame ends with glFinish. Printed: median and 90th percentile frame time, GL calls per frame (every gl*
// call the renderer makes is counted by the wrappers below), draw calls, and pixels that differ from "old".
//
// Run: build/bench/bench_fill [FRAMES]            both window sizes (1080 × 1920 and 709 × 1260), 150 frames
//      build/bench/bench_fill WIDTH HEIGHT [FRAMES]

#include <GLES2/gl2.h>
#include <dlfcn.h>

#include "CountedGL.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "data/User.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/offscreen/GLViewOffscreen.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/ContentManager.h"
#include "game/Customer.h"
#include "game/GameManager.h"
#include "game/GameView.h"
#include "game/LineTracer.h"

// Counting wrappers: the executable's own definitions of the GL entry points the renderer uses per frame take
// the place of the library's for every call made from this program; each counts and forwards to the library.
namespace {
long glCalls = 0;
}  // namespace

#define COUNTED_GL(ret, name, params, args)                                                  \
  extern "C" ret GL_APIENTRY name params {                                                   \
    ++glCalls;                                                                               \
    static auto* real = reinterpret_cast<ret(GL_APIENTRY*) params>(dlsym(RTLD_NEXT, #name)); \
    return real args;                                                                        \
  }
COUNTED_GL_FUNCTIONS(COUNTED_GL)
#undef COUNTED_GL

namespace {

using engine::BlendFunc;
using engine::Rect;
using engine::V2F_C4B_T2F;
using engine::Vec2;

// Our GL renderer, noting one frame's draw list on request: batches (with the GL texture they drew from),
// stencil changes and clears. Recording reads the texture binding back, so only the recorded frame pays for it.
class RecordingRenderer : public engine::GLRenderer {
public:
  struct Op {
    enum class Kind { Batch, Stencil, Clear } kind = Kind::Batch;
    GLuint texture = 0;
    BlendFunc blend;
    std::vector<V2F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    bool quadsOnly = true;
    std::vector<StencilLevel> levels;
    bool clearTopBit = false;
  };
  struct Recording {
    Rect world;
    Rect viewport;
    std::vector<Op> ops;
    bool usable = true;  // false when the frame drew into a render target (not replayed)
  };

  void record(Recording* into) { _into = into; }
  using Level = StencilLevel;
  using Phase = StencilPhase;

protected:
  void onBeginFrame(const Surface& window) override {
    if (_into) {
      _into->world = window.worldRect;
      _into->viewport = window.viewport;
      _into->ops.clear();
    }
    GLRenderer::onBeginFrame(window);
  }
  void onEndFrame() override {
    GLRenderer::onEndFrame();
    _into = nullptr;
  }
  void applySurface(const Surface& surface) override {
    if (_into && surface.target) _into->usable = false;
    GLRenderer::applySurface(surface);
  }
  void applyStencil(const std::vector<StencilLevel>& levels, bool clearTopBit) override {
    if (_into) {
      Op op;
      op.kind = Op::Kind::Stencil;
      op.levels = levels;
      op.clearTopBit = clearTopBit;
      _into->ops.push_back(std::move(op));
    }
    GLRenderer::applyStencil(levels, clearTopBit);
  }
  void clearSurface(const engine::Color4F& color, const std::vector<StencilLevel>& levels) override {
    if (_into) _into->usable = false;
    GLRenderer::clearSurface(color, levels);
  }
  void submitBatch(const Batch& batch) override {
    GLRenderer::submitBatch(batch);
    if (!_into) return;
    Op op;
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    op.texture = GLuint(texture);
    op.blend = batch.blend;
    op.vertices.assign(batch.vertices, batch.vertices + batch.vertexCount);
    op.indices.assign(batch.indices, batch.indices + batch.indexCount);
    op.quadsOnly = batch.quadsOnly;
    _into->ops.push_back(std::move(op));
  }

private:
  Recording* _into = nullptr;
};

using Recording = RecordingRenderer::Recording;
using Op = RecordingRenderer::Op;

const char* const VERTEX_SHADER = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
  v_color = a_color;
  v_texCoord = a_texCoord;
}
)";
const char* const PLAIN_FRAGMENT = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }
)";
const char* const ALPHA_TEST_FRAGMENT = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  vec4 color = texture2D(u_texture, v_texCoord) * v_color;
  if (color.a <= u_alphaThreshold) discard;
  gl_FragColor = color;
}
)";
// The clipped children without a stencil: the mask is looked up at the fragment's window position.
const char* const MASKED_FRAGMENT = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform vec4 u_maskRect;  // lower-left window pixel, 1 / size
uniform vec2 u_maskTest;  // threshold, inverted (0 or 1)
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  vec2 uv = (gl_FragCoord.xy - u_maskRect.xy) * u_maskRect.zw;
  bool inside = uv.x >= 0.0 && uv.y >= 0.0 && uv.x <= 1.0 && uv.y <= 1.0 &&
                texture2D(u_mask, uv).a > u_maskTest.x;
  if (inside == (u_maskTest.y > 0.5)) discard;
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

GLuint buildProgram(const char* fragment) {
  auto compile = [](GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
  };
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, VERTEX_SHADER));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragment));
  glBindAttribLocation(program, 0, "a_position");
  glBindAttribLocation(program, 1, "a_color");
  glBindAttribLocation(program, 2, "a_texCoord");
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) std::fprintf(stderr, "bench_fill: a replay shader does not link\n");
  return program;
}

// The recorded frame drawn with bare GL: one vertex buffer and layout, a static quad index buffer, the viewport
// and projections set up once; per frame only the clear, the stencil changes, and per batch the texture and
// blend when they change, the vertex upload and the draw.
class BareReplay {
public:
  BareReplay(const Recording& recording, GLint windowFramebuffer) : _rec(recording), _window(windowFramebuffer) {
    _plain = buildProgram(PLAIN_FRAGMENT);
    _alphaTest = buildProgram(ALPHA_TEST_FRAGMENT);
    _masked = buildProgram(MASKED_FRAGMENT);
    const Rect& w = recording.world;
    const float projection[4] = {2 / w.size.width, 2 / w.size.height, -1 - w.origin.x * 2 / w.size.width,
                                 -1 - w.origin.y * 2 / w.size.height};
    for (GLuint p : {_plain, _alphaTest, _masked}) {
      glUseProgram(p);
      glUniform4fv(glGetUniformLocation(p, "u_projection"), 1, projection);
      glUniform1i(glGetUniformLocation(p, "u_texture"), 0);
    }
    glUniform1i(glGetUniformLocation(_masked, "u_mask"), 1);
    _threshold = glGetUniformLocation(_alphaTest, "u_alphaThreshold");
    _maskRect = glGetUniformLocation(_masked, "u_maskRect");
    _maskTest = glGetUniformLocation(_masked, "u_maskTest");
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_quadIndices);
    glGenBuffers(1, &_indices);
    std::vector<uint16_t> pattern(16383 * 6);
    for (size_t q = 0; q < 16383; ++q) {
      const auto b = uint16_t(q * 4);
      const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 1)};
      std::copy(six, six + 6, &pattern[q * 6]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * 2), pattern.data(), GL_STATIC_DRAW);
  }
  ~BareReplay() {
    glDeleteProgram(_plain);
    glDeleteProgram(_alphaTest);
    glDeleteProgram(_masked);
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteBuffers(1, &_quadIndices);
    glDeleteBuffers(1, &_indices);
  }

  // The state every frame starts from (another renderer shares the context between frames).
  void setUp() {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_window));
    const Rect& v = _rec.viewport;
    glViewport(GLint(v.origin.x), GLint(v.origin.y), GLsizei(v.size.width), GLsizei(v.size.height));
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices);
    const auto stride = GLsizei(sizeof(V2F_C4B_T2F));
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
  }

  void draw(bool withStencil) {
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    GLuint program = 0, texture = ~0u, elements = _quadIndices;
    BlendFunc blend{~0u, ~0u};
    auto use = [&](GLuint p) {
      if (p != program) glUseProgram(p);
      program = p;
    };
    use(_plain);
    bool writing = false;  // inside a stencil write: the batches are the stencil's content
    bool masking = false;  // inside a stencil test drawn with the mask shader
    const Op* maskOp = nullptr;
    for (const Op& op : _rec.ops) {
      if (op.kind == Op::Kind::Stencil) {
        const auto& levels = op.levels;
        if (!withStencil) {
          writing = !levels.empty() && levels.back().phase == StencilPhase::Write;
          masking = !levels.empty() && !writing;
          if (masking) {
            use(_masked);
            setMask(maskOp, levels.back());
          } else {
            use(_plain);
          }
          if (writing) maskOp = nullptr;
          continue;
        }
        if (levels.empty()) {
          glDisable(GL_STENCIL_TEST);
          glDisable(GL_SCISSOR_TEST);
          glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
          use(_plain);
          continue;
        }
        const auto& top = levels.back();
        const GLuint bit = 1u << (levels.size() - 1);
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(_rec.viewport.origin.x) + top.box.x0, GLint(_rec.viewport.origin.y) + top.box.y0,
                  top.box.x1 - top.box.x0, top.box.y1 - top.box.y0);
        glEnable(GL_STENCIL_TEST);
        if (top.phase == StencilPhase::Write) {
          if (op.clearTopBit) {
            glStencilMask(bit);
            glClear(GL_STENCIL_BUFFER_BIT);
          }
          glScissor(GLint(_rec.viewport.origin.x) + top.writeBox.x0, GLint(_rec.viewport.origin.y) + top.writeBox.y0,
                    top.writeBox.x1 - top.writeBox.x0, top.writeBox.y1 - top.writeBox.y0);
          glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
          glStencilMask(bit);
          glStencilFunc(GL_NEVER, GLint(bit), bit);
          glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
          if (top.alphaThreshold < 1) {
            use(_alphaTest);
            glUniform1f(_threshold, top.alphaThreshold);
          } else {
            use(_plain);
          }
        } else {
          GLuint ref = 0;
          for (size_t i = 0; i < levels.size(); ++i) ref |= levels[i].inverted ? 0 : 1u << i;
          glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
          glStencilMask(0);
          glStencilFunc(GL_EQUAL, GLint(ref), (1u << levels.size()) - 1);
          glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
          use(_plain);
        }
        continue;
      }
      if (op.kind != Op::Kind::Batch) continue;
      if (!withStencil && writing) {
        maskOp = &op;  // the stencil's picture: looked up by the children's shader instead of drawn
        continue;
      }
      if (op.texture != texture) {
        glBindTexture(GL_TEXTURE_2D, op.texture);
        texture = op.texture;
      }
      if (op.blend != blend) {
        glBlendFunc(op.blend.src, op.blend.dst);
        blend = op.blend;
      }
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(op.vertices.size() * sizeof(V2F_C4B_T2F)), op.vertices.data(),
                   GL_STREAM_DRAW);
      const GLuint wanted = op.quadsOnly ? _quadIndices : _indices;
      if (wanted != elements) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, wanted);
      elements = wanted;
      if (!op.quadsOnly) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(op.indices.size() * 2), op.indices.data(), GL_STREAM_DRAW);
      }
      glDrawElements(GL_TRIANGLES, GLsizei(op.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    }
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
  }

  // Whether the draw list can be drawn without a stencil: every level one deep, its content one upright quad.
  bool maskable() const {
    bool writing = false;
    for (const Op& op : _rec.ops) {
      if (op.kind == Op::Kind::Stencil) {
        if (op.levels.size() > 1) return false;
        writing = !op.levels.empty() && op.levels.back().phase == StencilPhase::Write;
      } else if (writing &&
                 (op.vertices.size() != 4 || op.vertices[0].texCoords.u != 0 || op.vertices[0].texCoords.v != 0 ||
                  op.vertices[3].texCoords.u != 1 || op.vertices[3].texCoords.v != 1)) {
        return false;
      }
    }
    return true;
  }

private:
  using StencilPhase = RecordingRenderer::Phase;

  // The mask quad's window rectangle and texture for the masked shader.
  // The masked program must be in use.
  void setMask(const Op* mask, const RecordingRenderer::Level& level) {
    if (!mask) {
      // An empty stencil: nothing is inside.
      const float none[4] = {-1e9f, -1e9f, 0, 0};
      glUniform4fv(_maskRect, 1, none);
    } else {
      const Rect& w = _rec.world;
      const Rect& v = _rec.viewport;
      auto px = [&](const Vec2& p) {
        return Vec2(v.origin.x + (p.x - w.origin.x) * v.size.width / w.size.width,
                    v.origin.y + (p.y - w.origin.y) * v.size.height / w.size.height);
      };
      const Vec2 bl = px(mask->vertices[0].vertices), tr = px(mask->vertices[3].vertices);
      const float rect[4] = {bl.x, bl.y, 1 / (tr.x - bl.x), 1 / (tr.y - bl.y)};
      glUniform4fv(_maskRect, 1, rect);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, mask->texture);
      glActiveTexture(GL_TEXTURE0);
    }
    glUniform2f(_maskTest, level.alphaThreshold, level.inverted ? 1.0f : 0.0f);
  }

  const Recording& _rec;
  GLint _window;
  GLuint _plain = 0, _alphaTest = 0, _masked = 0;
  GLint _threshold = -1, _maskRect = -1, _maskTest = -1;
  GLuint _vertexBuffer = 0, _quadIndices = 0, _indices = 0;
};

engine::Image readWindow(int w, int h) {
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  engine::Image image;
  (void)image.initWithRawData(w, h, pixels.data(), true);
  return image;
}

long differing(const engine::Image& a, const engine::Image& b) {
  if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return -1;
  const size_t n = size_t(a.getWidth()) * size_t(a.getHeight()) * 4;
  long count = 0;
  for (size_t i = 0; i < n; i += 4) {
    if (std::memcmp(a.getData() + i, b.getData() + i, 4) != 0) ++count;
  }
  return count;
}

struct Variant {
  const char* name;
  std::function<void()> draw;
  std::vector<double> ms;
  long glCallsPerFrame = 0;
  long differingFromOld = 0;
  unsigned drawCalls = 0;
};

void measure(const char* title, RecordingRenderer& renderer, int width, int height, int frames) {
  auto* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  const engine::ResolutionLayout layout = director->getResolutionLayout();
  auto ours = [&](bool bounds) {
    renderer.setStencilBoundsEnabled(bounds);
    renderer.beginFrame(layout.winSize, layout.viewport);
    scene->visit(&renderer, engine::AffineTransform::identity(), 0);
    renderer.endFrame();
  };
  Recording recording;
  renderer.record(&recording);
  ours(true);
  GLint windowFramebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFramebuffer);
  BareReplay bare(recording, windowFramebuffer);

  std::vector<Variant> variants;
  variants.push_back({"old (whole-surface stencil)", [&] { ours(false); }, {}, 0, 0, 0});
  variants.push_back({"new (stencil in children's bounds)", [&] { ours(true); }, {}, 0, 0, 0});
  if (recording.usable) {
    variants.push_back({"bare GL, same draw list",
                        [&] {
                          bare.setUp();
                          bare.draw(true);
                        },
                        {},
                        0,
                        0,
                        0});
    if (bare.maskable()) {
      variants.push_back({"bare GL, no stencil (mask in shader)",
                          [&] {
                            bare.setUp();
                            bare.draw(false);
                          },
                          {},
                          0,
                          0,
                          0});
    }
  }
  engine::Image oldPicture;
  for (Variant& v : variants) {
    const long before = glCalls;
    v.draw();
    v.glCallsPerFrame = glCalls - before;
    v.drawCalls = renderer.getFrameStats().drawCalls;
    glFinish();
    const engine::Image picture = readWindow(width, height);
    if (&v == &variants.front()) oldPicture = picture;
    v.differingFromOld = differing(picture, oldPicture);
  }
  for (int i = 0; i < frames; ++i) {
    for (Variant& v : variants) {
      const auto start = std::chrono::steady_clock::now();
      v.draw();
      glFinish();
      v.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::printf("%s, window %d x %d, %d frames each (round robin)\n", title, width, height, frames);
  std::printf("  %-38s %9s %9s %8s %10s %11s\n", "", "median ms", "p90 ms", "× old", "GL calls", "px != old");
  double oldMedian = 0, newMedian = 0, bareMedian = 0;
  for (Variant& v : variants) {
    std::sort(v.ms.begin(), v.ms.end());
    const double median = v.ms[v.ms.size() / 2];
    const double p90 = v.ms[std::min(v.ms.size() - 1, v.ms.size() * 9 / 10)];
    if (&v == &variants[0]) oldMedian = median;
    if (&v == &variants[1]) newMedian = median;
    if (variants.size() > 2 && &v == &variants[2]) bareMedian = median;
    std::printf("  %-38s %9.2f %9.2f %8.3f %10ld %11ld\n", v.name, median, p90, median / oldMedian, v.glCallsPerFrame,
                v.differingFromOld);
  }
  std::printf("  draw calls per frame: %u; new / old = %.3f", variants[1].drawCalls, newMedian / oldMedian);
  if (bareMedian > 0) std::printf("; new / bare same draw list = %.3f", newMedian / bareMedian);
  if (variants.size() > 3) {
    std::sort(variants[3].ms.begin(), variants[3].ms.end());
    std::printf("; new / no-stencil = %.3f", newMedian / variants[3].ms[variants[3].ms.size() / 2]);
  }
  std::printf("\n");
  if (variants[1].drawCalls > 0) {
    std::printf("  GL calls per draw call: old %.1f, new %.1f\n",
                double(variants[0].glCallsPerFrame) / variants[0].drawCalls,
                double(variants[1].glCallsPerFrame) / variants[1].drawCalls);
  }
}

int runAtSize(int width, int height, int frames) {
  engine::log::setLevel(engine::log::Level::Error);
  ::setenv("LP_NUM_THREADS", "2", 0);
  engine::seedRandom(1);
  const std::string folder = (std::filesystem::temp_directory_path() / "tressmoor-bench-fill").string() + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::FileUtils::getInstance()->setWritablePath(folder);
  engine::KeyValueStore::setPath(folder + "settings.sqlite");

  auto* director = engine::Director::getInstance();
  engine::GLViewOffscreen* view = engine::GLViewOffscreen::create("bench_fill", width, height);
  if (!view) {
    std::fprintf(stderr, "bench_fill: no offscreen GL ES 2 context\n");
    return 1;
  }
  director->setOpenGLView(view);
  auto owned = std::make_unique<RecordingRenderer>();
  RecordingRenderer& renderer = *owned;
  director->setRenderer(std::move(owned));
  view->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
  QMDirector::init();
  ContentManager::getInstance()->init();
  User::getInstance()->init();
  const float dt = 1.0f / 60.0f;

  SceneManager::getInstance()->replace(SceneType::MAIN);
  for (int i = 0; i < 90; ++i) director->mainLoop(dt);
  if (!director->getRunningScene()) {
    std::fprintf(stderr, "bench_fill: the title did not open\n");
    return 1;
  }
  measure("title", renderer, width, height, frames);

  SceneManager::getInstance()->replace(SceneType::GAME);
  for (int i = 0; i < 90; ++i) director->mainLoop(dt);  // slide-in, line fade-in, tutorial lock
  GameView* game = GameManager::getInstance()->getView();
  if (!game) {
    std::fprintf(stderr, "bench_fill: the game scene did not open\n");
    return 1;
  }
  // Half the line cut at 450 points a second, the finger then lifted: the mask has its stamps.
  LineTracer tracer;
  tracer.build(game->getCustomer()->getPoints().getLinePoints());
  std::vector<Vec2> path = tracer.getPath();
  path.resize(std::max<size_t>(2, path.size() / 2));
  LineTracer half;
  half.setPath(path);
  Vec2 at = path.front();
  director->queueTouch(engine::Director::TouchPhase::Began, 0, at);
  director->mainLoop(dt);
  while (half.advance(450.0f * dt, at)) {
    director->queueTouch(engine::Director::TouchPhase::Moved, 0, at);
    director->mainLoop(dt);
  }
  director->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
  director->mainLoop(dt);
  measure("play, stage 1 half cut", renderer, width, height, frames);
  std::filesystem::remove_all(folder);
  std::fflush(stdout);
  // The singletons hold GL objects of this context: leave without tearing them down.
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3) {
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    const int frames = argc > 3 ? std::max(10, std::atoi(argv[3])) : 150;
    if (w < 64 || h < 64 || w > 4096 || h > 4096) {
      std::fprintf(stderr, "usage: bench_fill [WIDTH HEIGHT] [FRAMES]\n");
      return 2;
    }
    return runAtSize(w, h, frames);
  }
  // One process per window size: the game's singletons are made once per process.
  const std::string frames = argc > 1 ? std::to_string(std::max(10, std::atoi(argv[1]))) : "150";
  int status = 0;
  for (const char* size : {"1080 1920", "709 1260"}) {
    const std::string command = std::string("'") + argv[0] + "' " + size + " " + frames;
    status |= std::system(command.c_str());
  }
  return status == 0 ? 0 : 1;
}
