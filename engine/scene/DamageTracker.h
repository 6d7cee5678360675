#pragma once
// Finds what of the window a frame must draw again. Before each frame the Director walks the scene with the
// renderer measuring (nothing is drawn): every node's draw() is measured alone, giving its bounds and a signature
// of what it would submit (texture, texture content, blend, vertices). A node whose bounds or signature differ from
// its last frame's, that starts or stops drawing, or that changes places in the drawing order with a node it
// overlaps, damages its old and new bounds. Nodes add what their draws do not show: a render texture the part of
// its target drawn into since the last frame; a node taken out of the scene, the bounds its subtree last drew.
//
// The damage of the last few frames is kept, so a buffer whose picture is several frames old is brought up to date
// with the union of what changed since it was drawn. A frame is drawn whole when the buffer's age is unknown or
// older than that history, the scene or the layout changed, something could not be bounded, or the damage covers
// most of the window.
//
// Main thread only; the walk allocates nothing once its lists have grown to the scene's size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Node;
class Renderer;
struct ResolutionLayout;

class DamageTracker {
public:
  // What the tracker remembers of a node's last drawing; kept in the node.
  struct Record {
    Rect bounds;             // world points
    uint64_t signature = 0;  // of its draws
    uint32_t frame = 0;      // the walk that last measured it
    uint32_t order = 0;      // its place among the nodes that drew in that walk
    int32_t slot = -1;       // its entry in the list of nodes that drew, or -1
    bool drawn = false;      // it drew something in its last walk
  };

  // Frames of damage kept: the oldest buffer a frame can bring up to date.
  static constexpr int HISTORY = 4;
  // Above this share of the window a frame is drawn whole: partial drawing would save too little.
  static constexpr float MOST_OF_THE_WINDOW = 0.6f;

  DamageTracker();
  ~DamageTracker();
  DamageTracker(const DamageTracker&) = delete;
  DamageTracker& operator=(const DamageTracker&) = delete;

  // The tracker walking the scene right now, or nullptr. Node::visit measures instead of drawing while it is set.
  static DamageTracker* collecting() { return s_collecting; }

  // Walks `scene` (nullptr: nothing) and records this frame's damage. `layout` maps it to window pixels; a
  // layout other than the last frame's, or `sceneChanged`, makes the frame whole.
  void collect(Node* scene, Renderer* renderer, const ResolutionLayout& layout, bool sceneChanged);
  // The boxes (pixels of the viewport, lower-left origin) to draw again for a buffer `age` frames old, at most
  // Renderer::MAX_DAMAGE_BOXES; false when the frame must be drawn whole. No boxes and true: nothing changed.
  bool damageFor(int age, std::vector<Rect>* boxes) const;
  // Forgets everything: the next frames are drawn whole until the history fills again.
  void reset();

  // Called by Node::visit during the walk, in place of node->draw().
  void measure(Node* node, Renderer* renderer, const AffineTransform& world, uint32_t flags);
  // Damage that no draw shows (world points), reported during the walk or between frames.
  void addDamage(const Rect& world);
  // The whole window changes (a clipping node's rule, anything that cannot be bounded).
  void damageAll() { _all = true; }
  // A node (and its subtree) leaves the scene: what it drew is damage, and it is forgotten, so wherever it is
  // drawn next it counts as new.
  void forgetSubtree(Node* node);
  // A node going away while remembered.
  void nodeDestroyed(Node* node);

  // Whether the last collected frame is to be drawn whole whatever the buffer's age.
  bool isFrameWhole() const { return _all; }

private:
  struct Frame {
    bool whole = true;
    std::vector<Rect> boxes;  // pixels of the viewport
  };
  void forget(Node* node);
  void checkOrder();
  void finishFrame(const ResolutionLayout& layout);

  static DamageTracker* s_collecting;
  uint32_t _walk = 0;
  bool _all = true;
  std::vector<Rect> _worldDamage;
  // The nodes that drew in the last walk, in drawing order (entries of forgotten nodes are null), and in this one.
  std::vector<Node*> _drawn;
  std::vector<Node*> _drawing;
  // For each entry of _drawing, its place in the last walk's order (or none).
  std::vector<uint32_t> _previousOrders;
  Frame _history[HISTORY];
  int _newest = 0;
  Size _layoutWin;
  Rect _layoutViewport;
  float _viewportArea = 0;
};

}  // namespace engine
