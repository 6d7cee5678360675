/*
 * Runs the gift offer from balloon to reward through one shared manager. A tap reaches onClickBox,
 * which tells the listeners, removes the balloon and opens the popup; its get button starts a
 * rewarded video, and a rewarded close leads to onGiftRewarded after a short delay. Each gift type
 * has a Gift record with its balloon and flags, and checkEnabled is switched by the balloon, popup
 * and video steps, so the order of those calls decides its final value.
 */
#include "game/GiftManager.h"

#include <algorithm>
#include <new>

#include "app/CommonLoadingBar.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "data/QMScheduleHelper.h"
#include "data/RankingManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GiftBox.h"
#include "game/GiftPopup.h"
#include "plugins/AdListener.h"
#include "plugins/AdsHelper.h"
#include "popups/PopupListener.h"
#include "popups/PopupManager.h"

namespace {
GiftManager* instance = nullptr;
constexpr int BOOST_LOW_SCORE = 399;
constexpr int BOOST_LOW_AMOUNT = 200;
constexpr double BOOST_RATE = 0.52;
constexpr int BOOST_MAX = 999;
constexpr int BOOST_CAP = 1000;
}  // namespace

GiftManager::Gift* GiftManager::Gift::create() {
  auto* gift = new (std::nothrow) Gift();
  if (gift) gift->autorelease();
  return gift;
}

GiftManager* GiftManager::getInstance() {
  if (!instance) instance = new GiftManager();
  return instance;
}

// The pointer is cleared first, so hasInstance() is already false while the destructor runs. It
// releases instead of deleting because a running callback may still hold a reference, as
// onClickBox does.
void GiftManager::destroyInstance() {
  if (!instance) return;
  GiftManager* old = instance;
  instance = nullptr;
  old->release();
}

bool GiftManager::hasInstance() { return instance != nullptr; }

// Only BOOST gets a record; getGift returns null for a type without one, and callers must test for
// that.
GiftManager::GiftManager() { gifts[GiftType::BOOST] = Gift::create(); }

GiftManager::~GiftManager() {
  // The hasInstance tests keep the teardown from creating the other singletons anew just to
  // unregister from them.
  if (quelmar::AdsHelper::hasInstance()) {
    if (auto* dispatcher = quelmar::AdsHelper::getInstance()->getEventDispatcher()) dispatcher->removeListener(this);
  }
  if (PopupManager::hasInstance()) PopupManager::getInstance()->removeListener(this);
  if (engine::Director::hasInstance()) QMScheduleHelper::unschedule(this);
}

// Expects the ads helper to be set up beforehand; without its dispatcher only a warning is logged
// and the popup listener is still added.
void GiftManager::init() {
  auto* adListener = quelmar::RewardedVideoAdListener::create();
  adListener->setTarget(this);
  // This listener stays for every video, while showPopup makes a separate one for each request.
  adListener->setForever(true);
  adListener->onAdOpened = [] {
    auto* manager = GiftManager::getInstance();
    manager->removeGiftBox(GiftType::BOOST);
    // Must come after removeGiftBox, which sets checkEnabled to true when it removes a balloon.
    manager->setCheckEnabled(GiftType::BOOST, false);
  };
  adListener->onAdClosed = [] { GiftManager::getInstance()->setCheckEnabled(GiftType::BOOST, true); };
  if (auto* dispatcher = quelmar::AdsHelper::getInstance()->getEventDispatcher()) {
    dispatcher->addListener(adListener);
  } else {
    engine::log::warn("GiftManager: the ads are not set up; gift balloons will not follow rewarded videos");
  }

  auto* popupListener = PopupListener::create();
  popupListener->onEvent = [](engine::Node*, PopupEventType) {};
  PopupManager::getInstance()->addListener(this, popupListener);
}

void GiftManager::setEnabled(bool enabled) {
  for (auto& entry : gifts) entry.second->enabled = enabled;
}

void GiftManager::setEnabled(GiftType type, bool enabled) {
  if (Gift* gift = getGift(type)) gift->enabled = enabled;
}

void GiftManager::setCheckEnabled(bool enabled) {
  for (auto& entry : gifts) entry.second->checkEnabled = enabled;
}

