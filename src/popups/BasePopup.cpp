/*
 * Runs a popup's life from registration to dismissal. init() attaches the input listeners and
 * registers with the PopupManager; onExit() undoes both. Enter and exit actions raise a running
 * flag, send an event, and lower the flag again in the matching finished method, which sends a
 * second event. Subclasses supply the animation by overriding the run methods, mostly through the
 * drop-in and lift-out helpers. Callbacks and listeners may release the popup, so the code around
 * them holds a RefPtr to it.
 */
#include "popups/BasePopup.h"

#include "app/RemoveListeners.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Director.h"
#include "engine/ui/Layout.h"
#include "library/QMButton.h"
#include "library/QMNodeUtils.h"
#include "popups/PopupManager.h"

BasePopup::BasePopup(PopupType popupType) : popupManager(PopupManager::getInstance()), type(popupType) {}

BasePopup::~BasePopup() {
  // Harmless when it already left the registry.
  if (PopupManager::hasInstance() && PopupManager::getInstance() == popupManager) popupManager->removePopup(this);
}

bool BasePopup::init() {
  if (!QMBasePopup::init()) return false;
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();

  auto* keyListener = engine::EventListenerKeyboard::create();
  // The listener ignores the returned value; the virtual call lets a subclass both decide and act.
  keyListener->onKeyReleased = [this](engine::EventKeyboard::KeyCode key, engine::Event*) {
    if (key == engine::EventKeyboard::KeyCode::KEY_BACK) onBackKeyReleased();
  };
  dispatcher->addEventListenerWithSceneGraphPriority(keyListener, this);

  auto* touchListener = engine::EventListenerTouchOneByOne::create();
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
    // A popup under a hidden parent refuses the touch, so it neither reports it nor swallows it
    // from what lies beneath.
    if (!QMNodeUtils::hasVisibleParents(this)) return false;
    onTouch(this, touch, QMTouchEventType::BEGAN);
    return true;
  };
  touchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
    onTouch(this, touch, QMTouchEventType::ENDED);
  };
  dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);

  // Registered last, so a failed base init leaves neither listeners nor a manager entry behind.
  popupManager->addPopup(this);
  return true;
}

void BasePopup::onEnter() {
  QMBasePopup::onEnter();
  onPopupEvent(PopupEventType::ENTER);
}

void BasePopup::onExit() {
  // Keeps the popup alive to the end of this method, since the event handlers or the removal below
  // could drop the last reference.
  engine::RefPtr<BasePopup> self(this);
  // Sent before removePopup(), so handlers of EXIT run before this method takes the popup out of
  // the manager.
  onPopupEvent(PopupEventType::EXIT);
  PopupManager::getInstance()->removePopup(this);
  engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this, false);
  QMBasePopup::onExit();
}

void BasePopup::cleanup() {
  removeListeners(this);
  QMBasePopup::cleanup();
}

bool BasePopup::onBackKeyReleased() {
  // SceneManager is asked first, and when it answers true no popup reacts. This method closes
  // nothing itself; an override calls it and acts on a true result.
  if (SceneManager::onBackKeyReleased()) return false;
  return PopupManager::getFrontPopup() == this;
}

void BasePopup::onPopupEvent(PopupEventType event) {
  engine::RefPtr<BasePopup> self(this);
  // The manager hears of the event before the popup's own listener, and either may release the
  // popup.
  PopupManager::getInstance()->dispatchEvent(this, event);
  if (onPopupEventListener) onPopupEventListener(this, event);
}

void BasePopup::setBackgroundColor(const engine::Color4B& color) {
  // Without a background view the colour is dropped, not remembered, so the view has to exist
  // before this call.
  if (!backgroundView) return;
  backgroundView->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
  backgroundView->setBackGroundColor(engine::Color3B(color.r, color.g, color.b));
  backgroundView->setBackGroundColorOpacity(color.a);
}

