#pragma once
// Node set-up and tree walks.

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Animation;
namespace ui {
class Widget;
}
}  // namespace engine

class QMNodeUtils {
public:
  // Anchor (0, 0), position (0, 0), content size = window size; returns the node.
  static engine::Node* createWinSizeNode(engine::Node* node);
  // A window-sized widget with touches enabled: it takes every touch over the whole window.
  static engine::ui::Widget* createTouchNode();
  // The node's unscaled box (its own scale not applied) in world space when it runs in a scene (else in its
  // parent's space), grown or shrunk by the factors about its centre.
  static engine::Rect getBoundingBoxInWorld(engine::Node* node, float scaleX = 1, float scaleY = 1);
  // Pause / resume the node's schedules and actions and those of every descendant.
  static void recursivePause(engine::Node* node);
  static void recursiveResume(engine::Node* node);
  static void recursiveCascadeOpacityEnabled(engine::Node* node, bool enabled);
  // True when the node and every ancestor up to the root are visible.
  static bool hasVisibleParents(engine::Node* node);
  // A frame animation of the files, `delayPerUnit` seconds per frame, played once.
  static engine::Animation* createAnimation(const std::vector<std::string>& files, float delayPerUnit);
};
