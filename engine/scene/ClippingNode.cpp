#include "engine/scene/ClippingNode.h"

#include <new>

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
  auto* node = new (std::nothrow) ClippingNode();
  if (node && node->init(stencil)) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

ClippingNode::~ClippingNode() = default;

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
  if (!Node::init()) return false;
  setStencil(stencil);
  return true;
}

void ClippingNode::setStencil(Node* stencil) {
  if (_stencil.get() == stencil) return;
  RefPtr<Node> old = _stencil;
  _stencil = stencil;
  // The stencil follows this node's life cycle; hand over the moments it is missing.
  if (_running) {
    if (old && old->isRunning()) {
      old->onExitTransitionDidStart();
      old->onExit();
    }
    if (_stencil && !_stencil->isRunning()) {
      _stencil->onEnter();
      _stencil->onEnterTransitionDidFinish();
    }
  }
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (_stencil) _stencil->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (_stencil && _stencil->isRunning()) _stencil->onExit();
  Node::onExit();
}

void ClippingNode::cleanup() {
  if (_stencil) _stencil->cleanup();
  Node::cleanup();
}

void ClippingNode::beginBoundedStencil(Renderer* renderer, const AffineTransform& world,
                                       const AffineTransform& parentTransform, uint32_t parentFlags) {
  // The children are visited once without drawing to learn their bounds, so the stencil is written, tested and
  // cleared only where they draw: a window-sized stencil over a small child costs the child's pixels only.
  renderer->beginMeasure();
  Node::visit(renderer, parentTransform, parentFlags);
  Rect bounds;
  const Renderer::Measured content = renderer->endMeasure(&bounds);
  // Below a threshold of 1 transparent stencil pixels do not count, so the stencil is written only where it can
  // be opaque (a render texture knows where it was drawn into).
  Rect stencilBounds;
  Renderer::Measured stencil = Renderer::Measured::Unbounded;
  if (content != Renderer::Measured::Unbounded && _alphaThreshold < 1) {
    renderer->beginMeasure();
    _stencil->visit(renderer, world, parentFlags | FLAGS_TRANSFORM_DIRTY);
    stencil = renderer->endMeasure(&stencilBounds);
  }
  if (content == Renderer::Measured::Unbounded) {
    renderer->beginStencil(_alphaThreshold);
  } else if (stencil == Renderer::Measured::Unbounded) {
    // Children that draw nothing leave a box of a pixel or two: the stencil then costs next to nothing.
    renderer->beginStencil(_alphaThreshold, bounds);
  } else {
    renderer->beginStencil(_alphaThreshold, bounds, stencil == Renderer::Measured::Nothing ? Rect() : stencilBounds);
  }
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!_visible || !renderer) return;
  if (!_stencil || !_stencil->isVisible()) {
    // A clipping that starts or stops changes the children's pixels wherever they are.
    if (DamageTracker* damage = DamageTracker::collecting()) {
      if (_damageRule != 0) damage->damageAll();
      _damageRule = 0;
    }
    // Nothing to clip against: the children are drawn as if there were no clipping.
    Node::visit(renderer, parentTransform, parentFlags);
    return;
  }
  if (DamageTracker* damage = DamageTracker::collecting()) {
    // Where the stencil changes, the clipped children change: it is measured like the nodes it clips. A change of
    // the clipping rule changes every pixel of the children, which are not bounded here.
    const uint64_t rule = (uint64_t(_inverted) << 32) ^ uint64_t(reinterpret_cast<uintptr_t>(_stencil.get())) ^
                          (uint64_t(_alphaThreshold * 1024.0f) << 40);
    if (_damageRule != 0 && rule != _damageRule) damage->damageAll();
    _damageRule = rule;
    const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
    const bool whole = _alphaThreshold >= 1;
    if (whole) renderer->suppressTrimming(true);
    _stencil->visit(renderer, world, parentFlags | FLAGS_TRANSFORM_DIRTY);
    if (whole) renderer->suppressTrimming(false);
    Node::visit(renderer, parentTransform, parentFlags);
    return;
  }
  if (renderer->isMeasuring()) {
    // An enclosing clipping node is learning what its children draw: the stencil never shows, the children do.
    Node::visit(renderer, parentTransform, parentFlags);
    return;
  }
  const AffineTransform world = getNodeToParentTransform().concat(parentTransform);
  if (renderer->isStencilBoundsEnabled()) {
    beginBoundedStencil(renderer, world, parentTransform, parentFlags);
  } else {
    renderer->beginStencil(_alphaThreshold);
  }
  // At a threshold of 1 or more every pixel the stencil covers counts, transparent or not: it is drawn whole.
  const bool whole = _alphaThreshold >= 1;
  if (whole) renderer->suppressTrimming(true);
  _stencil->visit(renderer, world, parentFlags | FLAGS_TRANSFORM_DIRTY);
  if (whole) renderer->suppressTrimming(false);
  renderer->useStencil(_inverted);
  Node::visit(renderer, parentTransform, parentFlags);
  renderer->endStencil();
}

}  // namespace engine
