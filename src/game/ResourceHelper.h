#pragma once
// Sound preloading and language-dependent image names.

#include <string>

class ResourceHelper {
public:
  // Preloads the music tracks and the effects the first screens need.
  static void preload();
  // "a.png" → "a_ko.png" on a Korean device, "a_en.png" on any other; every ".png" of the name is replaced.
  static std::string getLocalizedImage(const std::string& name);
  // The same with the language code given (tests).
  static std::string getLocalizedImage(const std::string& name, const std::string& languageCode);
};
