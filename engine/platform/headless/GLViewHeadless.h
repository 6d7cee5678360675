#pragma once
// The GL view of headless runs: no window and no GL context, only a frame size. Input comes from the scenario
// script through the HeadlessDriver, which queues it on the Director directly.

#include "engine/scene/GLView.h"

namespace engine {

class GLViewHeadless : public GLView {
public:
  // A view with the given frame size in pixels (autoreleased).
  static GLViewHeadless* create(const std::string& name, float frameWidth = 1080, float frameHeight = 1920);

  bool isOpen() const override { return _open; }
  void swapBuffers() override {}
  void pollEvents() override {}
  void setViewName(const std::string& name) override { _viewName = name; }
  void end() override { _open = false; }

private:
  GLViewHeadless() = default;
  bool _open = true;
};

}  // namespace engine
