/*
 * Fills a popup with a picture, a pulsing button and a touch node that starts hidden, then leaves
 * timers to bring the last two to life. The touch node, the button and the back key all end in
 * dismiss(), the button also opening a web page and the back key going through a short delay. Each
 * override calls its BasePopup version first and builds on the result.
 */
#include "popups/UpdateComingSoonPopup.h"

#include <new>

#include "app/Constants.h"
#include "data/GameConfiguration.h"
#include "data/QMDirector.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/ResourceHelper.h"
#include "library/QMAudioEngine.h"
#include "library/QMButton.h"
#include "library/QMNodeUtils.h"
#include "plugins/QMAnalytics.h"

using engine::Vec2;

namespace {
constexpr float PULSE_SCALE = 1.1f;
// Length of one half of the pulse: 0.4 s up to 1.1 and 0.4 s back to 1.0 make a 0.8 s cycle.
constexpr float PULSE_HALF_SECONDS = 0.4f;
}  // namespace

// The caller gets an autoreleased object and must retain it to keep it; a failed allocation or
// init() gives null.
UpdateComingSoonPopup* UpdateComingSoonPopup::create() {
  auto* popup = new (std::nothrow) UpdateComingSoonPopup();
  if (popup && popup->init()) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

bool UpdateComingSoonPopup::init() { return BasePopup::init(); }

void UpdateComingSoonPopup::onEnter() {
  BasePopup::onEnter();
  QMAudioEngine::playBGM(constants::SOUND_BGM_03, true);
}

void UpdateComingSoonPopup::initBackgroundView() {
  BasePopup::initBackgroundView();
  setBackgroundColor(constants::COLOR_DIM);
}

void UpdateComingSoonPopup::initContentView() {
  BasePopup::initContentView();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float cx = win.width * 0.5f;
  const float cy = win.height * 0.5f;

  if (auto* catcher = QMNodeUtils::createTouchNode()) {
    catcher->setVisible(false);
    catcher->addClickEventListener([this](engine::Ref*) {
      QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
      dismiss();
    });
    addContentChild(catcher, 0, TAG_CATCHER);
    // A tap meant for the last stage must not close the notice at once.
    QMDirector::postDelayed(
        this, [catcher] { catcher->setVisible(true); }, CATCHER_DELAY_SECONDS, false);
  }
  // Positions are offsets from the window's centre: at 720 by 1280 the picture sits at (360, 698)
  // and the button at (360, 329). A picture that cannot be created is skipped and the rest is
  // still built.
  if (auto* picture = engine::Sprite::create(
          ResourceHelper::getTranslatedImage(std::string(constants::DIR_IMAGES_UPDATE) + "tress_update_bg.png"))) {
    picture->setPosition(cx, cy + 58);
    addContentChild(picture, 0, -1);
  }
  auto* label =
      QMButton::create(std::string(constants::DIR_IMAGES_SETTING) + "tress_setting_btn_ornvale.png", engine::Size());
  if (label) {
    label->setZoomScale(0);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(cx, cy - 311);
    label->setOnClickListener([this](engine::Node*) {
      quelmar::QMAnalytics::logEvent(constants::EVENT_MORE_GAMES);
      // Holds the popup until the handler returns, since dismiss() may drop the last other
      // reference while this closure, owned by its button, is still running.
      engine::RefPtr<UpdateComingSoonPopup> self(this);
      dismiss();
      if (auto* app = engine::Application::getInstance()) {
        app->openURL(GameConfiguration::getInstance()->getMoreGamesUrl());
      }
    });
    addContentChild(label, 0, TAG_LABEL);
    QMDirector::postDelayed(
        this,
        [label] {
          label->runAction(engine::RepeatForever::create(
              engine::Sequence::create({engine::ScaleTo::create(PULSE_HALF_SECONDS, PULSE_SCALE),
                                        engine::ScaleTo::create(PULSE_HALF_SECONDS, 1.0f)})));
        },
        PULSE_DELAY_SECONDS, false);
  }
}

bool UpdateComingSoonPopup::onBackKeyReleased() {
  // When the base class declines the key, nothing is played or scheduled.
  if (!BasePopup::onBackKeyReleased()) return false;
  QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
  QMDirector::postDelayed(
      this, [this] { dismiss(); }, BACK_KEY_DELAY_SECONDS, false);
  return true;
}
