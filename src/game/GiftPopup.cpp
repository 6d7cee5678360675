/*
 * Presents one gift item on a panel with its amount and a pulsing button, and passes a tap on that
 * button to onGetListener without closing the popup itself. The popup dismisses itself on a tap
 * outside the panel, possible once the enter action has finished, or on the back key, and both
 * routes do nothing while the exit action runs.
 */
#include "game/GiftPopup.h"

#include <new>

#include "app/Constants.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/ResourceHelper.h"
#include "library/QMButton.h"
#include "popups/PopupCatchers.h"

using engine::Vec2;

namespace {
constexpr float AMOUNT_FONT_SIZE = 132.0f;
constexpr float PULSE_SCALE = 1.05f;
constexpr float PULSE_HALF_SECONDS = 0.5f;
}  // namespace

// Returns an autoreleased popup, so the caller must add it to a parent or retain it to keep it. A
// failed init deletes the object and yields null.
GiftPopup* GiftPopup::create(const GiftRewardItem& item) {
  auto* popup = new (std::nothrow) GiftPopup();
  if (popup && popup->init(item)) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

bool GiftPopup::init(const GiftRewardItem& item) {
  // Stored first because buildPanel reads the amount from it.
  giftRewardItem = item;
  if (!BasePopup::init()) return false;
  buildPanel();
  return true;
}

void GiftPopup::initBackgroundView() {
  BasePopup::initBackgroundView();
  setBackgroundColor(constants::COLOR_DIM);
}

void GiftPopup::initContentView() { BasePopup::initContentView(); }

void GiftPopup::buildPanel() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const std::string folder = constants::DIR_IMAGES_GAME;
  panel = engine::Sprite::create(folder + "VLX_popup_bg_boost.png");
  if (!panel) return;
  panel->setPosition(win.width * 0.5f, win.height * 0.5f + 52);
  addContentChild(panel, 0, -1);
  const engine::Size size = panel->getContentSize();

  // Children are placed in the panel's own coordinates, measured from its lower left corner, so
  // they move with it. An image that fails to load only leaves out its own child.
  if (auto* title = engine::Sprite::create(ResourceHelper::getTranslatedImage(folder + "VLX_popup_title_boost.png"))) {
    title->setPosition(size.width * 0.5f, size.height - 65);
    panel->addChild(title);
  }
  if (auto* amount = engine::Label::createWithTTF(std::to_string(giftRewardItem.amount), constants::FONT_SABO_FILLED,
                                                  AMOUNT_FONT_SIZE)) {
    amount->setAnchorPoint(Vec2(0.5f, 0.5f));
    amount->setPosition(size.width * 0.5f, size.height * 0.5f + 18);
    amount->setTextColor(engine::Color4B(255, 237, 0, 255));
    amount->enableShadow(engine::Color4B(105, 59, 0, 255), engine::Size(0, -6), 0);
    amount->setTag(TAG_AMOUNT);
    panel->addChild(amount);
  }
  if (auto* boost = QMButton::create(ResourceHelper::getTranslatedImage(folder + "btn_boost.png"), engine::Size())) {
    boost->setZoomScale(0);
    boost->setAnchorPoint(Vec2(0.5f, 0.5f));
    boost->setPosition(size.width * 0.5f, 95);
    boost->setTag(TAG_BOOST);
    // One pulse takes a second: half growing to 1.05, half shrinking back to 1.
    boost->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(PULSE_HALF_SECONDS, PULSE_SCALE),
                                  engine::ScaleTo::create(PULSE_HALF_SECONDS, 1.0f)})));
    boost->setOnClickListener([this, boost](engine::Node*) {
      // The offer is taken once.
      boost->setTouchEnabled(false);
      // Holds the popup until the callback returns, since the listener may remove it from its
      // parent while its own members are still in use.
      engine::RefPtr<GiftPopup> self(this);
      if (onGetListener) onGetListener(this);
    });
    panel->addChild(boost);
  }
}

void GiftPopup::runEnterAction(const Callback& callback) { runDropInEnterAction(ACTION_SECONDS, callback); }

void GiftPopup::runExitAction(const Callback& callback) { runLiftOutExitAction(ACTION_SECONDS, callback); }

void GiftPopup::onEnterActionFinished() {
  BasePopup::onEnterActionFinished();
  // Added only now, so these catchers cannot dismiss the popup while it is still dropping in. The
  // exit check keeps a second tap from starting another dismissal.
  addOutsideTapCatchers(this, panel, [this] {
    if (!isRunningExitAction()) dismissWithAction(Callback());
  });
}

bool GiftPopup::onBackKeyReleased() {
  // Only the front popup acts, so a loading bar above the offer keeps it open.
  if (!BasePopup::onBackKeyReleased()) return false;
  // During the exit action the key starts nothing new, yet the method still returns true.
  if (!isRunningExitAction()) dismissWithAction(Callback());
  return true;
}
