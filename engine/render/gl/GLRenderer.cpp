#include "engine/render/gl/GLRenderer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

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

const char* const FRAGMENT_SHADER = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

const char* const ALPHA_TEST_FRAGMENT_SHADER = R"(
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

// Deleting GL objects needs the context that made them; after the window or surface is gone the driver has
// freed them already.
bool contextCurrent() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

constexpr GLuint ATTRIB_POSITION = 0;
constexpr GLuint ATTRIB_COLOR = 1;
constexpr GLuint ATTRIB_TEXCOORD = 2;

// GL objects remember which renderer made them, so one that outlives its renderer (and its context) is dropped
// without calling GL.
class GLTextureHandle : public RenderHandle {
public:
  GLTextureHandle(GLuint texture, const std::shared_ptr<int>& owner) : id(texture), _owner(owner) {}
  ~GLTextureHandle() override {
    if (id && !_owner.expired() && contextCurrent()) glDeleteTextures(1, &id);
  }
  GLuint id;

private:
  std::weak_ptr<int> _owner;
};

class GLTargetHandle : public RenderHandle {
public:
  GLTargetHandle(GLuint fbo, GLuint stencil, GLuint depth, const std::shared_ptr<int>& owner)
      : framebuffer(fbo), stencilBuffer(stencil), depthBuffer(depth), _owner(owner) {}
  ~GLTargetHandle() override {
    if (_owner.expired() || !contextCurrent()) return;
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (stencilBuffer) glDeleteRenderbuffers(1, &stencilBuffer);
    if (depthBuffer && depthBuffer != stencilBuffer) glDeleteRenderbuffers(1, &depthBuffer);
  }
  GLuint framebuffer;
  GLuint stencilBuffer;
  GLuint depthBuffer;

private:
  std::weak_ptr<int> _owner;
};

GLuint compileShader(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  if (!shader) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char message[512] = {};
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    log::error("GLRenderer: shader does not compile: %s", message);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

void uploadImage(GLuint texture, const Image& image) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (image.isEmpty()) {
    // A texture that lost its pixels shows nothing rather than garbage.
    const uint8_t transparent[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, transparent);
  } else if (image.hasPremultipliedAlpha()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.getData());
  } else {
    Image copy = image;
    copy.premultiplyAlpha();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, copy.getWidth(), copy.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 copy.getData());
  }
}

void setTextureParameters() {
  // Non-power-of-two textures in GL ES 2 need clamping and no mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GLRenderer::GLRenderer() {
  if (!glGetString(GL_VERSION)) {
    log::error("GLRenderer: no current OpenGL ES context; nothing will be drawn");
    return;
  }
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_windowFramebuffer);
  if (!buildProgram(_normal, false) || !buildProgram(_alphaTest, true)) return;
  glGenBuffers(1, &_vertexBuffer);
  glGenBuffers(1, &_indexBuffer);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  _valid = true;
}

GLRenderer::~GLRenderer() {
  if (_valid && contextCurrent()) {
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteProgram(_normal.id);
    glDeleteProgram(_alphaTest.id);
  }
}

bool GLRenderer::buildProgram(Program& program, bool alphaTest) {
  GLuint vs = compileShader(GL_VERTEX_SHADER, VERTEX_SHADER);
  GLuint fs = compileShader(GL_FRAGMENT_SHADER, alphaTest ? ALPHA_TEST_FRAGMENT_SHADER : FRAGMENT_SHADER);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glBindAttribLocation(id, ATTRIB_POSITION, "a_position");
  glBindAttribLocation(id, ATTRIB_COLOR, "a_color");
  glBindAttribLocation(id, ATTRIB_TEXCOORD, "a_texCoord");
  glLinkProgram(id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char message[512] = {};
    glGetProgramInfoLog(id, sizeof message, nullptr, message);
    log::error("GLRenderer: shader program does not link: %s", message);
    glDeleteProgram(id);
    return false;
  }
  program.id = id;
  program.projection = glGetUniformLocation(id, "u_projection");
  program.texture = glGetUniformLocation(id, "u_texture");
  program.alphaThreshold = glGetUniformLocation(id, "u_alphaThreshold");
  glUseProgram(id);
  glUniform1i(program.texture, 0);
  return true;
}

