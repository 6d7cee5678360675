/*
 * Replays a recorded draw list with plain GL calls, either with its stencil steps or with a shader
 * that looks the stencil's picture up. The constructor decides whether the list suits the shader,
 * collects the programs it uses and fills the shared quad indices. Each draw() first runs setUp(),
 * which sets the GL state and resets the cached values, then walks the ops in order: stencil ops
 * change how later batches are clipped, batches go to drawBatch(). The cached values hold only
 * within one draw(), since other code may change the context between frames.
 */
#include "BareReplay.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace bench {

namespace {

using engine::V2F_C4B_T2F;

// The renderer's shaders, but that the fragment stage discards what the stencil would: a fragment is inside the
// stencil where the mask texel under it has alpha above the threshold (any texel of the mask's rectangle when the
// threshold is below 0), and the level keeps the inside, or the outside when inverted. The mask's coordinate is
// interpolated from the vertices' world position as the stencil's own quad interpolates its texture's (looked up
// at gl_FragCoord instead, the mask's filtered edges came out differently: about a hundred pixels a frame).
const char* const MASKED_VERTEX = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_projection;
uniform vec4 u_maskRect;  // lower-left world point, 1 / size
varying vec4 v_color;
varying vec2 v_texCoord;
varying vec2 v_maskCoord;
void main() {
  gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
  v_color = a_color;
  v_texCoord = a_texCoord;
  v_maskCoord = (a_position - u_maskRect.xy) * u_maskRect.zw;
}
)";
// For a level that is not inverted, u_maskTest.y is 0, so a fragment inside compares true with
// false and is kept, while one outside compares equal and is discarded; a y of 1 swaps the two.
const char* const MASKED_FRAGMENT = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform vec2 u_maskTest;  // threshold, inverted (0 or 1)
varying vec4 v_color;
varying vec2 v_texCoord;
varying vec2 v_maskCoord;
void main() {
  vec2 uv = v_maskCoord;
  bool inside = uv.x >= 0.0 && uv.y >= 0.0 && uv.x <= 1.0 && uv.y <= 1.0 &&
                texture2D(u_mask, uv).a > u_maskTest.x;
  if (inside == (u_maskTest.y > 0.5)) discard;
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// The compile status is not read here: a shader that failed to compile makes the link fail, which
// buildMaskProgram() checks.
GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

GLuint buildMaskProgram() {
  GLuint vs = compile(GL_VERTEX_SHADER, MASKED_VERTEX), fs = compile(GL_FRAGMENT_SHADER, MASKED_FRAGMENT);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Locations take effect at the next link, so they are bound before it. They match the attribute
  // numbers setUp() enables, which lets one vertex layout serve this shader too.
  glBindAttribLocation(program, 0, "a_position");
  glBindAttribLocation(program, 1, "a_color");
  glBindAttribLocation(program, 2, "a_texCoord");
  glLinkProgram(program);
  // The program still holds both shaders; GL frees them once the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "bench_fill: the mask shader does not link\n");
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// The quad shows its whole texture upright, lower-left texel at the bottom left, at full opacity.
bool isWholeTextureQuad(const RecordingRenderer::Op& op) {
  if (!op.quadsOnly || op.vertices.size() != 4) return false;
  const V2F_C4B_T2F &bl = op.vertices[0], &br = op.vertices[1], &tl = op.vertices[2], &tr = op.vertices[3];
  // Exact comparison is meant: a quad even slightly rotated or skewed is refused, because
  // applyMask() describes the mask by two opposite corners only.
  const bool upright = bl.vertices.y == br.vertices.y && tl.vertices.y == tr.vertices.y &&
                       bl.vertices.x == tl.vertices.x && br.vertices.x == tr.vertices.x;
  auto at = [](const V2F_C4B_T2F& v, float u, float t) { return v.texCoords.u == u && v.texCoords.v == t; };
  const bool whole = at(bl, 0, 0) && at(br, 1, 0) && at(tl, 0, 1) && at(tr, 1, 1);
  const bool opaque =
      std::all_of(op.vertices.begin(), op.vertices.end(), [](const V2F_C4B_T2F& v) { return v.colors.a == 255; });
  return upright && whole && opaque;
}

}  // namespace

BareReplay::BareReplay(const RecordingRenderer::DrawList& list) : _list(list) {
  _notMaskable = findWhyNotMaskable();
  _masked = buildMaskProgram();
  if (_masked) {
    // glUniform1i writes to the program in use, so it must be current first. The samplers stay on
    // units 0 and 1 for the program's life; applyMask() binds the mask on unit 1.
    glUseProgram(_masked);
    glUniform1i(glGetUniformLocation(_masked, "u_texture"), 0);
    glUniform1i(glGetUniformLocation(_masked, "u_mask"), 1);
    _maskRect = glGetUniformLocation(_masked, "u_maskRect");
    _maskTest = glGetUniformLocation(_masked, "u_maskTest");
  }
  glGenBuffers(1, &_vertexBuffer);
  glGenBuffers(1, &_quadIndices);
  glGenBuffers(1, &_indices);
  // A quad batch's indices follow one pattern from its first vertex: the largest batch's serve every one.
  const Op* largest = nullptr;
  for (const Op& op : list.ops) {
    if (op.kind == Op::Kind::Batch && op.quadsOnly && (!largest || op.indices.size() > largest->indices.size())) {
      largest = &op;
    }
    // Adds each program once, at its first batch, so that setUp() sends the projection once per
    // program.
    if (op.kind == Op::Kind::Batch && std::find_if(_programs.begin(), _programs.end(), [&](const Program& p) {
                                        return p.id == op.program;
                                      }) == _programs.end()) {
      _programs.push_back({op.program, glGetUniformLocation(op.program, "u_projection"),
                           glGetUniformLocation(op.program, "u_alphaThreshold")});
    }
  }
  // The mask shader has no alpha threshold uniform, hence -1, the location GL ignores.
  if (_masked) _programs.push_back({_masked, glGetUniformLocation(_masked, "u_projection"), -1});
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices);
  if (largest) {
    // Indices are 16 bits wide, hence two bytes each. Smaller quad batches draw just the first
    // part of this buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(largest->indices.size() * 2), largest->indices.data(),
                 GL_STATIC_DRAW);
  }
}

