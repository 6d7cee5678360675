#pragma once
// Where the customer's speech balloon goes, so that it does not cover the cut the player has just made: above the
// crown's right side, where it is drawn to sit, when the line keeps clear of that spot, and otherwise beside the
// chin on the right, below the hair's box, where no cut can be. Positions are relative to the window's centre.

#include <vector>

#include "engine/base/Types.h"

class BalloonPlacement {
public:
  // The balloon's size and where its art puts its middle, relative to the skeleton's origin.
  static constexpr float WIDTH = 240.0f;
  static constexpr float HEIGHT = 200.0f;
  static const engine::Vec2 ART_CENTRE;
  // Its middle over the crown's right side (the art's own place) and beside the chin.
  static const engine::Vec2 OVER_CROWN;
  static const engine::Vec2 BESIDE_CHIN;
  // How far from a line point the cut reaches: half the 35-point stamp and a finger's usual wander.
  static constexpr float CUT_REACH = 26.0f;
  // Its pop-in grows it by 15 % for a moment (about its middle): room kept round it for that.
  static constexpr float POP_SCALE = 1.15f;
  static constexpr float POP_ROOM = WIDTH * 0.5f * (POP_SCALE - 1.0f);

  // The balloon's middle for a line (points relative to the window's centre).
  static engine::Vec2 choose(const std::vector<engine::Vec2>& linePoints);
};