void GLRenderer::useProgram(const Program& program) {
  if (_current != &program) {
    glUseProgram(program.id);
    _current = &program;
  }
  glUniform4fv(program.projection, 1, _projection);
  if (program.alphaThreshold >= 0) glUniform1f(program.alphaThreshold, _alphaThreshold);
}

std::unique_ptr<RenderHandle> GLRenderer::createTextureHandle(const Image& image) {
  GLuint texture = 0;
  if (_valid) {
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    uploadImage(texture, image);
    setTextureParameters();
  }
  return std::make_unique<GLTextureHandle>(texture, getIdentity());
}

void GLRenderer::updateTextureHandle(RenderHandle* handle, const Image& image) {
  auto* gl = static_cast<GLTextureHandle*>(handle);
  if (!_valid || !gl || !gl->id) return;
  glActiveTexture(GL_TEXTURE0);
  uploadImage(gl->id, image);
}

std::unique_ptr<RenderHandle> GLRenderer::createRenderTargetHandle(RenderTarget* target) {
  if (!_valid) {
    target->getTexture()->setHandle(std::make_unique<GLTextureHandle>(0, getIdentity()), getIdentity());
    return std::make_unique<GLTargetHandle>(0, 0, 0, getIdentity());
  }
  const int w = target->getPixelsWide();
  const int h = target->getPixelsHigh();
  // Made in the middle of drawing (a target's texture drawn before the target was used): keep the caller's state.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  GLint stencilMask = 0xff;
  glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  const GLboolean stencilTest = glIsEnabled(GL_STENCIL_TEST);

  GLuint texture = 0;
  glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  setTextureParameters();

  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);

  GLuint stencil = 0;
  GLuint depth = 0;
  glGenRenderbuffers(1, &stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Some drivers only take stencil packed with depth.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    depth = stencil;
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::error("GLRenderer: render target of %d × %d is incomplete (status 0x%x); clipping inside it is off", w, h,
               status);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &stencil);
    stencil = 0;
    depth = 0;
  }
  // A new target starts transparent, not with whatever memory the driver handed out.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glViewport(0, 0, w, h);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  glViewport(GLint(_viewport.origin.x), GLint(_viewport.origin.y), GLsizei(_viewport.size.width),
             GLsizei(_viewport.size.height));
  glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  glStencilMask(GLuint(stencilMask));
  if (scissor) glEnable(GL_SCISSOR_TEST);
  if (stencilTest) glEnable(GL_STENCIL_TEST);

  target->getTexture()->setHandle(std::make_unique<GLTextureHandle>(texture, getIdentity()), getIdentity());
  return std::make_unique<GLTargetHandle>(fbo, stencil, depth, getIdentity());
}

void GLRenderer::bindSurface(const Surface& surface) {
  GLuint framebuffer = GLuint(_windowFramebuffer);
  _windowSurface = surface.target == nullptr;
  if (surface.target) {
    auto* handle = static_cast<GLTargetHandle*>(surface.target->getHandle(this));
    framebuffer = handle ? handle->framebuffer : 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  _viewport = surface.viewport;
  glViewport(GLint(_viewport.origin.x), GLint(_viewport.origin.y), GLsizei(_viewport.size.width),
             GLsizei(_viewport.size.height));
  // The window's viewport may be letterboxed: clears stay inside it.
  if (_windowSurface) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(_viewport.origin.x), GLint(_viewport.origin.y), GLsizei(_viewport.size.width),
              GLsizei(_viewport.size.height));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  const Rect& world = surface.worldRect;
  const float w = world.size.width > 0 ? world.size.width : 1;
  const float h = world.size.height > 0 ? world.size.height : 1;
  _projection[0] = 2 / w;
  _projection[1] = 2 / h;
  _projection[2] = -1 - world.origin.x * _projection[0];
  _projection[3] = -1 - world.origin.y * _projection[1];
}

void GLRenderer::onBeginFrame(const Surface& window) {
  if (!_valid) return;
  // One clear of the whole window (letterbox bars included) to transparent black.
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_windowFramebuffer));
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  _blend = BlendFunc{0xffffffffu, 0xffffffffu};
  _current = nullptr;
  bindSurface(window);
}

