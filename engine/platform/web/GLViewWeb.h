#pragma once
// The browser's view: a canvas with a WebGL 1 context (8-bit stencil), made through Emscripten's html5 API.
//
// The canvas's drawing buffer follows its CSS size times the device pixel ratio (re-read on resize, orientation
// change and full-screen change), unless the view was made with a fixed drawing buffer (the scenario page draws at
// the device's frame size, so its pictures and dumps match the native ones). The frame is laid out in the drawing
// buffer as the desktop window lays it out (GLView::layOutInDrawable): a phone frame keeps its shape with bars at
// the sides or at the top and bottom.
//
// Input: touches with any number of fingers (finger ids are the lowest free ones, as on the desktop) and the left
// mouse button as finger 0, from CSS pixels relative to the canvas to design points; Escape and Backspace are the
// back key. With `interactive` off (the scenario page) no input is read: the script is the only input.
//
// A WebGL context the browser takes away (webglcontextlost) draws nothing until it is given back; then the
// Director gets a new renderer on it.

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/platform/FingerIds.h"
#include "engine/scene/GLView.h"

namespace engine {

class GLViewWeb : public GLView {
public:
  struct Options {
    std::string canvas = "#canvas";  // the CSS selector of the canvas
    int fixedWidth = 0;              // a fixed drawing buffer in pixels; 0 = CSS size × device pixel ratio
    int fixedHeight = 0;
    bool interactive = true;  // read touches, the mouse and keys
  };

  // Makes the WebGL context and gives the Director its renderer. nullptr, with a log line, when the browser gives
  // no WebGL 1 context with a stencil buffer. Autoreleased.
  static GLViewWeb* create(const std::string& name, const Options& options);

  bool isOpen() const override { return _open; }
  // The browser shows what was drawn when the frame's callback returns: nothing to swap.
  void swapBuffers() override {}
  // Input arrives by the browser's callbacks and is queued on the Director as it comes; this only lays the frame
  // out again when the application changed its design resolution.
  void pollEvents() override;
  void setViewName(const std::string& name) override;
  void end() override { _open = false; }

  // Reads the canvas's size again and lays the frame out (resize, orientation and full-screen changes).
  void updateFrameSize();
  // The browser gave back the WebGL context it had taken away (a phone short of memory): the Director gets a new
  // renderer on it.
  void contextRestored();
  const std::string& canvasSelector() const { return _options.canvas; }
  // A point in CSS pixels from the canvas's top-left corner to design points.
  Vec2 canvasToDesign(float cssX, float cssY) const;

  // Touch and mouse input, in CSS pixels relative to the canvas (public for the browser's callbacks).
  void touchBegan(long identifier, float cssX, float cssY);
  void touchMoved(long identifier, float cssX, float cssY);
  void touchEnded(long identifier, float cssX, float cssY);
  void mouseDown(float cssX, float cssY);
  void mouseMoved(float cssX, float cssY);
  void mouseUp(float cssX, float cssY);

protected:
  GLViewWeb() = default;
  ~GLViewWeb() override;

private:
  bool open(const std::string& name, const Options& options);
  void makeRenderer();
  // Registers the touch, mouse and key handlers on the canvas and the window, or removes them.
  void setInputCallbacks(bool on);

  Options _options;
  int _context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
  bool _open = false;
  bool _mouseDown = false;
  Size _cssSize{1, 1};
  Size _drawable{1, 1};
  FingerIds _fingers;  // keyed by the browser's touch identifiers
  // Shared with the canvas's renderer, which draws the frame at this place in the drawing buffer.
  std::shared_ptr<Vec2> _frameOrigin = std::make_shared<Vec2>();
};

}  // namespace engine
