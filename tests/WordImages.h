#pragma once
// The images that carry words, as art/build.py lists them in art/word-images.json (art/words.py): each image's
// path under assets/, its words and their language ("en", "ko", or "any" for the publisher's wordmark, which every
// language shows as it is). koreanVersion names the Korean image of an English one by the game's own scheme.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "game/ResourceHelper.h"

namespace testing_support {

struct WordImage {
  std::vector<std::string> words;
  std::string language;
};

// By path under assets/ ("images/game/btn_go.png"); empty, with `error` set, when the manifest cannot be read.
inline std::map<std::string, WordImage> loadWordImages(std::string* error) {
  std::map<std::string, WordImage> images;
  const std::string path = std::string(TRESSMOOR_SOURCE_DIR) + "/art/word-images.json";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document manifest = engine::json::parse(text.str());
  if (!in || manifest.HasParseError() || !manifest.IsObject() || !manifest.HasMember("images") ||
      !manifest["images"].IsArray()) {
    *error = path + " is missing or not a words manifest (rebuild it: python3 art/build.py --only ui anims)";
    return images;
  }
  for (const auto& entry : manifest["images"].GetArray()) {
    if (!entry.IsObject() || !entry.HasMember("image") || !entry["image"].IsString() || !entry.HasMember("words") ||
        !entry["words"].IsArray() || !entry.HasMember("language") || !entry["language"].IsString()) {
      *error = path + " has an entry without image, words and language";
      return {};
    }
    WordImage image;
    image.language = entry["language"].GetString();
    for (const auto& word : entry["words"].GetArray()) image.words.push_back(word.IsString() ? word.GetString() : "");
    images[entry["image"].GetString()] = image;
  }
  return images;
}

// The Korean image the game loads instead of an English one: "a_en.png" → "a_ko.png" for the images packaged in
// both languages, "a.png" → "a_ko.png" for those whose English file carries the name the game loads.
inline std::string koreanVersion(const std::string& english) {
  const std::string suffix = "_en.png";
  if (english.size() > suffix.size() && english.compare(english.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return ResourceHelper::getLocalizedImage(english.substr(0, english.size() - suffix.size()) + ".png", "ko");
  }
  return ResourceHelper::getTranslatedImage(english, "ko");
}

}  // namespace testing_support
