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
  // The same view, but the context and its renderer are made on a thread of their own while the caller goes on
  // (loading the driver and compiling the shaders take about as long as the game's whole launch); the Director
  // keeps its null renderer until finishOpening(). Call finishOpening() before the first frame, on the thread
  // that draws. nullptr, with a log line, for a size of zero or when the thread cannot start.
  static GLViewOffscreen* createOpening(const std::string& name, int frameWidth, int frameHeight);
  // Waits for a view made by createOpening(), makes its context current here and gives the Director its GL
  // renderer (nothing is drawn, with a log line, when the context or renderer could not be made). Nothing for
  // views made by create().
  void finishOpening();
  void waitUntilOpen() override { finishOpening(); }

  // Makes GLView::create() build offscreen views of this frame size and adds the scenario command
  // `screenshot FILE`. Call before the application launches. With `openInBackground` the views are made by
  // createOpening(), and the first one starts opening here: the first GLView::create() hands over that view.
  static void install(int frameWidth, int frameHeight, bool openInBackground = false);

  bool isOpen() const override { return _open; }
  void swapBuffers() override;
  // EGL's surfaceless platform offers no buffer age, but a pbuffer has one buffer and a swap leaves it as drawn
  // (swapping a pbuffer has no effect): once a frame has been swapped, the buffer holds the last one.
  int getBufferAge() override { return _context && _framesSwapped > 0 ? 1 : 0; }
  bool canRedrawInPart() const override { return true; }
  void pollEvents() override {}
  void setViewName(const std::string& name) override { _viewName = name; }
  void end() override { _open = false; }

protected:
  GLViewOffscreen();
  ~GLViewOffscreen() override;

private:
  // A context and its renderer being made on a thread of their own.
  struct Opening;
  static GLViewOffscreen* adopt(const std::string& name, std::unique_ptr<Opening> opening);
  std::unique_ptr<Opening> _opening;  // until finishOpening()
  std::unique_ptr<OffscreenContext> _context;
  bool _open = false;
  long _framesSwapped = 0;
};

}  // namespace engine
