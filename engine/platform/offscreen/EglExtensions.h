#pragma once
// The EGL display the offscreen context and the window's driver preload open: Mesa's surfaceless platform, which
// needs neither a display server nor a GPU.

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/render/gl/Extensions.h"

namespace engine {

// The surfaceless platform's display, not initialised yet; EGL_NO_DISPLAY where EGL offers no such platform.
inline EGLDisplay surfacelessDisplay() {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") ||
      !hasExtension(clientExtensions, "EGL_EXT_platform_base")) {
    return EGL_NO_DISPLAY;
  }
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  return getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                            : EGL_NO_DISPLAY;
}

}  // namespace engine
