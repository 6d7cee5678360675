/*
 * Shows a consent form over the running scene until the player accepts it, and reports the clicks
 * to the game as native callbacks of the Java helper class. show() builds the form unless consent
 * is already stored; OK closes it, while the policy button leaves it open. If its scene is
 * replaced first, the overlay's onLeftScene handler starts a per-frame timer that calls show()
 * again on the next running scene. The handler and the timer both capture this, so the destructor
 * and clickOk() detach what they no longer want called.
 */
#include "engine/platform/java/host/ConsentHost.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/HostOverlay.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "engine/storage/KeyValueStore.h"

namespace engine::java::host {

namespace {

constexpr const char* JAVA_CLASS = "com/quelmar/consent/ConsentFormHelper";
constexpr const char* ASK_AGAIN_KEY = "HOST_CONSENT_ASK_AGAIN";
ConsentHost* instance = nullptr;

Vec2 visibleCentre() {
  Rect area = visibleRect();
  return Vec2(area.getMidX(), area.getMidY());
}

}  // namespace

const char* const ConsentHost::POLICY_URL = TRESSMOOR_PRIVACY_URL;

// Created on first use, without a lock; after destroyInstance() the next call makes a new one.
ConsentHost* ConsentHost::getInstance() {
  if (!instance) instance = new ConsentHost();
  return instance;
}

void ConsentHost::destroyInstance() {
  delete instance;
  instance = nullptr;
}

ConsentHost::~ConsentHost() {
  if (_overlay) {
    // Cleared before the removal, which would otherwise run the handler and schedule a retry on an
    // object being destroyed.
    _overlay->onLeftScene = nullptr;
    _overlay->removeFromParent();
  }
  // The timer's lambda holds this, so it must not outlive it. The hasInstance() test keeps a late
  // teardown from creating a Director again.
  if (Director::hasInstance()) Director::getInstance()->getScheduler()->unschedule(ASK_AGAIN_KEY, this);
}

// Both button positions include the visible area's origin; show() subtracts it before placing the
// buttons.
Vec2 ConsentHost::okButtonPosition() { return visibleCentre() + Vec2(0, -160); }
Vec2 ConsentHost::privacyPolicyButtonPosition() { return visibleCentre() + Vec2(0, -60); }

void ConsentHost::show() {
  if (isShowing()) return;
  if (KeyValueStore::getInstance()->getBool(CONSENT_KEY, false)) return;
  OverlayLayer* overlay = showOverlay(Color4B(0, 0, 0, 180), "HOST_CONSENT_OVERLAY");
  if (!overlay) return;
  _overlay = overlay;
  // Gone with a replaced scene, the form was not answered: it comes back on the next running scene.
  overlay->onLeftScene = [this] {
    // With _overlay empty, a late click on the old form does nothing.
    _overlay = nullptr;
    askAgainOnNextScene();
  };
  Vec2 origin = visibleRect().origin;
  // Positions inside the overlay count from the visible area's corner. With an origin of (0, 100)
  // and a visible size of 720 x 1280, visibleCentre() is (360, 740) and this is (360, 640).
  Vec2 centre = visibleCentre() - origin;
  // A panel of the game's own, the same size on the phone and the tablet (both at least 720 points wide), with the
  // notice broken into lines inside it.
  if (Sprite* panel = addOverlayImage(overlay, "host_consent_panel.png", centre + Vec2(0, PANEL_RISE))) {
    panel->setName(OVERLAY_PANEL_NAME);
  } else {
    if (LayerColor* plain = LayerColor::create(Color4B(255, 246, 233, 255), PANEL_SIZE.width, PANEL_SIZE.height)) {
      // A LayerColor is placed by its lower left corner, not its middle, hence half the size taken
      // off: a panel 600 wide would start 300 left of the centre.
      plain->setPosition(centre + Vec2(-PANEL_SIZE.width / 2, PANEL_RISE - PANEL_SIZE.height / 2));
      overlay->addChild(plain);
    }
  }
  // The middle of the panel's top edge, so the ribbon straddles it.
  const Vec2 ribbon = centre + Vec2(0, PANEL_RISE + PANEL_SIZE.height / 2);
  if (Sprite* band = addOverlayImage(overlay, "host_ribbon_teal.png", ribbon, 1)) band->setName(OVERLAY_RIBBON_NAME);
  if (Label* title = addOverlayText(overlay, overlayWords("Your privacy", "개인정보 보호"), 40, ribbon + Vec2(0, 6),
                                    RIBBON_TEXT_WIDTH)) {
    title->setTextColor(OVERLAY_WHITE);
    title->enableOutline(OVERLAY_INK, OVERLAY_OUTLINE);
    title->setLocalZOrder(2);
  }
  addOverlayParagraph(overlay,
                      overlayWords("We use advertising and analytics to keep this game free. By playing you agree to "
                                   "our privacy policy.",
                                   "이 게임은 광고와 분석 도구로 무료로 제공됩니다. 게임을 하면 개인정보 처리방침에 "
                                   "동의하는 것으로 봅니다."),
                      NOTICE_FONT_SIZE, centre + Vec2(0, NOTICE_RISE), NOTICE_WIDTH, OVERLAY_INK);
  addOverlayButton(overlay, overlayWords("Privacy policy", "개인정보 처리방침"), "host_btn_policy.png", Size(400, 80),
                   privacyPolicyButtonPosition() - origin, [this] { clickPrivacyPolicy(); });
  addOverlayButton(overlay, overlayWords("OK", "확인"), "host_btn_ok.png", Size(260, 94), okButtonPosition() - origin,
                   [this] { clickOk(); });
}

void ConsentHost::askAgainOnNextScene() {
  if (!Director::hasInstance()) return;
  // Tried every frame until a running scene can take the form (none while the Director swaps scenes).
  Director::getInstance()->getScheduler()->schedule(
      [this](float) {
        Scene* scene = Director::getInstance()->getRunningScene();
        // No scene yet, or one still entering: the timer stays and tries again next frame.
        if (!scene || !scene->isRunning()) return;
        // Stopped before show(), so the form is asked for once and not on every later frame.
        Director::getInstance()->getScheduler()->unschedule(ASK_AGAIN_KEY, this);
        show();
      },
      this, 0, false, ASK_AGAIN_KEY);
}

void ConsentHost::clickOk() {
  if (!_overlay) return;
  // Moving the pointer out empties _overlay at once, so a second click is ignored, and the local
  // reference keeps the layer alive while it is removed from within its own button's handler.
  RefPtr<OverlayLayer> overlay = std::move(_overlay);
  // Answered: leaving the scene now must not bring the form back.
  overlay->onLeftScene = nullptr;
  overlay->removeFromParent();
  // Reported last, so the game's handler finds the form already gone. The answer is not stored
  // here.
  invokeNativeCallback(JAVA_CLASS, "nativeOnClickOk");
}

void ConsentHost::clickPrivacyPolicy() {
  if (!_overlay) return;
  // Reported in headless runs too; only opening the page is left out there. The form stays up,
  // still waiting for OK.
  invokeNativeCallback(JAVA_CLASS, "nativeOnClickPrivacyPolicy");
  // Scripted runs never start a browser.
  if (launchOptions().headless) return;
  if (Application* application = Application::getInstance()) application->openURL(POLICY_URL);
}

}  // namespace engine::java::host
