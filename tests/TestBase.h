#pragma once
// The base of every test fixture: after each test it releases what the test made. It shuts the program down with
// the application's own shutDown() (app/Lifetime.h), then lets go of what the launcher and the test process own
// (the Director, the popup and plugin layer, the desktop hosts, the store) and drains the autorelease pool
// (objects from create() that no parent took). Destroying a singleton that was never made does nothing, so a test
// pays only for what it used, and a sanitizer build sees no object a test forgot. It also runs frames of exactly
// 1/60 s, the one frame clock of the tests.

#include <gtest/gtest.h>

#include "TestCacheFolder.h"
#include "app/Lifetime.h"
#include "data/ReviewHelper.h"
#include "data/User.h"
#include "devtools/AutoPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "library/QMAudioEngine.h"
#include "plugins/AdsHelper.h"
#include "plugins/PluginManager.h"
#include "popups/PopupManager.h"

namespace testing_support {

class TestBase : public ::testing::Test {
protected:
  void TearDown() override { releaseAll(); }

  // What the end of the process lets go of, short of the files on disk: the program (its own shutdown), the
  // launcher's Director, the popup and plugin layers and the store. A test that restarts the program calls it and
  // then starts again; the store reopens the same file.
  static void endProcess() {
    shutDown();
    // A test may make the audio engine without the run statistics that own it.
    QMAudioEngine::destroyInstance();
    AutoPlayer::destroyInstance();
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    // The ads helper goes with the desktop's Java side, not with a test's recorder.
    quelmar::AdsHelper::setJavaCallerForTesting({});
    releaseServices();
    engine::KeyValueStore::destroyInstance();
  }

  // Everything: the end of the process, then what the tests themselves installed, then the objects nothing holds.
  static void releaseAll() {
    endProcess();
    engine::java::host::resetHost();
    engine::HeadlessDriver::clearExtensions();
    User::setReviewPromptOpener({});
    engine::AutoreleasePool::getInstance()->clear();
  }

  // One frame of 1/60 s, `count` of them, or as many as make `seconds` (rounded to the nearest frame).
  static void frame() { engine::Director::getInstance()->mainLoop(kFrameSeconds); }
  static void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  static void advance(float seconds) { frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  static constexpr float kFrameSeconds = 1.0f / 60.0f;
};

}  // namespace testing_support
