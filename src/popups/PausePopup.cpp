/*
 * Builds the pause menu and turns each menu choice into one call of performListener with a Tag.
 * The popup starts its own enter action from onEnter, so the owner only sets the listener and adds
 * the popup to the scene. When the content has landed, onEnterActionFinished adds the catchers
 * that make a tap outside the panel count as GO_BACK. No code here closes the popup; that is left
 * to the listener.
 */
#include "popups/PausePopup.h"

#include <new>

#include "app/Constants.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/ResourceHelper.h"
#include "library/QMAudioEngine.h"
#include "library/QMButton.h"
#include "library/QMToggleButton.h"
#include "library/QMUIInfo.h"
#include "popups/PopupCatchers.h"
#include "popups/SoundSwitches.h"

using engine::Vec2;

namespace {

constexpr float BUTTON_ZOOM = -0.05f;

std::string common(const char* name) { return std::string(constants::DIR_IMAGES_COMMON) + name; }

}  // namespace

PausePopup* PausePopup::create() {
  auto* popup = new (std::nothrow) PausePopup();
  if (popup && popup->init()) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

void PausePopup::onEnter() {
  BasePopup::onEnter();
  runEnterAction(Callback());
}

void PausePopup::initBackgroundView() {
  BasePopup::initBackgroundView();
  setBackgroundColor(constants::COLOR_DIM);
}

void PausePopup::performListener(Tag tag) {
  // The listener may remove this popup; self keeps it, and the std::function being run, alive
  // until the call returns.
  engine::RefPtr<PausePopup> self(this);
  // The opener must set the listener; a missing one is only skipped.
  if (onClickMenuListener) onClickMenuListener(tag);
}

void PausePopup::initContentView() {
  BasePopup::initContentView();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float cx = win.width * 0.5f;
  const float cy = win.height * 0.5f;
  const std::string game = constants::DIR_IMAGES_GAME;

  panel = engine::Sprite::create(game + "VLX_popup_bg_pause.png");
  if (panel) {
    panel->setPosition(cx, cy);
    addContentChild(panel, 0, -1);
  }
  if (auto* title = engine::Sprite::create(ResourceHelper::getTranslatedImage(game + "VLX_popup_title_pause.png"))) {
    title->setPosition(cx, cy + 175);
    addContentChild(title, 0, -1);
  }

  // The two switches get no click handler here and do not go through performListener. With the
  // home button they form a row at cy + 44, 172 units apart.
  if (auto* effect = createSoundSwitch(SoundSwitch::EFFECT, common("VLX_btn_effect_off.png"),
                                       common("VLX_btn_effect.png"), BUTTON_ZOOM)) {
    effect->setPosition(cx - 172, cy + 44);
    addContentChild(effect, 0, TAG_EFFECT);
  }
  if (auto* bgm =
          createSoundSwitch(SoundSwitch::BGM, common("VLX_btn_bgm_off.png"), common("VLX_btn_bgm.png"), BUTTON_ZOOM)) {
    bgm->setPosition(cx, cy + 44);
    addContentChild(bgm, 0, TAG_BGM);
  }

  if (auto* back = QMButton::create(common("VLX_btn_go_back.png"), engine::Size())) {
    back->setZoomScale(BUTTON_ZOOM);
    // Anchored at its right edge, which stays 16 units from the window's right side. As a child of
    // the popup, not of the content view, the button does not slide with the panel.
    back->setAnchorPoint(Vec2(1.0f, 0.5f));
    back->setPosition(win.width - 16, win.height - 62);
    back->setTag(GO_BACK);
    back->setOnClickListener([this](engine::Node*) {
      QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
      performListener(GO_BACK);
    });
    addChild(back, 1);
  }

  const QMUIInfo menu[] = {
      {HOME, Vec2(0.5f, 0.5f), Vec2(cx + 172, cy + 44), common("VLX_btn_home.png")},
      {HOW_TO_PLAY, Vec2(0.5f, 0.5f), Vec2(cx, cy - 174), common("VLX_btn_how_to_play.png")},
  };
  for (const QMUIInfo& info : menu) {
    auto* button = QMButton::create(info.file, engine::Size());
    if (!button) continue;
    button->setZoomScale(BUTTON_ZOOM);
    info.apply(button);
    // The closure needs the value itself: info refers to a local array that is gone by the time
    // the button is clicked.
    const Tag tag = static_cast<Tag>(info.tag);
    button->setOnClickListener([this, tag](engine::Node*) {
      QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
      performListener(tag);
    });
    addContentChild(button, 0, info.tag);
  }
}

void PausePopup::runEnterAction(const Callback& callback) { runDropInEnterAction(ACTION_SECONDS, callback); }

void PausePopup::runExitAction(const Callback& callback) { runLiftOutExitAction(ACTION_SECONDS, callback); }

void PausePopup::onEnterActionFinished() {
  BasePopup::onEnterActionFinished();
  // If the panel image could not be loaded, panel is null and no blocker is made, so a tap there
  // also counts as outside.
  addOutsideTapCatchers(this, panel, [this] {
    QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
    performListener(GO_BACK);
  });
}
