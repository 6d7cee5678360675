#pragma once
// Stage backgrounds and random colour picks.

#include <string>
#include <vector>

#include "engine/base/Types.h"

class ContentResourceHelper {
public:
  static ContentResourceHelper* getInstance();
  static void destroyInstance();

  // Nothing to preload: backgrounds are loaded when a stage shows them.
  void preload() {}
  // Full paths of "content/tress_game_bg_%02d.png" for 01, 02 … up to the first missing one, at most 99 (one line
  // for the process says so when more are there).
  std::vector<std::string> getStageBackgrounds() const;
  // One of them, uniformly; "" when there is none.
  std::string getRandomStageBackground() const;
  // One of the database's body colours, uniformly; white when there is none.
  engine::Color3B getRandomCustomerBodyColor() const;

private:
  ContentResourceHelper() = default;
  ~ContentResourceHelper() = default;
};
