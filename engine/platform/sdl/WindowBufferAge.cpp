/*
 * Decides once, in attach(), how the back buffer's age is learned and which damage entry points
 * can be used, then serves each frame from that choice. A frame asks age(), hands its boxes to
 * setDamage() before drawing, and ends with swapWithDamage() or, when that returns false, the
 * caller's own swap. The boxes stay flattened in _rects between the two, so both EGL calls
 * describe the same damage.
 */
#include "engine/platform/sdl/WindowBufferAge.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/Log.h"
#include "engine/render/gl/Extensions.h"

namespace engine {

void WindowBufferAge::attach() {
  // With these cleared first, the early return below leaves age() at 0 and both damage calls off,
  // so a display and surface kept from an earlier attach() are not used.
  _source = Source::None;
  _setDamageRegion = nullptr;
  _swapWithDamage = nullptr;
  _swaps = 0;
  EGLDisplay display = eglGetCurrentDisplay();
  EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) {
    log::info("Window: the GL context is not EGL's; every frame is drawn whole");
    return;
  }
  _display = display;
  _surface = surface;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  EGLint age = 0;
  // The trial query must succeed too: an extension that is listed but fails here falls through to
  // the preserved swap.
  if (hasExtension(extensions, "EGL_EXT_buffer_age") && eglQuerySurface(display, surface, EGL_BUFFER_AGE_EXT, &age)) {
    _source = Source::BufferAge;
  } else if (eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
    EGLint behaviour = 0;
    // Read back because only a surface that reports the preserved behaviour may count as keeping
    // its picture; otherwise the source stays None.
    if (eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED) {
      _source = Source::PreservedSwap;
    }
  }
  if (hasExtension(extensions, "EGL_KHR_partial_update")) {
    _setDamageRegion = reinterpret_cast<void*>(eglGetProcAddress("eglSetDamageRegionKHR"));
  }
  if (hasExtension(extensions, "EGL_KHR_swap_buffers_with_damage")) {
    _swapWithDamage = reinterpret_cast<void*>(eglGetProcAddress("eglSwapBuffersWithDamageKHR"));
  } else if (hasExtension(extensions, "EGL_EXT_swap_buffers_with_damage")) {
    _swapWithDamage = reinterpret_cast<void*>(eglGetProcAddress("eglSwapBuffersWithDamageEXT"));
  }
  const char* how = _source == Source::BufferAge       ? "from EGL_EXT_buffer_age"
                    : _source == Source::PreservedSwap ? "from a preserved swap (the buffer keeps the last frame)"
                                                       : "unknown: every frame is drawn whole";
  log::info("Window: the back buffer's age is %s%s%s", how, _setDamageRegion ? "; partial update" : "",
            _swapWithDamage ? "; swap with damage" : "");
}

int WindowBufferAge::age() {
  // Until a swap has been counted since attach() or forget(), no buffer holds a usable frame, even
  // a preserved one.
  if (_source == Source::None || _swaps == 0) return 0;
  if (_source == Source::PreservedSwap) return 1;
  EGLint age = 0;
  if (!eglQuerySurface(static_cast<EGLDisplay>(_display), static_cast<EGLSurface>(_surface), EGL_BUFFER_AGE_EXT,
                       &age)) {
    return 0;
  }
  return int(age);
}

void WindowBufferAge::setDamage(const std::vector<Rect>& boxes) {
  _wholeFrame = boxes.empty();
  _rects.clear();
  for (const Rect& r : boxes) {
    // Four ints for each box, so two boxes make eight and the count given to EGL is 8 / 4 = 2.
    _rects.push_back(int(r.origin.x));
    _rects.push_back(int(r.origin.y));
    _rects.push_back(int(r.size.width));
    _rects.push_back(int(r.size.height));
  }
  // The driver may then keep only the damaged part of the buffer it hands out; it is told before any drawing.
  if (_setDamageRegion && !_wholeFrame) {
    auto setDamageRegion = reinterpret_cast<PFNEGLSETDAMAGEREGIONKHRPROC>(_setDamageRegion);
    setDamageRegion(static_cast<EGLDisplay>(_display), static_cast<EGLSurface>(_surface), _rects.data(),
                    EGLint(_rects.size() / 4));
  }
}

bool WindowBufferAge::swapWithDamage() {
  if (!_swapWithDamage || _wholeFrame || _rects.empty()) return false;
  // The KHR type also serves the EXT function, which takes the same parameters.
  auto swap = reinterpret_cast<PFNEGLSWAPBUFFERSWITHDAMAGEKHRPROC>(_swapWithDamage);
  return swap(static_cast<EGLDisplay>(_display), static_cast<EGLSurface>(_surface), _rects.data(),
              EGLint(_rects.size() / 4));
}

}  // namespace engine
