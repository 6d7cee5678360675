#pragma once
// The registry of popups in the scene (oldest first; the newest visible one is the front popup and alone acts on
// the back key) and of popup-event listeners. Builds the popups that can be opened by type alone.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "popups/BasePopup.h"
#include "popups/PopupListener.h"
#include "popups/PopupType.h"

class PopupManager {
public:
  using EventCallback = PopupListener::EventCallback;

  static PopupManager* getInstance();
  // Drops every popup and listener reference.
  static void destroyInstance();
  static bool hasInstance();

  void addPopup(BasePopup* popup);
  void removePopup(BasePopup* popup);
  static BasePopup* getPopup(PopupType type);
  static bool exists(PopupType type) { return getPopup(type) != nullptr; }
  static BasePopup* getFrontPopup();
  static int getPopupCount();
  static int getPopupCount(PopupType type);
  virtual std::vector<engine::RefPtr<BasePopup>> getPopups() const { return popups; }

  // A new autoreleased popup of one of the types that need nothing but their type (EXIT_APP, CREDIT,
  // UPDATE_COMING_SOON, SETTING); nullptr for any other type or when building fails.
  static BasePopup* createPopup(PopupType type);
  // Builds the popup, forwards its events to `listener`, adds it to the running scene at zOrder (−1 = 1000)
  // and runs its enter action. nullptr, with one log line, when the type cannot be built.
  static BasePopup* show(const EventCallback& listener, PopupType type, int zOrder);
  static BasePopup* show(PopupType type, int zOrder = -1) { return show(EventCallback(), type, zOrder); }
  // Hands over from one open popup to another (and optionally back), each at time scale 0.7 meanwhile.
  static void cross(const EventCallback& listener, BasePopup* from, BasePopup* to, BasePopup* back);
  static void cross(BasePopup* from, BasePopup* to, BasePopup* back) { cross(EventCallback(), from, to, back); }

  void addListener(PopupListener* listener);
  void addListener(engine::Ref* target, PopupListener* listener);
  void removeListener(PopupListener* listener);
  void removeListener(engine::Ref* target);
  // Every listener with a callback, in order; listeners removed meanwhile are skipped, added ones wait.
  void dispatchEvent(BasePopup* popup, PopupEventType event);
  const std::vector<engine::RefPtr<PopupListener>>& getListeners() const { return listeners; }

  // "PopupInfo\n[\n", one "\t<TYPE> isVisible: <0|1>\n" per popup from newest to oldest, then "]".
  static std::string getPopupInfo();

protected:
  PopupManager() = default;
  virtual ~PopupManager() = default;

private:
  std::vector<engine::RefPtr<BasePopup>> popups;
  std::vector<engine::RefPtr<PopupListener>> listeners;
};
