/*
 * Drives start-up by polling flags instead of chaining callbacks. init() starts the logo and, when
 * the assets are already complete, loads at once; otherwise the repeating check does that loading
 * later. The end of the logo only sets a flag, so logo and loading may finish in either order, and
 * the check alone decides when both allow the switch.
 */
#include "app/SplashScene.h"

#include <new>

#include "app/Constants.h"
#include "app/LogoView.h"
#include "data/ConsentForm.h"
#include "data/PatchManager.h"
#include "data/User.h"
#include "engine/storage/FileUtils.h"
#include "game/ContentManager.h"
#include "game/ContentResourceHelper.h"
#include "game/GiftType.h"
#include "game/ResourceHelper.h"
#include "plugins/QMAnalytics.h"

SplashScene* SplashScene::create() {
  auto* scene = new (std::nothrow) SplashScene();
  if (scene && scene->init()) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

bool SplashScene::init() {
  if (!BaseScene::init()) return false;
  // The sounds' files and the content's images may not be there yet (the content's stages are drawn from the
  // backgrounds that are); the check preloads and loads once they are.
  const bool assets = engine::FileUtils::getInstance()->areAssetsComplete();
  if (assets) {
    soundsPreloaded = true;
    ResourceHelper::preload();
  }
  initLaunchImage();
  if (assets) login();
  schedule([this](float) { checkReplaceMainScene(); }, CHECK_INTERVAL_SECONDS, SCHEDULE_KEY_CHECK_REPLACE);
  scheduleOnce([](float) { quelmar::QMAnalytics::setCurrentScreen(constants::SCREEN_SPLASH, ""); },
               SCREEN_NAME_DELAY_SECONDS, SCHEDULE_KEY_SCREEN_NAME);
  return true;
}

void SplashScene::onEnter() {
  BaseScene::onEnter();
  quelmar::ConsentForm::show();
}

void SplashScene::initLaunchImage() {
  logoView = LogoView::create();
  if (!logoView) {
    // Without a logo there is nothing to wait for.
    launchImageFinishedFlag = true;
    return;
  }
  addChild(logoView);
  logoView->setOnFinishedListener([this] { launchImageFinished(); });
  logoView->run();
}

void SplashScene::login() {
  PatchManager::getInstance()->patch();
  loginCompleted();
}

void SplashScene::loginCompleted() {
  // login() parses the configuration on each call, but this flag keeps the content, the player's
  // data and the resources from being loaded twice.
  if (loginCompletedFlag) return;
  loginCompletedFlag = true;
  ContentManager::getInstance()->init();
  User::getInstance()->init();
  ContentResourceHelper::getInstance()->preload();
}

void SplashScene::launchImageFinished() { launchImageFinishedFlag = true; }

void SplashScene::checkReplaceMainScene() {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const bool assets = files->areAssetsComplete();
  if (assets && !soundsPreloaded) {
    soundsPreloaded = true;
    ResourceHelper::preload();
  }
  if (assets && !loginCompletedFlag) login();
  // The asset steps stand above this return so that loading goes on behind the logo; below it,
  // incomplete assets hold back only the switch.
  if (!launchImageFinishedFlag) return;
  if (!assets) {
    // The flag passes on changes only, not twenty reports a second: true when the wait begins,
    // false once the assets are complete.
    if (!waitingForAssets) {
      waitingForAssets = true;
      files->setWaitingForAssets(true);
    }
    return;
  }
  if (waitingForAssets) {
    waitingForAssets = false;
    files->setWaitingForAssets(false);
  }
  if (loginCompletedFlag) replaceMainScene();
}

void SplashScene::replaceMainScene() {
  // Nothing here stops the repeating check, so later ticks can arrive again after the switch was
  // requested.
  if (mainSceneReplaced) return;
  mainSceneReplaced = true;
  replaceScene(SceneType::MAIN, {});
}
