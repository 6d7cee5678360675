/*
 * Loads customers, body colours and stages from JSON files and answers lookups by stage number.
 * Customers and colours are read first, because parsing the stages ends by drawing a random
 * background, customer and colour for each one. Damaged stage files are repaired rather than
 * dropped, so every loaded stage has a number above 0, and a returned stage 0 means that none was
 * found. The stage list is kept sorted, which the first, last and next lookups rely on.
 */
#include "game/Database.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Constants.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "game/ContentResourceHelper.h"
#include "library/QMCollection.h"
#include "library/QMJSON.h"
#include "library/QMStringUtils.h"

namespace {
// Created by the first getInstance(). After destroyInstance() the next call makes a new, empty
// database that needs init() again.
Database* instance = nullptr;

// Stages up to this number get the wider hit area.
constexpr int LAST_WIDE_HIT_STAGE = 10;
constexpr float WIDE_MISSION_POINT_SIZE = 50.0f;
constexpr float NARROW_MISSION_POINT_SIZE = 45.0f;
// A stage list longer than this is not content but a runaway folder.
constexpr int MAX_STAGES = 9999;
// The limit a damaged stage file plays with when it gives none of its own: one turn of the clock face.
constexpr float DAMAGED_STAGE_SECONDS = 60.0f;
}  // namespace

Database* Database::getInstance() {
  if (!instance) instance = new Database();
  return instance;
}

void Database::destroyInstance() {
  delete instance;
  instance = nullptr;
}

void Database::init() {
  parseCustomerJson();
  parseStageJson();
}

// Clears both lists first, so reading again replaces the content instead of adding to it, and a
// file that cannot be read leaves them empty.
void Database::parseCustomerJson() {
  customers.clear();
  customerBodyColors.clear();
  const std::string path = std::string(constants::DIR_CONTENT_DATA) + "customer.json";
  std::string error;
  rapidjson::Document document = QMJSON::parse(QMStringUtils::readTextFile(path), &error);
  if (document.HasParseError() || !document.IsObject()) {
    engine::log::warn("content: %s is missing or not a JSON object%s%s; no customers or body colours", path.c_str(),
                      error.empty() ? "" : ": ", error.c_str());
    return;
  }
  auto& allocator = document.GetAllocator();
  auto customersMember = document.FindMember("customers");
  if (customersMember != document.MemberEnd() && customersMember->value.IsArray()) {
    for (auto& element : customersMember->value.GetArray()) {
      if (!element.IsObject()) continue;
      CustomerData customer;
      QMJSON::parse(element, allocator, {"customer_id"}, std::vector<std::string*>{&customer.customerId});
      // Colours missing or not strings read as white, the shape rule of toColor3B.
      auto hair = element.FindMember("hair_color");
      customer.hairColor = QMStringUtils::toColor3B(
          hair != element.MemberEnd() && hair->value.IsString() ? hair->value.GetString() : "");
      auto particle = element.FindMember("hair_particle_color");
      customer.hairParticleColor = QMStringUtils::toColor3B(
          particle != element.MemberEnd() && particle->value.IsString() ? particle->value.GetString() : "");
      customers.push_back(customer);
    }
  }
  auto colorsMember = document.FindMember("body_colors");
  if (colorsMember != document.MemberEnd() && colorsMember->value.IsArray()) {
    // An entry that is not a string is dropped here, whereas a customer with a missing hair colour
    // is kept and gets white.
    for (auto& element : colorsMember->value.GetArray()) {
      if (element.IsString()) customerBodyColors.push_back(QMStringUtils::toColor3B(element.GetString()));
    }
  }
}

namespace {

// Three digits are a minimum width: 7 gives stage_007.json and 1000 gives stage_1000.json.
std::string stageFilePath(int n) {
  char name[32];
  std::snprintf(name, sizeof(name), "stage_%03d.json", n);
  return std::string(constants::DIR_CONTENT_DATA) + name;
}

}  // namespace

