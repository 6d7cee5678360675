#pragma once
// A Director with the null renderer, a 720 x 1280 design, and frames of exactly 1/60 s. Every test checks that
// destroying the Director brings the live Ref count back to where it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestBase.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

class EngineFixture : public testing_support::TestBase {
protected:
  void SetUp() override {
    engine::AutoreleasePool::getInstance()->clear();
    _baseline = engine::Ref::liveCount();
    director = engine::Director::getInstance();
    director->setFrameSize(720, 1280);
    director->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
  }

  void TearDown() override {
    releaseAll();
    EXPECT_EQ(engine::Ref::liveCount(), _baseline) << "Ref objects leaked";
  }

  // Runs a scene and lets it take the window.
  engine::Scene* startScene() {
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    return scene;
  }

  engine::Director* director = nullptr;

private:
  long _baseline = 0;
};

// Collects strings in call order.
struct CallLog {
  std::vector<std::string> entries;
  void add(const std::string& entry) { entries.push_back(entry); }
  std::string joined() const {
    std::string out;
    for (const auto& e : entries) out += (out.empty() ? "" : " ") + e;
    return out;
  }
};

}  // namespace enginetest
