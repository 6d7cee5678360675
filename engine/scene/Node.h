#pragma once
// The scene-graph node: a transform, children ordered by local z-order, schedules, actions and listeners.
//
// Ownership: a parent retains its children; create() returns an autoreleased node.
//
// Life cycle, in this order (subclasses that override a step call the base first):
//   onEnter()                    runs onEnter() on each child, then marks this node running and resumes its own
//                                schedules, actions and listeners.
//   onEnterTransitionDidFinish() runs on each child, then on this node (after a transition ends, or right
//                                after onEnter() when no transition runs).
//   onExitTransitionDidStart()   runs on each child, then on this node.
//   onExit()                     marks this node not running and pauses its own schedules, actions and
//                                listeners, then runs onExit() on each child.
//   cleanup()                    stops the actions and schedules of this node and of every descendant.
// Adding a child to a running parent runs the child's onEnter() and onEnterTransitionDidFinish(); removing a
// running child runs its onExitTransitionDidStart() and onExit() and, with cleanup, cleanup(). Callbacks may add
// or remove children of the node being walked: walks go over a retained copy of the child list.
//
// Transforms: node-to-parent = translate(position) * rotate(clockwise degrees) * scale * translate(-anchor in
// points). A node that ignores its anchor for position (scenes) places its lower-left corner at its position.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/DamageTracker.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class AnimationFrame;
class EventDispatcher;
class Renderer;
class Scene;

class Node : public Ref {
public:
  // Bits of the flags passed down by visit().
  static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1u << 0;
  static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 1u << 1;
  static constexpr uint32_t FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY;
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  virtual bool init();

  // Position of the anchor point in the parent's space.
  void setPosition(const Vec2& position);
  void setPosition(float x, float y);
  const Vec2& getPosition() const { return _position; }
  void setPositionX(float x);
  void setPositionY(float y);
  float getPositionX() const { return _position.x; }
  float getPositionY() const { return _position.y; }

  // Normalised: (0, 0) lower left, (1, 1) upper right. The default is (0, 0).
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return _anchorPoint; }
  Vec2 getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
  }
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return _contentSize; }

  void setScale(float scale);
  void setScaleX(float scaleX);
  void setScaleY(float scaleY);
  // The x scale (logs nothing when x and y differ; use getScaleX/Y then).
  float getScale() const { return _scaleX; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }

  void setRotation(float degreesClockwise) {
    _rotation = degreesClockwise;
    markTransformDirty();
  }
  float getRotation() const { return _rotation; }

  virtual void setVisible(bool visible);
  bool isVisible() const { return _visible; }

  // Displayed opacity = own opacity × parent's displayed opacity / 255 when the parent cascades.
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return _opacity; }
  uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
  virtual void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
  // Recomputes this node's displayed opacity from the parent's and passes it down when cascading.
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);

  // Displayed colour = own colour × parent's displayed colour / 255 per channel when the parent cascades.
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return _color; }
  const Color3B& getDisplayedColor() const { return _displayedColor; }
  virtual void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return _cascadeColor; }
  virtual void updateDisplayedColor(const Color3B& parentColor);

  void setTag(int tag) { _tag = tag; }
  int getTag() const { return _tag; }
  void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  // Any object the game attaches; retained.
  void setUserObject(Ref* object);
  Ref* getUserObject() const { return _userObject; }

  // Lower z draws first (behind). Equal z keeps the order the children were added (or last re-ordered) in.
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return _localZOrder; }
  unsigned long getOrderOfArrival() const { return _orderOfArrival; }

  // A child already having a parent is logged and ignored.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Children; sorted into drawing order on the next visit (getSortedChildren gives that order at any time).
  const std::vector<Node*>& getChildren() const { return _children; }
  size_t getChildrenCount() const { return _children.size(); }
  Node* getParent() const { return _parent; }
  // Children in drawing order (sorted by z-order, then arrival).
  std::vector<Node*> getSortedChildren() const;
  void reorderChild(Node* child, int localZOrder);
  // The scene this node is in, or nullptr.
  Scene* getScene() const;

  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeAllChildren();
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);

  bool isRunning() const { return _running; }
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  virtual void cleanup();

  AffineTransform getNodeToParentTransform() const { return nodeToParent(); }
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  // As above, with node points measured from the anchor point.
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  // The content rectangle transformed into the parent's space (axis-aligned bounds).
  Rect getBoundingBox() const;

  // Schedules through the Director's scheduler with this node as the target; paused while the node is not
  // running. The node is retained while it has schedules.
  void schedule(const SchedulerFunc& callback, const std::string& key);  // every frame
  void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
  void schedule(const SchedulerFunc& callback, float interval, unsigned repeat, float delay, const std::string& key);
  void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame (key "update").
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt);

  // Runs through the Director's action manager; paused while the node is not running. Returns the action.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // Pauses or resumes this node's schedules, actions and event listeners (not its children's).
  virtual void pause();
  virtual void resume();
  bool isPaused() const { return _paused; }
  // Whether the node has had onEnterTransitionDidFinish since it last entered.
  bool isTransitionFinished() const { return _transitionFinished; }

  // Called by the Animate action as each frame begins; nodes that show images override it.
  virtual void setAnimationFrame(const AnimationFrame& frame);

  // Drawing: sorts children by (local z-order, arrival) when needed, visits the children with z < 0, draws
  // itself, then visits the rest. Invisible nodes (and their children) are skipped.
  virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
  // Draws this node alone; `transform` is its node-to-world transform. The base draws nothing.
  virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags);
  // A node drawn along with this one that is not one of its children (a clipping node's stencil), or nullptr.
  virtual Node* getDamageCompanion() const { return nullptr; }
  // Does ahead the CPU work this node's next draw would do (a label rasterises its text), so that it is not
  // done while drawing. Needs no renderer. The base has none.
  virtual void prepareToDraw() {}

  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;
  EventDispatcher* getEventDispatcher() const;

  // A short text for logs: name, tag, position and child count.
  std::string getDescription() const;

