#include "library/QMMath.h"

#include <cmath>
#include <numbers>

float QMMath::getDegree(const engine::Vec2& from, const engine::Vec2& to) {
  // The factor is taken in double and rounded once, to the float nearest 180 / pi (in float it would be one
  // step lower).
  constexpr float DEGREES_PER_RADIAN = float(180.0 / std::numbers::pi_v<double>);
  return std::atan2(to.x - from.x, to.y - from.y) * DEGREES_PER_RADIAN;
}
