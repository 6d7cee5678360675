/*
 * Finds stage backgrounds on disk and picks a random one, or a random body colour from the
 * database. The folder is searched again on each call, as no list is kept.
 */
#include "game/ContentResourceHelper.h"

#include <cstdio>

#include "app/Constants.h"
#include "engine/storage/FileUtils.h"
#include "game/Database.h"
#include "library/QMCollection.h"

namespace {
ContentResourceHelper* instance = nullptr;
constexpr int MAX_BACKGROUNDS = 99;
}  // namespace

ContentResourceHelper* ContentResourceHelper::getInstance() {
  if (!instance) instance = new ContentResourceHelper();
  return instance;
}

void ContentResourceHelper::destroyInstance() {
  delete instance;
  instance = nullptr;
}

std::vector<std::string> ContentResourceHelper::getStageBackgrounds() const {
  std::vector<std::string> paths;
  auto* files = engine::FileUtils::getInstance();
  // Files are numbered from 01 without gaps: the first missing one ends the search, so with 01, 02
  // and 04 present only two are found.
  for (int k = 1; k <= MAX_BACKGROUNDS; ++k) {
    char name[32];
    std::snprintf(name, sizeof(name), "tress_game_bg_%02d.png", k);
    const std::string fullPath = files->fullPathForFilename(std::string(constants::DIR_CONTENT) + name);
    if (fullPath.empty() || !files->isFileExist(fullPath)) break;
    paths.push_back(fullPath);
  }
  return paths;
}

std::string ContentResourceHelper::getRandomStageBackground() const {
  const auto paths = getStageBackgrounds();
  // Also keeps the remainder below from dividing by zero; callers get an empty path.
  if (paths.empty()) return "";
  return paths[QMCollection::random() % paths.size()];
}

engine::Color3B ContentResourceHelper::getRandomCustomerBodyColor() const {
  const auto colors = Database::getInstance()->getCustomerBodyColors();
  // White stands in when the database has no colours.
  if (colors.empty()) return engine::Color3B::WHITE;
  return colors[QMCollection::random() % colors.size()];
}
