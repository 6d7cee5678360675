/*
 * Keeps the scene tree: a parent retains its children, while a child points back at its parent
 * without owning it. Setters mark the transform dirty or push displayed colour and opacity down
 * the tree at once; visit() later sorts the children, combines the transforms and draws. Entering
 * and leaving the stage spread from parent to children and switch the node's timers, actions and
 * listeners on and off through the Director's scheduler, action manager and dispatcher. Lifecycle
 * callbacks may change the tree, so those walks run over a retained copy of the child list and
 * check the parent again before acting.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// The scheduler key that scheduleUpdate() and unscheduleUpdate() share; a callback scheduled on
// the same node under this name would meet the same timer.
const char* const UPDATE_KEY = "update";

// A retained copy of a child list, for walks during which callbacks may change the list.
std::vector<RefPtr<Node>> retainedCopy(const std::vector<Node*>& children) {
  return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

// Source of the arrival numbers that order siblings of equal z; a later arrival gets a higher
// number.
unsigned long Node::s_globalOrderOfArrival = 0;

Node::Node() = default;

Node::~Node() {
  for (Node* child : _children) {
    // A child that someone else still retains outlives this node, so its parent pointer is cleared
    // before the reference is given up.
    child->_parent = nullptr;
    child->release();
  }
  _children.clear();
  if (_userObject) _userObject->release();
  // Listeners and paused-target entries do not own the node: drop them so nothing points at it.
  if (Director::hasInstance()) {
    Director* director = Director::getInstance();
    // Only a node the damage tracker has a record of needs to be reported to it.
    if (_damageRecord.drawn || _damageRecord.slot >= 0) director->getDamageTracker()->nodeDestroyed(this);
    if (director->getEventDispatcher()) director->getEventDispatcher()->removeEventListenersForTarget(this);
    if (director->getScheduler()) director->getScheduler()->unscheduleAllForTarget(this);
  }
}

Node* Node::create() {
  auto* node = new (std::nothrow) Node();
  if (node && node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

bool Node::init() { return true; }

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }

ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

void Node::setPosition(const Vec2& position) {
  if (_position == position) return;
  _position = position;
  markTransformDirty();
}

void Node::setPosition(float x, float y) { setPosition(Vec2(x, y)); }
void Node::setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
void Node::setPositionY(float y) { setPosition(Vec2(_position.x, y)); }

void Node::setAnchorPoint(const Vec2& anchor) {
  if (_anchorPoint == anchor) return;
  _anchorPoint = anchor;
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  if (_ignoreAnchorPointForPosition == ignore) return;
  _ignoreAnchorPointForPosition = ignore;
  markTransformDirty();
}

void Node::setContentSize(const Size& size) {
  if (_contentSize == size) return;
  _contentSize = size;
  // Kept apart from the transform flag so that visit() can tell draw() about a new size. The
  // transform is marked too, because the anchor point in points depends on the size.
  _contentSizeDirty = true;
  markTransformDirty();
}

void Node::setScale(float scale) {
  _scaleX = _scaleY = scale;
  markTransformDirty();
}

void Node::setScaleX(float scaleX) {
  _scaleX = scaleX;
  markTransformDirty();
}

void Node::setScaleY(float scaleY) {
  _scaleY = scaleY;
  markTransformDirty();
}

void Node::setVisible(bool visible) { _visible = visible; }

void Node::setOpacity(uint8_t opacity) {
  _opacity = opacity;
  updateCascadeOpacity();
}

// Pulls the parent's displayed opacity, or 255 when there is no parent or it does not cascade, and
// pushes the result down from this node.
void Node::updateCascadeOpacity() {
  uint8_t parentOpacity = 255;
  if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // Integer arithmetic that rounds down: an opacity of 128 under a parent at 128 gives 16384 / 255
  // = 64. The node's own _opacity is left alone, so the result can be worked out again when the
  // parent changes.
  _displayedOpacity = static_cast<uint8_t>(_opacity * parentOpacity / 255);
  if (_cascadeOpacity) {
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
  }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (_cascadeOpacity == enabled) return;
  _cascadeOpacity = enabled;
  // With the cascade switched off the children get 255, the neutral value, and so show their own
  // opacity again.
  for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
  _color = color;
  updateCascadeColor();
}

// Works like updateCascadeOpacity(), with white as the neutral colour: a channel of 200 under
// white stays 200 * 255 / 255 = 200.
void Node::updateCascadeColor() {
  Color3B parentColor = Color3B::WHITE;
  if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  _displayedColor.r = static_cast<uint8_t>(_color.r * parentColor.r / 255);
  _displayedColor.g = static_cast<uint8_t>(_color.g * parentColor.g / 255);
  _displayedColor.b = static_cast<uint8_t>(_color.b * parentColor.b / 255);
  if (_cascadeColor) {
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
  }
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (_cascadeColor == enabled) return;
  _cascadeColor = enabled;
  for (Node* child : _children) child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

void Node::setUserObject(Ref* object) {
  // Retained before the old object is released, so setting the same object again cannot destroy it
  // in between.
  if (object) object->retain();
  if (_userObject) _userObject->release();
  _userObject = object;
}

void Node::setLocalZOrder(int z) {
  if (_localZOrder == z) return;
  _localZOrder = z;
  // Without a parent there is no order to update; insertChild() hands out an arrival number when
  // the node is added.
  if (_parent) {
    // A re-ordered node goes after the nodes already at its new z.
    _orderOfArrival = ++s_globalOrderOfArrival;
    _parent->_childrenOrderDirty = true;
  }
}

// Moves the child behind its siblings of that z in arrival order, even when its z is unchanged, a
// case in which setLocalZOrder() alone would return early.
void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->_parent != this) {
    log::warn("Node::reorderChild: the node is not a child of this node");
    return;
  }
  child->_localZOrder = localZOrder - 1;  // force the update below even for the same z
  child->setLocalZOrder(localZOrder);
}

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

// Passing the child's current tag on makes the assignment in the next overload leave it as it was.
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->_tag : INVALID_TAG); }

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child) {
    log::warn("Node::addChild: child is null");
    return;
  }
  child->_tag = tag;
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!child) {
    log::warn("Node::addChild: child is null");
    return;
  }
  child->_name = name;
  insertChild(child, localZOrder);
}

// The shared end of the addChild() overloads, which have already ruled out null. A node that has a
// parent is refused rather than moved, so it is never in two child lists.
void Node::insertChild(Node* child, int localZOrder) {
  if (child == this) {
    log::warn("Node::addChild: a node cannot be its own child");
    return;
  }
  if (child->_parent) {
    log::warn("Node::addChild: the child already has a parent; remove it first");
    return;
  }
  child->retain();
  _children.push_back(child);
  child->_parent = this;
  child->_localZOrder = localZOrder;
  child->_orderOfArrival = ++s_globalOrderOfArrival;
  child->markTransformDirty();
  _childrenOrderDirty = true;
  // The displayed values may still come from an earlier parent, so both are worked out again for
  // this one, before onEnter() can read them.
  child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
  child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
  if (_running) {
    // onEnter() may remove the child and drop the last other reference, so the guard keeps it
    // alive for the parent check below.
    RefPtr<Node> guard(child);
    child->onEnter();
    // A child added after the parent's transition has finished gets that callback now, since the
    // parent will not pass it on again by itself.
    if (_transitionFinished && child->_parent == this) child->onEnterTransitionDidFinish();
  }
}

Node* Node::getChildByTag(int tag) const {
  // INVALID_TAG marks a node without a tag, so looking for it finds nothing rather than the first
  // untagged child. Only direct children are searched.
  if (tag == INVALID_TAG) return nullptr;
  for (Node* child : _children) {
    if (child->_tag == tag) return child;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (Node* child : _children) {
    if (child->_name == name) return child;
  }
  return nullptr;
}

namespace {
// Lower z comes first, then earlier arrival. Because siblings differ in arrival number, the order
// is fully determined and std::sort, which is not stable, is enough.
bool drawsBefore(const Node* a, const Node* b) {
  if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
  return a->getOrderOfArrival() < b->getOrderOfArrival();
}
}  // namespace

std::vector<Node*> Node::getSortedChildren() const {
  // Sorts a copy, so a const caller gets the drawing order while _children and its dirty flag stay
  // as they are.
  std::vector<Node*> sorted = _children;
  std::sort(sorted.begin(), sorted.end(), drawsBefore);
  return sorted;
}

void Node::sortAllChildren() {
  if (!_childrenOrderDirty) return;
  std::sort(_children.begin(), _children.end(), drawsBefore);
  _childrenOrderDirty = false;
}

Scene* Node::getScene() const {
  const Node* node = this;
  while (node->_parent) node = node->_parent;
  // Gives null when the root of the tree is not a Scene, as for a node that has not been added to
  // one yet.
  return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->_parent != this) return;
  detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
  // Keeps the child alive through the callbacks and the release() at the end, which may drop the
  // last counted reference.
  RefPtr<Node> guard(child);
  // What it drew is gone from the screen; wherever it is added next, it is new there.
  if (child->_running && Director::hasInstance()) Director::getInstance()->getDamageTracker()->forgetSubtree(child);
  if (child->_running) {
    // The exit callbacks and cleanup run while the child is still attached, so they can still
    // reach the parent and the scene.
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // A callback above may already have removed or re-parented the child.
  if (child->_parent != this) return;
  // Looked up only now, because the callbacks may have added, removed or sorted children and moved
  // the entry.
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it == _children.end()) return;
  _children.erase(it);
  child->_parent = nullptr;
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) {
    removeChild(child, cleanup);
  } else {
    log::debug("Node::removeChildByTag: no child with tag %d", tag);
  }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  for (const RefPtr<Node>& child : retainedCopy(_children)) {
    // The copy was taken before the first callback ran; a child that a callback has since removed
    // or moved elsewhere is skipped.
    if (child->_parent == this) detachChild(child.get(), cleanup);
  }
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (_parent) _parent->removeChild(this, cleanup);
}

void Node::onEnter() {
  for (const RefPtr<Node>& child : retainedCopy(_children)) {
    // The _running check keeps a child that an earlier callback has already brought on stage from
    // entering twice.
    if (child->_parent == this && !child->_running) child->onEnter();
  }
  // Set after the children have entered, so they come on stage before their parent; resume() then
  // starts the timers, actions and listeners that were added paused while the node was off stage.
  _running = true;
  resume();
}

void Node::onEnterTransitionDidFinish() {
  for (const RefPtr<Node>& child : retainedCopy(_children)) {
    if (child->_parent == this) child->onEnterTransitionDidFinish();
  }
  _transitionFinished = true;
}

void Node::onExitTransitionDidStart() {
  for (const RefPtr<Node>& child : retainedCopy(_children)) {
    if (child->_parent == this) child->onExitTransitionDidStart();
  }
  _transitionFinished = false;
}

void Node::onExit() {
  // The reverse of onEnter(): this node stops first, then its children. With the flag already off,
  // a child added by one of their callbacks is not entered.
  _running = false;
  pause();
  for (const RefPtr<Node>& child : retainedCopy(_children)) {
    if (child->_parent == this && child->_running) child->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  // The timers made by schedule() hold references to the node, so dropping them here also lets the
  // node be freed once nothing else retains it.
  unscheduleAllCallbacks();
  for (const RefPtr<Node>& child : retainedCopy(_children)) child->cleanup();
}

void Node::rebuildTransform() const {
  // Sine and cosine are kept from the last rebuild and worked out again only when the angle
  // changes, so moving or scaling a node does not pay for them.
  if (_rotation != _sinCosRotation) {
    const float radians = _rotation * std::numbers::pi_v<float> / 180.0f;
    _rotationCos = std::cos(radians);
    _rotationSin = std::sin(radians);
    _sinCosRotation = _rotation;
  }
  const float c = _rotationCos;
  const float s = _rotationSin;
  Vec2 anchor = getAnchorPointInPoints();
  // When the anchor is ignored, adding it here cancels the shift below, so an unscaled, unrotated
  // node has its lower-left corner at _position.
  Vec2 position = _ignoreAnchorPointForPosition ? _position + anchor : _position;
  // translate(position) * rotate(clockwise) * scale * translate(-anchor)
  AffineTransform t;
  // A positive rotation turns clockwise: at 90 degrees c is 0 and s is 1, so at scale 1 the point
  // (1, 0) goes to (0, -1).
  t.a = c * _scaleX;
  t.b = -s * _scaleX;
  t.c = s * _scaleY;
  t.d = c * _scaleY;
  // Chosen so that the anchor lands on the position. With position (100, 50), anchor (10, 5),
  // scale 2 and no rotation, the translation is (80, 40), and the anchor maps to (80 + 20, 40 +
  // 10) = (100, 50).
  t.tx = position.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = position.y - (t.b * anchor.x + t.d * anchor.y);
  _transform = t;
  _transformDirty = false;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Goes from the node outwards, so each step applies the next ancestor's transform after those
  // already combined.
  for (const Node* p = _parent; p; p = p->_parent) t = t.concat(p->nodeToParent());
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

// The AR pair measures from the anchor point instead of the lower-left corner: (0, 0) here is the
// anchor's place in the world.
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
  // The box is in the parent's space and covers only this node's content size, not its children.
  return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

void Node::schedule(const SchedulerFunc& callback, const std::string& key) {
  schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
  schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  if (!callback) return;
  // The timer owns a reference to the node so the node lives while it is scheduled.
  RefPtr<Node> self(this);
  // The timer starts paused when the node is off stage or paused; resume(), which onEnter() calls,
  // lets it run.
  getScheduler()->schedule([self, callback](float dt) { callback(dt); }, this, interval, repeat, delay,
                           !_running || _paused, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
  // A repeat count of 0 means no repeats after the first call.
  schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() {
  getScheduler()->unscheduleAllForTarget(this);
  // Keep the pause state of a node that is off the stage or paused.
  if (!_running || _paused) getScheduler()->pauseTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
  return getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::scheduleUpdate() {
  // Capturing the bare pointer is enough, because schedule() wraps the callback together with a
  // reference to the node.
  schedule([this](float dt) { update(dt); }, UPDATE_KEY);
}

void Node::unscheduleUpdate() { unschedule(UPDATE_KEY); }

void Node::update(float) {}

Action* Node::runAction(Action* action) {
  if (!action) {
    log::warn("Node::runAction: action is null");
    return nullptr;
  }
  // As with timers, an action given to a node off stage waits, paused, until resume().
  getActionManager()->addAction(action, this, !_running || _paused);
  return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
  // An action that was started on another node is left running.
  if (action && action->getOriginalTarget() == this) getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, const_cast<Node*>(this)); }

size_t Node::getNumberOfRunningActions() const {
  return getActionManager()->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// Affects this node alone; children keep running unless they are paused themselves. onExit() uses
// it for a node leaving the stage.
void Node::pause() {
  _paused = true;
  getScheduler()->pauseTarget(this);
  getActionManager()->pauseTarget(this);
  getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  _paused = false;
  getScheduler()->resumeTarget(this);
  getActionManager()->resumeTarget(this);
  getEventDispatcher()->resumeEventListenersForTarget(this);
}

void Node::setAnimationFrame(const AnimationFrame&) {}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  // Returns before the flags are cleared, so a change made while the node is hidden is still
  // reported on the first visit after it is shown. The children are skipped as well.
  if (!_visible) return;
  uint32_t flags = parentFlags;
  if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
  if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
  // Both flags are cleared once copied; the children receive them through the flags argument, so a
  // moved parent tells its whole visible subtree.
  _transformUpdated = false;
  _contentSizeDirty = false;
  AffineTransform world = nodeToParent().concat(parentTransform);
  sortAllChildren();
  size_t i = 0;
  // Relies on the sort above: with children at z -1, 0 and 2, this loop draws the first behind the
  // node and stops, and the last loop draws the other two in front.
  for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
    _children[i]->visit(renderer, world, flags);
  }
  if (DamageTracker* damage = DamageTracker::collecting()) {
    // While damage is being collected, the same walk hands the node to the tracker instead of
    // drawing it directly, so both passes see the same order, transforms and flags.
    damage->measure(this, renderer, world, flags);
  } else {
    draw(renderer, world, flags);
  }
  for (; i < _children.size(); ++i) _children[i]->visit(renderer, world, flags);
}

// A plain node has no picture of its own; subclasses override this, and visit() takes care of the
// children.
void Node::draw(Renderer*, const AffineTransform&, uint32_t) {}

std::string Node::getDescription() const {
  char buffer[160];
  // snprintf cuts the text to fit the buffer and still terminates it, so a long name shortens the
  // description instead of overrunning it.
  std::snprintf(buffer, sizeof buffer, "<Node name='%s' tag=%d pos=(%.1f, %.1f) children=%zu>", _name.c_str(), _tag,
                _position.x, _position.y, _children.size());
  return buffer;
}

}  // namespace engine
