#pragma once
// The sampled points of a haircut line and which of them have been cut.
//
// The line points come from the line image on a 5-pixel grid, column by column. Cutting moves the points under a
// stamp from the mission list to the cleared list. The mission list keeps the sampling order and is the line minus
// the cleared points, so it is held as one "cut" flag per line point; a uniform grid of 35-point cells over the line
// finds the points near a stamp without walking the whole list. The cleared order is exactly that of the plain walk
// (mission points in order, each one whose square touches the stamp, removed as it is found).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Image;
}

class HaircutPoints {
public:
  // Side of the cut square and of the stamp, in points.
  static constexpr float CUT_SIZE = 35.0f;
  // Step of the sampling grid over the line image, in pixels.
  static constexpr int SAMPLE_STEP = 5;

  HaircutPoints();

  // Samples the line image: every grid pixel (x, y) with non-zero alpha becomes the point (x, H − y) mapped through
  // `toWorld` (image node space to world space). Clears the previous line.
  void sample(const engine::Image& image, const std::function<engine::Vec2(const engine::Vec2&)>& toWorld);
  // Installs given points as the line (tests and tools), all of them still to cut.
  void setLinePoints(const std::vector<engine::Vec2>& points);
  void clear();

  // Moves every remaining point whose square touches the 35 × 35 square centred on p to the cleared list.
  // Returns how many moved. No allocation once the line is installed.
  int checkMissionPoint(const engine::Vec2& p);
  // Two squares of side 35 touch when their centres differ by at most 35 on each axis (edges count).
  static bool squaresTouch(const engine::Vec2& a, const engine::Vec2& b);

  // True when some line point (cut or not) lies within (35 + missionPointSize) / 2 of p on both axes.
  bool isContainsMissionPoints(const engine::Vec2& p, float missionPointSize) const;
  // Smallest distance from p to a line point; 2^31 when there is none.
  float getDistanceToCutLine(const engine::Vec2& p) const;
  // Cleared ÷ line × 100 in float: exactly 100 once every point is cut; 0 for an empty line.
  float getProgressPercentage() const;
  // Every point of a non-empty line is cut.
  bool isComplete() const { return !linePoints.empty() && clearedPoints.size() == linePoints.size(); }

  const std::vector<engine::Vec2>& getLinePoints() const { return linePoints; }
  const std::vector<engine::Vec2>& getClearedPoints() const { return clearedPoints; }
  // The remaining points in sampling order (built on demand; not for the hot path).
  std::vector<engine::Vec2> getMissionPoints() const;
  size_t getMissionPointCount() const { return linePoints.size() - clearedPoints.size(); }
  // Line point i (in sampling order) is cut.
  bool isCut(size_t i) const { return i < cut.size() && cut[i] != 0; }
  // The first remaining point in sampling order; false when none remains.
  bool getFirstMissionPoint(engine::Vec2& out) const;

private:
  void buildGrid();
  int cellX(float x) const;
  int cellY(float y) const;

  std::vector<engine::Vec2> linePoints;
  std::vector<engine::Vec2> clearedPoints;
  // One flag per line point: already cut.
  std::vector<uint8_t> cut;
  // Index of the first line point not cut yet (everything before it is cut).
  size_t firstRemaining = 0;

  // Cells of CUT_SIZE over the bounding box of the line; each holds line-point indices in ascending order.
  engine::Vec2 gridOrigin;
  int gridColumns = 0;
  int gridRows = 0;
  std::vector<uint32_t> cellStart;  // gridColumns * gridRows + 1 offsets into cellPoints
  std::vector<uint32_t> cellPoints;
  // Scratch list of the points one stamp clears, reserved for the whole line.
  std::vector<uint32_t> hits;
};
