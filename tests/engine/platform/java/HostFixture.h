#pragma once
// The setting shared by the tests of the desktop host without a JVM: a writable folder of the test's own, a
// 720 × 1280 portrait frame and, unless the test starts its own application, an empty running scene. Tear-down
// drops the host's singletons, then the Director and the key-value store, so no test sees another's state.

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "TestBase.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

namespace testing_support {

class HostFixture : public TestBase {
protected:
  void SetUp() override {
    useFolderAndFrame();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
  }

  void TearDown() override {
    engine::java::host::resetHost();
    afterHostReset();
    TestBase::TearDown();
  }

  // For a test whose own application runs the first scene.
  void useFolderAndFrame() {
    engine::FileUtils::getInstance()->setWritablePath(folder.path());
    auto* director = engine::Director::getInstance();
    director->setFrameSize(720, 1280);
    director->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
  }

  // Runs after the host is gone and before the Director is: a test drops its native callbacks here.
  virtual void afterHostReset() {}

  TempFolder folder;
};

}  // namespace testing_support
