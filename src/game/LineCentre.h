#pragma once
// The centre line of a haircut line, found from its sampled points alone.
//
// The game samples the line image every 5 pixels, so a stroke about 16 pixels wide becomes a band three or four
// points across, listed column by column. A finger that follows the line follows the middle of that band, from one
// end to the other, so this finds that middle as one ordered polyline:
//
// 1. The points become cells of a grid and the band is thinned to chains one cell wide (LineGrid).
// 2. The chains become a graph of ends, crossings and the runs between them, and a finger's walk over it: from an
//    end, straight on through crossings, hopping to a piece of line that is not connected (LineGraph).
// 3. The walked cells are moved to the middle of the band across the walking direction and smoothed a little;
//    the ends are pushed out to the round caps and sharp corners out to their tips, since thinning rounds both
//    off by about half the stroke's width.
//
// The result follows the drawn stroke's own path to within a few points on smooth lines, and within a few per cent
// where a line has many sharp corners.

#include <cstddef>
#include <vector>

#include "engine/base/Types.h"

class LineCentre {
public:
  // The centre line of the stroke the points were sampled from, in the points' own coordinates; empty when there
  // are no points, one position for a single point.
  static std::vector<engine::Vec2> find(const std::vector<engine::Vec2>& points);
};