void GLRenderer::onEndFrame() {
  if (!_valid) return;
  glDisable(GL_SCISSOR_TEST);
}

void GLRenderer::applySurface(const Surface& surface) {
  if (!_valid) return;
  if (!surface.target && surface.viewport.size.width <= 0) {
    // Back to no surface (outside a frame): bind the window without touching its contents.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_windowFramebuffer));
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_BLEND);
  bindSurface(surface);
}

void GLRenderer::applyStencil(const std::vector<StencilLevel>& levels, bool startLevel) {
  if (!_valid) return;
  if (levels.empty()) {
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    _alphaTesting = false;
    return;
  }
  glEnable(GL_STENCIL_TEST);
  const size_t depth = levels.size();
  const GLuint bit = 1u << (depth - 1);
  const StencilLevel& top = levels.back();
  if (top.phase == StencilPhase::Write) {
    if (startLevel) {
      glStencilMask(bit);
      glClearStencil(0);
      glClear(GL_STENCIL_BUFFER_BIT);
    }
    // Every fragment of the stencil's content fails the test and sets this level's bit; colour is untouched.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(bit);
    glStencilFunc(GL_NEVER, GLint(bit), bit);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    _alphaTesting = top.alphaThreshold < 1;
    _alphaThreshold = top.alphaThreshold;
  } else {
    // Draw where every level agrees: its bit set (normal) or clear (inverted).
    GLuint ref = 0;
    for (size_t i = 0; i < depth; ++i) {
      if (!levels[i].inverted) ref |= 1u << i;
    }
    const GLuint mask = (1u << depth) - 1;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, GLint(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    _alphaTesting = false;
  }
}

void GLRenderer::clearSurface(const Color4F& color, const std::vector<StencilLevel>& levels) {
  if (!_valid) return;
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(color.r, color.g, color.b, color.a);
  GLbitfield bits = GL_COLOR_BUFFER_BIT;
  if (levels.empty()) {
    // Stencil is only reset when no clipping is in progress on this surface.
    glStencilMask(0xff);
    glClearStencil(0);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  glDisable(GL_STENCIL_TEST);
  glClear(bits);
  applyStencil(levels, false);
}

void GLRenderer::submitBatch(const Batch& batch) {
  if (!_valid) return;
  auto* handle = static_cast<GLTextureHandle*>(batch.texture ? batch.texture->getHandle(this) : nullptr);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, handle ? handle->id : 0);

  const Program& program = _alphaTesting ? _alphaTest : _normal;
  useProgram(program);

  if (batch.blend != _blend) {
    glBlendFunc(batch.blend.src, batch.blend.dst);
    _blend = batch.blend;
  }

  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertexCount * sizeof(V2F_C4B_T2F)), batch.vertices,
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indexCount * sizeof(uint16_t)), batch.indices,
               GL_STREAM_DRAW);

  const auto stride = GLsizei(sizeof(V2F_C4B_T2F));
  glEnableVertexAttribArray(ATTRIB_POSITION);
  glEnableVertexAttribArray(ATTRIB_COLOR);
  glEnableVertexAttribArray(ATTRIB_TEXCOORD);
  glVertexAttribPointer(ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
  glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
  glVertexAttribPointer(ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
  glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_SHORT, nullptr);
}

bool GLRenderer::readSurface(const Surface& surface, const Rect& pixels, Image& out) {
  const int w = int(pixels.size.width + 0.5f);
  const int h = int(pixels.size.height + 0.5f);
  if (!_valid) return out.initWithColor(w, h, Color4B{0, 0, 0, 0}, true);
  const int x = int(surface.viewport.origin.x + pixels.origin.x + 0.5f);
  const int y = int(surface.viewport.origin.y + pixels.origin.y + 0.5f);
  std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's first row is the bottom one; images keep row 0 at the top.
  std::vector<uint8_t> flipped(rows.size());
  const size_t stride = size_t(w) * 4;
  for (int row = 0; row < h; ++row) {
    std::memcpy(&flipped[size_t(row) * stride], &rows[size_t(h - 1 - row) * stride], stride);
  }
  return out.initWithRawData(w, h, flipped.data(), true);
}

}  // namespace engine
