#pragma once
// The GL view of an activity's surface: the GL context belongs to the activity's GLSurfaceView, which makes it
// current before every call and swaps after each frame, so this view only holds the surface's size in pixels.

#include <string>

#include "engine/scene/GLView.h"

namespace engine::java::activity {

class ActivityView : public GLView {
public:
  // Autoreleased.
  static ActivityView* create(const std::string& name, int width, int height);

  bool isOpen() const override { return _open; }
  // The GLSurfaceView swaps when the frame's call returns.
  void swapBuffers() override {}
  // Input arrives through the activity's calls, not by polling.
  void pollEvents() override {}
  void setViewName(const std::string& name) override { _viewName = name; }
  void end() override { _open = false; }

  // A touch at surface pixels (origin at the top left, y down, as a MotionEvent gives them) in design points.
  Vec2 surfaceToDesign(float x, float y) const;

protected:
  ActivityView() = default;

private:
  bool _open = true;
};

}  // namespace engine::java::activity
