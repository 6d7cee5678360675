#include "engine/platform/java/host/ConsentHost.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/HostOverlay.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "engine/storage/KeyValueStore.h"

namespace engine::java::host {

namespace {

constexpr const char* kJavaClass = "com/quelmar/consent/ConsentFormHelper";
constexpr const char* kAskAgainKey = "HOST_CONSENT_ASK_AGAIN";
ConsentHost* s_instance = nullptr;

Vec2 visibleCentre() {
  Rect area = visibleRect();
  return Vec2(area.getMidX(), area.getMidY());
}

}  // namespace

ConsentHost* ConsentHost::getInstance() {
  if (!s_instance) s_instance = new ConsentHost();
  return s_instance;
}

void ConsentHost::destroyInstance() {
  delete s_instance;
  s_instance = nullptr;
}

ConsentHost::~ConsentHost() {
  if (_overlay) {
    _overlay->onLeftScene = nullptr;
    _overlay->removeFromParent();
  }
  if (Director::hasInstance()) Director::getInstance()->getScheduler()->unschedule(kAskAgainKey, this);
}

Vec2 ConsentHost::okButtonPosition() { return visibleCentre() + Vec2(0, -160); }
Vec2 ConsentHost::privacyPolicyButtonPosition() { return visibleCentre() + Vec2(0, -60); }

void ConsentHost::show() {
  if (isShowing()) return;
  if (KeyValueStore::getInstance()->getBool(kConsentKey, false)) return;
  OverlayLayer* overlay = showOverlay(Color4B(0, 0, 0, 180), "HOST_CONSENT_OVERLAY");
  if (!overlay) return;
  _overlay = overlay;
  // Gone with a replaced scene, the form was not answered: it comes back on the next running scene.
  overlay->onLeftScene = [this] {
    _overlay = nullptr;
    askAgainOnNextScene();
  };
  Vec2 origin = visibleRect().origin;
  Vec2 centre = visibleCentre() - origin;
  // One label for both sentences, so a notice that has to break into more lines never runs into itself.
  addOverlayText(overlay,
                 "We use advertising and analytics to keep this game free.\nBy playing you agree to our privacy "
                 "policy.",
                 26, centre + Vec2(0, 100), overlayTextWidth());
  addOverlayButton(overlay, "Privacy policy", Size(320, 70), privacyPolicyButtonPosition() - origin,
                   [this] { clickPrivacyPolicy(); });
  addOverlayButton(overlay, "OK", Size(240, 80), okButtonPosition() - origin, [this] { clickOk(); });
}

void ConsentHost::askAgainOnNextScene() {
  if (!Director::hasInstance()) return;
  // Tried every frame until a running scene can take the form (none while the Director swaps scenes).
  Director::getInstance()->getScheduler()->schedule(
      [this](float) {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene || !scene->isRunning()) return;
        Director::getInstance()->getScheduler()->unschedule(kAskAgainKey, this);
        show();
      },
      this, 0, false, kAskAgainKey);
}

void ConsentHost::clickOk() {
  if (!_overlay) return;
  RefPtr<OverlayLayer> overlay = std::move(_overlay);
  // Answered: leaving the scene now must not bring the form back.
  overlay->onLeftScene = nullptr;
  overlay->removeFromParent();
  invokeNativeCallback(kJavaClass, "nativeOnClickOk");
}

void ConsentHost::clickPrivacyPolicy() {
  if (!_overlay) return;
  invokeNativeCallback(kJavaClass, "nativeOnClickPrivacyPolicy");
  // Scripted runs never start a browser.
  if (launchOptions().headless) return;
  if (Application* application = Application::getInstance()) application->openURL(kPolicyUrl);
}

}  // namespace engine::java::host
