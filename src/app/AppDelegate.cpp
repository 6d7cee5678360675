#include "app/AppDelegate.h"

#include "app/Constants.h"
#include "app/Lifetime.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "plugins/AdsHelper.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() { shutDown(); }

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
  // The sequence has no failure branch: a broken configuration reaches its manager, which copes.
  startUp();
  return true;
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
