#pragma once
// Sound preloading, and the one place that picks what the player's language changes: the images with words, the
// words the game draws itself and the face they are drawn in.

#include <string>

class ResourceHelper {
public:
  // Preloads the music tracks and the effects the first screens need.
  static void preload();

  // "ko" for a Korean player (the --lang option, else the locale), "en" for any other language: the game's words
  // come in those two.
  static std::string getLanguage();
  static bool isKorean() { return getLanguage() == "ko"; }

  // Images packaged as "a_en.png" and "a_ko.png" (title, tap-to-start, exit alert): "a.png" → "a_ko.png" for a
  // Korean player, "a_en.png" for any other; every ".png" of the name is replaced. A Korean file that is not
  // packaged gives the English one, with one log line per name.
  static std::string getLocalizedImage(const std::string& name);
  // The names alone, for the language given (tests).
  static std::string getLocalizedImage(const std::string& name, const std::string& languageCode);

  // Images whose English file carries the name the game loads (pause, rate-us, stage clear, the boost offer, the
  // coming-soon notice): "a.png" itself for English, "a_ko.png" for a Korean player. A Korean file that is not
  // packaged gives "a.png", with one log line per name.
  static std::string getTranslatedImage(const std::string& name);
  // The names alone, for the language given (tests).
  static std::string getTranslatedImage(const std::string& name, const std::string& languageCode);

  // Words the game draws itself: `korean` for a Korean player, `english` for any other.
  static const char* getLocalizedText(const char* english, const char* korean);
  // The face for those words: `latinFont` for English; for Korean the rounded face that has Hangul, since the
  // game's Latin faces have none.
  static const char* getLocalizedFont(const char* latinFont);

private:
  // `korean` when it is packaged, else `english` with one log line per name.
  static std::string packagedOr(const std::string& korean, const std::string& english);
};
