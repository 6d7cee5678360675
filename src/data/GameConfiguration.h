#pragma once
// The game configuration of the run: the store and more-games addresses, the first coin and the maximum score.

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

class GameConfiguration : public engine::Ref {
public:
  static GameConfiguration* getInstance();
  static void destroyInstance();

  void init() {}
  // Fills the four values from the JSON text; missing members give "" and 0.
  void parse(const std::string& json);

  virtual std::string getStoreUrl() const { return storeUrl; }
  virtual std::string getMoreGamesUrl() const { return moreGamesUrl; }
  virtual int getFirstCoin() const { return firstCoin; }
  virtual int getMaxScore() const { return maxScore; }

private:
  GameConfiguration() = default;
  ~GameConfiguration() override = default;

  std::string storeUrl;
  std::string moreGamesUrl;
  int32_t firstCoin = 0;
  int32_t maxScore = 0;
};