protected:
  Node();
  ~Node() override;

  // Sorts the children by (local z-order, arrival) when the order is marked dirty.
  void sortAllChildren();
  void insertChild(Node* child, int localZOrder);
  void detachChild(Node* child, bool cleanup);
  // The cached node-to-parent transform, rebuilt first when a transform property changed.
  const AffineTransform& nodeToParent() const {
    if (_transformDirty) rebuildTransform();
    return _transform;
  }
  void rebuildTransform() const;
  void markTransformDirty() {
    _transformDirty = true;
    _transformUpdated = true;
  }
  void updateCascadeOpacity();
  void updateCascadeColor();

  Vec2 _position;
  Vec2 _anchorPoint;
  Size _contentSize;
  float _scaleX = 1;
  float _scaleY = 1;
  float _rotation = 0;
  bool _ignoreAnchorPointForPosition = false;
  bool _visible = true;

  uint8_t _opacity = 255;
  uint8_t _displayedOpacity = 255;
  bool _cascadeOpacity = false;
  Color3B _color = Color3B::WHITE;
  Color3B _displayedColor = Color3B::WHITE;
  bool _cascadeColor = false;

  int _tag = INVALID_TAG;
  std::string _name;
  Ref* _userObject = nullptr;

  int _localZOrder = 0;
  unsigned long _orderOfArrival = 0;
  Node* _parent = nullptr;
  std::vector<Node*> _children;  // retained; sorted by (z, arrival) lazily
  bool _childrenOrderDirty = false;

  mutable AffineTransform _transform;
  mutable bool _transformDirty = true;
  // Cosine and sine of _sinCosRotation (degrees), kept so a transform rebuilt for a move or a scale does not
  // evaluate them again; they are refreshed when the rotation differs from the angle they were taken for.
  mutable float _sinCosRotation = 0;
  mutable float _rotationCos = 1;
  mutable float _rotationSin = 0;
  // Set when the transform changed since the last visit, so drawables can refresh cached vertices.
  bool _transformUpdated = true;
  bool _contentSizeDirty = true;

  bool _running = false;
  bool _paused = false;
  bool _transitionFinished = false;

private:
  friend class DamageTracker;
  static unsigned long s_globalOrderOfArrival;
  DamageTracker::Record _damageRecord;
};

}  // namespace engine
