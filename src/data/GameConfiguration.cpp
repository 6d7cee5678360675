#include "data/GameConfiguration.h"

#include <climits>

#include "engine/base/Log.h"
#include "library/QMJSON.h"

namespace {

GameConfiguration* instance = nullptr;

std::string stringMember(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return {};
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return {};
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// A fraction is cut off; a number outside the 32-bit range reads as absent (0) with one log line rather than
// being converted, which would give an undefined value.
int intMember(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return 0;
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsNumber()) return 0;
  if (it->value.IsInt()) return it->value.GetInt();
  const double number = it->value.GetDouble();
  if (!(number > double(INT_MIN) - 1 && number < double(INT_MAX) + 1)) {
    engine::log::warn("GameConfiguration: \"%s\" is outside the integer range; it reads as 0", name);
    return 0;
  }
  return static_cast<int>(number);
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
  const rapidjson::Document document = QMJSON::parse(json);
  if (document.HasParseError() || !document.IsObject()) {
    engine::log::warn("GameConfiguration: the game configuration is not a JSON object; its values stay empty");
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
  firstCoin = intMember(document, "first_coin");
  maxScore = intMember(document, "max_score");
}