// Must run with the context current. The recorded programs and textures belong to the renderer and
// are left alone.
BareReplay::~BareReplay() {
  if (_masked) glDeleteProgram(_masked);
  glDeleteBuffers(1, &_vertexBuffer);
  glDeleteBuffers(1, &_quadIndices);
  glDeleteBuffers(1, &_indices);
}

// Follows the ops with the same writing rule as draw(). Only batches inside a stencil write must
// be whole-texture quads; the clipped children may have any shape. A write without a batch is
// accepted. An empty result means no objection was found.
std::string BareReplay::findWhyNotMaskable() const {
  const bool clipped = std::any_of(_list.ops.begin(), _list.ops.end(),
                                   [](const Op& op) { return op.kind == Op::Kind::Stencil && !op.levels.empty(); });
  if (!clipped) return "the draw list has no stencil";
  bool writing = false;
  int drawn = 0;  // batches of the stencil being written
  for (const Op& op : _list.ops) {
    if (op.kind == Op::Kind::Batch) {
      if (!writing) continue;
      if (++drawn > 1) return "a stencil drawn in more than one batch";
      if (!isWholeTextureQuad(op)) return "a stencil that is not one upright quad of a whole texture";
      continue;
    }
    if (op.levels.size() > 1) return "nested stencil levels";
    writing = !op.levels.empty() && op.levels.back().phase == RecordingRenderer::StencilPhase::Write;
    // Each stencil op starts a new count, so two separate stencils of one batch each pass, while
    // two batches in one write do not.
    drawn = 0;
  }
  return {};
}

// Uniform calls act on the program in use, so callers come through here before setting any.
void BareReplay::useProgram(GLuint program) {
  if (program == _program) return;
  glUseProgram(program);
  _program = program;
}

