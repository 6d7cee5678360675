/*
 * Draws batches of textured, coloured triangles through OpenGL ES 2, into the window or a render
 * target. onBeginFrame forgets the cached GL state and clears; applySurface, applyStencil and
 * clearSurface then set where drawing lands, and submitBatch uploads and draws one batch. Small
 * setters compare a wanted value with a cached copy and call GL only on a change, so code that
 * calls GL directly must restore the state or mark the cache unknown. Each nested clipping level
 * owns one stencil bit, and another bit marks damage. Without a context at construction, _valid
 * stays false and handles carry id 0.
 */
#include "engine/render/gl/GLRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/CurrentContext.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// u_projection holds the scale in xy and the offset in zw, which is enough for a 2D view without
// rotation; bindSurface computes both.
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

// Used while a stencil's content is written. A discarded fragment never reaches the stencil
// operation, so only fragments with alpha above the threshold set the level's bit; alpha equal to
// the threshold is dropped too.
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

// Both programs use these same locations, so the vertex layout set in resetState stays right when
// useProgram switches between them.
constexpr GLuint ATTRIB_POSITION = 0;
constexpr GLuint ATTRIB_COLOR = 1;
constexpr GLuint ATTRIB_TEXCOORD = 2;

const ProgramCache::Sources NORMAL_SOURCES{
    VERTEX_SHADER,
    FRAGMENT_SHADER,
    {{"a_position", ATTRIB_POSITION}, {"a_color", ATTRIB_COLOR}, {"a_texCoord", ATTRIB_TEXCOORD}}};
// Copies the attribute list of NORMAL_SOURCES, so it has to stay below it: objects in one source
// file are initialised in the order they are defined.
const ProgramCache::Sources ALPHA_TEST_SOURCES{VERTEX_SHADER, ALPHA_TEST_FRAGMENT_SHADER, NORMAL_SOURCES.attributes};

// GL objects remember which renderer made them, so one that outlives its renderer (and its context) is dropped
// without calling GL.
class GLTextureHandle : public RenderHandle {
public:
  GLTextureHandle(GLuint texture, const std::shared_ptr<int>& owner) : id(texture), _owner(owner) {}
  ~GLTextureHandle() override {
    // Id 0 comes from a renderer that had no context, so there is nothing to delete.
    if (id && !_owner.expired() && isGLContextCurrent()) glDeleteTextures(1, &id);
  }
  GLuint id;

private:
  std::weak_ptr<int> _owner;
};

// Owns the framebuffer and its renderbuffers. The colour texture belongs to the GLTextureHandle
// given to the target's Texture2D, so it is not deleted here and can outlive the target.
class GLTargetHandle : public RenderHandle {
public:
  GLTargetHandle(GLuint fbo, GLuint stencil, GLuint depth, const std::shared_ptr<int>& owner)
      : framebuffer(fbo), stencilBuffer(stencil), depthBuffer(depth), _owner(owner) {}
  ~GLTargetHandle() override {
    if (_owner.expired() || !isGLContextCurrent()) return;
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (stencilBuffer) glDeleteRenderbuffers(1, &stencilBuffer);
    // With packed depth and stencil both fields name one renderbuffer, which must be deleted once.
    if (depthBuffer && depthBuffer != stencilBuffer) glDeleteRenderbuffers(1, &depthBuffer);
  }
  GLuint framebuffer;
  GLuint stencilBuffer;
  GLuint depthBuffer;

private:
  std::weak_ptr<int> _owner;
};

// Leaves the texture bound on the active unit, behind the back of bindTexture's cache, so callers
// set _texture to UNKNOWN afterwards.
void uploadImage(GLuint texture, const Image& image) {
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are tightly packed. With an alignment of 8 left by other code, a 3 pixel wide image (12
  // bytes a row) would be read as if each row took 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (image.isEmpty()) {
    // A texture that lost its pixels shows nothing rather than garbage.
    const uint8_t transparent[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, transparent);
  } else if (image.hasPremultipliedAlpha()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.getData());
  } else {
    // The caller's image is const and stays as it is; the premultiplied copy lives only for the
    // upload.
    Image copy = image;
    copy.premultiplyAlpha();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, copy.getWidth(), copy.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 copy.getData());
  }
}