void GiftManager::setCheckEnabled(GiftType type, bool enabled) {
  if (Gift* gift = getGift(type)) gift->checkEnabled = enabled;
}

GiftManager::Gift* GiftManager::getGift(GiftType type) const {
  auto it = gifts.find(type);
  return it == gifts.end() ? nullptr : it->second.get();
}

bool GiftManager::addGiftBox(GiftType type) {
  Gift* gift = getGift(type);
  // One balloon per type: a second request is refused while the first is still recorded.
  if (!gift || gift->giftBox) return false;
  engine::Scene* scene = SceneManager::getScene();
  if (!scene) return false;
  GiftBox* box = GiftBox::create(type);
  if (!box) return false;
  // Captures the type alone and looks the manager up at the click, so the box holds no pointer to
  // it.
  box->setOnClickListener([type](engine::Node*) { GiftManager::getInstance()->onClickBox(type); });
  box->move(BOX_START_DELAY_SECONDS);
  scene->addChild(box, Z_GIFT_BOX);
  gift->giftBox = box;
  gift->checkEnabled = false;
  return true;
}

bool GiftManager::removeGiftBox(GiftType type) {
  Gift* gift = getGift(type);
  if (!gift || !gift->giftBox) return false;
  // The local reference keeps the box alive after the record lets go. Clearing the record first
  // means a new balloon can be added while the old one is still fading out.
  engine::RefPtr<GiftBox> box = gift->giftBox;
  gift->giftBox.reset();
  box->remove();
  gift->checkEnabled = true;
  return true;
}

void GiftManager::removeAllGiftBox() {
  // Walks a copy of the map, so changes to it during removal cannot upset the loop. The copy
  // shares the same Gift records.
  const auto copy = gifts;
  for (const auto& entry : copy) removeGiftBox(entry.first);
}

void GiftManager::checkGift(GiftType type) {
  if (type != GiftType::BOOST) return;
  // Offers a balloon only when the best score is at least 100 and a video is ready to show.
  if (RankingManager::getBestScore() >= MIN_BEST_SCORE && quelmar::AdsHelper::isRewardedVideoLoaded()) {
    addGiftBox(GiftType::BOOST);
  }
}

// Up to 399 the boost is a flat 200. Above that a score of 777 gives 404.04, cut to 404 and then
// to 400; 1923 gives 999 and so 990; 2500 gives 1300, which is capped at 1000.
int GiftManager::boostAmount(int bestScore) {
  if (bestScore <= BOOST_LOW_SCORE) return BOOST_LOW_AMOUNT;
  const int raw = static_cast<int>(bestScore * BOOST_RATE);
  const int amount = static_cast<int>(raw / 10.0) * 10;
  return amount > BOOST_MAX ? BOOST_CAP : amount;
}

