/*
 * Builds the game's share of the driver's JSON dump from live singletons and the saved key-value
 * store. registerDumpFields hands the driver one provider, which writes its members into the
 * object it is given; small helpers build the nested values with that document's allocator.
 * SceneManager, QMDirector, QMAudioEngine and GiftManager are asked hasInstance before
 * getInstance, so the provider only fetches instances that already exist. Top-level members go
 * through setMember, which replaces a member of the same name.
 */
#include "devtools/DumpFields.h"

#include <string>

#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "engine/base/Ref.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GiftBox.h"
#include "game/GiftManager.h"
#include "library/QMAudioEngine.h"

namespace {

// Picks the store getter a key is read with, and so the JSON type it gets in the dump.
enum class KeyType { INTEGER, STRING, BOOLEAN };

struct PersistedKey {
  const char* name;
  KeyType type;
};

// Every persisted key of the program, with its type.
constexpr PersistedKey kPersistedKeys[] = {
    {"USER_CLEAR_STAGE", KeyType::INTEGER},
    {"USER_COIN", KeyType::INTEGER},
    {"PLAY_COUNT", KeyType::INTEGER},
    {"BEST_SCORE", KeyType::INTEGER},
    {"RANKING", KeyType::STRING},
    {"EXTERNAL_GAME_CONFIG_FILE_VERSION", KeyType::STRING},
    {"QUELMAR_RUN_COUNT", KeyType::INTEGER},
    {"QUELMAR_FIRST_RUN_TIME", KeyType::STRING},
    {"QUELMAR_LAST_RUN_TIME", KeyType::STRING},
    {"QUELMAR_TODAY_DATE", KeyType::STRING},
    {"QUELMAR_REVIEW_WRITE", KeyType::BOOLEAN},
    {"QUELMAR_REVIEW_ALERT_TIME", KeyType::STRING},
    {"QUELMAR_USER_DEFAULT_KEY_PRIVACY_POLICY", KeyType::BOOLEAN},
    {"QUELMAR_EFFECT_MUTE", KeyType::BOOLEAN},
    {"QUELMAR_BGM_MUTE", KeyType::BOOLEAN},
};

using Allocator = rapidjson::Document::AllocatorType;

// Copies the characters into the document's allocator, since callers pass temporaries that die
// before the dump is written. The length goes along, so a zero byte inside the string does not cut
// it short.
rapidjson::Value text(const std::string& s, Allocator& allocator) {
  rapidjson::Value v;
  v.SetString(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), allocator);
  return v;
}

// AddMember does not look for duplicates, so an existing member is removed first. RemoveMember
// fills the gap with the last member: replacing a in {a, b, c} gives {c, b, a}. The value comes by
// value because a rapidjson::Value can be moved but not copied.
void setMember(rapidjson::Value& object, const char* name, rapidjson::Value value, Allocator& allocator) {
  if (object.HasMember(name)) object.RemoveMember(name);
  object.AddMember(rapidjson::Value(name, allocator), value, allocator);
}

rapidjson::Value soundFields(const QMAudioEngine::PlayingSound& sound, Allocator& allocator) {
  rapidjson::Value fields(rapidjson::kObjectType);
  fields.AddMember("path", text(sound.path, allocator), allocator);
  // Widening keeps the float's exact value, so a volume of 0.1f shows as about 0.100000001.
  fields.AddMember("volume", static_cast<double>(sound.volume), allocator);
  fields.AddMember("loop", sound.loop, allocator);
  fields.AddMember("paused", sound.paused, allocator);
  return fields;
}

void addSceneManagerFields(rapidjson::Value& object, Allocator& allocator) {
  // Guards isReplacing alone, which needs the instance; the other two values come from static
  // calls.
  const bool hasManager = SceneManager::hasInstance();
  setMember(object, "previousScene", text(sceneTypeName(SceneManager::getPreviousSceneType()), allocator), allocator);
  setMember(object, "sceneReplacing", rapidjson::Value(hasManager && SceneManager::getInstance()->isReplacing()),
            allocator);
  setMember(object, "backKeyLocked", rapidjson::Value(SceneManager::isBackKeyLocked()), allocator);
}