// Acts on the texture bound at the moment, so the bind comes first. The values are stored in the
// texture object, which is why updateTextureHandle does not set them again.
void setTextureParameters() {
  // Non-power-of-two textures in GL ES 2 need clamping and no mipmaps.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GLRenderer::GLRenderer() : GLRenderer(FileUtils::getInstance()->getCachePath()) {}

// Each early return leaves _valid false, and the drawing methods then return without touching GL.
GLRenderer::GLRenderer(const std::string& cacheFolder) {
  // Asked of the platform, not of GL: a GL query waits for the browser's GPU process.
  if (!isGLContextCurrent()) {
    log::error("GLRenderer: no current OpenGL ES context; nothing will be drawn");
    return;
  }
  _programCache = ProgramCache(cacheFolder);
  // Whatever framebuffer is bound now is taken as the window's for the renderer's whole life, so
  // the window's must be bound when the renderer is made.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_windowFramebuffer);
  // The alpha-test program is built when a stencil first needs it: most screens never clip.
  if (!buildProgram(_normal, false)) return;
  glGenBuffers(1, &_vertexBuffer);
  glGenBuffers(1, &_indexBuffer);
  glGenBuffers(1, &_quadIndexBuffer);
  {
    // Six indices a quad, uploaded once. submitBatch draws batches marked quadsOnly from the start
    // of this buffer, so such a batch may hold at most MAX_BATCH_QUADS quads.
    std::vector<uint16_t> pattern(MAX_BATCH_QUADS * 6);
    quadIndexPattern(pattern.data(), MAX_BATCH_QUADS);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint16_t)), pattern.data(),
                 GL_STATIC_DRAW);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, _maxViewport);
  _valid = true;
}

GLRenderer::~GLRenderer() {
  if (_valid && isGLContextCurrent()) {
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteBuffers(1, &_quadIndexBuffer);
    glDeleteProgram(_normal.id);
    if (_alphaTest.id) glDeleteProgram(_alphaTest.id);
  }
}

// Takes the program from the cache when it can, and otherwise links it and saves the result. On
// failure it returns false with `program` unchanged, so its id still tells whether it was built.
bool GLRenderer::buildProgram(Program& program, bool alphaTest) {
  const ProgramCache::Sources& sources = alphaTest ? ALPHA_TEST_SOURCES : NORMAL_SOURCES;
  GLuint id = _programCache.load(sources);
  if (!id) {
    id = linkProgram(sources);
    if (!id) return false;
    _programCache.save(sources, id);
  }
  program.id = id;
  program.projection = glGetUniformLocation(id, "u_projection");
  program.texture = glGetUniformLocation(id, "u_texture");
  program.alphaThreshold = glGetUniformLocation(id, "u_alphaThreshold");
  glUseProgram(id);
  // The sampler reads unit 0, the unit that resetState and the texture uploads make active.
  glUniform1i(program.texture, 0);
  // glUseProgram was called directly above, so the cached program is forgotten and the next
  // useProgram binds again.
  _current = nullptr;
  return true;
}

// Call it after the surface and the stencil are set: it sends the projection and the threshold as
// they stand at that moment. Comparing serial numbers spares comparing four floats for each batch.
void GLRenderer::useProgram(Program& program) {
  if (_current != &program) {
    glUseProgram(program.id);
    _current = &program;
  }
  // Uniforms stay with their program: each is sent when the program does not hold the current value yet.
  if (program.projectionSerial != _projectionSerial) {
    glUniform4fv(program.projection, 1, _projection);
    program.projectionSerial = _projectionSerial;
  }
  // The location is -1 in the normal program, which has no such uniform.
  if (program.alphaThreshold >= 0 && program.threshold != _alphaThreshold) {
    glUniform1f(program.alphaThreshold, _alphaThreshold);
    program.threshold = _alphaThreshold;
  }
}

