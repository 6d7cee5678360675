#pragma once
// The base of the touchable UI nodes. A widget with touches enabled registers a swallowing single-touch listener
// with scene-graph priority (front-most widget first). It claims a touch only when the touch begins inside its
// content box (transformed: rotation and scale count), while it is enabled and while it and all its ancestors
// are visible. A claimed touch that ends inside is a release (ENDED, then the click callback); one that ends
// outside, or is cancelled, is CANCELED.
//
// Callbacks run while the widget holds an extra reference to itself, so a callback may remove the widget.

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Node.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

namespace engine::ui {

class Widget : public Node {
public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  using TouchCallback = std::function<void(Ref*, TouchEventType)>;
  using ClickCallback = std::function<void(Ref*)>;

  static Widget* create();
  bool init() override;

  // Registers (or removes) the widget's touch listener.
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchEnabled; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return _swallowTouches; }

  // Whether a point in world coordinates lies in the content box (edges inclusive).
  virtual bool hitTest(const Vec2& worldPoint) const;
  // This widget and every ancestor are visible.
  bool isVisibleInTree() const;

  void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }
  void addClickEventListener(const ClickCallback& callback) { _clickCallback = callback; }

  // A disabled widget claims no touch and shows its disabled state.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return _enabled; }
  // Pressed look; set while a claimed touch is inside the widget.
  virtual void setHighlighted(bool highlighted);
  bool isHighlighted() const { return _highlighted; }

  // Content size changes call onSizeChanged(). While the widget adapts to its content (see below) the size
  // stays that of its image.
  void setContentSize(const Size& size) override;
  // true: the size follows the widget's image (getVirtualRendererSize); false: the size set by the caller.
  virtual void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
  virtual Size getVirtualRendererSize() const { return getContentSize(); }

  const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
  const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
  const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

  // The listener's entry points (public so containers and tests can forward touches).
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
  Widget() = default;
  ~Widget() override;

  // Called whenever the content size changed; subclasses lay out their renderers here.
  virtual void onSizeChanged() {}
  // A claimed touch began, moved, was released inside, or was cancelled (or released outside).
  virtual void pushDownEvent();
  virtual void moveEvent();
  virtual void releaseUpEvent();
  virtual void cancelUpEvent();
  virtual void onPressStateChangedToNormal() {}
  virtual void onPressStateChangedToPressed() {}
  virtual void onPressStateChangedToDisabled() {}
  // The content size while adapting to content changes (an image loaded): applies it and notifies.
  void updateContentSizeWithRenderer();
  void applyContentSize(const Size& size);

  bool _enabled = true;
  bool _highlighted = false;
  bool _touchEnabled = false;
  bool _swallowTouches = true;
  bool _ignoreSize = false;
  Vec2 _touchBeganPosition;
  Vec2 _touchMovePosition;
  Vec2 _touchEndPosition;
  TouchCallback _touchCallback;
  ClickCallback _clickCallback;
  RefPtr<EventListenerTouchOneByOne> _touchListener;
};

}  // namespace engine::ui
