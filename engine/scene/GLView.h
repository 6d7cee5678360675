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

  // The layout of a surface whose drawable is larger than the frame (a desktop window, a browser's canvas), shared
  // by the views of those platforms.
  //
  // A point of the surface (its own units, origin top-left, as window and pointer events give them) to design
  // points: surface units to drawable pixels (they differ on high-density displays), y flipped, then through the
  // viewport (pixels, lower-left origin) and its scale (pixels per point) to design points.
  static Vec2 windowPointToDesign(const Vec2& windowPoint, const Size& windowSize, const Size& drawableSize,
                                  const Rect& viewport, float scaleX, float scaleY, const Vec2& visibleOrigin);
  // The part of a drawable of `drawable` pixels the design area is drawn into (pixels, lower-left origin): the whole
  // drawable, or, when it is wider than `design`'s aspect, the largest rectangle of that aspect, centred.
  static Rect contentRect(const Size& drawable, const Size& design);
  // The largest rectangle of exactly `aspect` (width / height) centred in the drawable: bars at the sides or at the
  // top and bottom. Once scenes are laid out for a frame shape, later resizes keep that shape, because the running
  // scenes placed their nodes for the visible size it gives.
  static Rect contentRectOfAspect(const Size& drawable, float aspect);
  // The frame for a drawable: the whole drawable under exact fit (stretched); otherwise the content rectangle of the
  // design, or, once a shape is locked (`lockedAspect` > 0), the largest rectangle of that shape.
  static Rect frameRect(const Size& drawable, const Size& design, ResolutionPolicy policy, float lockedAspect);

protected:
  GLView() = default;
  ~GLView() override = default;

  // Lays the frame out in a drawable of that many pixels (frameRect, locking the frame's shape once a design size is
  // laid out) and sets the frame size; returns where the frame sits in the drawable (pixels, lower-left origin).
  // A drawable of no size changes nothing and gives the last origin.
  Vec2 layOutInDrawable(const Size& drawable);
  // The design size or policy changed since the last layOutInDrawable().
  bool designChangedSinceLayout() const;

  std::string _viewName;
  Size _frameSize{720, 1280};
  Size _designSize{720, 1280};
  ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;

private:
  bool isDirectorView() const;

  Size _laidOutDesign;  // the design size and policy the frame was last laid out for
  ResolutionPolicy _laidOutPolicy = ResolutionPolicy::EXACT_FIT;
  float _lockedAspect = 0;  // the frame shape kept across resizes once a design size is laid out; 0 = none yet
  Vec2 _laidOutOrigin;
};

}  // namespace engine
