#include "game/BalloonPlacement.h"

#include <cmath>

using engine::Vec2;

const Vec2 BalloonPlacement::ART_CENTRE(170.0f, 400.0f);
const Vec2 BalloonPlacement::OVER_CROWN = BalloonPlacement::ART_CENTRE;
// Right of the jaw: its top, even grown by the pop-in, 10 points under the hair's box (which ends 70 points under
// the centre), its right side inside the phone's narrow window.
const Vec2 BalloonPlacement::BESIDE_CHIN(240.0f, -70.0f - 10.0f -
                                                     BalloonPlacement::HEIGHT * 0.5f * BalloonPlacement::POP_SCALE);

Vec2 BalloonPlacement::choose(const std::vector<Vec2>& linePoints) {
  const float halfWidth = WIDTH * 0.5f + POP_ROOM + CUT_REACH;
  const float halfHeight = HEIGHT * 0.5f + POP_ROOM + CUT_REACH;
  for (const Vec2& p : linePoints) {
    if (std::fabs(p.x - OVER_CROWN.x) <= halfWidth && std::fabs(p.y - OVER_CROWN.y) <= halfHeight) return BESIDE_CHIN;
  }
  return OVER_CROWN;
}
