/*
 * Fits nodes to the window, computes a node's box and applies one change to a whole subtree.
 * Pausing, resuming and cascading opacity share a recursive walk that visits a node before its
 * children and does nothing for null; they differ only in the lambda they pass.
 */
#include "library/QMNodeUtils.h"

#include "engine/action/ActionManager.h"
#include "engine/action/Animation.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/schedule/Scheduler.h"
#include "engine/ui/Widget.h"

engine::Node* QMNodeUtils::createWinSizeNode(engine::Node* node) {
  if (!node) return nullptr;
  node->setAnchorPoint(engine::Vec2(0, 0));
  node->setPosition(0, 0);
  node->setContentSize(engine::Director::getInstance()->getWinSize());
  return node;
}

engine::ui::Widget* QMNodeUtils::createTouchNode() {
  auto* widget = engine::ui::Widget::create();
  if (!widget) return nullptr;
  createWinSizeNode(widget);
  widget->setTouchEnabled(true);
  return widget;
}

engine::Rect QMNodeUtils::getBoundingBoxInWorld(engine::Node* node, float scaleX, float scaleY) {
  if (!node) return engine::Rect();
  engine::Vec2 p = node->getPosition();
  const engine::Size s = node->getContentSize();
  // A position is in the parent's coordinates, so the parent converts it, not the node itself.
  if (node->isRunning() && node->getParent()) p = node->getParent()->convertToWorldSpace(p);
  p = p - node->getAnchorPointInPoints();
  // World position (100, 100), anchor offset (20, 10) and size 40 x 20 give the centre (100, 100);
  // factors 2 and 1 then give an 80 x 20 box at (60, 90).
  const engine::Vec2 centre(p.x + s.width / 2, p.y + s.height / 2);
  const engine::Size t(s.width * scaleX, s.height * scaleY);
  return engine::Rect(centre.x - t.width / 2, centre.y - t.height / 2, t.width, t.height);
}

namespace {

template <typename Visit>
void walk(engine::Node* node, Visit visit) {
  if (!node) return;
  visit(node);
  // A retained copy: a callback of the walk may change the child list.
  std::vector<engine::RefPtr<engine::Node>> children(node->getChildren().begin(), node->getChildren().end());
  for (auto& child : children) walk(child.get(), visit);
}

}  // namespace

// Schedules and actions only: the nodes' event listeners keep working.
void QMNodeUtils::recursivePause(engine::Node* node) {
  auto* director = engine::Director::getInstance();
  walk(node, [director](engine::Node* n) {
    // The scheduler and the action manager each pause by target, so both have to be told about the
    // node.
    director->getScheduler()->pauseTarget(n);
    director->getActionManager()->pauseTarget(n);
  });
}

void QMNodeUtils::recursiveResume(engine::Node* node) {
  auto* director = engine::Director::getInstance();
  walk(node, [director](engine::Node* n) {
    // No earlier state is remembered: a descendant paused on its own before recursivePause() is
    // resumed too.
    director->getScheduler()->resumeTarget(n);
    director->getActionManager()->resumeTarget(n);
  });
}

void QMNodeUtils::recursiveCascadeOpacityEnabled(engine::Node* node, bool enabled) {
  walk(node, [enabled](engine::Node* n) { n->setCascadeOpacityEnabled(enabled); });
}

bool QMNodeUtils::hasVisibleParents(engine::Node* node) {
  for (engine::Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
  }
  // Reached past the root, or at once for null, which counts as not visible.
  return node != nullptr;
}

engine::Animation* QMNodeUtils::createAnimation(const std::vector<std::string>& files, float delayPerUnit) {
  return engine::Animation::createWithFiles(files, delayPerUnit);
}
