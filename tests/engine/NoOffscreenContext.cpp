// The web build's unit tests run under node, which has no GL of any kind: there, every offscreen context fails to
// open, with the line saying why, so the tests that draw with GL fail where they ask for one (the web build's
// test list leaves them out by name, cmake/WebTests.cmake). Linked into the web build's tests only; the native
// tests use engine/platform/offscreen/ (EGL), which the web build does not compile.

#include "engine/base/Log.h"
#include "engine/platform/offscreen/OffscreenContext.h"

namespace engine {

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height) {
  log::error("Offscreen: no %d × %d GL context under node (it has no GL); the test needs a browser or EGL", width,
             height);
  return nullptr;
}

// No context ever opens, so none of these ever runs on one; the frame pacer (a member) has no frames to pace.
OffscreenContext::~OffscreenContext() = default;
void OffscreenContext::makeCurrent() {}
void OffscreenContext::release() {}
void OffscreenContext::swapBuffers() {}
FramePacer::~FramePacer() = default;
void FramePacer::frameSubmitted() {}
void FramePacer::reset() {}

}  // namespace engine
