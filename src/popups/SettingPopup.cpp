/*
 * Builds the sound settings dialog in the base class's hooks and closes it on an outside tap or
 * the back key. The switches come from createSoundSwitch, which ties them to the audio engine's
 * mute flags, so the dialog keeps no sound state itself and finds them again by tag. Both ways of
 * closing check isRunningExitAction before they call dismissWithAction.
 */
#include "popups/SettingPopup.h"

#include <new>

#include "app/Constants.h"
#include "data/GameConfiguration.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "library/QMAudioEngine.h"
#include "library/QMButton.h"
#include "library/QMToggleButton.h"
#include "plugins/QMAnalytics.h"
#include "popups/PopupCatchers.h"
#include "popups/SoundSwitches.h"

using engine::Vec2;

namespace {

constexpr float SWITCH_ZOOM = -0.05f;

std::string settingImage(const char* name) { return std::string(constants::DIR_IMAGES_SETTING) + name; }

}  // namespace

SettingPopup* SettingPopup::create() {
  auto* popup = new (std::nothrow) SettingPopup();
  // A failed allocation gives null, and deleting null below does nothing, so both failures share
  // one exit. On success the autorelease pool holds the reference: the caller must add or retain
  // the popup before the pool is drained.
  if (popup && popup->init()) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

void SettingPopup::onEnter() { BasePopup::onEnter(); }

void SettingPopup::initBackgroundView() {
  BasePopup::initBackgroundView();
  setBackgroundColor(constants::COLOR_DIM);
}

void SettingPopup::initContentView() {
  BasePopup::initContentView();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float cx = win.width * 0.5f;
  const float cy = win.height * 0.5f;

  panel = engine::Sprite::create(settingImage("tress_setting_bg.png"));
  if (panel) {
    panel->setPosition(cx, cy + 9);
    addContentChild(panel, 0, -1);
  }

  if (auto* effect = createSoundSwitch(SoundSwitch::EFFECT, settingImage("tress_setting_btn_effect_off.png"),
                                       settingImage("tress_setting_btn_effect_on.png"), SWITCH_ZOOM)) {
    // Offsets count from the window's centre: at 720 x 1280 that is (360, 640), so this switch
    // lands at (276, 801) and the music switch at (442, 801).
    effect->setPosition(cx - 84, cy + 161);
    addContentChild(effect, 0, TAG_EFFECT);
  }

  if (auto* bgm = createSoundSwitch(SoundSwitch::BGM, settingImage("tress_setting_btn_bgm_off.png"),
                                    settingImage("tress_setting_btn_bgm_on.png"), SWITCH_ZOOM)) {
    bgm->setPosition(cx + 82, cy + 161);
    addContentChild(bgm, 0, TAG_BGM);
  }

  if (auto* label = QMButton::create(settingImage("tress_setting_btn_ornvale.png"), engine::Size())) {
    label->setZoomScale(0);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(cx, cy);
    // Captures nothing, so it does not rely on the popup's lifetime, and it leaves the dialog
    // open.
    label->setOnClickListener([](engine::Node*) {
      quelmar::QMAnalytics::logEvent(constants::EVENT_MORE_GAMES);
      if (auto* app = engine::Application::getInstance()) {
        app->openURL(GameConfiguration::getInstance()->getMoreGamesUrl());
      }
    });
    addContentChild(label, 0, TAG_LABEL);
  }
}

// Null without a content view, and also when the switch could not be made, so callers must check.
QMToggleButton* SettingPopup::getEffectSwitch() const {
  return contentView ? dynamic_cast<QMToggleButton*>(contentView->getChildByTag(TAG_EFFECT)) : nullptr;
}

QMToggleButton* SettingPopup::getBGMSwitch() const {
  return contentView ? dynamic_cast<QMToggleButton*>(contentView->getChildByTag(TAG_BGM)) : nullptr;
}

void SettingPopup::runEnterAction(const Callback& callback) { runDropInEnterAction(ACTION_SECONDS, callback); }

void SettingPopup::runExitAction(const Callback& callback) { runLiftOutExitAction(ACTION_SECONDS, callback); }

void SettingPopup::onEnterActionFinished() {
  BasePopup::onEnterActionFinished();
  // Adding the catchers here, not while building the content, keeps an outside tap during the
  // 0.25-second drop-in from closing the dialog through them.
  addOutsideTapCatchers(this, panel, [this] {
    if (isRunningExitAction()) return;
    QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
    dismissWithAction(Callback());
  });
}

bool SettingPopup::onBackKeyReleased() {
  if (!BasePopup::onBackKeyReleased()) return false;
  // Already closing: a second close would start a second slide.
  if (isRunningExitAction()) return true;
  QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
  dismissWithAction(Callback());
  return true;
}
