/*
 * Brings the program up to its splash scene and takes it down again by creating, initialising and
 * destroying the shared managers in a fixed order. startUp() prepares the view and the design
 * resolution before QMDirector and the data managers, and leaves the first scene to the end.
 * shutDown() destroys the game's own singletons and ends QMDirector last, while releaseServices()
 * handles the longer-lived popup and plugin objects afterwards. fitDesignResolution() keeps no
 * state, so it can be repeated whenever the frame changes.
 */
#include "app/Lifetime.h"

#include "app/Constants.h"
#include "app/SceneManager.h"
#include "data/GameConfiguration.h"
#include "data/PatchManager.h"
#include "data/QMDirector.h"
#include "data/QMSecurity.h"
#include "data/RankingManager.h"
#include "data/ReviewHelper.h"
#include "data/User.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "game/ContentManager.h"
#include "game/ContentResourceHelper.h"
#include "game/Database.h"
#include "game/GameManager.h"
#include "game/GiftManager.h"
#include "library/QMStringUtils.h"
#include "plugins/AdsHelper.h"
#include "plugins/NativeCallbacks.h"
#include "plugins/PluginManager.h"
#include "popups/PopupManager.h"
#include "popups/ReviewPopup.h"

void startUp() {
  quelmar::native::registerHostCallbacks();
  User::setReviewPromptOpener(ReviewPopup::openOnRunningScene);

  auto* director = engine::Director::getInstance();
  // A view that the host has already set is kept; one is created only when there is none.
  if (!director->getOpenGLView()) {
    if (auto* view = engine::GLView::create("Tressmoor")) director->setOpenGLView(view);
  }
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);

  // Needs the GL view from above, and has to come before anything that lays itself out by the
  // window size.
  fitDesignResolution();

  QMDirector::init();

  // The plugin configuration is stored encrypted, so the file's text is decrypted in memory and
  // handed straight to the plugin manager.
  const std::string cipherText = QMStringUtils::readTextFile(constants::PLUGIN_CONFIG_FILE);
  quelmar::PluginManager::getInstance()->init(QMSecurity::decryptAES256(cipherText, QMSecurity::configurationKey()));

  quelmar::ReviewHelper::getInstance()->setFirstLockedDay(1);
  quelmar::ReviewHelper::getInstance()->setLockedDay(1);

  PatchManager::getInstance()->init();
  RankingManager::getInstance()->init();
  GiftManager::getInstance()->init();

  // Comes last because the splash scene may use any of the managers set up above.
  SceneManager::getInstance()->replace(SceneType::SPLASH);
}

void fitDesignResolution() {
  auto* view = engine::Director::getInstance()->getOpenGLView();
  if (!view) return;
  // A tablet frame is stretched to exactly 960 x 1280. Otherwise the width stays 720 and the
  // height follows: a 1080 x 2160 frame has a scale of 1.5 and so a design height of 1440.
  if (QMDirector::isPadResolution()) {
    view->setDesignResolutionSize(constants::DESIGN_SIZE_TABLET.width, constants::DESIGN_SIZE_TABLET.height,
                                  engine::ResolutionPolicy::EXACT_FIT);
  } else {
    view->setDesignResolutionSize(constants::DESIGN_SIZE_PHONE.width, constants::DESIGN_SIZE_PHONE.height,
                                  engine::ResolutionPolicy::FIXED_WIDTH);
  }
}

void shutDown() {
  ContentManager::destroyInstance();
  Database::destroyInstance();
  ContentResourceHelper::destroyInstance();
  GiftManager::destroyInstance();
  RankingManager::destroyInstance();
  GameManager::destroyInstance();
  GameConfiguration::destroyInstance();
  User::destroyInstance();
  PatchManager::destroyInstance();
  SceneManager::destroyInstance();
  QMDirector::end();
}

void releaseServices() {
  PopupManager::destroyInstance();
  quelmar::ReviewHelper::destroyInstance();
  quelmar::AdsHelper::destroyInstance();
  quelmar::PluginManager::destroyInstance();
}
