/*
 * Builds a popup that shows a localized message with a running row of dots, hidden at first and
 * revealed by show(), at once or after uiDelay seconds. show() attaches it to a node and
 * dismissWithDelay() takes it away; the showing flag links the two, so a dismissal counts once per
 * show. Three keyed timers drive the dots, the late reveal and the late removal.
 */
#include "app/CommonLoadingBar.h"

#include <new>

#include "app/Constants.h"
#include "app/SceneManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "game/ResourceHelper.h"

CommonLoadingBar::CommonLoadingBar()
    : BasePopup(PopupType::LOADING_BAR), message(ResourceHelper::getLocalizedText("CONNECT", "연결 중")) {}

CommonLoadingBar* CommonLoadingBar::create() {
  auto* bar = new (std::nothrow) CommonLoadingBar();
  if (bar && bar->init()) {
    bar->autorelease();
    return bar;
  }
  delete bar;
  return nullptr;
}

bool CommonLoadingBar::init() {
  if (!BasePopup::init()) return false;
  // Stays hidden until show() decides when to reveal it.
  setViewsVisible(false);
  return true;
}

void CommonLoadingBar::initBackgroundView() {
  BasePopup::initBackgroundView();
  setBackgroundColor(constants::COLOR_DIM);
}

void CommonLoadingBar::initContentView() {
  BasePopup::initContentView();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  label = engine::Label::createWithTTF(message, ResourceHelper::getLocalizedFont(constants::FONT_COMMODORE), FONT_SIZE);
  if (label) {
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(win.width * 0.5f, win.height * 0.5f);
    addContentChild(label, 0, -1);
  }
  schedule(
      [this](float) {
        // Draws the current count, then advances it: were MAX_DOTS 3, the row would run 0, 1, 2, 3
        // dots and start again at 0. The text is rebuilt from message each time, so dots never
        // pile up.
        if (label) label->setString(message + std::string(static_cast<size_t>(dotCount), '.'));
        dotCount = dotCount >= MAX_DOTS ? 0 : dotCount + 1;
      },
      DOT_INTERVAL_SECONDS, SCHEDULE_KEY_DOT);
}

void CommonLoadingBar::onEnter() {
  BasePopup::onEnter();
  runEnterAction(0, Callback());
}

// The duration passed in is ignored: both enter and exit run with 0, while the callback is still
// handed on.
void CommonLoadingBar::runEnterAction(float, const Callback& callback) { BasePopup::runEnterAction(0, callback); }

void CommonLoadingBar::runExitAction(float, const Callback& callback) { BasePopup::runExitAction(0, callback); }

void CommonLoadingBar::setViewsVisible(bool visible) {
  // Either view may be null, so each is tested separately.
  if (getBackgroundView()) getBackgroundView()->setVisible(visible);
  if (getContentView()) getContentView()->setVisible(visible);
}

CommonLoadingBar* CommonLoadingBar::show(engine::Node* parent, int zOrder) {
  showing = true;
  engine::Node* target = parent ? parent : SceneManager::getScene();
  if (!target) target = engine::Director::getInstance()->getRunningScene();
  if (!target) {
    // Nowhere to show it: stop its timers, which would otherwise keep it alive for good.
    engine::log::warn("CommonLoadingBar: no running scene to show the bar on");
    showing = false;
    cleanup();
    return this;
  }
  target->addChild(this, zOrder);
  if (uiDelay == 0) {
    setViewsVisible(true);
  } else {
    // The bar is already in the tree but unseen: with a uiDelay of 0.5, work dismissed after 0.3
    // seconds never flashes it.
    scheduleOnce([this](float) { setViewsVisible(true); }, uiDelay, SCHEDULE_KEY_SHOW_DELAY);
  }
  return this;
}

CommonLoadingBar* CommonLoadingBar::dismissWithDelay(float delay) {
  // A repeated call, or one before show(), changes nothing, so a pending removal keeps its first
  // delay.
  if (!showing) return this;
  showing = false;
  if (delay == 0) {
    // Keeps the object alive should dismiss() drop the last other reference.
    engine::RefPtr<CommonLoadingBar> self(this);
    dismiss();
    return this;
  }
  // A held-back appearance still pending must not bring the bar back while it waits to be removed.
  unschedule(SCHEDULE_KEY_SHOW_DELAY);
  setViewsVisible(false);
  scheduleOnce([this](float) { dismiss(); }, delay, SCHEDULE_KEY_DISMISS_DELAY);
  return this;
}
