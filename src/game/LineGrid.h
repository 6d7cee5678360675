#pragma once
// The sampled points of a haircut line as cells of a grid of the sampling step (with an empty border), the points
// that fall in each cell, and the band of cells thinned to chains one cell wide. Used by LineCentre.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

class LineGrid {
public:
  // Spacing of the sampled points (the game's sampling grid), in points.
  static constexpr float STEP = 5.0f;
  // The eight neighbours of a cell in ring order: NW, N, NE, E, SE, S, SW, W.
  static constexpr std::array<std::pair<int, int>, 8> RING{
      {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};

  // Keeps a reference to `points`: they must outlive the grid.
  explicit LineGrid(const std::vector<engine::Vec2>& points);
  LineGrid(std::vector<engine::Vec2>&&) = delete;

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  int getCellCount() const { return width * height; }
  const std::vector<engine::Vec2>& getPoints() const { return points; }
  // The cell a position falls in (clamped to the grid).
  int cellOf(const engine::Vec2& p) const;
  engine::Vec2 centreOf(int cell) const;
  // Neighbour i (RING order) of a cell that is not on the border.
  int neighbour(int cell, int i) const {
    const auto& [dx, dy] = RING[static_cast<size_t>(i)];
    return cell + dy * width + dx;
  }
  // Bit i set where neighbour i is on.
  unsigned ringOf(const std::vector<uint8_t>& on, int cell) const;
  bool isInside(int cell) const;
  // 1 for every cell a point falls in.
  const std::vector<uint8_t>& getCells() const { return cells; }
  // The cells thinned to chains one cell wide: parallel thinning that takes cells off both sides of the band
  // alike, then a pass that removes any cell still left over without changing what is connected to what.
  std::vector<uint8_t> thinned() const;

  // Calls f(point) for every point within `radius` of p.
  template <typename F>
  void forPointsNear(const engine::Vec2& p, float radius, F&& f) const {
    const int reach = static_cast<int>(std::ceil(radius / STEP));
    const int centre = cellOf(p);
    const int cx = centre % width, cy = centre / width;
    for (int y = std::max(0, cy - reach); y <= std::min(height - 1, cy + reach); ++y) {
      for (int x = std::max(0, cx - reach); x <= std::min(width - 1, cx + reach); ++x) {
        const size_t c = static_cast<size_t>(y * width + x);
        for (size_t k = start[c]; k < start[c + 1]; ++k) {
          const engine::Vec2& q = points[members[k]];
          if (q.distanceSquared(p) <= radius * radius) f(q);
        }
      }
    }
  }

private:
  const std::vector<engine::Vec2>& points;
  engine::Vec2 origin;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> cells;
  std::vector<size_t> start;    // cell c's points are members[start[c] .. start[c + 1])
  std::vector<size_t> members;  // point indices by cell
};
