/*
 * Preloads sounds and picks images, words and font by the player's language. The language is asked
 * for again on every look-up, as nothing here stores it. The one-argument image look-ups build
 * their names with the two-argument ones, which touch no file, and let packagedOr choose between
 * the Korean and the English name.
 */
#include "game/ResourceHelper.h"

#include <set>

#include "app/Constants.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/storage/FileUtils.h"
#include "library/QMStringUtils.h"

namespace {

const std::string KOREAN = "ko";
const std::string ENGLISH = "en";

// "a.png" with "ko" gives "a_ko.png".
std::string withSuffix(const std::string& name, const std::string& code) {
  return QMStringUtils::replaceAll(name, ".png", "_" + code + ".png");
}

}  // namespace

void ResourceHelper::preload() {
  for (const char* path : {constants::SOUND_BGM_01, constants::SOUND_BGM_02, constants::SOUND_BGM_03,
                           constants::SOUND_EFFECT_01, constants::SOUND_EFFECT_03}) {
    engine::AudioEngine::preload(path);
  }
}

std::string ResourceHelper::getLanguage() {
  // Without an application (tools, tests) the --lang option alone decides, so the machine's locale never does.
  auto* application = engine::Application::getInstance();
  const std::string code = application ? application->getCurrentLanguageCode() : engine::launchOptions().lang;
  // The whole code must equal "ko"; every other value counts as English.
  return code == KOREAN ? KOREAN : ENGLISH;
}

std::string ResourceHelper::getLocalizedImage(const std::string& name) {
  const std::string code = getLanguage();
  // The English name is returned without checking that the file exists.
  if (code != KOREAN) return getLocalizedImage(name, code);
  return packagedOr(getLocalizedImage(name, KOREAN), getLocalizedImage(name, ENGLISH));
}

std::string ResourceHelper::getLocalizedImage(const std::string& name, const std::string& languageCode) {
  return withSuffix(name, languageCode == KOREAN ? KOREAN : ENGLISH);
}

std::string ResourceHelper::getTranslatedImage(const std::string& name) {
  if (!isKorean()) return name;
  return packagedOr(getTranslatedImage(name, KOREAN), name);
}

std::string ResourceHelper::getTranslatedImage(const std::string& name, const std::string& languageCode) {
  return languageCode == KOREAN ? withSuffix(name, KOREAN) : name;
}

// Returns one of the caller's own pointers, so the text lives only as long as the argument did.
const char* ResourceHelper::getLocalizedText(const char* english, const char* korean) {
  return isKorean() ? korean : english;
}

const char* ResourceHelper::getLocalizedFont(const char* latinFont) {
  return isKorean() ? constants::FONT_ROUNDED_HANGUL : latinFont;
}

std::string ResourceHelper::packagedOr(const std::string& korean, const std::string& english) {
  // The names are equal when there was no ".png" to replace, and then no file check is needed.
  if (korean == english || engine::FileUtils::getInstance()->isFileExist(korean)) return korean;
  // Images are looked up again on every opening of a screen; one line per name says enough.
  static std::set<std::string> reported;
  // insert gives true in second only when the name was not in the set yet, so later misses of the
  // same image stay silent.
  if (reported.insert(korean).second) {
    engine::log::warn("ResourceHelper: the Korean image %s is not packaged; showing %s instead", korean.c_str(),
                      english.c_str());
  }
  return english;
}
