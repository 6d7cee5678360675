/*
 * Turns touches from the event dispatcher into a pressed look and user callbacks, and decides
 * whether the caller or the image sets the widget's size. The listener forwards to the onTouch
 * methods, which update the highlight first and call the matching event method last. Size changes
 * made through this class pass through applyContentSize(), which tells subclasses by
 * onSizeChanged(). Enabled and highlighted state together choose which press-state hook runs.
 */
#include "engine/ui/Widget.h"

#include <cmath>
#include <new>

#include "engine/event/Event.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"

namespace engine::ui {

Widget* Widget::create() {
  auto* widget = new (std::nothrow) Widget();
  if (widget && widget->init()) {
    widget->autorelease();
    return widget;
  }
  delete widget;
  return nullptr;
}

Widget::~Widget() {
  // The dispatcher keeps a pointer to this node with the listener; it must not outlive the widget.
  if (_touchListener && Director::hasInstance()) {
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
      dispatcher->removeEventListener(_touchListener.get());
    }
  }
}

bool Widget::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == _touchEnabled) return;
  _touchEnabled = enabled;
  EventDispatcher* dispatcher = getEventDispatcher();
  if (enabled) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(_swallowTouches);
    // The lambdas hold a plain pointer to the widget, so the listener must be removed before the
    // widget goes; the destructor does this.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    _touchListener = listener;
    if (dispatcher) dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
  } else if (_touchListener) {
    if (dispatcher) dispatcher->removeEventListener(_touchListener.get());
    _touchListener.reset();
    _highlighted = false;
  }
}

void Widget::setSwallowTouches(bool swallow) {
  // Stored as well as forwarded, so that a listener created later by setTouchEnabled() starts with
  // the same setting.
  _swallowTouches = swallow;
  if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  const Size& size = getContentSize();
  // A widget scaled to nothing (as at the start of a zoom-in) covers no point; its inverse is meaningless.
  const AffineTransform toWorld = getNodeToWorldTransform();
  // The determinant is the area scale: 0.5 by 0.5 gives 0.25 and passes, while 0.0005 by 0.0005
  // gives 0.00000025 and is rejected. fabs() keeps mirrored widgets, whose determinant is
  // negative, touchable.
  if (std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c) < 1e-6f) return false;
  const Vec2 local = convertToNodeSpace(worldPoint);
  return Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool Widget::isVisibleInTree() const {
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

void Widget::setEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  // Cleared directly, because setHighlighted(false) would run a press-state hook of its own before
  // the one below.
  _highlighted = false;
  if (enabled) {
    onPressStateChangedToNormal();
  } else {
    onPressStateChangedToDisabled();
  }
}

void Widget::setHighlighted(bool highlighted) {
  // Moves within the widget repeat the same value, so the hooks run only when the touch crosses
  // the edge.
  if (highlighted == _highlighted) return;
  _highlighted = highlighted;
  if (!_enabled) {
    onPressStateChangedToDisabled();
  } else if (highlighted) {
    onPressStateChangedToPressed();
  } else {
    onPressStateChangedToNormal();
  }
}

void Widget::applyContentSize(const Size& size) {
  if (size == getContentSize()) return;
  // The Node version is named explicitly: the override would call applyContentSize() again before
  // the size is stored, without end.
  Node::setContentSize(size);
  onSizeChanged();
}

// While adapting, the argument is dropped and the image's size is applied instead.
void Widget::setContentSize(const Size& size) { applyContentSize(_ignoreSize ? getVirtualRendererSize() : size); }

void Widget::updateContentSizeWithRenderer() {
  if (_ignoreSize) applyContentSize(getVirtualRendererSize());
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  if (ignore == _ignoreSize) return;
  _ignoreSize = ignore;
  // Turning adapting off keeps the current size until the caller sets another.
  if (ignore) applyContentSize(getVirtualRendererSize());
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  if (!_enabled || !_touchEnabled || !isRunning() || !isVisibleInTree()) return false;
  // Recorded before the hit test, so a touch that misses also updates the began position.
  _touchBeganPosition = touch->getLocation();
  if (!hitTest(_touchBeganPosition)) return false;
  setHighlighted(true);
  // The callback may release the widget, so no member is used after this call.
  pushDownEvent();
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  _touchMovePosition = touch->getLocation();
  setHighlighted(hitTest(_touchMovePosition));
  moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  _touchEndPosition = touch->getLocation();
  // Disabling the widget during a touch makes the release a cancel, even inside the box.
  const bool inside = _enabled && hitTest(_touchEndPosition);
  setHighlighted(false);
  if (inside) {
    releaseUpEvent();
  } else {
    cancelUpEvent();
  }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  _touchEndPosition = touch->getLocation();
  setHighlighted(false);
  cancelUpEvent();
}

void Widget::pushDownEvent() {
  RefPtr<Widget> self(this);
  // The copy keeps the running function alive if the callback installs another one.
  TouchCallback touchCallback = _touchCallback;
  if (touchCallback) touchCallback(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
  RefPtr<Widget> self(this);
  TouchCallback touchCallback = _touchCallback;
  if (touchCallback) touchCallback(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
  RefPtr<Widget> self(this);
  // Copies: a callback may replace the callbacks.
  TouchCallback touchCallback = _touchCallback;
  // Both are copied before either runs, so a click callback replaced during ENDED takes effect
  // from the next release.
  ClickCallback clickCallback = _clickCallback;
  if (touchCallback) touchCallback(this, TouchEventType::ENDED);
  if (clickCallback) clickCallback(this);
}

void Widget::cancelUpEvent() {
  RefPtr<Widget> self(this);
  TouchCallback touchCallback = _touchCallback;
  if (touchCallback) touchCallback(this, TouchEventType::CANCELED);
}

}  // namespace engine::ui
