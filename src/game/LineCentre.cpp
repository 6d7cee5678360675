#include "game/LineCentre.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/LineGraph.h"
#include "game/LineGrid.h"

using engine::Vec2;

namespace {

// A step along the walk longer than this (in points) is a hop between separate pieces of line.
constexpr float HOP_STEP = 3.0f * LineGrid::STEP;
// Radius, in grid steps, of the points that centre a position across the band.
constexpr float CENTRING_RADIUS = 1.8f;
// A position turning more than this (cosine over two cells each way) is a corner: not moved or smoothed.
constexpr float CORNER_COSINE = 0.3f;
// Corners turning more than this many degrees (over three positions each way) get their tips back, when the
// positions from three to six away on each side (the legs, past the rounding) lie on straight lines.
constexpr float SHARP_TURN_DEGREES = 40.0f;
constexpr size_t LEG_START = 3;
constexpr size_t LEG_END = 6;
constexpr float LEG_STRAIGHTNESS = 1.5f;
// Every sampled point lies within this of the path (in points), well inside the stamps' reach; and at most this
// many detours reach the ones that do not.
constexpr float COVER = 20.0f;
constexpr int MAX_DETOURS = 16;

Vec2 unit(const Vec2& from, const Vec2& to) { return (to - from).getNormalized(); }

// The length along the stroke, hops between separate pieces of line left out.
float strokeLength(const std::vector<Vec2>& path) {
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    const float d = path[i - 1].distance(path[i]);
    if (d <= HOP_STEP) total += d;
  }
  return total;
}

// The stroke's width: each sampled point stands for one grid cell of the stroke, so across a straight stretch a
// slab one grid step long holds width ÷ step points on average. Measured on straight stretches only, where
// neither a corner's join nor a crossing adds points; the whole path's points ÷ length when there are none.
float strokeWidth(const LineGrid& grid, const std::vector<Vec2>& path) {
  float slabs = 0, count = 0;
  for (size_t i = 2; i + 2 < path.size(); ++i) {
    const Vec2 along = unit(path[i - 2], path[i + 2]);
    if (unit(path[i - 2], path[i]).dot(unit(path[i], path[i + 2])) < 0.98f) continue;
    slabs += 1;
    grid.forPointsNear(path[i], 4.0f * LineGrid::STEP, [&](const Vec2& q) {
      if (std::fabs((q - path[i]).dot(along)) < LineGrid::STEP * 0.5f) count += 1;
    });
  }
  if (slabs >= 4) return count / slabs * LineGrid::STEP;
  const float length = strokeLength(path);
  return length > 0 ? static_cast<float>(grid.getPoints().size()) * LineGrid::STEP * LineGrid::STEP / length : 0.0f;
}

// A closed walk (it ends where it began) starts again on its straightest cell, so that no corner falls on its
// ends, where it could not be sharpened.
std::vector<Vec2> startOnStraight(std::vector<Vec2> cells) {
  const size_t n = cells.size();
  if (n < 8 || cells.front().distance(cells.back()) > 1.5f * LineGrid::STEP) return cells;
  cells.pop_back();
  const size_t m = cells.size();
  // The cell whose neighbourhood (six cells each way) bends least: the middle of the straightest stretch.
  std::vector<float> cosine(m);
  for (size_t i = 0; i < m; ++i) {
    cosine[i] = unit(cells[(i + m - 2) % m], cells[i]).dot(unit(cells[i], cells[(i + 2) % m]));
  }
  size_t best = 0;
  float straightest = -2.0f;
  for (size_t i = 0; i < m; ++i) {
    float least = 1.0f;
    for (size_t k = 0; k <= 12; ++k) least = std::min(least, cosine[(i + m + k - 6) % m]);
    if (least > straightest) {
      straightest = least;
      best = i;
    }
  }
  std::rotate(cells.begin(), cells.begin() + static_cast<long>(best), cells.end());
  cells.push_back(cells.front());
  return cells;
}

// The farthest a point lies from `at` along `direction`, among the points within half the stroke's width of that
// ray and within three widths of `at`; negative infinity when none does.
float farthestAlong(const LineGrid& grid, const Vec2& at, const Vec2& direction, float width) {
  float best = -std::numeric_limits<float>::infinity();
  grid.forPointsNear(at, 3.0f * width, [&](const Vec2& q) {
    const Vec2 r = q - at;
    if (std::fabs(r.x * direction.y - r.y * direction.x) <= width * 0.5f) best = std::max(best, r.dot(direction));
  });
  return best;
}

