#pragma once
// The abstract platform surface: a window (or a headless stand-in) with a frame size in pixels and the design
// resolution mapped onto it. Backends (SDL window, headless, offscreen) derive from it; the launcher picks one
// through the factory.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy {
  // The design area is stretched over the whole frame; the window size is the design size.
  EXACT_FIT,
  // The window width is the design width; the height follows the frame's aspect ratio.
  FIXED_WIDTH,
};

// How a design resolution fits a frame.
struct ResolutionLayout {
  Size winSize;        // design points covering the frame
  Size visibleSize;    // design points visible (the whole win size for both policies)
  Vec2 visibleOrigin;  // design point at the lower-left corner of the frame
  float scaleX = 1;    // pixels per design point
  float scaleY = 1;
  Rect viewport;  // the pixel rectangle the design area is drawn into (lower-left origin)
};
// A frame or design size of zero gives a layout with the design size and a scale of 1.
ResolutionLayout computeResolutionLayout(const Size& frameSize, const Size& designSize, ResolutionPolicy policy);

class GLView : public Ref {
public:
  using Factory = std::function<GLView*(const std::string& name)>;

  // The launcher sets the factory of the chosen backend; create() calls it (nullptr when none is set).
  static void setFactory(Factory factory);
  static GLView* create(const std::string& name);

  virtual bool isOpen() const = 0;
  virtual void swapBuffers() = 0;
  // Reads platform input and queues it on the Director.
  virtual void pollEvents() = 0;
  virtual void setViewName(const std::string& name) = 0;
  virtual void end() = 0;
  // Whether the view can ever report a buffer age (the Director finds the damage only for such views).
  virtual bool canRedrawInPart() const { return false; }
  // How many frames old the picture in the buffer the next frame draws into is: 1 when it holds the last frame, 2
  // the one before, and so on; 0 when unknown (the frame is drawn whole). Asked before each frame is drawn.
  virtual int getBufferAge() { return 0; }
  // The boxes (frame pixels, lower-left origin) the next frame redraws, or none for all of it; called after
  // getBufferAge() and before the frame is drawn. A view whose platform can be told (a partial update, a swap
  // with damage) tells it.
  virtual void setFrameDamage(const std::vector<Rect>& boxes) { (void)boxes; }

  // A view whose surface is still being made on another thread waits for it here and hands the Director its
  // renderer; others are open already. The headless driver calls it before its first command.
  virtual void waitUntilOpen() {}

  // Size of the drawable surface in pixels. The Director's window size follows when this is its view.
  void setFrameSize(float width, float height);
  Size getFrameSize() const { return _frameSize; }
  // Stores the design resolution and forwards it to the Director.
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return _designSize; }
  ResolutionPolicy getResolutionPolicy() const { return _policy; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  // The stretched pixel viewport the design area is drawn into.
  Rect getViewportRect() const;
  float getScaleX() const;
  float getScaleY() const;
  const std::string& getViewName() const { return _viewName; }

protected:
  GLView() = default;
  ~GLView() override = default;

  std::string _viewName;
  Size _frameSize{720, 1280};
  Size _designSize{720, 1280};
  ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;

private:
  bool isDirectorView() const;
};

}  // namespace engine
