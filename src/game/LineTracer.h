#pragma once
// A finger path along a haircut line, as a player would draw it: the centre of the drawn stroke from one end to
// the other (LineCentre finds it from the sampled points), and a cursor that moves along it by any distance, so
// that one move a frame at a speed covers the line in its length ÷ that speed.

#include <cstddef>
#include <vector>

#include "engine/base/Types.h"

class LineTracer {
public:
  // Builds the path along the line the points were sampled from; an empty list gives an empty path.
  void build(const std::vector<engine::Vec2>& points);
  // Uses `path` (already in order) as it is.
  void setPath(const std::vector<engine::Vec2>& path);
  const std::vector<engine::Vec2>& getPath() const { return path; }
  bool isEmpty() const { return path.empty(); }
  engine::Vec2 getStart() const { return path.empty() ? engine::Vec2() : path.front(); }
  // Moves `distance` further along the path and stores the position; false once the end was reached before.
  bool advance(float distance, engine::Vec2& position);
  bool isFinished() const { return finished; }
  // Sum of the path's segment lengths.
  float getLength() const;

private:
  std::vector<engine::Vec2> path;
  size_t segment = 0;  // index of the path point the cursor left last
  float along = 0;     // distance travelled from that point
  bool finished = false;
};
