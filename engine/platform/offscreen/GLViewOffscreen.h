#pragma once
// The GL view of `--headless --render`: real OpenGL ES 2 on an offscreen surface of the frame size, no window.
// Making the view also gives the Director a GL renderer. Input still comes from the scenario script.

#include <memory>
#include <string>

#include "engine/platform/offscreen/OffscreenContext.h"
#include "engine/scene/GLView.h"

namespace engine {

class GLViewOffscreen : public GLView {
public:
  // nullptr, with a log line, when no offscreen context can be made. Autoreleased.
  static GLViewOffscreen* create(const std::string& name, int frameWidth, int frameHeight);

  // Makes GLView::create() build offscreen views of this frame size and adds the scenario command
  // `screenshot FILE`. Call before the application launches.
  static void install(int frameWidth, int frameHeight);

  bool isOpen() const override { return _open; }
  void swapBuffers() override;
  void pollEvents() override {}
  void setViewName(const std::string& name) override { _viewName = name; }
  void end() override { _open = false; }

protected:
  GLViewOffscreen() = default;
  ~GLViewOffscreen() override;

private:
  std::unique_ptr<OffscreenContext> _context;
  bool _open = false;
};

// Writes the running scene at design resolution as a PNG; false with a message in *error on failure.
bool writeScreenshot(const std::string& path, std::string* error);
// Adds `screenshot FILE` to the headless driver's commands.
void registerScreenshotCommand();

}  // namespace engine
