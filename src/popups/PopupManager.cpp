/*
 * Keeps the registry of open popups and passes their events to registered listeners. Popups are
 * retained in the order they were added, so the last visible one is the front. show builds a popup
 * by type, adds it to the current scene and starts its enter action; cross chains the exit and
 * enter actions of two or three popups through a temporary listener that removes itself. There is
 * no locking, so all use must stay on one thread.
 */
#include "popups/PopupManager.h"

#include <algorithm>
#include <new>

#include "app/SceneManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "popups/CreditPopup.h"
#include "popups/ExitAlertPopup.h"
#include "popups/SettingPopup.h"
#include "popups/UpdateComingSoonPopup.h"

namespace {
PopupManager* instance = nullptr;
constexpr int DEFAULT_Z_ORDER = 1000;
constexpr float CROSS_TIME_SCALE = 0.7f;
}  // namespace

const char* popupTypeName(PopupType type) {
  switch (type) {
    case PopupType::NONE: return "NONE";
    case PopupType::LOADING_BAR: return "LOADING_BAR";
    case PopupType::EXIT_APP: return "EXIT_APP";
    case PopupType::REVIEW: return "REVIEW";
    case PopupType::CREDIT: return "CREDIT";
    case PopupType::GIFT: return "GIFT";
    case PopupType::UPDATE_COMING_SOON: return "UPDATE_COMING_SOON";
    case PopupType::SHOP: return "SHOP";
    case PopupType::SETTING: return "SETTING";
    case PopupType::PAUSE: return "PAUSE";
    case PopupType::STAGE_CLEAR: return "STAGE_CLEAR";
    case PopupType::GAME_RESULT: return "GAME_RESULT";
  }
  return "INVALID";
}

// The static queries for popups go through here too and so create the manager; hasInstance asks
// without creating it.
PopupManager* PopupManager::getInstance() {
  if (!instance) instance = new PopupManager();
  return instance;
}

void PopupManager::destroyInstance() {
  if (!instance) return;
  // Popups released here leave the registry in their destructors; the instance is gone by then.
  PopupManager* old = instance;
  instance = nullptr;
  std::vector<engine::RefPtr<BasePopup>> popups = std::move(old->popups);
  std::vector<engine::RefPtr<PopupListener>> listeners = std::move(old->listeners);
  delete old;
}

bool PopupManager::hasInstance() { return instance != nullptr; }

// There is no duplicate check: a popup added twice is counted twice and needs two removals.
void PopupManager::addPopup(BasePopup* popup) {
  if (popup) popups.emplace_back(popup);
}

void PopupManager::removePopup(BasePopup* popup) {
  auto it = std::find_if(popups.begin(), popups.end(), [popup](const auto& entry) { return entry.get() == popup; });
  if (it == popups.end()) return;
  // The registry may hold the last reference; let go of it after the list is consistent again.
  engine::RefPtr<BasePopup> keep = *it;
  popups.erase(it);
}

BasePopup* PopupManager::getPopup(PopupType type) {
  for (const auto& popup : getInstance()->popups) {
    if (popup->getType() == type) return popup.get();
  }
  return nullptr;
}

// Goes by the order of adding, not by z order. With a visible SETTING and a hidden EXIT_APP added
// after it, the result is SETTING.
BasePopup* PopupManager::getFrontPopup() {
  const auto& list = getInstance()->popups;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if ((*it)->isVisible()) return it->get();
  }
  return nullptr;
}

int PopupManager::getPopupCount() { return static_cast<int>(getInstance()->popups.size()); }

int PopupManager::getPopupCount(PopupType type) {
  const auto& list = getInstance()->popups;
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [type](const auto& popup) { return popup->getType() == type; }));
}

BasePopup* PopupManager::createPopup(PopupType type) {
  // No default: a new type must be placed here, or the compiler says so.
  switch (type) {
    case PopupType::EXIT_APP: return ExitAlertPopup::create();
    case PopupType::CREDIT: return CreditPopup::create();
    case PopupType::UPDATE_COMING_SOON: return UpdateComingSoonPopup::create();
    case PopupType::SETTING: return SettingPopup::create();
    // These are built by their owners with what they show (a stage, a result, a gift) and added directly.
    case PopupType::NONE:
    case PopupType::LOADING_BAR:
    case PopupType::REVIEW:
    case PopupType::GIFT:
    case PopupType::SHOP:
    case PopupType::PAUSE:
    case PopupType::STAGE_CLEAR:
    case PopupType::GAME_RESULT: return nullptr;
  }
  // Reached only by a value outside the enum.
  return nullptr;
}

