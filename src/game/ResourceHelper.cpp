/*
 * Preloads a fixed set of sounds and picks image names by language.
 */
#include "game/ResourceHelper.h"

#include "app/Constants.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Application.h"
#include "library/QMStringUtils.h"

void ResourceHelper::preload() {
  for (const char* path : {constants::SOUND_BGM_01, constants::SOUND_BGM_02, constants::SOUND_BGM_03,
                           constants::SOUND_EFFECT_01, constants::SOUND_EFFECT_03}) {
    engine::AudioEngine::preload(path);
  }
}

std::string ResourceHelper::getLocalizedImage(const std::string& name) {
  auto* application = engine::Application::getInstance();
  // With no application instance the English image is used.
  return getLocalizedImage(name, application ? application->getCurrentLanguageCode() : "en");
}

std::string ResourceHelper::getLocalizedImage(const std::string& name, const std::string& languageCode) {
  // Any code other than "ko" falls back to English, so "ja" turns "title.png" into "title_en.png".
  const std::string code = languageCode == "ko" ? "ko" : "en";
  return QMStringUtils::replaceAll(name, ".png", "_" + code + ".png");
}
