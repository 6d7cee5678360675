#include "library/QMMath.h"

#include <cmath>

float QMMath::getDegree(const engine::Vec2& from, const engine::Vec2& to) {
  return std::atan2(to.x - from.x, to.y - from.y) * 57.29578f;
}