void GiftManager::showPopup(GiftType type) {
  // When reached from a tap, this undoes the true that removeGiftBox has just set.
  setCheckEnabled(type, false);
  if (type != GiftType::BOOST) return;

  GiftRewardItem item;
  item.type = GiftType::BOOST;
  // The amount is fixed when the popup opens, and the same item is later granted, so a change of
  // best score in between has no effect.
  item.amount = boostAmount(RankingManager::getBestScore());

  GiftPopup* popup = GiftPopup::create(item);
  engine::Scene* scene = SceneManager::getScene();
  if (!popup || !scene) return;
  scene->addChild(popup, Z_GIFT_POPUP);
  popup->runEnterAction(BasePopup::Callback());

  // The popup's own listener holds it only weakly; the ad listener keeps it until the video reports back.
  popup->setOnGetListener([item](engine::Node* node) {
    engine::RefPtr<GiftPopup> popupRef(static_cast<GiftPopup*>(node));
    auto* bar = CommonLoadingBar::create();
    // The callbacks below outlive this function, so they hold the bar by reference; it may be
    // null, hence their tests.
    engine::RefPtr<CommonLoadingBar> barRef(bar);
    if (bar) {
      bar->setUIDelay(LOADING_BAR_DELAY_SECONDS);
      bar->show(nullptr, Z_LOADING_BAR);
    }
    auto* listener = quelmar::RewardedVideoAdListener::create();
    listener->setTarget(GiftManager::getInstance());
    // A video that fails to load grants nothing; the bar is taken away so the screen is not left blocked.
    listener->onAdFailedToLoad = [barRef](int) {
      if (barRef) barRef->dismissWithDelay(0);
    };
    listener->onAdOpened = [barRef, popupRef] {
      if (barRef) barRef->dismissWithDelay(0);
      // The popup may already have left the scene when the video opens; dismissing it is then
      // skipped.
      if (popupRef->getParent()) popupRef->dismiss();
    };
    // The listener is captured as a bare pointer because it owns this callback; a counted
    // reference would form a cycle and never be freed.
    listener->onAdClosed = [item, listener] {
      // Closing the video early grants nothing.
      if (!listener->isRewarded()) return;
      engine::Scene* running = SceneManager::getScene();
      if (!running) return;
      // The delay is tied to the scene running at the close, and the manager is looked up only
      // when the reward is due.
      QMDirector::postDelayed(
          running, [item] { GiftManager::getInstance()->onGiftRewarded(item); }, REWARD_DELAY_SECONDS, true);
    };
    if (!quelmar::AdsHelper::isRewardedVideoLoaded()) {
      // No video will report back, so nothing would ever take the bar away again.
      if (barRef) barRef->dismissWithDelay(0);
      return;
    }
    quelmar::AdsHelper::showRewardedVideo(listener);
  });
  popup->setOnDismissListener([type](engine::Node*) {
    // Cancels a pending wait first, so a second dismissal starts the full 2.5 s again.
    QMScheduleHelper::unschedule(GiftManager::getInstance(), SCHEDULE_KEY_CHECK_ENABLED);
    QMScheduleHelper::scheduleOnce([type](float) { GiftManager::getInstance()->setCheckEnabled(type, true); },
                                   GiftManager::getInstance(), CHECK_ENABLED_DELAY_SECONDS, SCHEDULE_KEY_CHECK_ENABLED);
  });
}

// The listeners hear of the tap while the balloon is still recorded. Removal must precede
// showPopup, or its flag change would overwrite the popup's.
void GiftManager::onClickBox(GiftType type) {
  engine::RefPtr<GiftManager> self(this);
  // Listeners may add or remove entries during the call. The copy keeps the loop valid and its
  // members alive; one removed midway is still called this round, and one added waits for the
  // next.
  const auto snapshot = listeners;
  for (const auto& listener : snapshot) {
    if (listener->onClickBox) listener->onClickBox(type);
  }
  removeGiftBox(type);
  if (type == GiftType::BOOST) showPopup(GiftType::BOOST);
}

void GiftManager::onGiftRewarded(const GiftRewardItem& item) {
  engine::RefPtr<GiftManager> self(this);
  const auto snapshot = listeners;
  for (const auto& listener : snapshot) {
    if (listener->onGiftRewarded) listener->onGiftRewarded(item);
  }
}

// Null is ignored, and so is a listener already in the list, so it never gets the same event
// twice.
void GiftManager::addListener(GiftListener* listener) {
  if (!listener) return;
  for (const auto& entry : listeners) {
    if (entry.get() == listener) return;
  }
  listeners.emplace_back(listener);
}

void GiftManager::removeListener(GiftListener* listener) {
  auto it = std::find_if(listeners.begin(), listeners.end(),
                         [listener](const auto& entry) { return entry.get() == listener; });
  if (it == listeners.end()) return;
  // Delays a possible destruction until the list is consistent again, in case this was the last
  // reference.
  engine::RefPtr<GiftListener> keep = *it;
  listeners.erase(it);
}

void GiftManager::removeListener(engine::Ref* target) {
  // Matches are collected first because removeListener erases from the list being searched. A null
  // target matches the listeners that have no owner set.
  std::vector<GiftListener*> matching;
  for (const auto& entry : listeners) {
    if (entry->getTarget() == target) matching.push_back(entry.get());
  }
  for (GiftListener* listener : matching) removeListener(listener);
}
