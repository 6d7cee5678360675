#pragma once
// Gift kinds and a granted reward, handed through the scene manager to the game manager.

#include <cstdint>
#include <vector>

enum class GiftType : int {
  NONE = -1,
  BOOST = 0,
};

struct GiftRewardItem {
  GiftType type = GiftType::NONE;
  int amount = 0;
  std::vector<int32_t> values;  // extra values; no gift of this game carries any
};
