#pragma once
// Bit flags of the game phase held by the game manager, combined in one 32-bit value. 0x020 is not used.

#include <cstdint>

namespace GameState {
enum Flag : uint32_t {
  IDLE = 0x001,
  ENTERED = 0x002,
  EXITED = 0x004,
  PLAYING = 0x008,
  PAUSED = 0x010,
  BOOSTING = 0x040,
  OVER = 0x080,
  CONTINUED = 0x100,
  RESULT = 0x200,
};
}  // namespace GameState
