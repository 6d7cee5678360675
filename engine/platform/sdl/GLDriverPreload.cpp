#include "engine/platform/sdl/GLDriverPreload.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace {

bool hasClientExtension(const char* name) {
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!extensions) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + length, name)) {
    const bool starts = at == extensions || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

GLDriverPreload::GLDriverPreload() {
  try {
    _thread = std::thread([this] { load(); });
  } catch (const std::system_error& e) {
    log::warn("Window: cannot start the thread that loads the GL driver (%s); the window loads it", e.what());
  }
}

GLDriverPreload::~GLDriverPreload() { release(); }

void GLDriverPreload::load() {
  if (hasClientExtension("EGL_MESA_platform_surfaceless") && hasClientExtension("EGL_EXT_platform_base")) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay
                             ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                             : EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) _display = display;
  }
  // What EGL keeps for this thread goes with it.
  eglReleaseThread();
}

void GLDriverPreload::wait() {
  if (_thread.joinable()) _thread.join();
}

void GLDriverPreload::release() {
  wait();
  if (!_display) return;
  eglTerminate(static_cast<EGLDisplay>(_display));
  _display = nullptr;
}

}  // namespace engine
