#include "app/AppDelegate.h"

#include "app/AppHooks.h"
#include "app/Constants.h"
#include "app/SceneManager.h"
#include "app/ShellDump.h"
#include "data/GameConfiguration.h"
#include "data/PatchManager.h"
#include "data/QMDirector.h"
#include "data/QMSecurity.h"
#include "data/RankingManager.h"
#include "data/ReviewHelper.h"
#include "data/User.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "library/QMStringUtils.h"
#include "plugins/AdsHelper.h"
#include "plugins/NativeCallbacks.h"
#include "plugins/PluginManager.h"

namespace {

void callHook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
  callHook(AppHooks::destroyContentManager);
  callHook(AppHooks::destroyGiftManager);
  RankingManager::destroyInstance();
  callHook(AppHooks::destroyGameManager);
  GameConfiguration::destroyInstance();
  User::destroyInstance();
  PatchManager::destroyInstance();
  SceneManager::destroyInstance();
  QMDirector::end();
}

void AppDelegate::initGLContextAttrs() {
  engine::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  registerAllHooks();
  registerShellDumpProviders();
  quelmar::native::registerHostCallbacks();

  auto* director = engine::Director::getInstance();
  if (!director->getOpenGLView()) {
    if (auto* view = engine::GLView::create("Tressmoor")) director->setOpenGLView(view);
  }
  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60);

  fitDesignResolution();

  QMDirector::init();

  const std::string cipherText = QMStringUtils::readTextFile(constants::PLUGIN_CONFIG_FILE);
  quelmar::PluginManager::getInstance()->init(
      QMSecurity::decryptAES256(cipherText, QMSecurity::configurationKey()));

  quelmar::ReviewHelper::getInstance()->setFirstLockedDay(1);
  quelmar::ReviewHelper::getInstance()->setLockedDay(1);

  PatchManager::getInstance()->init();
  RankingManager::getInstance()->init();
  callHook(AppHooks::giftManagerInit);

  SceneManager::getInstance()->replace(SceneType::SPLASH);
  return true;
}

void AppDelegate::fitDesignResolution() {
  auto* view = engine::Director::getInstance()->getOpenGLView();
  if (!view) return;
  if (QMDirector::isPadResolution()) {
    view->setDesignResolutionSize(constants::DESIGN_SIZE_TABLET.width, constants::DESIGN_SIZE_TABLET.height,
                                  engine::ResolutionPolicy::EXACT_FIT);
  } else {
    view->setDesignResolutionSize(constants::DESIGN_SIZE_PHONE.width, constants::DESIGN_SIZE_PHONE.height,
                                  engine::ResolutionPolicy::FIXED_WIDTH);
  }
}

void AppDelegate::applicationDidEnterBackground() { enterBackground(); }

void AppDelegate::applicationWillEnterForeground() { enterForeground(); }

void AppDelegate::enterBackground() {
  auto* director = engine::Director::getInstance();
  if (!director->isAnimating()) return;
  // Synchronous: every listener has run before the loop stops.
  director->getEventDispatcher()->dispatchCustomEvent(constants::EVENT_ENTER_BACKGROUND);
  director->stopAnimation();
}

void AppDelegate::enterForeground() {
  auto* director = engine::Director::getInstance();
  if (director->isAnimating()) return;
  // A full-screen ad keeps the game stopped; its closed event runs this handling again.
  if (quelmar::AdsHelper::isFullScreenAdOpened()) return;
  director->getEventDispatcher()->dispatchCustomEvent(constants::EVENT_ENTER_FOREGROUND);
  director->startAnimation();
}
