/*
 * Registers a dump provider that reports the title screen, the boost gift and the count of live
 * engine objects. "title" is written only while the title scene is up and "gift" only once the
 * gift manager exists, while "liveRefs" is written every time.
 */
#include "devtools/SceneDump.h"

#include <rapidjson/document.h>

#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "engine/base/Ref.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "game/GiftManager.h"

void registerSceneDumpFields() {
  engine::HeadlessDriver::addDumpProvider([](rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) {
    if (auto* title = dynamic_cast<MainScene*>(SceneManager::getScene())) {
      rapidjson::Value fields(rapidjson::kObjectType);
      fields.AddMember("stage", title->getShownStage(), allocator);
      fields.AddMember("stencilVisible", title->getStencil() && title->getStencil()->isVisible(), allocator);
      // Drops the whole object an earlier provider may have left, including members not written
      // here; without it the name would appear twice, as AddMember does not check.
      object.RemoveMember("title");
      object.AddMember("title", fields, allocator);
    }
    if (GiftManager::hasInstance()) {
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