// "title": the stage shown, the stencil and the clipper; "gift": the boost offer's switches and its balloon.
void addTitleAndGiftFields(rapidjson::Value& object, Allocator& allocator) {
  // The cast gives null for no scene or another scene, and then "title" is left out rather than
  // written as null.
  if (auto* title = dynamic_cast<MainScene*>(SceneManager::getScene())) {
    rapidjson::Value fields(rapidjson::kObjectType);
    fields.AddMember("stage", title->getShownStage(), allocator);
    fields.AddMember("stencilVisible", title->getStencil() && title->getStencil()->isVisible(), allocator);
    fields.AddMember("clipper",
                     engine::HeadlessDriver::nodeFields(title->getChildByTag(MainScene::TAG_CLIPPER), allocator),
                     allocator);
    setMember(object, "title", std::move(fields), allocator);
  }
  if (GiftManager::hasInstance()) {
    const GiftManager::Gift* boost = GiftManager::getInstance()->getGift(GiftType::BOOST);
    // A borrowed pointer, used within this call only; null covers both no boost gift and a gift
    // without a balloon.
    const GiftBox* balloon = boost ? boost->giftBox.get() : nullptr;
    rapidjson::Value fields(rapidjson::kObjectType);
    fields.AddMember("enabled", boost && boost->enabled, allocator);
    fields.AddMember("checkEnabled", boost && boost->checkEnabled, allocator);
    fields.AddMember("box", balloon != nullptr, allocator);
    fields.AddMember("balloon", engine::HeadlessDriver::nodeFields(balloon, allocator), allocator);
    setMember(object, "gift", std::move(fields), allocator);
  }
}

}  // namespace

void registerDumpFields() {
  engine::HeadlessDriver::addDumpProvider([](rapidjson::Value& object, Allocator& allocator) {
    setMember(object, "scene", text(sceneTypeName(SceneManager::getSceneType()), allocator), allocator);
    const bool locked = QMDirector::hasInstance() && QMDirector::getInstance()->isScreenTouchLocked();
    setMember(object, "screenTouchLocked", rapidjson::Value(locked), allocator);
    addSceneManagerFields(object, allocator);

    auto* store = engine::KeyValueStore::getInstance();
    rapidjson::Value persisted(rapidjson::kObjectType);
    for (const PersistedKey& key : kPersistedKeys) {
      // An unset key is left out, so the dump tells it from a stored 0, false or empty string.
      if (!store->contains(key.name)) continue;
      rapidjson::Value value;
      switch (key.type) {
        case KeyType::INTEGER: value.SetInt(store->getInt(key.name)); break;
        case KeyType::BOOLEAN: value.SetBool(store->getBool(key.name)); break;
        case KeyType::STRING: value = text(store->getString(key.name), allocator); break;
      }
      persisted.AddMember(rapidjson::Value(key.name, allocator), value, allocator);
    }
    setMember(object, "store", std::move(persisted), allocator);

    rapidjson::Value audio(rapidjson::kObjectType);
    const bool hasAudio = QMAudioEngine::hasInstance();
    const std::string bgm = hasAudio ? QMAudioEngine::getInstance()->getBGMPath() : std::string();
    // Null stands for both no audio engine and an empty path.
    audio.AddMember("bgm", bgm.empty() ? rapidjson::Value(rapidjson::kNullType) : text(bgm, allocator), allocator);
    audio.AddMember("effectMute", rapidjson::Value(hasAudio && QMAudioEngine::getInstance()->isEffectMute()),
                    allocator);
    audio.AddMember("bgmMute", rapidjson::Value(hasAudio && QMAudioEngine::getInstance()->isBGMMute()), allocator);
    const auto music = QMAudioEngine::getPlayingBGM();
    // Null means no music is playing, which a volume of 0 would not tell.
    audio.AddMember("bgmVolume", music ? rapidjson::Value(static_cast<double>(music->volume)) : rapidjson::Value(),
                    allocator);
    rapidjson::Value effects(rapidjson::kArrayType);
    for (const auto& effect : QMAudioEngine::getPlayingEffects()) {
      effects.PushBack(soundFields(effect, allocator), allocator);
    }
    // AddMember moves from its argument and leaves effects null, so the array has to be filled
    // before this.
    audio.AddMember("effects", effects, allocator);
    setMember(object, "audio", std::move(audio), allocator);
    addTitleAndGiftFields(object, allocator);
    // The cast settles on one of the integer types rapidjson::Value can be built from.
    setMember(object, "liveRefs", rapidjson::Value(static_cast<int64_t>(engine::Ref::liveCount())), allocator);
  });
}
