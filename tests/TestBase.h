#pragma once
// The base of every test fixture: after each test it releases what the test made. It drains the autorelease pool
// (objects from create() that no parent took) and tears the program down as the application does, in the same
// order (content, gifts, ranking, game, configuration, user, patches, scenes, then the run statistics and the
// audio engine), followed by what the launcher and the test process own (the Director, the popup and plugin
// layer, the desktop hosts, the store). Destroying a singleton that was never made does nothing, so a test pays
// only for what it used, and a sanitizer build sees no object a test forgot.

#include <gtest/gtest.h>

#include "app/AppHooks.h"
#include "app/SceneManager.h"
#include "data/GameConfiguration.h"
#include "data/PatchManager.h"
#include "data/QMDirector.h"
#include "data/RankingManager.h"
#include "data/ReviewHelper.h"
#include "data/User.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"
#include "game/ContentManager.h"
#include "game/ContentResourceHelper.h"
#include "game/Database.h"
#include "game/GameManager.h"
#include "game/GiftManager.h"
#include "library/QMAudioEngine.h"
#include "plugins/AdsHelper.h"
#include "plugins/PluginManager.h"
#include "popups/PopupManager.h"

namespace testing_support {

class TestBase : public ::testing::Test {
protected:
  void TearDown() override { releaseAll(); }

  // The application object's shutdown, in its order.
  static void shutDownApplication() {
    ContentManager::destroyInstance();
    GiftManager::destroyInstance();
    RankingManager::destroyInstance();
    GameManager::destroyInstance();
    GameConfiguration::destroyInstance();
    User::destroyInstance();
    PatchManager::destroyInstance();
    SceneManager::destroyInstance();
    if (QMDirector::hasInstance()) QMDirector::end();
    QMAudioEngine::destroyInstance();
  }

  // Everything: the application, then the engine and the process-wide layers, then the objects nothing holds.
  static void releaseAll() {
    shutDownApplication();
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    PopupManager::destroyInstance();
    Database::destroyInstance();
    ContentResourceHelper::destroyInstance();
    quelmar::ReviewHelper::destroyInstance();
    quelmar::AdsHelper::setJavaCallerForTesting({});
    quelmar::AdsHelper::destroyInstance();
    quelmar::PluginManager::destroyInstance();
    engine::java::host::resetHost();
    engine::HeadlessDriver::clearExtensions();
    AppHooks::clearAll();
    engine::KeyValueStore::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
  }
};

}  // namespace testing_support
