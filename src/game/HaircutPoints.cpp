/*
 * Tracks which points of a haircut line have been cut and answers position queries about them.
 * sample() and setLinePoints() both reset everything and end in buildGrid(), which sorts the point
 * indices by cell so that a stamp reads only the cells around it. checkMissionPoint() is the one
 * place that marks points as cut, and it updates the flags, the cleared list and firstRemaining
 * together. The progress and mission queries rely on those three agreeing.
 */
#include "game/HaircutPoints.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"

namespace {
// Query margin around a search square, so float rounding at a cell edge never drops a candidate.
constexpr float CELL_MARGIN = 1.0f;
constexpr float NO_DISTANCE = 2147483648.0f;
}  // namespace

HaircutPoints::HaircutPoints() = default;

bool HaircutPoints::squaresTouch(const engine::Vec2& a, const engine::Vec2& b) {
  return std::fabs(a.x - b.x) <= CUT_SIZE && std::fabs(a.y - b.y) <= CUT_SIZE;
}

void HaircutPoints::clear() {
  linePoints.clear();
  clearedPoints.clear();
  cut.clear();
  firstRemaining = 0;
  gridColumns = 0;
  gridRows = 0;
  cellStart.clear();
  cellPoints.clear();
  hits.clear();
}

void HaircutPoints::sample(const engine::Image& image,
                           const std::function<engine::Vec2(const engine::Vec2&)>& toWorld) {
  clear();
  const int width = image.getWidth();
  const int height = image.getHeight();
  std::vector<engine::Vec2> points;
  // x is the outer loop, which gives the column-by-column order the indices stand for. A width of
  // 12 samples x = 0, 5 and 10.
  for (int x = 0; x < width; x += SAMPLE_STEP) {
    for (int y = 0; y < height; y += SAMPLE_STEP) {
      if (image.getPixel(x, y).a == 0) continue;
      // Image rows count down from the top while node space counts up, hence the flip: in an image
      // 100 high, row 0 becomes y = 100 and row 95 becomes y = 5.
      const engine::Vec2 local(static_cast<float>(x), static_cast<float>(height - y));
      points.push_back(toWorld ? toWorld(local) : local);
    }
  }
  setLinePoints(points);
}

void HaircutPoints::setLinePoints(const std::vector<engine::Vec2>& points) {
  clear();
  linePoints = points;
  cut.assign(linePoints.size(), 0);
  // Neither list can outgrow the line, so reserving its full size here means the push_backs in
  // checkMissionPoint never reallocate.
  clearedPoints.reserve(linePoints.size());
  hits.reserve(linePoints.size());
  buildGrid();
}

