/*
 * Bounds the driver's queue with one EGL fence per swap: frameSubmitted() waits on the fence the
 * previous call left, destroys it and leaves a new one. Its first call looks up the extension and
 * entry points through resolve(), so the display must be current by then.
 */
#include "engine/platform/offscreen/FramePacer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/base/Log.h"
#include "engine/platform/offscreen/EglExtensions.h"

namespace engine {

namespace {
PFNEGLCREATESYNCKHRPROC createSync = nullptr;
PFNEGLDESTROYSYNCKHRPROC destroySync = nullptr;
PFNEGLCLIENTWAITSYNCKHRPROC clientWaitSync = nullptr;
}  // namespace

FramePacer::~FramePacer() { reset(); }

bool FramePacer::resolve() {
  if (_resolved) return _available;
  // Set before the checks so that a failure is remembered too: later calls return false without
  // another lookup or warning.
  _resolved = true;
  EGLDisplay display = eglGetCurrentDisplay();
  if (display == EGL_NO_DISPLAY || !hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync")) {
    log::warn("Frame pacing: EGL_KHR_fence_sync is not available; frames are not paced");
    return false;
  }
  createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
  destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
  clientWaitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
  if (!createSync || !destroySync || !clientWaitSync) {
    log::warn("Frame pacing: the EGL fence functions cannot be found; frames are not paced");
    return false;
  }
  _display = display;
  _available = true;
  return true;
}

void FramePacer::frameSubmitted() {
  if (!resolve()) return;
  auto display = static_cast<EGLDisplay>(_display);
  if (_pending) {
    auto previous = static_cast<EGLSyncKHR>(_pending);
    // Already signalled in the common case; otherwise block until the driver has finished the previous frame.
    if (clientWaitSync(display, previous, 0, 0) == EGL_TIMEOUT_EXPIRED_KHR) {
      ++_waits;
      clientWaitSync(display, previous, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
    }
    destroySync(display, previous);
    // Cleared before the next fence is made: if that fails, the following frame skips the wait
    // instead of using a destroyed handle.
    _pending = nullptr;
  }
  EGLSyncKHR fence = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
  // The fence is flushed with this frame's commands so the driver starts on them now.
  if (fence != EGL_NO_SYNC_KHR) {
    // With a zero timeout this returns at once; only its flush matters.
    clientWaitSync(display, fence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, 0);
    _pending = fence;
  }
}

// ~OffscreenContext() calls this while its display is still held; the destructor's later call then
// finds no fence.
void FramePacer::reset() {
  if (_pending && _available) destroySync(static_cast<EGLDisplay>(_display), static_cast<EGLSyncKHR>(_pending));
  _pending = nullptr;
}

}  // namespace engine
