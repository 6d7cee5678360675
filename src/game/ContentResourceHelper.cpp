/*
 * Supplies the random look of a stage: a background picture and a colour for the customer's body.
 * Backgrounds are found by probing numbered file names anew on each request, while the colours
 * come from the database.
 */
#include "game/ContentResourceHelper.h"

#include <cstdio>
#include <string>

#include "app/Constants.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "game/Database.h"
#include "library/QMCollection.h"

namespace {
ContentResourceHelper* instance = nullptr;
constexpr int MAX_BACKGROUNDS = 99;

// Pads to two digits: 7 gives "tress_game_bg_07.png".
std::string backgroundName(int k) {
  char name[32];
  std::snprintf(name, sizeof(name), "tress_game_bg_%02d.png", k);
  return std::string(constants::DIR_CONTENT) + name;
}

}  // namespace

ContentResourceHelper* ContentResourceHelper::getInstance() {
  if (!instance) instance = new ContentResourceHelper();
  return instance;
}

void ContentResourceHelper::destroyInstance() {
  delete instance;
  // Cleared so that the next getInstance makes a new helper instead of returning the deleted one.
  instance = nullptr;
}

std::vector<std::string> ContentResourceHelper::getStageBackgrounds() const {
  std::vector<std::string> paths;
  auto* files = engine::FileUtils::getInstance();
  for (int k = 1; k <= MAX_BACKGROUNDS; ++k) {
    const std::string fullPath = files->fullPathForFilename(backgroundName(k));
    // Numbering must have no gaps: with 01, 02 and 04 present, only the first two are used.
    if (fullPath.empty() || !files->isFileExist(fullPath)) break;
    paths.push_back(fullPath);
  }
  if (paths.size() == size_t(MAX_BACKGROUNDS) && files->isFileExist(backgroundName(MAX_BACKGROUNDS + 1))) {
    // Asked for every stage's draw: once is enough.
    engine::log::warnOnce("content-backgrounds-cap",
                          "content: %s and the backgrounds after it are not used: at most %d stage backgrounds are "
                          "read",
                          backgroundName(MAX_BACKGROUNDS + 1).c_str(), MAX_BACKGROUNDS);
  }
  return paths;
}

std::string ContentResourceHelper::getRandomStageBackground() const {
  const auto paths = getStageBackgrounds();
  // Guards the remainder below against division by zero; callers get an empty path when there are
  // no backgrounds.
  if (paths.empty()) return "";
  return paths[QMCollection::random() % paths.size()];
}

engine::Color3B ContentResourceHelper::getRandomCustomerBodyColor() const {
  const auto colors = Database::getInstance()->getCustomerBodyColors();
  // White stands in when the database has no colours, again avoiding a remainder by zero.
  if (colors.empty()) return engine::Color3B::WHITE;
  return colors[QMCollection::random() % colors.size()];
}
