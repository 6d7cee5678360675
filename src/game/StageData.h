#pragma once
// One stage: its number, clock, hit-area size and the customer, colour and background assigned at load time.
// The default record (stage 0) is what the look-ups return when nothing matches.

#include <string>

#include "engine/base/Types.h"
#include "game/CustomerData.h"

struct StageData {
  int stage = 0;
  // Time limit in seconds.
  float time = 0;
  // Side of the square hit area centred on each line point: 50 up to stage 10, 45 from stage 11.
  float missionPointSize = 0;
  // Full path of the background image.
  std::string background;
  CustomerData customer;
  engine::Color3B bodyColor{0, 0, 0};
};