// Moves each walked cell to the middle of the band across the walking direction and smooths the result once;
// corners and ends stay where they are.
std::vector<Vec2> centre(const LineGrid& grid, const std::vector<Vec2>& cells) {
  std::vector<Vec2> path;
  for (const Vec2& p : cells) {
    if (path.empty() || path.back().distanceSquared(p) > 1e-6f) path.push_back(p);
  }
  const size_t n = path.size();
  if (n < 3) return path;
  std::vector<Vec2> moved(path);
  std::vector<bool> fixed(n, false);
  fixed[0] = fixed[n - 1] = true;
  for (size_t i = 1; i + 1 < n; ++i) {
    const Vec2 a = path[i >= 2 ? i - 2 : 0], c = path[std::min(n - 1, i + 2)];
    const bool hop = path[i - 1].distance(path[i]) > HOP_STEP || path[i].distance(path[i + 1]) > HOP_STEP;
    if (hop || unit(a, path[i]).dot(unit(path[i], c)) < CORNER_COSINE) {
      fixed[i] = true;
      continue;
    }
    const Vec2 along = unit(a, c);
    const Vec2 across(-along.y, along.x);
    float offset = 0;
    int count = 0;
    grid.forPointsNear(path[i], CENTRING_RADIUS * LineGrid::STEP, [&](const Vec2& q) {
      offset += (q - path[i]).dot(across);
      ++count;
    });
    if (count > 0) moved[i] = path[i] + across * (offset / static_cast<float>(count));
  }
  std::vector<Vec2> smooth(moved);
  for (size_t i = 1; i + 1 < n; ++i) {
    if (!fixed[i]) smooth[i] = (moved[i - 1] + moved[i] * 2.0f + moved[i + 1]) * 0.25f;
  }
  return smooth;
}

// Pushes the open ends out to the round caps: the farthest point past an end lies half a width beyond the end
// of the drawn path (less half a grid step, the sampling's average shortfall).
void extendEnds(const LineGrid& grid, std::vector<Vec2>& path, float width) {
  auto pushed = [&](const Vec2& end, const Vec2& inner) {
    const Vec2 direction = unit(inner, end);
    const float beyond = farthestAlong(grid, end, direction, width) - width * 0.5f + LineGrid::STEP * 0.5f;
    return beyond > 0 ? end + direction * beyond : end;
  };
  // Each piece between hops has two ends, unless it closes on itself.
  std::vector<Vec2> out;
  out.reserve(path.size() + 4);
  for (size_t first = 0; first < path.size();) {
    size_t last = first;
    while (last + 1 < path.size() && path[last].distance(path[last + 1]) <= HOP_STEP) ++last;
    const size_t k = std::min<size_t>(4, last - first);
    const bool open = k > 0 && path[first].distance(path[last]) >= width;
    if (open) out.push_back(pushed(path[first], path[first + k]));
    out.insert(out.end(), path.begin() + static_cast<long>(first), path.begin() + static_cast<long>(last) + 1);
    if (open) out.push_back(pushed(path[last], path[last - k]));
    first = last + 1;
  }
  path = std::move(out);
}

// True when the positions from `from` to `to` lie on the straight line between the two.
bool isStraight(const std::vector<Vec2>& path, size_t from, size_t to) {
  const Vec2 a = path[from], direction = unit(path[from], path[to]);
  for (size_t j = from; j <= to; ++j) {
    const Vec2 r = path[j] - a;
    if (std::fabs(r.x * direction.y - r.y * direction.x) > LEG_STRAIGHTNESS) return false;
  }
  return true;
}

// A corner between straight legs: its tip is where the legs' lines meet, if the band reaches about half a width
// past that point (a drawn corner's round join does; past where a smooth bend's tangents meet it reaches less far).
bool legsMeet(const LineGrid& grid, const std::vector<Vec2>& path, size_t i, float width, Vec2& tip) {
  if (i < LEG_END || i + LEG_END >= path.size() || !isStraight(path, i - LEG_END, i - LEG_START) ||
      !isStraight(path, i + LEG_START, i + LEG_END)) {
    return false;
  }
  const Vec2 a = path[i - LEG_START], da = unit(path[i - LEG_END], a);
  const Vec2 b = path[i + LEG_START], db = unit(b, path[i + LEG_END]);
  const float cross = da.x * db.y - da.y * db.x;
  if (std::fabs(cross) < 0.05f) return false;
  // a + da·s = b + db·t
  const Vec2 ab = b - a;
  const float ahead = (ab.x * db.y - ab.y * db.x) / cross;
  const float behind = (ab.x * da.y - ab.y * da.x) / cross;
  if (ahead <= 0 || behind >= 0) return false;
  tip = a + da * ahead;
  const Vec2 outwards = (da - db).getNormalized();
  return farthestAlong(grid, tip, outwards, width) >= width * 0.5f - LineGrid::STEP;
}

