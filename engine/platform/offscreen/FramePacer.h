#pragma once
// Keeps the GL driver at most one frame behind the CPU. Software drivers (llvmpipe) accept frames far faster than
// they rasterise them and queue every one, with its vertex data and scene copies, in process memory; a loop that
// never waits grows without bound. After each swap the pacer waits for the previous frame's fence
// (EGL_KHR_fence_sync) and sets one for this frame, so the driver renders frame N while the CPU builds N + 1 and
// neither side serialises the other. Without the extension it falls back to nothing (logged once).
// Main thread only, with the frame's context current.

namespace engine {

class FramePacer {
public:
  FramePacer() = default;
  ~FramePacer();
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // Call right after the swap of a frame.
  void frameSubmitted();
  // Drops the pending fence (before the context goes away).
  void reset();
  // True once a swap has left a fence behind (the driver has the extension and pacing works).
  bool isPacing() const { return _pending != nullptr; }
  // Frames the pacer had to wait for (the driver was still busy with the previous one); for benchmarks.
  long getWaits() const { return _waits; }

private:
  bool resolve();
  void* _display = nullptr;  // EGLDisplay
  void* _pending = nullptr;  // EGLSyncKHR of the previous frame
  bool _resolved = false;
  bool _available = false;
  long _waits = 0;
};

}  // namespace engine
