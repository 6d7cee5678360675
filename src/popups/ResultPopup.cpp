/*
 * Lays out the buttons for the end of a stage according to the result and passes taps on to the
 * listeners set by the owner. The main button and the skip button rise from below the window with
 * touch disabled and accept taps only once in place. Skipping goes through a rewarded video: the
 * screen is locked before the video is requested, and the ad listener's callbacks unlock it. The
 * back key opens the exit alert instead of closing the popup.
 */
#include "popups/ResultPopup.h"

#include <new>

#include "app/Constants.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "library/QMAudioEngine.h"
#include "library/QMButton.h"
#include "library/QMSystemUtils.h"
#include "plugins/AdListener.h"
#include "plugins/AdsHelper.h"
#include "popups/ExitAlertPopup.h"
#include "popups/PopupManager.h"

using engine::Vec2;

namespace {
constexpr float PULSE_SCALE = 1.1f;
constexpr float PULSE_HALF_SECONDS = 0.4f;

QMButton* imageButton(const char* name, float zoom, int tag) {
  auto* button = QMButton::create(std::string(constants::DIR_IMAGES_GAME) + name, engine::Size());
  if (!button) return nullptr;
  button->setZoomScale(zoom);
  button->setAnchorPoint(Vec2(0.5f, 0.5f));
  button->setTag(tag);
  return button;
}
}  // namespace

ResultPopup::ResultPopup(GameResult value) : BasePopup(PopupType::GAME_RESULT), result(value) {}

// The result goes in through the constructor because init already chooses the buttons by it. The
// popup comes back autoreleased, so the caller has to add or retain it.
ResultPopup* ResultPopup::create(GameResult result) {
  auto* popup = new (std::nothrow) ResultPopup(result);
  if (popup && popup->init()) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

bool ResultPopup::init() {
  if (!BasePopup::init()) return false;
  const engine::Size win = engine::Director::getInstance()->getWinSize();

  if (auto* setting = imageButton("tress_btn_setting.png", -0.07f, TAG_SETTING)) {
    setting->setPosition(win.width - 61, win.height - 58);
    setting->setOnClickListener([](engine::Node*) {
      QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
      PopupManager::show(PopupType::SETTING, -1);
    });
    addChild(setting, 0);
  }

  // A value that is neither CLEAR nor FAIL leaves the settings button alone on the popup.
  if (result == GameResult::CLEAR) {
    if (auto* next = imageButton("tress_btn_next.png", 0, TAG_NEXT)) {
      next->setOnClickListener([this](engine::Node*) {
        QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
        // The listener is read at the tap, not when the button is built, so it can be set after
        // create.
        if (onNextStageListener) onNextStageListener();
      });
      addChild(next, 0);
      runButtonIntro(next);
    }
  } else if (result == GameResult::FAIL) {
    if (auto* retry = imageButton("tress_btn_retry.png", 0, TAG_RETRY)) {
      retry->setOnClickListener([this](engine::Node*) {
        QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
        if (onRetryListener) onRetryListener();
      });
      addChild(retry, 0);
      runButtonIntro(retry);
    }
    // Checked once, while building: a video that finishes loading later does not bring the button
    // up.
    if (quelmar::AdsHelper::isRewardedVideoLoaded()) {
      if (auto* skip = imageButton("tress_btn_skip.png", 0, TAG_SKIP)) {
        skip->setTouchEnabled(false);
        // Left of the centred retry button: in a window 720 wide, x is 360 − 251 = 109.
        const float x = win.width * 0.5f - SKIP_OFFSET_X;
        skip->setPosition(x, -(skip->getContentSize().height * 0.5f));
        skip->setOnClickListener([this](engine::Node*) { onSkipClicked(); });
        addChild(skip, 0);
        skip->runAction(engine::Sequence::create({engine::MoveTo::create(BUTTON_RISE_SECONDS, Vec2(x, BUTTON_Y)),
                                                  engine::CallFunc::create([skip] { skip->setTouchEnabled(true); })}));
      }
    }
  }
  return true;
}

// Starts the button just under the window, lifts it to BUTTON_Y in 0.2 s, enables touch, and 0.1 s
// later starts an endless pulse of 0.8 s per round.
void ResultPopup::runButtonIntro(QMButton* button) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  button->setTouchEnabled(false);
  // With the anchor in the middle, minus half the height puts the top edge at y 0: a button 100
  // high starts at −50.
  button->setPosition(win.width * 0.5f, -(button->getContentSize().height * 0.5f));
  button->runAction(
      engine::Sequence::create({engine::MoveTo::create(BUTTON_RISE_SECONDS, Vec2(win.width * 0.5f, BUTTON_Y)),
                                engine::CallFunc::create([this, button] {
                                  button->setTouchEnabled(true);
                                  // The delayed call is posted on the popup, and the button it
                                  // captures as a plain pointer is the popup's child.
                                  QMDirector::postDelayed(
                                      this,
                                      [button] {
                                        button->runAction(engine::RepeatForever::create(engine::Sequence::create(
                                            {engine::ScaleTo::create(PULSE_HALF_SECONDS, PULSE_SCALE),
                                             engine::ScaleTo::create(PULSE_HALF_SECONDS, 1.0f)})));
                                      },
                                      PULSE_DELAY_SECONDS, false);
                                })}));
}

void ResultPopup::onSkipClicked() {
  // The video was ready when the button was built but may be gone by the tap. Returning before the
  // removal leaves the button there for another try.
  if (!quelmar::AdsHelper::isRewardedVideoLoaded()) return;
  if (auto* skip = getChildByTag(TAG_SKIP)) skip->removeFromParent();
  QMDirector::getInstance()->setScreenTouchLocked(true);
  auto* listener = quelmar::RewardedVideoAdListener::create();
  listener->setTarget(this);
  listener->onAdOpened = [] {};
  // The skip is granted on closing, and only if the reward was earned; closing the video early
  // just unlocks the screen.
  listener->onAdClosed = [this, listener] {
    if (listener->isRewarded() && onSkipListener) onSkipListener();
    // Looked up after the skip listener has run, since that listener may change what is on screen.
    // The delay is posted on the scene, so it does not depend on this popup still being there.
    if (auto* scene = SceneManager::getScene()) {
      QMDirector::postDelayed(
          scene, [] { QMDirector::getInstance()->setScreenTouchLocked(false); }, UNLOCK_AFTER_VIDEO_SECONDS, false);
    } else {
      // With no scene to carry the delay, the screen is unlocked at once.
      QMDirector::getInstance()->setScreenTouchLocked(false);
    }
  };
  // A video that never opens sends no close: release the screen then too, or the game stays locked.
  listener->onAdFailedToLoad = [](int) { QMDirector::getInstance()->setScreenTouchLocked(false); };
  quelmar::AdsHelper::showRewardedVideo(listener);
}

void ResultPopup::onEnter() {
  BasePopup::onEnter();
  runEnterAction(Callback());
}

bool ResultPopup::onBackKeyReleased() {
  // When the base class declines the key, no sound is played and no alert opens.
  if (!BasePopup::onBackKeyReleased()) return false;
  QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
  // The cast also covers a failed show: a null popup stays null and no listener is set.
  if (auto* alert = dynamic_cast<ExitAlertPopup*>(PopupManager::show(PopupType::EXIT_APP, -1))) {
    alert->setOnExitAppListener([] { QMSystemUtils::exitApp(); });
  }
  return true;
}
