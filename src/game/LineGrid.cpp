#include "game/LineGrid.h"

#include <algorithm>
#include <limits>

using engine::Vec2;

namespace {

// True when a cell can go without changing what its neighbours are connected to: its neighbours form one
// 8-connected group and the empty cells around it one 4-connected group. `ring` has bit i set for LineGrid::RING[i].
bool isSimple(unsigned ring) {
  int filled = 0;
  for (int i = 0; i < 8; ++i) filled += (ring >> i) & 1;
  if (filled <= 1) return false;  // an end stays
  auto groups = [ring](bool foreground) {
    int count = 0;
    unsigned seen = 0;
    for (int i = 0; i < 8; ++i) {
      const bool on = (ring >> i) & 1;
      if (on != foreground || (seen >> i) & 1) continue;
      // An empty group counts only when it touches the cell's side, not just its corner.
      if (!foreground && LineGrid::RING[i].first != 0 && LineGrid::RING[i].second != 0) continue;
      ++count;
      int stack[8];
      int top = 0;
      stack[top++] = i;
      seen |= 1u << i;
      while (top > 0) {
        const int a = stack[--top];
        for (int j = 0; j < 8; ++j) {
          if ((seen >> j) & 1 || (((ring >> j) & 1) != 0) != foreground) continue;
          const int dx = std::abs(LineGrid::RING[a].first - LineGrid::RING[j].first);
          const int dy = std::abs(LineGrid::RING[a].second - LineGrid::RING[j].second);
          if (foreground ? std::max(dx, dy) == 1 : dx + dy == 1) {
            seen |= 1u << j;
            stack[top++] = j;
          }
        }
      }
    }
    return count;
  };
  return groups(true) == 1 && groups(false) == 1;
}

}  // namespace

LineGrid::LineGrid(const std::vector<Vec2>& points) : points(points) {
  float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const Vec2& p : points) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  if (points.empty()) minX = minY = maxX = maxY = 0;
  origin = Vec2(minX, minY);
  width = static_cast<int>(std::lround((maxX - minX) / STEP)) + 3;
  height = static_cast<int>(std::lround((maxY - minY) / STEP)) + 3;
  cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  start.assign(cells.size() + 1, 0);
  std::vector<int> index(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    index[i] = cellOf(points[i]);
    cells[static_cast<size_t>(index[i])] = 1;
    ++start[static_cast<size_t>(index[i]) + 1];
  }
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  members.resize(points.size());
  std::vector<size_t> fill(start.begin(), start.end() - 1);
  for (size_t i = 0; i < points.size(); ++i) members[fill[static_cast<size_t>(index[i])]++] = i;
}

int LineGrid::cellOf(const Vec2& p) const {
  const int x = static_cast<int>(std::lround((p.x - origin.x) / STEP)) + 1;
  const int y = static_cast<int>(std::lround((p.y - origin.y) / STEP)) + 1;
  return std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1);
}

Vec2 LineGrid::centreOf(int cell) const {
  return origin + Vec2(static_cast<float>(cell % width - 1), static_cast<float>(cell / width - 1)) * STEP;
}

unsigned LineGrid::ringOf(const std::vector<uint8_t>& on, int cell) const {
  unsigned ring = 0;
  for (int i = 0; i < 8; ++i) ring |= (on[static_cast<size_t>(neighbour(cell, i))] ? 1u : 0u) << i;
  return ring;
}

bool LineGrid::isInside(int cell) const {
  const int x = cell % width, y = cell / width;
  return x > 0 && y > 0 && x < width - 1 && y < height - 1;
}

std::vector<uint8_t> LineGrid::thinned() const {
  std::vector<uint8_t> on = cells;
  const int size = getCellCount();
  std::vector<int> remove;
  // Two sub-passes (the Zhang and Suen rules): each takes cells off one pair of sides, so both sides thin alike.
  for (bool changed = true; changed;) {
    changed = false;
    for (int pass = 0; pass < 2; ++pass) {
      remove.clear();
      for (int c = 0; c < size; ++c) {
        if (!on[static_cast<size_t>(c)] || !isInside(c)) continue;
        const unsigned ring = ringOf(on, c);
        auto bit = [ring](int i) { return (ring >> i) & 1u; };
        // In the rules' own names: p2 = N, p3 = NE, p4 = E, p5 = SE, p6 = S, p7 = SW, p8 = W, p9 = NW.
        const unsigned p2 = bit(1), p4 = bit(3), p6 = bit(5), p8 = bit(7);
        int filled = 0, rises = 0;
        for (int i = 0; i < 8; ++i) {
          filled += static_cast<int>(bit(i));
          // The rules walk p2, p3 ... p9, p2: ring positions 1 .. 7, then 0, then back to 1.
          const int from = (i + 1) % 8, to = (i + 2) % 8;
          if (!bit(from) && bit(to)) ++rises;
        }
        if (filled < 2 || filled > 6 || rises != 1) continue;
        if (pass == 0 ? (p2 && p4 && p6) || (p4 && p6 && p8) : (p2 && p4 && p8) || (p2 && p6 && p8)) continue;
        remove.push_back(c);
      }
      for (int c : remove) on[static_cast<size_t>(c)] = 0;
      changed = changed || !remove.empty();
    }
  }
  // Whatever is still two cells thick (diagonal stretches) goes cell by cell, keeping every connection.
  for (bool changed = true; changed;) {
    changed = false;
    for (int c = 0; c < size; ++c) {
      if (on[static_cast<size_t>(c)] && isInside(c) && isSimple(ringOf(on, c))) {
        on[static_cast<size_t>(c)] = 0;
        changed = true;
      }
    }
  }
  return on;
}
