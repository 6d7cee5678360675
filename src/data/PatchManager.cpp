#include "data/PatchManager.h"

#include "app/Constants.h"
#include "data/GameConfiguration.h"
#include "data/QMSecurity.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "library/QMStringUtils.h"

namespace {

PatchManager* instance = nullptr;

}  // namespace

PatchManager* PatchManager::getInstance() {
  if (!instance) instance = new PatchManager();
  return instance;
}

void PatchManager::destroyInstance() {
  delete instance;
  instance = nullptr;
}

void PatchManager::init() { copyConfigFile(); }

void PatchManager::copyConfigFile() {
  auto* files = engine::FileUtils::getInstance();
  const std::string path = files->getWritablePath() + constants::GAME_CONFIG_FILE_NAME;
  if (files->isFileExist(path) && compareVersion(getExternalConfigFileVersion(), constants::GAME_CONFIG_VERSION) >= 0) {
    return;
  }
  const std::string text = QMStringUtils::readTextFile(constants::GAME_CONFIG_PACKAGED_FILE);
  // A packaged file that cannot be read must not replace an installed copy with an empty one or mark the copy
  // as current: nothing is written, so the next launch tries again.
  if (text.empty()) {
    engine::log::warn("PatchManager: the packaged game configuration cannot be read; the installed copy is kept");
    return;
  }
  // A failed write is retried at the next launch only when the file is missing; the version key follows the
  // packaged version either way.
  QMStringUtils::writeTextFile(path, text);
  setExternalConfigFileVersion(constants::GAME_CONFIG_VERSION);
}

void PatchManager::patch() {
  const std::string text = QMStringUtils::readTextFile(constants::GAME_CONFIG_PACKAGED_FILE);
  GameConfiguration::getInstance()->parse(QMSecurity::decryptAES256(text, QMSecurity::configurationKey()));
}

std::string PatchManager::getExternalConfigFileVersion() {
  return engine::KeyValueStore::getInstance()->getString(KEY_EXTERNAL_VERSION, "");
}

void PatchManager::setExternalConfigFileVersion(const std::string& version) {
  auto* store = engine::KeyValueStore::getInstance();
  store->setString(KEY_EXTERNAL_VERSION, version);
  store->flush();
}

int PatchManager::compareVersion(const std::string& a, const std::string& b) { return a.compare(b); }