void BasePopup::dismissWithAction(const Callback& callback) {
  // With the flag set, the exit action and its two events are skipped and the popup goes at once.
  // Otherwise dismissal waits for the function passed to runExitAction(), so an override that
  // never calls it leaves the popup open.
  if (ignoreDismissAction) {
    engine::RefPtr<BasePopup> self(this);
    if (callback) callback();
    dismiss();
    return;
  }
  runExitAction([this, callback] {
    engine::RefPtr<BasePopup> self(this);
    if (callback) callback();
    dismiss();
  });
}

void BasePopup::runEnterAction(float duration, const Callback& callback) {
  runningEnterAction = true;
  onPopupEvent(PopupEventType::ENTER_ACTION);
  // Only a zero duration completes here. For any other value this method just marks the start, and
  // the caller must run the animation, then call onEnterActionFinished() and the callback itself.
  if (duration == 0) {
    onEnterActionFinished();
    engine::RefPtr<BasePopup> self(this);
    if (callback) callback();
  }
}

void BasePopup::runEnterAction(const Callback& callback) { runEnterAction(0, callback); }

void BasePopup::runExitAction(float duration, const Callback& callback) {
  runningExitAction = true;
  onPopupEvent(PopupEventType::EXIT_ACTION);
  // Same contract as runEnterAction(): a non-zero duration leaves the finish and the callback to
  // whoever animates.
  if (duration == 0) {
    onExitActionFinished();
    engine::RefPtr<BasePopup> self(this);
    if (callback) callback();
  }
}

void BasePopup::runExitAction(const Callback& callback) { runExitAction(0, callback); }

void BasePopup::runDropInEnterAction(float duration, const Callback& callback) {
  // The qualified call avoids the subclass override, which would lead straight back into this
  // helper. With a non-zero duration it only raises the flag and sends ENTER_ACTION.
  BasePopup::runEnterAction(duration, callback);
  runBackgroundFadeInAction(Callback(), DROP_IN_FADE_SECONDS);
  runSlideInAction(
      [this, callback] {
        engine::RefPtr<BasePopup> self(this);
        onEnterActionFinished();
        if (callback) callback();
      },
      duration);
}

void BasePopup::runLiftOutExitAction(float duration, const Callback& callback) {
  BasePopup::runExitAction(duration, callback);
  runBackgroundFadeOutAction(Callback(), DROP_IN_FADE_SECONDS);
  runSlideOutAction(
      [this, callback] {
        engine::RefPtr<BasePopup> self(this);
        // Lowers the flag before the callback, which during dismissWithAction() is the step that
        // removes the popup.
        onExitActionFinished();
        if (callback) callback();
      },
      duration);
}

void BasePopup::onEnterActionFinished() {
  runningEnterAction = false;
  onPopupEvent(PopupEventType::ENTER_ACTION_FINISHED);
}

void BasePopup::onExitActionFinished() {
  runningExitAction = false;
  onPopupEvent(PopupEventType::EXIT_ACTION_FINISHED);
}

void BasePopup::runSlideAction(const Callback& callback, float duration, const engine::Vec2& from,
                               const engine::Vec2& to) {
  // Blocks touches across the screen while the content moves; the function at the end of the
  // sequence lifts the lock before the callback, so the callback starts with input working.
  QMDirector::getInstance()->setScreenTouchLocked(true);
  contentView->setPosition(from);
  contentView->runAction(
      engine::Sequence::create({engine::MoveTo::create(duration, to), engine::CallFunc::create([this, callback] {
                                  QMDirector::getInstance()->setScreenTouchLocked(false);
                                  engine::RefPtr<BasePopup> self(this);
                                  if (callback) callback();
                                })}));
}

void BasePopup::runSlideInAction(const Callback& callback, float duration) {
  const float height = engine::Director::getInstance()->getWinSize().height;
  // Starts one window height above its resting place: in a window 1280 high, the content moves
  // from y = 1280 to y = 0, and runSlideOutAction() takes the same path backwards.
  runSlideAction(callback, duration, engine::Vec2(0, height), engine::Vec2(0, 0));
}

void BasePopup::runSlideOutAction(const Callback& callback, float duration) {
  const float height = engine::Director::getInstance()->getWinSize().height;
  runSlideAction(callback, duration, engine::Vec2(0, 0), engine::Vec2(0, height));
}