// Stops at the first gap: with files 001, 002 and 004 only two stages are loaded. The number
// inside a file decides its place in the order, not the file name.
void Database::parseStageJson() {
  stages.clear();
  for (int n = 1; n <= MAX_STAGES; ++n) {
    const std::string path = stageFilePath(n);
    if (!engine::FileUtils::getInstance()->isFileExist(path)) break;
    std::string error;
    rapidjson::Document document = QMJSON::parse(QMStringUtils::readTextFile(path), &error);
    StageData stage;
    const bool readable = !document.HasParseError() && document.IsObject();
    if (readable) {
      QMJSON::parse(document, document.GetAllocator(), {"stage"}, std::vector<int*>{&stage.stage});
      auto time = document.FindMember("time");
      if (time != document.MemberEnd() && time->value.IsNumber()) {
        stage.time = static_cast<float>(time->value.GetDouble());
      }
    }
    // File 7 with "stage" 0 and "time" 30 plays as stage 7 with 30 s; with "time" 0 it gets 60 s.
    // A file whose number is valid keeps its time as given.
    if (!readable || stage.stage <= 0) {
      // A damaged file must still give a playable stage in its place: numbered after its file, so it neither
      // collides with the default record nor breaks the run of stages, and with a clock that cannot end at once.
      const bool replaceTime = !(stage.time > 0);
      stage.stage = n;
      if (replaceTime) stage.time = DAMAGED_STAGE_SECONDS;
      engine::log::warn("content: %s %s%s%s; it plays as stage %d with a %g s limit", path.c_str(),
                        readable ? "has no positive \"stage\"" : "is not a JSON object", error.empty() ? "" : ": ",
                        error.c_str(), n, static_cast<double>(stage.time));
    }
    // Set after the repair, so the size follows the final number: stage 10 gets 50, stage 11 gets
    // 45.
    stage.missionPointSize = stage.stage <= LAST_WIDE_HIT_STAGE ? WIDE_MISSION_POINT_SIZE : NARROW_MISSION_POINT_SIZE;
    stages.push_back(stage);
  }
  // Each file read adds exactly one stage, so a full list means the loop ended at its limit and
  // not at a gap.
  if (stages.size() == size_t(MAX_STAGES) &&
      engine::FileUtils::getInstance()->isFileExist(stageFilePath(MAX_STAGES + 1))) {
    engine::log::warn("content: %s and the stage files after it are not read: at most %d stages are loaded",
                      stageFilePath(MAX_STAGES + 1).c_str(), MAX_STAGES);
  }
  // Stable, so of two files with the same number the earlier one stays in front and is the one
  // getStage() finds.
  std::stable_sort(stages.begin(), stages.end(),
                   [](const StageData& a, const StageData& b) { return a.stage < b.stage; });

  const int count = static_cast<int>(stages.size());
  if (count == 0) {
    engine::log::error("content: no stage files (%sstage_001.json is missing); there is nothing to play",
                       constants::DIR_CONTENT_DATA);
    return;
  }
  // Drawn once at load, so a stage looks the same each time it is fetched or restarted. A list may
  // come back shorter than the stage count, for instance when there are no customers; the index
  // checks below then leave the defaults in place.
  const auto backgrounds =
      QMCollection::createRandomList(ContentResourceHelper::getInstance()->getStageBackgrounds(), count);
  const auto drawnCustomers = QMCollection::createRandomList(customers, count);
  const auto colors = QMCollection::createRandomList(customerBodyColors, count);
  for (int i = 0; i < count; ++i) {
    if (i < static_cast<int>(backgrounds.size())) stages[i].background = backgrounds[i];
    if (i < static_cast<int>(drawnCustomers.size())) stages[i].customer = drawnCustomers[i];
    if (i < static_cast<int>(colors.size())) stages[i].bodyColor = colors[i];
  }
}

StageData Database::getStage(int stage) const {
  for (const auto& data : stages) {
    if (data.stage == stage) return data;
  }
  return StageData();
}

// With stages 3, 5 and 9, 0 gives 3, 4 gives 5, and 9 gives the default record. The number passed
// in need not exist.
StageData Database::getStageAfter(int stage) const {
  // The list is sorted by number.
  for (const auto& data : stages) {
    if (data.stage > stage) return data;
  }
  return StageData();
}

StageData Database::getFirstStage() const { return stages.empty() ? StageData() : stages.front(); }

StageData Database::getLastStage() const { return stages.empty() ? StageData() : stages.back(); }

// With 40 as the highest stage, 55 becomes 40 and -3 becomes 0; with no stages everything becomes
// 0. The lower bound on last keeps the range valid for std::clamp.
int Database::clampClearStage(int clearStage) const {
  const int last = std::max(getLastStage().stage, 0);
  const int clamped = std::clamp(clearStage, 0, last);
  // The title, its start and the game each ask: one line per bad value is enough.
  if (clamped != clearStage) {
    engine::log::warnOnce("Database.clearStage:" + std::to_string(clearStage) + "/" + std::to_string(last),
                          "progress: the saved cleared stage %d is outside 0 to %d; playing on from %d", clearStage,
                          last, clamped);
  }
  return clamped;
}
