/*
 * Lays out the exit question in the content view, so panel, title and buttons slide together. Both
 * run actions go through the drop-in and lift-out helpers of BasePopup. Nope, outside taps and the
 * back key all end in close(), while yes only informs the listener and leaves the popup as it is.
 */
#include "popups/ExitAlertPopup.h"

#include <new>

#include "app/Constants.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/ResourceHelper.h"
#include "library/QMAudioEngine.h"
#include "library/QMButton.h"
#include "popups/PopupCatchers.h"

using engine::Vec2;

namespace {

constexpr float BUTTON_ZOOM = -0.05f;

std::string exitImage(const char* name) { return std::string(constants::DIR_IMAGES_EXIT) + name; }

QMButton* localisedButton(const char* name) {
  // The path goes through ResourceHelper because the button image carries text; a button that
  // cannot be created is left out by the caller.
  auto* button = QMButton::create(ResourceHelper::getLocalizedImage(exitImage(name)), engine::Size());
  if (!button) return nullptr;
  button->setZoomScale(BUTTON_ZOOM);
  button->setAnchorPoint(Vec2(0.5f, 0.5f));
  return button;
}

}  // namespace

ExitAlertPopup* ExitAlertPopup::create() {
  auto* popup = new (std::nothrow) ExitAlertPopup();
  if (popup && popup->init()) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

bool ExitAlertPopup::init() { return BasePopup::init(); }

void ExitAlertPopup::onEnter() { BasePopup::onEnter(); }

void ExitAlertPopup::initBackgroundView() {
  BasePopup::initBackgroundView();
  // Comes after the base call, since the colour is ignored until the background view exists.
  setBackgroundColor(constants::COLOR_DIM);
}

void ExitAlertPopup::initContentView() {
  BasePopup::initContentView();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float cx = win.width * 0.5f;
  const float cy = win.height * 0.5f;

  // The panel carries no text, so it has no language variants.
  panel = engine::Sprite::create(exitImage("tress_exit_bg.png"));
  if (panel) {
    panel->setPosition(cx, cy + 70);
    addContentChild(panel, 0, -1);
  }
  if (auto* title = engine::Sprite::create(ResourceHelper::getLocalizedImage(exitImage("tress_exit_title.png")))) {
    title->setPosition(cx, cy + 167);
    addContentChild(title, 0, -1);
  }
  if (auto* yes = localisedButton("tress_exit_btn_yes.png")) {
    yes->setPosition(cx - 121, cy - 14);
    yes->setOnClickListener([this](engine::Node*) {
      QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
      // The listener is stored in the popup, so releasing the popup from inside it would destroy
      // the function while it runs; the reference prevents that.
      engine::RefPtr<ExitAlertPopup> self(this);
      if (onExitAppListener) onExitAppListener();
    });
    addContentChild(yes, 0, TAG_YES);
  }
  if (auto* nope = localisedButton("tress_exit_btn_nope.png")) {
    nope->setPosition(cx + 130, cy - 14);
    nope->setOnClickListener([this](engine::Node*) { close(); });
    addContentChild(nope, 0, TAG_NOPE);
  }
}

void ExitAlertPopup::close() {
  // Already closing: a second close would start a second slide.
  if (isRunningExitAction()) return;
  QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
  dismissWithAction(Callback());
}

// Supplies the 0.25 second default. Without this override the base version would pass a duration
// of 0.
void ExitAlertPopup::runEnterAction(const Callback& callback) { runEnterAction(ACTION_SECONDS, callback); }

void ExitAlertPopup::runEnterAction(float duration, const Callback& callback) {
  runDropInEnterAction(duration, callback);
}

// dismissWithAction() enters here, so close() gets the timed slide before the popup is dismissed.
void ExitAlertPopup::runExitAction(const Callback& callback) { runExitAction(ACTION_SECONDS, callback); }

void ExitAlertPopup::runExitAction(float duration, const Callback& callback) {
  runLiftOutExitAction(duration, callback);
}

void ExitAlertPopup::onEnterActionFinished() {
  BasePopup::onEnterActionFinished();
  // Catchers are added only once the panel has landed, so an outside tap cannot start the exit
  // slide while the enter slide is still running.
  addOutsideTapCatchers(this, panel, [this] { close(); });
}

bool ExitAlertPopup::onBackKeyReleased() {
  // The base check must pass first, or a popup behind another one would close too. True tells the
  // caller that the key was used.
  if (!BasePopup::onBackKeyReleased()) return false;
  close();
  return true;
}