void HaircutPoints::buildGrid() {
  if (linePoints.empty()) return;
  float minX = linePoints[0].x, minY = linePoints[0].y, maxX = minX, maxY = minY;
  for (const auto& p : linePoints) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  gridOrigin = engine::Vec2(minX, minY);
  // The extra column holds points on the far edge: a span of 70 gives 70 / 35 + 1 = 3 columns, and
  // the point at offset 70 falls in column 2.
  gridColumns = static_cast<int>((maxX - minX) / CUT_SIZE) + 1;
  gridRows = static_cast<int>((maxY - minY) / CUT_SIZE) + 1;
  const size_t cells = static_cast<size_t>(gridColumns) * static_cast<size_t>(gridRows);
  // Counting sort of the point indices by cell; indices stay ascending within a cell.
  cellStart.assign(cells + 1, 0);
  std::vector<uint32_t> cellOf(linePoints.size());
  for (size_t i = 0; i < linePoints.size(); ++i) {
    const size_t cell = static_cast<size_t>(cellY(linePoints[i].y)) * gridColumns + cellX(linePoints[i].x);
    cellOf[i] = static_cast<uint32_t>(cell);
    // Counts go one slot ahead so that the running sum below turns each slot into its cell's
    // start. Cells holding 2, 0 and 1 points give 0, 2, 0, 1 and then 0, 2, 2, 3: cell 1 is the
    // empty range 2 to 2, and cell 2 is 2 to 3.
    ++cellStart[cell + 1];
  }
  for (size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
  cellPoints.assign(linePoints.size(), 0);
  // A copy of the starts serves as the moving write positions, which leaves cellStart intact for
  // the queries.
  std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
  for (size_t i = 0; i < linePoints.size(); ++i) cellPoints[fill[cellOf[i]]++] = static_cast<uint32_t>(i);
}

// Coordinates outside the line's box are clamped to the nearest edge cell, so a query range may
// overhang the grid. There must be at least one column, which is why callers return early on an
// empty line.
int HaircutPoints::cellX(float x) const {
  const int c = static_cast<int>(std::floor((x - gridOrigin.x) / CUT_SIZE));
  return std::clamp(c, 0, gridColumns - 1);
}

int HaircutPoints::cellY(float y) const {
  const int c = static_cast<int>(std::floor((y - gridOrigin.y) / CUT_SIZE));
  return std::clamp(c, 0, gridRows - 1);
}

int HaircutPoints::checkMissionPoint(const engine::Vec2& p) {
  if (getMissionPointCount() == 0) return 0;
  const float reach = CUT_SIZE + CELL_MARGIN;
  // A stamp wholly outside the line's box touches nothing.
  const float maxX = gridOrigin.x + gridColumns * CUT_SIZE;
  const float maxY = gridOrigin.y + gridRows * CUT_SIZE;
  if (p.x + reach < gridOrigin.x || p.y + reach < gridOrigin.y || p.x - reach > maxX || p.y - reach > maxY) return 0;
  // With a reach of 36, a stamp at offset 100 from the origin covers offsets 64 to 136, which is
  // columns 1 to 3 when the grid is that wide.
  const int x0 = cellX(p.x - reach), x1 = cellX(p.x + reach);
  const int y0 = cellY(p.y - reach), y1 = cellY(p.y + reach);
  // Hits are gathered first and marked afterwards, because the cells are visited row by row and
  // indices ascend only within a cell. Each point sits in exactly one cell, so no index is
  // gathered twice.
  hits.clear();
  for (int cy = y0; cy <= y1; ++cy) {
    for (int cx = x0; cx <= x1; ++cx) {
      const size_t cell = static_cast<size_t>(cy) * gridColumns + cx;
      for (uint32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
        const uint32_t index = cellPoints[k];
        if (!cut[index] && squaresTouch(linePoints[index], p)) hits.push_back(index);
      }
    }
  }
  if (hits.empty()) return 0;
  // The walk over the mission list meets its points in sampling order.
  std::sort(hits.begin(), hits.end());
  for (uint32_t index : hits) {
    cut[index] = 1;
    clearedPoints.push_back(linePoints[index]);
  }
  while (firstRemaining < cut.size() && cut[firstRemaining]) ++firstRemaining;
  return static_cast<int>(hits.size());
}

bool HaircutPoints::isContainsMissionPoints(const engine::Vec2& p, float missionPointSize) const {
  if (linePoints.empty()) return false;
  // Half of each square's side: a missionPointSize of 50 gives (35 + 50) / 2 = 42.5. Unlike
  // checkMissionPoint, this test ignores the cut flags.
  const float limit = (CUT_SIZE + missionPointSize) * 0.5f;
  const float reach = limit + CELL_MARGIN;
  const float maxX = gridOrigin.x + gridColumns * CUT_SIZE;
  const float maxY = gridOrigin.y + gridRows * CUT_SIZE;
  if (p.x + reach < gridOrigin.x || p.y + reach < gridOrigin.y || p.x - reach > maxX || p.y - reach > maxY) {
    return false;
  }
  const int x0 = cellX(p.x - reach), x1 = cellX(p.x + reach);
  const int y0 = cellY(p.y - reach), y1 = cellY(p.y + reach);
  for (int cy = y0; cy <= y1; ++cy) {
    for (int cx = x0; cx <= x1; ++cx) {
      const size_t cell = static_cast<size_t>(cy) * gridColumns + cx;
      for (uint32_t k = cellStart[cell]; k < cellStart[cell + 1]; ++k) {
        const engine::Vec2& q = linePoints[cellPoints[k]];
        if (std::fabs(q.x - p.x) <= limit && std::fabs(q.y - p.y) <= limit) return true;
      }
    }
  }
  return false;
}

float HaircutPoints::getDistanceToCutLine(const engine::Vec2& p) const {
  float best = NO_DISTANCE;
  // Walks the whole line, cut points included, since the nearest point may be any number of cells
  // away.
  for (const auto& q : linePoints) best = std::min(best, p.distance(q));
  return best;
}

float HaircutPoints::getProgressPercentage() const {
  if (linePoints.empty()) return 0.0f;
  return static_cast<float>(clearedPoints.size()) / static_cast<float>(linePoints.size()) * 100.0f;
}

std::vector<engine::Vec2> HaircutPoints::getMissionPoints() const {
  std::vector<engine::Vec2> remaining;
  remaining.reserve(getMissionPointCount());
  // Everything before firstRemaining is cut, so the walk can start there. The flags still matter
  // after it, because stamps may cut points out of order.
  for (size_t i = firstRemaining; i < linePoints.size(); ++i) {
    if (!cut[i]) remaining.push_back(linePoints[i]);
  }
  return remaining;
}

bool HaircutPoints::getFirstMissionPoint(engine::Vec2& out) const {
  // The index reaches the size when all points are cut and is 0 of 0 for an empty line. In both
  // cases `out` is left untouched.
  if (firstRemaining >= linePoints.size()) return false;
  out = linePoints[firstRemaining];
  return true;
}