void BareReplay::setScissor(const GLint box[4]) {
  // The flag tells whether _scissor holds a box sent in this frame; without it, a box left from
  // the last frame could suppress a needed call.
  if (_scissorKnown && std::equal(box, box + 4, _scissor)) return;
  glScissor(box[0], box[1], box[2], box[3]);
  std::copy(box, box + 4, _scissor);
  _scissorKnown = true;
}

void BareReplay::setUp(bool withStencil) {
  glBindFramebuffer(GL_FRAMEBUFFER, _list.framebuffer);
  const engine::Rect& v = _list.viewport;
  glViewport(GLint(v.origin.x), GLint(v.origin.y), GLsizei(v.size.width), GLsizei(v.size.height));
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndices);
  _elements = _quadIndices;
  const auto stride = GLsizei(sizeof(V2F_C4B_T2F));
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
  glActiveTexture(GL_TEXTURE0);
  // Every program the list draws with gets the frame's projection (the renderer may have left any other).
  const engine::Rect& w = _list.world;
  // Maps the world rectangle to clip space, -1 to 1. With origin x 100 and width 720, x = 100
  // gives -1 and x = 820 gives 1.
  const float projection[4] = {2 / w.size.width, 2 / w.size.height, -1 - w.origin.x * 2 / w.size.width,
                               -1 - w.origin.y * 2 / w.size.height};
  _program = ~0u;
  for (const Program& p : _programs) {
    // With the stencil, the mask shader draws nothing, so its switch and upload would only add to
    // the measured cost.
    if (withStencil && p.id == _masked) continue;
    glUseProgram(p.id);
    glUniform4fv(p.projection, 1, projection);
    _program = p.id;
  }
  // Values no batch can match, so the first one sends its own: drawBatch() sends only thresholds
  // of 0 or more, and _blendOn is otherwise 0 or 1.
  _threshold = -2;
  _texture = ~0u;
  _blendOn = -1;
  _blend = engine::BlendFunc{~0u, ~0u};
  _scissorKnown = false;
  // glClear obeys the scissor box, the colour mask and the stencil mask. A frame can end with any
  // of them narrowed, so they are opened here before draw() clears.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
}