// Any other corner (its legs curve, as along the crown): the tip lies half a width inside the band's outermost
// point straight out from the rounded corner, and no farther out than a join of that angle can reach.
bool pushedOut(const LineGrid& grid, const std::vector<Vec2>& path, size_t i, float turn, float width, Vec2& tip) {
  const Vec2 outwards = (unit(path[i - LEG_START], path[i]) - unit(path[i], path[i + LEG_START])).getNormalized();
  const float beyond = farthestAlong(grid, path[i], outwards, width) - width * 0.5f + LineGrid::STEP * 0.5f;
  const float halfAngle = (180.0f - turn) * 0.5f * 3.14159265f / 180.0f;
  const float reach = width * 0.5f / std::max(0.2f, std::sin(halfAngle)) + width * 0.25f;
  if (beyond <= 0 || beyond > std::max(width, reach)) return false;
  tip = path[i] + outwards * beyond;
  return true;
}

// Gives sharp corners their tips back: thinning and centring round a corner off inside the band, while the drawn
// path turns at a point. Where both legs of a corner run straight, the corner's tip is where the legs' lines meet,
// as long as that lies inside the band (a point of the line within half a width and a grid step of it).
std::vector<Vec2> sharpenCorners(const LineGrid& grid, const std::vector<Vec2>& path, float width) {
  const size_t n = path.size();
  if (n < 2 * LEG_END + 1) return path;
  std::vector<float> turn(n, 0.0f);
  for (size_t i = LEG_START; i + LEG_START < n; ++i) {
    const float cosine = unit(path[i - LEG_START], path[i]).dot(unit(path[i], path[i + LEG_START]));
    turn[i] = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
  }
  std::vector<Vec2> out;
  out.reserve(n);
  for (size_t i = 0; i < n;) {
    bool peak = i >= LEG_END && i + LEG_END < n && turn[i] >= SHARP_TURN_DEGREES;
    for (size_t j = i - std::min(i, LEG_START); peak && j <= std::min(n - 1, i + LEG_START); ++j) {
      peak = turn[j] <= turn[i];
    }
    if (peak) {
      Vec2 tip;
      if (legsMeet(grid, path, i, width, tip) || pushedOut(grid, path, i, turn[i], width, tip)) {
        // The rounded positions around the corner give way to its tip.
        out.resize(out.size() - std::min(out.size(), LEG_START - 1));
        out.push_back(tip);
        i += LEG_START;
        continue;
      }
    }
    out.push_back(path[i]);
    ++i;
  }
  return out;
}

float segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float length = ab.lengthSquared();
  const float t = length > 0 ? std::clamp((p - a).dot(ab) / length, 0.0f, 1.0f) : 0.0f;
  return p.distance(a + ab * t);
}

// Every sampled point within COVER of the path, so that the stamps along it cut them all: the walk can pass by a
// short dead end (the inward point in the middle of a 3), and a point left that far off gets a straight detour out
// from the nearest position of the path and back.
void coverEveryPoint(const std::vector<Vec2>& points, std::vector<Vec2>& path) {
  for (int detour = 0; detour < MAX_DETOURS && !path.empty(); ++detour) {
    float farthest = COVER;
    const Vec2* off = nullptr;
    for (const Vec2& q : points) {
      float d = q.distance(path.front());
      for (size_t i = 1; i < path.size() && d > farthest; ++i)
        d = std::min(d, segmentDistance(q, path[i - 1], path[i]));
      if (d > farthest) {
        farthest = d;
        off = &q;
      }
    }
    if (!off) return;
    size_t nearest = 0;
    for (size_t i = 1; i < path.size(); ++i) {
      if (path[i].distanceSquared(*off) < path[nearest].distanceSquared(*off)) nearest = i;
    }
    const Vec2 from = path[nearest];
    path.insert(path.begin() + static_cast<long>(nearest) + 1, {*off, from});
  }
}

}  // namespace

std::vector<Vec2> LineCentre::find(const std::vector<Vec2>& points) {
  if (points.size() <= 1) return points;
  const LineGrid grid(points);
  const std::vector<uint8_t> thinned = grid.thinned();
  const LineGraph graph(grid, thinned);
  std::vector<Vec2> path = centre(grid, startOnStraight(graph.walk()));
  const float width = strokeWidth(grid, path);
  if (width <= 0) return path;
  extendEnds(grid, path, width);
  path = sharpenCorners(grid, path, width);
  coverEveryPoint(points, path);
  return path;
}