// Sets the fixed part of the GL state and gives the cached copies values that real state does not
// take (UNKNOWN or -1), so that the next call of each setter reaches GL. Skipping this after
// foreign GL calls would make the setters leave out changes that are needed.
void GLRenderer::resetState() {
  _stateKnown = true;
  // The vertex layout never changes: one buffer, three attributes, set up once per frame.
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  // An attribute pointer remembers the buffer bound to GL_ARRAY_BUFFER when it is set, so the bind
  // above must come first. submitBatch refills that same buffer, which keeps the pointers good.
  const auto stride = GLsizei(sizeof(V2F_C4B_T2F));
  glEnableVertexAttribArray(ATTRIB_POSITION);
  glEnableVertexAttribArray(ATTRIB_COLOR);
  glEnableVertexAttribArray(ATTRIB_TEXCOORD);
  glVertexAttribPointer(ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
  // Normalised: a colour byte of 255 reaches the shader as 1.0, and 51 as 0.2.
  glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
  glVertexAttribPointer(ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  _blendOn = 1;
  glClearStencil(0);
  _current = nullptr;
  _normal.projectionSerial = _alphaTest.projectionSerial = 0;
  _normal.threshold = _alphaTest.threshold = -1;
  _blend = BlendFunc{UNKNOWN, UNKNOWN};
  _framebuffer = _texture = _elementBuffer = _stencilWriteMask = UNKNOWN;
  for (int i = 0; i < 4; ++i) {
    _viewportBox[i] = -1;
    _scissorBox[i] = -1;
    _clearColor[i] = -1;
  }
  _scissorOn = _colorWrite = _stencilTest = -1;
  _stencilFunc[0] = _stencilFunc[1] = _stencilFunc[2] = UNKNOWN;
  _stencilFailOp = UNKNOWN;
  _levelPhase = LevelPhase::None;
}

void GLRenderer::bindFramebuffer(uint32_t framebuffer) {
  if (_framebuffer == framebuffer) return;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  _framebuffer = framebuffer;
}

void GLRenderer::bindTexture(uint32_t texture) {
  if (_texture == texture) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  _texture = texture;
}

void GLRenderer::bindElementBuffer(uint32_t buffer) {
  if (_elementBuffer == buffer) return;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  _elementBuffer = buffer;
}

void GLRenderer::setViewport(const int box[4]) {
  if (std::equal(box, box + 4, _viewportBox)) return;
  glViewport(box[0], box[1], box[2], box[3]);
  std::copy(box, box + 4, _viewportBox);
}

// `box` is read only when `enabled` is true, so nullptr is fine for turning the test off. GL keeps
// its box while the test is off, so turning it on again with the same box needs no glScissor.
void GLRenderer::setScissor(bool enabled, const int box[4]) {
  if (_scissorOn != int(enabled)) {
    if (enabled) {
      glEnable(GL_SCISSOR_TEST);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    _scissorOn = int(enabled);
  }
  if (enabled && !std::equal(box, box + 4, _scissorBox)) {
    glScissor(box[0], box[1], box[2], box[3]);
    std::copy(box, box + 4, _scissorBox);
  }
}

// The window is limited to its viewport, which keeps drawing out of the letterbox bars; a render
// target has no limit. The same box is kept as the draw scissor, the outer limit scissorBatch cuts
// to.
void GLRenderer::applySurfaceScissor() {
  const int box[4] = {GLint(_viewport.origin.x), GLint(_viewport.origin.y), GLsizei(_viewport.size.width),
                      GLsizei(_viewport.size.height)};
  setScissor(_windowSurface, box);
  setDrawScissor(_windowSurface, box);
}

// Only records the limit; GL sees it through scissorBatch. The box is copied even when `enabled`
// is false, so it must not be null.
void GLRenderer::setDrawScissor(bool enabled, const int box[4]) {
  _drawScissorOn = enabled;
  std::copy(box, box + 4, _drawScissor);
}

void GLRenderer::scissorBatch(const Batch& batch) {
  // The batch's own box, within what the surface or the stencil level limits drawing to.
  const GLint vx = GLint(_viewport.origin.x), vy = GLint(_viewport.origin.y);
  // Batch boxes count from the viewport's corner, GL's from the framebuffer's. For a batch
  // spanning x 0 to 60 after this shift and a draw scissor starting at 10 and 100 wide, the result
  // starts at 10 and is 50 wide.
  int x0 = vx + batch.box.x0, y0 = vy + batch.box.y0, x1 = vx + batch.box.x1, y1 = vy + batch.box.y1;
  if (_drawScissorOn) {
    x0 = std::max(x0, _drawScissor[0]);
    y0 = std::max(y0, _drawScissor[1]);
    x1 = std::min(x1, _drawScissor[0] + _drawScissor[2]);
    y1 = std::min(y1, _drawScissor[1] + _drawScissor[3]);
  }
  // Boxes that do not overlap would give a negative size, which glScissor rejects, leaving the old
  // box in force. A size of 0 draws nothing.
  const int box[4] = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  setScissor(true, box);
}

void GLRenderer::setColorWrite(bool enabled) {
  if (_colorWrite == int(enabled)) return;
  const GLboolean on = enabled ? GL_TRUE : GL_FALSE;
  glColorMask(on, on, on, on);
  _colorWrite = int(enabled);
}

void GLRenderer::setStencilWriteMask(uint32_t mask) {
  if (_stencilWriteMask == mask) return;
  glStencilMask(mask);
  _stencilWriteMask = mask;
}

void GLRenderer::setStencilTest(bool enabled) {
  if (_stencilTest == int(enabled)) return;
  if (enabled) {
    glEnable(GL_STENCIL_TEST);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  _stencilTest = int(enabled);
}

void GLRenderer::setClearColor(const Color4F& color) {
  const float c[4] = {color.r, color.g, color.b, color.a};
  if (std::equal(c, c + 4, _clearColor)) return;
  glClearColor(c[0], c[1], c[2], c[3]);
  std::copy(c, c + 4, _clearColor);
}

// Without a context the handle still exists, with id 0, so callers get an object either way.
std::unique_ptr<RenderHandle> GLRenderer::createTextureHandle(const Image& image) {
  GLuint texture = 0;
  if (_valid) {
    glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    uploadImage(texture, image);
    setTextureParameters();
    _texture = UNKNOWN;
  }
  return std::make_unique<GLTextureHandle>(texture, getIdentity());
}

void GLRenderer::updateTextureHandle(RenderHandle* handle, const Image& image) {
  auto* gl = static_cast<GLTextureHandle*>(handle);
  if (!_valid || !gl || !gl->id) return;
  glActiveTexture(GL_TEXTURE0);
  uploadImage(gl->id, image);
  _texture = UNKNOWN;
}

// Makes two handles: the one for the colour texture goes straight to the target's Texture2D, the
// one for the framebuffer is returned. It calls GL directly, past the cached setters, and so puts
// the state back by hand.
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
  // Still incomplete with packed storage: both attachments are removed, so the target keeps its
  // colour texture alone.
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
  // glClear obeys the scissor and the write masks. While a stencil is being written the caller has
  // colour writes off, and without this the new texture would keep undefined contents.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  glClearColor(0, 0, 0, 0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  // The viewport comes from _viewport, the surface in use, and not from a query like the other
  // values. bindSurface therefore asks for the target's handle before it changes _viewport.
  glViewport(GLint(_viewport.origin.x), GLint(_viewport.origin.y), GLsizei(_viewport.size.width),
             GLsizei(_viewport.size.height));
  glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  glStencilMask(GLuint(stencilMask));
  // Both tests were switched off above, so only those that were on need switching back; _scissorOn
  // and _stencilTest then still match GL.
  if (scissor) glEnable(GL_SCISSOR_TEST);
  if (stencilTest) glEnable(GL_STENCIL_TEST);

  // Everything above was put back as it was, but for the texture binding and the clear values.
  _texture = UNKNOWN;
  for (float& c : _clearColor) c = -1;

  target->getTexture()->setHandle(std::make_unique<GLTextureHandle>(texture, getIdentity()), getIdentity());
  return std::make_unique<GLTargetHandle>(fbo, stencil, depth, getIdentity());
}

// The order matters: getHandle may create the target and restores the old viewport, so it runs
// before the new one is set, and applySurfaceScissor reads _viewport and _windowSurface, so it
// runs after both.
void GLRenderer::bindSurface(const Surface& surface) {
  GLuint framebuffer = GLuint(_windowFramebuffer);
  _windowSurface = surface.target == nullptr;
  if (surface.target) {
    auto* handle = static_cast<GLTargetHandle*>(surface.target->getHandle(this));
    framebuffer = handle ? handle->framebuffer : 0;
  }
  bindFramebuffer(framebuffer);
  _viewport = surface.viewport;
  const int viewport[4] = {GLint(_viewport.origin.x), GLint(_viewport.origin.y), GLsizei(_viewport.size.width),
                           GLsizei(_viewport.size.height)};
  setViewport(viewport);
  applySurfaceScissor();
  const Rect& world = surface.worldRect;
  // An empty world rectangle counts as one unit wide and high, which avoids dividing by zero.
  const float w = world.size.width > 0 ? world.size.width : 1;
  const float h = world.size.height > 0 ? world.size.height : 1;
  // Maps the world rectangle to GL's -1 to 1. For origin x 100 and width 200 the scale is 0.01 and
  // the offset -2: x = 100 gives -1 and x = 300 gives 1.
  const float projection[4] = {2 / w, 2 / h, -1 - world.origin.x * (2 / w), -1 - world.origin.y * (2 / h)};
  if (!std::equal(projection, projection + 4, _projection)) {
    std::copy(projection, projection + 4, _projection);
    ++_projectionSerial;
  }
}

// The write masks are opened before the clears, because glClear obeys them. bindSurface comes
// last, since the clears use scissor boxes of their own.
void GLRenderer::onBeginFrame(const Surface& window, const PixelBox* damage, size_t damageCount) {
  if (!_valid) return;
  // Another user of the context may have changed anything since the last frame.
  resetState();
  bindFramebuffer(GLuint(_windowFramebuffer));
  setColorWrite(true);
  setStencilWriteMask(0xff);
  setClearColor(Color4F(0, 0, 0, 0));
  if (damageCount == 0) {
    // One clear of the whole window (letterbox bars included) to transparent black.
    setScissor(false, nullptr);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else {
    // Only the damaged boxes are cleared, and the stencil of their bounding box, where nothing outside them may
    // be drawn: there the damage bit marks the boxes themselves.
    const GLint x = GLint(window.viewport.origin.x), y = GLint(window.viewport.origin.y);
    auto scissorTo = [&](const PixelBox& b) {
      const int box[4] = {x + b.x0, y + b.y0, b.x1 - b.x0, b.y1 - b.y0};
      setScissor(true, box);
    };
    // One box needs no mark, as a scissor can describe it. For boxes 0 to 10 and 50 to 60 on both
    // axes, the bounds 0 to 60 are set to 0 and then each box gets the bit, so a batch with
    // damageTest that spans both leaves the gap alone.
    if (damageCount > 1) {
      PixelBox bounds = damage[0];
      for (size_t i = 1; i < damageCount; ++i) bounds = unite(bounds, damage[i]);
      scissorTo(bounds);
      glClear(GL_STENCIL_BUFFER_BIT);
      glClearStencil(GLint(DAMAGE_STENCIL_BIT));
    }
    for (size_t i = 0; i < damageCount; ++i) {
      scissorTo(damage[i]);
      glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    // Back to 0, which applyStencil relies on when it clears a level's bit.
    glClearStencil(0);
  }
  setStencilTest(false);
  _levelPhase = LevelPhase::None;
  _alphaTesting = false;
  bindSurface(window);
}

void GLRenderer::onEndFrame() {
  if (!_valid) return;
  // The scissor would also limit clears made by whoever uses the context next. Clearing
  // _stateKnown says that the cached values no longer count.
  setScissor(false, nullptr);
  _stateKnown = false;
}

void GLRenderer::applySurface(const Surface& surface) {
  if (!_valid) return;
  ensureState();
  if (!surface.target && surface.viewport.size.width <= 0) {
    // Back to no surface (outside a frame): bind the window without touching its contents, leave the context
    // plain for whoever uses it next, and set everything again on the next use.
    bindFramebuffer(GLuint(_windowFramebuffer));
    setScissor(false, nullptr);
    setStencilTest(false);
    setColorWrite(true);
    setStencilWriteMask(0xff);
    _alphaTesting = false;
    _stateKnown = false;
    return;
  }
  bindSurface(surface);
}

// Level i owns bit i of the stencil buffer. The top level's phase decides what happens: Write
// marks its shape in its own bit, and any other phase draws where the levels allow. An empty list
// ends clipping.
void GLRenderer::applyStencil(const std::vector<StencilLevel>& levels, bool clearTopBit) {
  if (!_valid) return;
  if (levels.empty()) {
    // Right after the surface was let go (see applySurface) there is nothing to turn off.
    if (!_stateKnown) return;
    _levelPhase = LevelPhase::None;
    setStencilTest(false);
    setColorWrite(true);
    setStencilWriteMask(0xff);
    applySurfaceScissor();
    _alphaTesting = false;
    return;
  }
  ensureState();
  const size_t depth = levels.size();
  const GLuint bit = 1u << (depth - 1);
  const StencilLevel& top = levels.back();
  // The level tests and clears only inside its box, and writes inside the part of it where its content counts.
  const GLint x = GLint(_viewport.origin.x), y = GLint(_viewport.origin.y);
  const int box[4] = {x + top.box.x0, y + top.box.y0, top.box.x1 - top.box.x0, top.box.y1 - top.box.y0};
  setScissor(true, box);
  setDrawScissor(true, box);
  setStencilTest(true);
  if (top.phase == StencilPhase::Write) {
    // The clear runs under the level's whole box and its own bit only, so the outer levels' marks
    // survive. It must come before the scissor shrinks to writeBox, or old marks between the two
    // boxes would stay.
    if (clearTopBit) {
      setStencilWriteMask(bit);
      glClear(GL_STENCIL_BUFFER_BIT);
    }
    const int writeBox[4] = {x + top.writeBox.x0, y + top.writeBox.y0, top.writeBox.x1 - top.writeBox.x0,
                             top.writeBox.y1 - top.writeBox.y0};
    setScissor(true, writeBox);
    setDrawScissor(true, writeBox);
    // Every fragment of the stencil's content fails the test and sets this level's bit; colour is untouched.
    setColorWrite(false);
    setStencilWriteMask(bit);
    // GL_NEVER sends each fragment to the fail operation, and GL_REPLACE there stores the
    // reference value, cut down to this level's bit by the write mask.
    setStencilFunc(GL_NEVER, bit, bit);
    setStencilOp(GL_REPLACE);
    _levelPhase = LevelPhase::Write;
    // A threshold of 1 or more turns the alpha test off, so whole shapes count, transparent texels
    // included; in the shader a threshold of 1 would discard everything.
    _alphaTesting = top.alphaThreshold < 1;
    _alphaThreshold = top.alphaThreshold;
  } else {
    // Draw where every level agrees: its bit set (normal) or clear (inverted).
    GLuint ref = 0;
    // With three levels, the second inverted, ref is 1 + 4 = 5 and the mask is 7: a pixel is drawn
    // where bits 0 and 2 are set and bit 1 is clear.
    for (size_t i = 0; i < depth; ++i) {
      if (!levels[i].inverted) ref |= 1u << i;
    }
    const GLuint mask = (1u << depth) - 1;
    setColorWrite(true);
    setStencilWriteMask(0);
    setStencilOp(GL_KEEP);
    _levelPhase = LevelPhase::Test;
    // Kept for applyDamageTest, which combines them with the damage bit for each batch.
    _levelRef = ref;
    _levelMask = mask;
    setStencilFunc(GL_EQUAL, ref, mask);
    _alphaTesting = false;
  }
}

void GLRenderer::setStencilFunc(uint32_t func, uint32_t ref, uint32_t mask) {
  if (_stencilFunc[0] == func && _stencilFunc[1] == ref && _stencilFunc[2] == mask) return;
  glStencilFunc(GLenum(func), GLint(ref), GLuint(mask));
  _stencilFunc[0] = func;
  _stencilFunc[1] = ref;
  _stencilFunc[2] = mask;
}

// Only the fail operation varies. A level is written by failing fragments, so those that pass
// leave the stencil as it is.
void GLRenderer::setStencilOp(uint32_t failOp) {
  if (_stencilFailOp == failOp) return;
  glStencilOp(GLenum(failOp), GL_KEEP, GL_KEEP);
  _stencilFailOp = failOp;
}

// Runs for each batch, since neighbouring batches may differ in damageTest. In the Test phase the
// damage bit joins the levels' comparison, so one stencil test covers both; a batch without it
// gets the plain level values back. No level may use the damage bit itself.
void GLRenderer::applyDamageTest(bool damageTest) {
  const GLuint bit = damageTest ? DAMAGE_STENCIL_BIT : 0;
  switch (_levelPhase) {
    case LevelPhase::None:
      setStencilTest(damageTest);
      if (damageTest) {
        setStencilOp(GL_KEEP);
        setStencilFunc(GL_EQUAL, bit, bit);
      }
      break;
    case LevelPhase::Test: setStencilFunc(GL_EQUAL, _levelRef | bit, _levelMask | bit); break;
    // The content of a stencil may set its bit outside the damage too: nothing there is drawn or tested.
    case LevelPhase::Write: break;
  }
}

void GLRenderer::clearSurface(const Color4F& color, const std::vector<StencilLevel>& levels) {
  if (!_valid) return;
  ensureState();
  setColorWrite(true);
  setClearColor(color);
  GLbitfield bits = GL_COLOR_BUFFER_BIT;
  if (levels.empty()) {
    // Stencil is only reset when no clipping is in progress on this surface.
    setStencilWriteMask(0xff);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  // The whole surface, not the top stencil level's box.
  applySurfaceScissor();
  glClear(bits);
  // The clear changed the colour mask and the scissor, so the level's state is applied again.
  // Passing false keeps the bits already written for it.
  if (!levels.empty()) applyStencil(levels, false);
}

// Draws one batch under the surface and stencil set before. Vertices are uploaded anew each time,
// indices only when the batch is not made of plain quads.
void GLRenderer::submitBatch(const Batch& batch) {
  if (!_valid) return;
  ensureState();
  // getHandle may upload pixels or create a whole render target, which disturbs the texture
  // binding, so it comes before the state for this draw is set.
  auto* handle = static_cast<GLTextureHandle*>(batch.texture ? batch.texture->getHandle(this) : nullptr);
  bindTexture(handle ? handle->id : 0);
  scissorBatch(batch);
  applyDamageTest(batch.damageTest);

  // Built on first need. A failure is remembered, so later batches do not try to build it again;
  // they use the normal program, and the whole shape then marks the stencil.
  if (_alphaTesting && !_alphaTest.id && !_alphaTestFailed) {
    _alphaTestFailed = !buildProgram(_alphaTest, true);
    if (_alphaTestFailed) log::error("GLRenderer: stencils are written without their alpha threshold");
  }
  useProgram(_alphaTesting && _alphaTest.id ? _alphaTest : _normal);

  // Unblended draws skip reading the surface, which is most of what blending costs a software rasteriser.
  const bool blending = batch.blend != BlendFunc::DISABLE;
  if (_blendOn != int(blending)) {
    if (blending) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    _blendOn = int(blending);
  }
  // The blend function is left alone while blending is off; GL keeps the old one, and _blend still
  // describes it.
  if (blending && batch.blend != _blend) {
    glBlendFunc(batch.blend.src, batch.blend.dst);
    _blend = batch.blend;
  }

  // Replacing the whole store, not part of it, lets the driver hand out fresh memory while an
  // earlier draw still reads the old one. It relies on _vertexBuffer staying bound since
  // resetState.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertexCount * sizeof(V2F_C4B_T2F)), batch.vertices, GL_STREAM_DRAW);
  if (batch.quadsOnly) {
    bindElementBuffer(_quadIndexBuffer);
  } else {
    bindElementBuffer(_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indexCount * sizeof(uint16_t)), batch.indices,
                 GL_STREAM_DRAW);
  }
  // The last argument is a byte offset into the bound element buffer, so nullptr means from its
  // start.
  glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_SHORT, nullptr);
}

// Reads from the framebuffer bound at the moment; `surface` only supplies the viewport's origin,
// so it has to be the surface in use. `pixels` counts from the viewport's lower left corner.
// Without a context the result is a transparent image of the size asked for.
bool GLRenderer::readSurface(const Surface& surface, const Rect& pixels, Image& out) {
  // Adding 0.5 before the cast rounds to the nearest pixel: 99.6 becomes 100, where a plain cast
  // would give 99.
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
    // With h = 3, image row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    std::memcpy(&flipped[size_t(row) * stride], &rows[size_t(h - 1 - row) * stride], stride);
  }
  return out.initWithRawData(w, h, flipped.data(), true);
}

}  // namespace engine