BasePopup* PopupManager::show(const EventCallback& listener, PopupType type, int zOrder) {
  // -1 stands for the default 1000, so a real z order of -1 cannot be asked for.
  const int z = zOrder == -1 ? DEFAULT_Z_ORDER : zOrder;
  BasePopup* popup = createPopup(type);
  if (!popup) {
    engine::log::warn("PopupManager::show cannot build %s", popupTypeName(type));
    return nullptr;
  }
  popup->setOnPopupEventListener([listener](engine::Node* node, PopupEventType event) {
    if (listener) listener(node, event);
  });
  if (auto* scene = SceneManager::getScene()) scene->addChild(popup, z);
  popup->runEnterAction(BasePopup::Callback());
  return popup;
}

// Runs the exit of from, then adds to and runs its enter action. Once to has finished its own
// exit, back, if given, enters. back is not added to a scene here, so it must still be in one.
void PopupManager::cross(const EventCallback& listener, BasePopup* from, BasePopup* to, BasePopup* back) {
  if (!from || !to) return;
  for (BasePopup* popup : {from, to, back}) {
    if (!popup) continue;
    popup->setEnterTimeScale(CROSS_TIME_SCALE);
    popup->setExitTimeScale(CROSS_TIME_SCALE);
  }
  auto* handOver = PopupListener::create();
  engine::RefPtr<BasePopup> toRef(to);
  engine::RefPtr<BasePopup> backRef(back);
  // to and back are retained, while from is only compared. handOver is captured as a plain
  // pointer, because a reference held by its own closure would keep it alive for good.
  handOver->onEvent = [listener, from, to = toRef, back = backRef, handOver](engine::Node* node, PopupEventType event) {
    // Listeners hear the events of all popups, so those of others are dropped here; this is also
    // what makes the cast below valid.
    if (node != from && node != to.get() && node != back.get()) return;
    auto* popup = static_cast<BasePopup*>(node);
    if (listener) listener(node, event);
    if (event == PopupEventType::EXIT_ACTION_FINISHED) {
      popup->setExitTimeScale(1.0f);
      if (node == to.get()) {
        if (back) {
          back->runEnterAction(BasePopup::Callback());
        } else {
          // The snapshot in dispatchEvent still holds handOver, so this running closure survives
          // its own removal.
          PopupManager::getInstance()->removeListener(handOver);
        }
      }
    } else if (event == PopupEventType::ENTER_ACTION_FINISHED) {
      popup->setEnterTimeScale(1.0f);
      if (back && node == back.get()) PopupManager::getInstance()->removeListener(handOver);
    }
  };
  // Registered before the exit starts, so the end of that exit is not missed.
  getInstance()->addListener(handOver);
  from->runExitAction([to = toRef] {
    if (auto* scene = SceneManager::getScene()) scene->addChild(to.get(), DEFAULT_Z_ORDER);
    to->runEnterAction(BasePopup::Callback());
  });
}

void PopupManager::addListener(PopupListener* listener) {
  if (!listener) return;
  for (const auto& entry : listeners) {
    if (entry.get() == listener) return;
  }
  listeners.emplace_back(listener);
}

// The target is not retained and is only compared, so its listeners should be removed before it
// dies.
void PopupManager::addListener(engine::Ref* target, PopupListener* listener) {
  if (!listener) return;
  listener->setTarget(target);
  addListener(listener);
}

void PopupManager::removeListener(PopupListener* listener) {
  auto it = std::find_if(listeners.begin(), listeners.end(),
                         [listener](const auto& entry) { return entry.get() == listener; });
  if (it == listeners.end()) return;
  engine::RefPtr<PopupListener> keep = *it;
  listeners.erase(it);
}

void PopupManager::removeListener(engine::Ref* target) {
  // Collected first, since removeListener erases from the list being walked. A null target matches
  // the listeners that have none.
  std::vector<engine::RefPtr<PopupListener>> matching;
  for (const auto& entry : listeners) {
    if (entry->getTarget() == target) matching.push_back(entry);
  }
  for (const auto& entry : matching) removeListener(entry.get());
}

void PopupManager::dispatchEvent(BasePopup* popup, PopupEventType event) {
  // A retained snapshot: a callback may remove listeners (the hand-over of cross removes itself).
  const std::vector<engine::RefPtr<PopupListener>> snapshot = listeners;
  for (const auto& listener : snapshot) {
    // If listener A removes B during the event, B is skipped although the snapshot has it; one
    // added during the event waits for the next.
    const bool stillListed = std::any_of(listeners.begin(), listeners.end(),
                                         [&](const auto& entry) { return entry.get() == listener.get(); });
    if (stillListed && listener->onEvent) listener->onEvent(popup, event);
  }
}

std::string PopupManager::getPopupInfo() {
  std::string info = "PopupInfo\n[\n";
  const auto& list = getInstance()->popups;
  // Newest first, so the first entry with isVisible: 1 is the one getFrontPopup returns.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    info += "\t";
    info += popupTypeName((*it)->getType());
    info += " isVisible: ";
    info += (*it)->isVisible() ? "1" : "0";
    info += "\n";
  }
  return info + "]";
}
