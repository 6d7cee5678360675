#pragma once
// Helpers for the drawable-node tests: PNG files written to a temporary folder, a scene tree drawn on the
// offscreen GL surface and read back, and a Director with a running scene for touch and update tests.

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "TestBase.h"
#include "engine/OffscreenGL.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"

namespace engine::testing {

// A PNG of w × h straight-alpha pixels from `pixel(x, y)` (row 0 at the top); returns its absolute path.
inline std::string writePng(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& pixel) {
  const std::string folder = "/tmp/tressmoor-nodes-" + std::to_string(getpid());
  FileUtils::createDirectories(folder);
  Image image;
  EXPECT_TRUE(image.initWithColor(w, h, Color4B(0, 0, 0, 0)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, pixel(x, y));
  }
  const std::string path = folder + "/" + name;
  EXPECT_TRUE(image.saveToFile(path));
  return path;
}

inline std::string writeSolidPng(const std::string& name, int w, int h, const Color4B& color) {
  return writePng(name, w, h, [&](int, int) { return color; });
}

// Draws `root` (and its children) as a frame of the offscreen surface and returns the frame's pixels.
inline Image drawOffscreen(Node* root) {
  Image frame;
  OffscreenGL* gl = offscreenGL();
  if (!gl) return frame;
  Renderer& r = *gl->renderer;
  beginTestFrame(r);
  root->visit(&r, AffineTransform::identity(), Node::FLAGS_TRANSFORM_DIRTY);
  frame = readFrame(r);
  r.endFrame();
  return frame;
}

// A Director with a running scene; frames of exactly 1/60 s.
class SceneFixture : public testing_support::TestBase {
protected:
  void SetUp() override {
    Director* director = Director::getInstance();
    director->setFrameSize(256, 256);
    director->setDesignResolutionSize(256, 256, ResolutionPolicy::EXACT_FIT);
    scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);
  }
  EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

  Scene* scene = nullptr;
};

}  // namespace engine::testing
