#pragma once
// A finger path along a haircut line, as a player would draw it. The line points are sampled column by column,
// not along the line, so the path is built from their neighbourhood: points within about 7.1 points of each other
// (grid neighbours, diagonals included) are joined, and the graph is walked depth-first from an end point (a point
// with one neighbour, or else the leftmost), walking back over visited points to reach every branch. A separate
// piece of line is reached by a straight hop to its nearest point.
//
// advance() then moves along that polyline at any speed, one frame at a time. The walk covers every point and
// doubles back over the ones it passed, while a 35-point stamp cuts the whole width of the line at once; a player
// just follows the line, so skipCut() lets the cursor cut across waypoints that are already cut, straight to a
// waypoint at most SHORTCUT_DISTANCE away.

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/base/Types.h"

class LineTracer {
public:
  // Grid neighbours, diagonals included, on the 5-pixel sampling grid.
  static constexpr float NEIGHBOUR_DISTANCE = 7.1f;
  // Longest straight cut across waypoints already cut: well inside the 40-point finger limit, so the finger stays
  // on the line.
  static constexpr float SHORTCUT_DISTANCE = 30.0f;

  // Builds the path over every point; an empty list gives an empty path.
  void build(const std::vector<engine::Vec2>& points);
  const std::vector<engine::Vec2>& getPath() const { return path; }
  bool isEmpty() const { return path.empty(); }
  engine::Vec2 getStart() const { return path.empty() ? engine::Vec2() : path.front(); }
  // Moves `distance` further along the path and stores the position; false once the end was reached before.
  bool advance(float distance, engine::Vec2& position);
  bool isFinished() const { return finished; }
  // Sum of the path's segment lengths.
  float getLength() const;
  // When the waypoints ahead are cut (isCut(index of the waypoint's line point)), aims the next move straight at
  // the farthest waypoint within SHORTCUT_DISTANCE of the cursor, up to the first one not cut yet.
  void skipCut(const std::function<bool(size_t)>& isCut);

private:
  std::vector<engine::Vec2> path;
  std::vector<size_t> pathPoint;  // index in the built points of each waypoint
  engine::Vec2 cursor;            // the position of the last advance
  size_t segment = 0;             // index of the path point the cursor left last
  float along = 0;                // distance travelled from that point
  bool finished = false;
};
