/*
 * Turns sampled points into a path and moves a cursor along it. The cursor is the pair segment and
 * along, which setPath puts back at the first point.
 */
#include "game/LineTracer.h"

#include "game/LineCentre.h"

void LineTracer::build(const std::vector<engine::Vec2>& points) { setPath(LineCentre::find(points)); }

void LineTracer::setPath(const std::vector<engine::Vec2>& newPath) {
  path = newPath;
  segment = 0;
  along = 0;
  finished = path.empty();
}

bool LineTracer::advance(float distance, engine::Vec2& position) {
  if (finished || path.empty()) {
    finished = true;
    if (!path.empty()) position = path.back();
    return false;
  }
  along += distance;
  // One move may cross several points: with segments of 3 and 4, a move of 5 uses up 3 and stops
  // halfway along the second.
  while (segment + 1 < path.size()) {
    const float length = path[segment].distance(path[segment + 1]);
    if (along <= length) {
      const float t = length > 0 ? along / length : 1.0f;
      position = path[segment] + (path[segment + 1] - path[segment]) * t;
      return true;
    }
    along -= length;
    ++segment;
  }
  position = path.back();
  finished = true;
  return true;
}

float LineTracer::getLength() const {
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += path[i - 1].distance(path[i]);
  return total;
}
