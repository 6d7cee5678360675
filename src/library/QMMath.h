#pragma once
// Small geometry helpers.

#include "engine/base/Types.h"

class QMMath {
public:
  // Angle in degrees of the direction from `from` to `to`, from straight up, positive clockwise.
  static float getDegree(const engine::Vec2& from, const engine::Vec2& to);
};
