#pragma once
// How old the picture in the desktop window's back buffer is, and telling the display what a frame changed. SDL
// draws the window through EGL (the loop asks for it on X11; Wayland has nothing else), so the window's surface is
// EGL's current draw surface once the context is current:
//   - EGL_EXT_buffer_age, where the driver has it, gives the age of each back buffer;
//   - otherwise a surface that accepts EGL_BUFFER_PRESERVED as its swap behaviour keeps its picture across a swap,
//     so after the first frame its buffer always holds the last one (Mesa's software rasteriser on X11 does);
//   - otherwise the age is unknown and every frame is drawn whole.
// EGL_KHR_partial_update (the damage set before drawing) and EGL_KHR/EXT_swap_buffers_with_damage (at the swap)
// tell the driver and compositor what changed, where present.
// Main thread only, with the window's context current.

#include <vector>

#include "engine/base/Types.h"

namespace engine {

class WindowBufferAge {
public:
  enum class Source { None, BufferAge, PreservedSwap };

  // Looks at the current EGL surface and chooses how its age is known (logged once).
  void attach();
  Source getSource() const { return _source; }
  bool isKnown() const { return _source != Source::None; }
  // The age for the frame about to be drawn (0: unknown).
  int age();
  // The frame's damaged boxes in the window's drawable pixels (lower-left origin); none means all of it.
  void setDamage(const std::vector<Rect>& boxes);
  // Swaps with the damage when the driver can take it; false when the caller must swap itself.
  bool swapWithDamage();
  // After each swap of the window, whoever made it.
  void swapped() { ++_swaps; }
  // The buffers' pictures are lost (a resize): the next frame is drawn whole.
  void forget() { _swaps = 0; }

private:
  Source _source = Source::None;
  void* _display = nullptr;  // EGLDisplay
  void* _surface = nullptr;  // EGLSurface
  void* _setDamageRegion = nullptr;
  void* _swapWithDamage = nullptr;
  long _swaps = 0;
  std::vector<int> _rects;  // x, y, width, height of the frame's damage
  bool _wholeFrame = true;
};

}  // namespace engine