// Call with false only when isMaskable() holds. The order of the ops matters, as each stencil op
// governs the batches up to the next one.
void BareReplay::draw(bool withStencil) {
  setUp(withStencil);
  glClear(withStencil ? GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
  // Every batch is drawn inside its recorded box.
  glEnable(GL_SCISSOR_TEST);
  bool writing = false;  // without stencil: inside a stencil write, whose batch is the mask
  bool masking = false;  // without stencil: inside a stencil test, drawn with the mask shader
  const Op* mask = nullptr;
  for (const Op& op : _list.ops) {
    if (op.kind == Op::Kind::Stencil) {
      if (withStencil) {
        applyStencil(op);
        continue;
      }
      writing = !op.levels.empty() && op.levels.back().phase == RecordingRenderer::StencilPhase::Write;
      masking = !op.levels.empty() && !writing;
      if (writing) mask = nullptr;
      if (masking) applyMask(mask, op.levels.back());
      continue;
    }
    if (writing) {
      // Points into the recorded list, and stays set from the write op to the test op that
      // follows, where applyMask() reads it.
      mask = &op;  // looked up by the clipped children's shader instead of drawn
      continue;
    }
    drawBatch(op, masking);
  }
}

void BareReplay::applyStencil(const Op& op) {
  const std::vector<StencilLevel>& levels = op.levels;
  if (levels.empty()) {
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return;
  }
  const StencilLevel& top = levels.back();
  // Each nesting level owns one stencil bit: the first level uses 1, the second 2, the third 4.
  const GLuint bit = 1u << (levels.size() - 1);
  glEnable(GL_STENCIL_TEST);
  if (top.phase == RecordingRenderer::StencilPhase::Write) {
    if (op.clearTopBit) {
      // The level's box is relative to the viewport and given by its edges, while glScissor wants
      // a corner and a size: x0 = 10 and x1 = 50 give a width of 40.
      const GLint box[4] = {GLint(_list.viewport.origin.x) + top.box.x0, GLint(_list.viewport.origin.y) + top.box.y0,
                            top.box.x1 - top.box.x0, top.box.y1 - top.box.y0};
      setScissor(box);
      // Limits the clear to this level's bit, so the enclosing levels' bits survive.
      glStencilMask(bit);
      glClear(GL_STENCIL_BUFFER_BIT);
    }
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(bit);
    // The test always fails, and the fail operation replaces the level's bit with 1. Every
    // fragment the shader does not discard thus marks the stencil, with no colour written.
    glStencilFunc(GL_NEVER, GLint(bit), bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    return;
  }
  GLuint ref = 0;
  // All levels are tested at once: a normal level needs its bit set, an inverted one needs it
  // clear. Three levels with the second inverted give ref 5 under mask 7.
  for (size_t i = 0; i < levels.size(); ++i) ref |= levels[i].inverted ? 0 : 1u << i;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0);
  glStencilFunc(GL_EQUAL, GLint(ref), (1u << levels.size()) - 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void BareReplay::applyMask(const Op* mask, const StencilLevel& level) {
  useProgram(_masked);
  if (!mask) {
    // Nothing was drawn into the stencil: no fragment is inside.
    const float none[4] = {-1e9f, -1e9f, 0, 0};
    glUniform4fv(_maskRect, 1, none);
  } else {
    const engine::Vec2 bl = mask->vertices[0].vertices, tr = mask->vertices[3].vertices;
    // Holds the lower-left corner and the inverse size, so the shader only subtracts and
    // multiplies: a quad from x = 0 to 720 puts x = 360 at 0.5.
    const float rect[4] = {bl.x, bl.y, 1 / (tr.x - bl.x), 1 / (tr.y - bl.y)};
    glUniform4fv(_maskRect, 1, rect);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mask->texture);
    // drawBatch() binds its texture without choosing a unit, so unit 0 has to be active again.
    glActiveTexture(GL_TEXTURE0);
  }
  // A threshold of 1 or more counts every pixel the stencil's quad covers.
  const float threshold = level.alphaThreshold < 1 ? level.alphaThreshold : -1.0f;
  glUniform2f(_maskTest, threshold, level.inverted ? 1.0f : 0.0f);
}

void BareReplay::drawBatch(const Op& op, bool masked) {
  useProgram(masked ? _masked : op.program);
  if (!masked && op.alphaThreshold >= 0 && op.alphaThreshold != _threshold) {
    for (const Program& p : _programs) {
      if (p.id == op.program) glUniform1f(p.alphaThreshold, op.alphaThreshold);
    }
    _threshold = op.alphaThreshold;
  }
  setScissor(op.scissor);
  if (op.texture != _texture) {
    glBindTexture(GL_TEXTURE_2D, op.texture);
    _texture = op.texture;
  }
  if (_blendOn != int(op.blending)) {
    if (op.blending) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    _blendOn = int(op.blending);
  }
  // The blend function is compared only for blended batches; an unblended one leaves the last
  // function in place for the next that needs it.
  if (op.blending && op.blend != _blend) {
    glBlendFunc(op.blend.src, op.blend.dst);
    _blend = op.blend;
  }
  // Replaces the whole buffer contents for each batch. The attribute pointers from setUp() stay
  // valid, as they refer to the same buffer object.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(op.vertices.size() * sizeof(V2F_C4B_T2F)), op.vertices.data(),
               GL_STREAM_DRAW);
  const GLuint elements = op.quadsOnly ? _quadIndices : _indices;
  // Must precede the upload below, which fills whichever index buffer is bound; otherwise the
  // shared quad indices would be overwritten.
  if (elements != _elements) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
  _elements = elements;
  if (!op.quadsOnly) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(op.indices.size() * 2), op.indices.data(), GL_STREAM_DRAW);
  }
  glDrawElements(GL_TRIANGLES, GLsizei(op.indices.size()), GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace bench
