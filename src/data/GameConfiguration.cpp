/*
 * Holds the configuration values that parse fills from JSON text. Text that is not a JSON object
 * leaves the current values untouched, while a valid object overwrites all four, so a second parse
 * keeps nothing stale from the first.
 */
#include "data/GameConfiguration.h"

#include "engine/base/Log.h"
#include "library/QMJSON.h"

namespace {

GameConfiguration* instance = nullptr;

std::string stringMember(const rapidjson::Value& object, const char* name) {
  // FindMember may only be called on an object, so the type is tested first. A missing member or
  // one that is not a string gives an empty string.
  if (!object.IsObject()) return {};
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return {};
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

}  // namespace

GameConfiguration* GameConfiguration::getInstance() {
  if (!instance) instance = new GameConfiguration();
  return instance;
}

void GameConfiguration::destroyInstance() {
  if (instance) instance->release();
  instance = nullptr;
}

void GameConfiguration::parse(const std::string& json) {
  std::string error;
  const rapidjson::Document document = QMJSON::parse(json, &error);
  if (document.HasParseError() || !document.IsObject()) {
    engine::log::warn("GameConfiguration: the game configuration is not a JSON object%s%s; its values stay empty",
                      error.empty() ? "" : ": ", error.c_str());
    return;
  }
  auto android = document.FindMember("android");
  if (android != document.MemberEnd() && android->value.IsObject()) {
    storeUrl = stringMember(android->value, "store");
    moreGamesUrl = stringMember(android->value, "more_games");
  } else {
    storeUrl.clear();
    moreGamesUrl.clear();
  }
  // Absent or not a number reads as 0; a fraction is cut off, and a number no int holds reads as 0 with one line.
  firstCoin = 0;
  maxScore = 0;
  rapidjson::Document::AllocatorType allocator;
  // Names and targets are matched by position, so first_coin fills firstCoin and max_score fills
  // maxScore; keep both lists in the same order.
  QMJSON::parse(document, allocator, {"first_coin", "max_score"}, std::vector<int*>{&firstCoin, &maxScore});
}
