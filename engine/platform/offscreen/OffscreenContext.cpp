#include "engine/platform/offscreen/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/offscreen/EglExtensions.h"

namespace engine {

namespace {

// Every offscreen context of the process lives on one display: it is initialised with the first context and
// terminated with the last, as eglTerminate would end the contexts still on it.
std::mutex g_displayMutex;
EGLDisplay g_display = EGL_NO_DISPLAY;
int g_displayUsers = 0;

EGLDisplay acquireDisplay() {
  std::lock_guard<std::mutex> lock(g_displayMutex);
  if (g_displayUsers > 0) {
    ++g_displayUsers;
    return g_display;
  }
  // Mesa's surfaceless platform needs neither a display server nor a GPU; elsewhere EGL's default display.
  EGLDisplay display = surfacelessDisplay();
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    log::error("Offscreen: no EGL display (EGL error 0x%x)", unsigned(eglGetError()));
    return EGL_NO_DISPLAY;
  }
  g_display = display;
  g_displayUsers = 1;
  return display;
}

void releaseDisplay() {
  std::lock_guard<std::mutex> lock(g_displayMutex);
  if (g_displayUsers > 0 && --g_displayUsers == 0) {
    eglTerminate(g_display);
    g_display = EGL_NO_DISPLAY;
  }
}

// A pbuffer config for OpenGL ES 2 with 8 bits in each of red, green, blue and alpha and an 8-bit stencil; nullptr
// when the driver has none. EGL sorts deeper colour first, so the exact sizes are looked for among its matches. The
// renderer draws without a depth test, so any depth buffer will do (EGL sorts the smallest first).
EGLConfig chooseConfig(EGLDisplay display) {
  // Attribute, value pairs.
  // clang-format off
  const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                               EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                               EGL_STENCIL_SIZE, 8, EGL_NONE};
  // clang-format on
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, configs, 64, &count)) return nullptr;
  for (EGLint i = 0; i < count; ++i) {
    bool exact = true;
    for (EGLint attribute : {EGL_RED_SIZE, EGL_GREEN_SIZE, EGL_BLUE_SIZE, EGL_ALPHA_SIZE, EGL_STENCIL_SIZE}) {
      EGLint value = 0;
      exact = exact && eglGetConfigAttrib(display, configs[i], attribute, &value) && value == 8;
    }
    if (exact) return configs[i];
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height) {
  if (width <= 0 || height <= 0) {
    log::error("Offscreen: size %d × %d rejected", width, height);
    return nullptr;
  }
  EGLDisplay display = acquireDisplay();
  if (display == EGL_NO_DISPLAY) return nullptr;
  // From here the destructor lets go of whatever was made.
  std::unique_ptr<OffscreenContext> result(new OffscreenContext());
  result->_display = display;
  EGLConfig config = chooseConfig(display);
  if (!config) {
    log::error("Offscreen: no RGBA8 pbuffer config with an 8-bit stencil for OpenGL ES 2");
    return nullptr;
  }
  // Larger pbuffers are made by some drivers all the same, but then GL runs out of memory or draws a part.
  EGLint maxWidth = 0, maxHeight = 0;
  eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_WIDTH, &maxWidth);
  eglGetConfigAttrib(display, config, EGL_MAX_PBUFFER_HEIGHT, &maxHeight);
  if ((maxWidth > 0 && width > maxWidth) || (maxHeight > 0 && height > maxHeight)) {
    log::error("Offscreen: %d × %d is larger than the driver's largest surface, %d × %d", width, height, maxWidth,
               maxHeight);
    return nullptr;
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
  if (surface == EGL_NO_SURFACE) {
    log::error("Offscreen: cannot make a %d × %d surface (EGL error 0x%x)", width, height, unsigned(eglGetError()));
    return nullptr;
  }
  result->_surface = surface;
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = EGL_NO_CONTEXT;
  if (eglBindAPI(EGL_OPENGL_ES_API)) context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    log::error("Offscreen: cannot make an OpenGL ES 2 context (EGL error 0x%x)", unsigned(eglGetError()));
    return nullptr;
  }
  result->_context = context;
  if (!eglMakeCurrent(display, surface, surface, context)) {
    log::error("Offscreen: cannot make the OpenGL ES 2 context current (EGL error 0x%x)", unsigned(eglGetError()));
    return nullptr;
  }
  result->_width = width;
  result->_height = height;
  return result;
}

OffscreenContext::~OffscreenContext() {
  _pacer.reset();
  auto display = static_cast<EGLDisplay>(_display);
  if (!display) return;
  if (_context) {
    if (eglGetCurrentContext() == static_cast<EGLContext>(_context)) {
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, static_cast<EGLContext>(_context));
  }
  if (_surface) eglDestroySurface(display, static_cast<EGLSurface>(_surface));
  releaseDisplay();
}

void OffscreenContext::makeCurrent() {
  auto surface = static_cast<EGLSurface>(_surface);
  if (!eglMakeCurrent(static_cast<EGLDisplay>(_display), surface, surface, static_cast<EGLContext>(_context))) {
    log::error("Offscreen: cannot make the OpenGL ES 2 context current (EGL error 0x%x)", unsigned(eglGetError()));
  }
}

void OffscreenContext::release() {
  eglMakeCurrent(static_cast<EGLDisplay>(_display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglReleaseThread();
}

void OffscreenContext::swapBuffers() {
  // A pbuffer has no front buffer: the swap shows nothing, but it ends the frame as a window's would.
  eglSwapBuffers(static_cast<EGLDisplay>(_display), static_cast<EGLSurface>(_surface));
  _pacer.frameSubmitted();
}

}  // namespace engine
