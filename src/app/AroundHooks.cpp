// The shell's own scenes and the popups around play, installed into the hooks the other subsystems call: the
// splash and title factories, the popups PopupManager builds by type, the exit alert of the result popup and the
// review prompt; and the headless driver's fields for the title, the gifts and live objects.

#include <rapidjson/document.h>

#include "app/AppHooks.h"
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "app/ShellDump.h"
#include "app/SplashScene.h"
#include "data/QMDirector.h"
#include "engine/base/Ref.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/scene/Scene.h"
#include "game/GiftBox.h"
#include "game/GiftManager.h"
#include "popups/CreditPopup.h"
#include "popups/ExitAlertPopup.h"
#include "popups/PopupManager.h"
#include "popups/ResultPopup.h"
#include "popups/ReviewPopup.h"
#include "popups/SettingPopup.h"
#include "popups/UpdateComingSoonPopup.h"

namespace {

constexpr int Z_REVIEW_POPUP = 1010;

// Does nothing when there is no scene or the popup cannot be created; onGo is then dropped without
// being called, so a caller must not count on it running.
void showReviewPopup(std::function<void()> onGo) {
  engine::Scene* scene = SceneManager::getScene();
  ReviewPopup* popup = scene ? ReviewPopup::create() : nullptr;
  if (!popup) return;
  // The listener is stored in the popup it points to, so a plain pointer is enough here; a counted
  // reference would make the popup keep itself alive. onGo is captured by value because the popup
  // outlives this call, and it runs before the dismissal starts.
  popup->setOnGoListener([popup, onGo] {
    if (onGo) onGo();
    popup->dismissWithAction(BasePopup::Callback());
  });
  scene->addChild(popup, Z_REVIEW_POPUP);
}

}  // namespace

void registerAroundDumpFields() {
  engine::HeadlessDriver::addDumpProvider([](rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) {
    // The cast gives null both for another scene and for no scene at all, so the "title" field is
    // written only while the title is up.
    if (auto* title = dynamic_cast<MainScene*>(SceneManager::getScene())) {
      rapidjson::Value fields(rapidjson::kObjectType);
      fields.AddMember("stage", title->getShownStage(), allocator);
      fields.AddMember("stencilVisible", title->getStencil() && title->getStencil()->isVisible(), allocator);
      // rapidjson's AddMember does not look for an existing key, so without the removal a second
      // write would leave the same name in the object twice.
      object.RemoveMember("title");
      // AddMember moves the value and leaves `fields` null, so it has to be filled completely
      // before this call.
      object.AddMember("title", fields, allocator);
    }
    // Asking first keeps a dump from creating the gift manager as a side effect.
    if (GiftManager::hasInstance()) {
      // A missing BOOST gift is reported as three false values rather than as a missing field.
      const GiftManager::Gift* boost = GiftManager::getInstance()->getGift(GiftType::BOOST);
      rapidjson::Value gift(rapidjson::kObjectType);
      gift.AddMember("enabled", boost && boost->enabled, allocator);
      gift.AddMember("checkEnabled", boost && boost->checkEnabled, allocator);
      gift.AddMember("box", boost && boost->giftBox, allocator);
      object.RemoveMember("gift");
      object.AddMember("gift", gift, allocator);
    }
    object.RemoveMember("liveRefs");
    object.AddMember("liveRefs", static_cast<int64_t>(engine::Ref::liveCount()), allocator);
  });
}

void registerShellSceneHooks() {
  // Only the lambdas are stored here; a scene or popup is built when its factory is called.
  AppHooks::setSceneFactory(SceneType::SPLASH, [] { return SplashScene::create(); });
  AppHooks::setSceneFactory(SceneType::MAIN, [] { return MainScene::create(); });

  PopupManager::setPopupFactory(PopupType::EXIT_APP, [] { return ExitAlertPopup::create(); });
  PopupManager::setPopupFactory(PopupType::CREDIT, [] { return CreditPopup::create(); });
  PopupManager::setPopupFactory(PopupType::UPDATE_COMING_SOON, [] { return UpdateComingSoonPopup::create(); });
  PopupManager::setPopupFactory(PopupType::SETTING, [] { return SettingPopup::create(); });

  // Passes the exit callback on to an ExitAlertPopup; a popup of another type, or null, is
  // ignored.
  ResultPopup::exitAppListenerBinder() = [](BasePopup* popup, const std::function<void()>& onExitApp) {
    if (auto* alert = dynamic_cast<ExitAlertPopup*>(popup)) alert->setOnExitAppListener(onExitApp);
  };
  AppHooks::showReviewPopup = showReviewPopup;
}
