/*
 * Turns an unordered cloud of line points into one polyline and moves a cursor along it. build()
 * joins close points through a hash of cells, walks the resulting graph depth-first and records
 * every step in path, with the matching point index in pathPoint. advance() keeps its place as a
 * segment index plus the distance travelled into that segment. skipCut() rewrites that place
 * between advances, so it depends on cursor being the last position reached.
 */
#include "game/LineTracer.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace {
// Cells of the neighbour distance, so finding neighbours is not quadratic in the line length.
struct CellKey {
  static long long of(const engine::Vec2& p) {
    const long long cx = static_cast<long long>(std::floor(p.x / LineTracer::NEIGHBOUR_DISTANCE));
    const long long cy = static_cast<long long>(std::floor(p.y / LineTracer::NEIGHBOUR_DISTANCE));
    // The cell x fills the high 32 bits and the cell y the low ones. The mask keeps a negative y,
    // whose sign bits would extend upwards, from disturbing the x half.
    return (cx << 32) ^ (cy & 0xffffffffLL);
  }
  static long long at(long long cx, long long cy) { return (cx << 32) ^ (cy & 0xffffffffLL); }
};
}  // namespace

void LineTracer::build(const std::vector<engine::Vec2>& points) {
  path.clear();
  pathPoint.clear();
  segment = 0;
  along = 0;
  finished = points.empty();
  const size_t n = points.size();
  if (n == 0) return;

  std::unordered_map<long long, std::vector<size_t>> cells;
  for (size_t i = 0; i < n; ++i) cells[CellKey::of(points[i])].push_back(i);
  // Squared once to avoid roots. On the 5-pixel grid a diagonal step gives 50, within the limit of
  // about 50.41, while two steps in a row give 100 and are not joined.
  const float limit = NEIGHBOUR_DISTANCE * NEIGHBOUR_DISTANCE;
  std::vector<std::vector<size_t>> neighbours(n);
  for (size_t i = 0; i < n; ++i) {
    const long long cx = static_cast<long long>(std::floor(points[i].x / NEIGHBOUR_DISTANCE));
    const long long cy = static_cast<long long>(std::floor(points[i].y / NEIGHBOUR_DISTANCE));
    // Cells are as wide as the joining distance, so every neighbour lies in this 3 × 3 block.
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        auto it = cells.find(CellKey::at(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (size_t j : it->second) {
          if (j != i && points[i].distanceSquared(points[j]) <= limit) neighbours[i].push_back(j);
        }
      }
    }
  }

  std::vector<bool> visited(n, false);
  size_t remaining = n;
  auto pickStart = [&]() {
    size_t best = n;
    for (size_t i = 0; i < n; ++i) {
      if (visited[i]) continue;
      size_t degree = 0;
      for (size_t j : neighbours[i]) degree += visited[j] ? 0 : 1;
      // The first end point in index order wins at once; `best` matters only when there is none,
      // as in a closed loop.
      if (degree == 1) return i;
      if (best == n || points[i].x < points[best].x) best = i;
    }
    return best;
  };

  size_t start = pickStart();
  while (remaining > 0) {
    // Depth-first from `start`, writing every step, backtracking included.
    std::vector<size_t> stack{start};
    visited[start] = true;
    --remaining;
    path.push_back(points[start]);
    pathPoint.push_back(start);
    while (!stack.empty()) {
      const size_t top = stack.back();
      size_t next = n;
      float nearest = std::numeric_limits<float>::max();
      for (size_t j : neighbours[top]) {
        if (visited[j]) continue;
        // The closest unvisited neighbour first keeps the path along the line rather than across it.
        const float d = points[top].distanceSquared(points[j]);
        if (d < nearest) {
          nearest = d;
          next = j;
        }
      }
      if (next != n) {
        visited[next] = true;
        --remaining;
        stack.push_back(next);
        path.push_back(points[next]);
        pathPoint.push_back(next);
        continue;
      }
      stack.pop_back();
      // After the last point there is no walk back. If B joins A, C and D, and C is nearer to B
      // than D, a start at A writes A, B, C, B, D and stops.
      if (!stack.empty() && remaining > 0) {
        path.push_back(points[stack.back()]);
        pathPoint.push_back(stack.back());
      }
    }
    if (remaining == 0) break;
    // Hop to the nearest point of another piece of line.
    const engine::Vec2 from = path.back();
    // The finished piece has been walked back to its own start, so the hop is measured from there.
    size_t best = n;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < n; ++i) {
      if (visited[i]) continue;
      const float d = from.distanceSquared(points[i]);
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    start = best;
  }
  cursor = path.front();
}

bool LineTracer::advance(float distance, engine::Vec2& position) {
  if (finished || path.empty()) {
    // The call that reaches the end still returns true; only later ones return false, with the
    // position held at the last waypoint. An empty path leaves `position` unchanged.
    finished = true;
    if (!path.empty()) position = path.back();
    return false;
  }
  along += distance;
  while (segment + 1 < path.size()) {
    const float length = path[segment].distance(path[segment + 1]);
    if (along <= length) {
      // Coinciding waypoints give a length of 0, and taking t = 1 avoids dividing by it.
      const float t = length > 0 ? along / length : 1.0f;
      position = path[segment] + (path[segment + 1] - path[segment]) * t;
      cursor = position;
      return true;
    }
    // The remainder carries over into the next segment: moving 7 from the start over two segments
    // of length 5 leaves 2 in the second, so t = 0.4.
    along -= length;
    ++segment;
  }
  position = path.back();
  cursor = position;
  finished = true;
  return true;
}

void LineTracer::skipCut(const std::function<bool(size_t)>& isCut) {
  if (finished || segment + 2 >= path.size()) return;
  // The farthest waypoint in reach among the cut ones ahead and the first one not cut.
  size_t target = segment + 1;
  // The last waypoint in reach wins, and the scan goes on past those out of reach because the path
  // may fold back. The first uncut waypoint may itself be the target, but nothing beyond it, so no
  // uncut point is jumped over.
  for (size_t k = segment + 1; k < path.size(); ++k) {
    if (cursor.distance(path[k]) <= SHORTCUT_DISTANCE) target = k;
    if (!isCut(pathPoint[k])) break;
  }
  if (target <= segment + 1) return;
  // The waypoint before the target becomes the cursor, so the next move runs straight to the target.
  segment = target - 1;
  // With segment 4 and target 9, waypoint 8 takes the cursor's position and 5 to 7 are never
  // visited. The path itself changes, so getLength() then measures the altered line.
  path[segment] = cursor;
  along = 0;
}

float LineTracer::getLength() const {
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += path[i - 1].distance(path[i]);
  return total;
}
