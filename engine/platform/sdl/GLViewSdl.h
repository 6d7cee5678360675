#pragma once
// The desktop window: an SDL2 portrait window with an OpenGL ES 2 context (8-bit stencil). Mouse and touch
// screen act as fingers (the mouse is finger 0); window pixels become design points through the viewport, y up.
// Under fixed width, a window wider than the design's aspect shows the design area pillarboxed: the frame the view
// reports is the largest rectangle of the design's aspect, centred in the window, with black bars at the sides; a
// taller window is used whole. Under exact fit the design area is stretched over the whole window.
// Escape and Backspace are the back key, F11 toggles full screen. Minimising or losing focus sends the
// application to the background; restoring or regaining focus brings it back. Closing the window ends the
// Director.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/FingerIds.h"
#include "engine/platform/offscreen/FramePacer.h"
#include "engine/platform/sdl/WindowBufferAge.h"
#include "engine/scene/GLView.h"

namespace engine {

class GLRenderer;

class GLViewSdl : public GLView {
public:
  // Opens the window (SDL video must be initialised) at `windowWidth` × `windowHeight` screen units. nullptr,
  // with a log line, when no window can be made. Autoreleased. Its GL ES 2 context and renderer are made on a
  // thread of their own meanwhile (loading the driver's context and compiling the shader take about as long as the
  // application's launch): call finishOpening() before the first frame.
  static GLViewSdl* create(const std::string& name, int windowWidth, int windowHeight);
  // Waits for the context, makes it current on this thread (the one that draws) and gives the Director the
  // window's renderer. False, with a log line, when no GL ES 2 context could be made. Once is enough; later calls
  // only answer again.
  bool finishOpening();

  // A portrait window size for the display: the device's aspect ratio (width / height), as tall as 90 % of the
  // usable display height allows.
  static void fitWindowToDisplay(float aspect, int* width, int* height);

  // Shows a PNG picture as the window's icon (window list, task bar, the window manager's switcher). False, with
  // the image reader's log line, when the file is missing or no PNG: the window then keeps the system's icon.
  bool setIcon(const std::string& pngFile);

  bool isOpen() const override { return _open; }
  void swapBuffers() override;
  // The back buffer's age, from EGL (WindowBufferAge.h); a resize or a return from the background forgets it.
  bool canRedrawInPart() const override { return _age.isKnown(); }
  int getBufferAge() override { return _age.age(); }
  void setFrameDamage(const std::vector<Rect>& boxes) override;
  void pollEvents() override;
  void setViewName(const std::string& name) override;
  void end() override;

  void toggleFullscreen();
  // Restores the window when it is minimised and raises it above the others (where the window manager allows).
  void bringToFront();
  bool isInBackground() const { return _background; }

  // Window coordinates (screen units, origin top-left) to design points (origin lower-left).
  Vec2 windowToDesign(float windowX, float windowY) const;

  // Where the content rectangle sits in the window's drawable (pixels, lower-left origin).
  Vec2 getContentOrigin() const { return *_contentOrigin; }

  // The largest window of `aspect` (width / height) within 90 % of the usable display area.
  static void fitPortrait(float aspect, int usableWidth, int usableHeight, int* width, int* height);

protected:
  GLViewSdl() = default;
  ~GLViewSdl() override;

private:
  bool initWindow(const std::string& name, int windowWidth, int windowHeight);
  // Runs on the thread initWindow() starts: makes _context and _renderer.
  void openContext();
  void updateFrameSize();
  void enterBackground();
  void enterForeground();

  void* _window = nullptr;                // SDL_Window
  void* _context = nullptr;               // SDL_GLContext, made by openContext()
  void* _opening = nullptr;               // SDL_Thread running openContext()
  std::string _programCacheFolder;        // for the renderer openContext() makes
  std::unique_ptr<GLRenderer> _renderer;  // made by openContext(), handed to the Director by finishOpening()
  FramePacer _pacer;
  WindowBufferAge _age;
  std::vector<Rect> _damage;  // the frame's damage in drawable pixels
  bool _open = false;
  bool _background = false;
  bool _mouseDown = false;
  FingerIds _fingers;  // keyed by SDL's finger ids
  // Shared with the window's renderer, which draws the frame at this place in the window.
  std::shared_ptr<Vec2> _contentOrigin = std::make_shared<Vec2>();
  int _windowedWidth = 0, _windowedHeight = 0;  // the window's size before it went full screen
};

}  // namespace engine
