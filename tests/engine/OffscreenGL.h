#pragma once
// Test helper: one offscreen OpenGL ES 2 context and GL renderer per test binary, made on first use.
// Tests that draw call offscreenGL() and fail (not skip) when no context can be made, so a broken CI image
// shows up as a failure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TestCacheFolder.h"
#include "engine/platform/offscreen/OffscreenContext.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GLRenderer.h"

namespace engine::testing {

struct OffscreenGL {
  static constexpr int WIDTH = 256;
  static constexpr int HEIGHT = 256;
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<GLRenderer> renderer;
};

// nullptr (and a test failure) when offscreen GL is unavailable.
inline OffscreenGL* offscreenGL() {
  static OffscreenGL* gl = [] {
    // Mesa's software rasteriser: two threads, as in CI, unless the caller chose otherwise.
    ::setenv("LP_NUM_THREADS", "2", 0);
    auto* made = new OffscreenGL();
    made->context = OffscreenContext::create(OffscreenGL::WIDTH, OffscreenGL::HEIGHT);
    if (made->context) made->renderer = std::make_unique<GLRenderer>();
    return made;
  }();
  if (!gl->context || !gl->renderer || !gl->renderer->isValid()) {
    ADD_FAILURE() << "no offscreen OpenGL ES 2 context (EGL with a pbuffer config for GL ES 2, e.g. Mesa, is needed)";
    return nullptr;
  }
  gl->context->makeCurrent();
  return gl;
}

// Starts a frame whose design area is the whole offscreen surface (1 point = 1 pixel).
inline void beginTestFrame(Renderer& renderer) {
  renderer.beginFrame(Size(float(OffscreenGL::WIDTH), float(OffscreenGL::HEIGHT)),
                      Rect(0, 0, float(OffscreenGL::WIDTH), float(OffscreenGL::HEIGHT)));
}

// The whole frame read back (row 0 at the top). Call before endFrame.
inline Image readFrame(Renderer& renderer) {
  Image image;
  EXPECT_TRUE(renderer.readPixels(Rect(0, 0, float(OffscreenGL::WIDTH), float(OffscreenGL::HEIGHT)), image));
  return image;
}

// The pixel at design point (x, y) (lower-left origin) of a frame image.
inline Color4B pixelAt(const Image& frame, int x, int y) { return frame.getPixel(x, frame.getHeight() - 1 - y); }

inline ::testing::AssertionResult colorNear(const Color4B& actual, const Color4B& expected, int tolerance = 2) {
  auto diff = [](int a, int b) { return a > b ? a - b : b - a; };
  if (diff(actual.r, expected.r) <= tolerance && diff(actual.g, expected.g) <= tolerance &&
      diff(actual.b, expected.b) <= tolerance && diff(actual.a, expected.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                       << ", " << int(actual.a) << "), expected (" << int(expected.r) << ", "
                                       << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                       << ") within " << tolerance;
}

// Pixels in which two pictures differ in any channel; size_t(-1) when their sizes differ.
inline size_t differingPixels(const Image& a, const Image& b) {
  if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return size_t(-1);
  size_t count = 0;
  for (int y = 0; y < a.getHeight(); ++y) {
    for (int x = 0; x < a.getWidth(); ++x) {
      const Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) ++count;
    }
  }
  return count;
}

// An axis-aligned quad in world points with one colour and texture coordinates covering the whole texture.
inline V2F_C4B_T2F_Quad makeQuad(float x, float y, float w, float h, const Color4B& color) {
  V2F_C4B_T2F_Quad q;
  q.bl = {Vec2(x, y), color, {0, 1}};
  q.br = {Vec2(x + w, y), color, {1, 1}};
  q.tl = {Vec2(x, y + h), color, {0, 0}};
  q.tr = {Vec2(x + w, y + h), color, {1, 0}};
  return q;
}

}  // namespace engine::testing
