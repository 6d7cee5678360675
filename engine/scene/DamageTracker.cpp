#include "engine/scene/DamageTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"

namespace engine {

DamageTracker* DamageTracker::s_collecting = nullptr;

namespace {

constexpr uint32_t NOT_DRAWN = 0xffffffffu;

float area(const Rect& r) { return r.size.width * r.size.height; }

float overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
  const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
  return w > 0 && h > 0 ? w * h : 0;
}

// Boxes that overlap, or whose union costs little more than drawing both, become one; then the pairs that cost
// least to join are joined until at most `limit` remain. Fewer boxes mean fewer clears and scissor changes.
void mergeBoxes(std::vector<Rect>& boxes, size_t limit) {
  // The pixels a union may add at no real cost: a 32 × 32 block, about what a draw call's set-up is worth.
  constexpr float SLACK = 32 * 32;
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Rect u = boxes[i].unionWithRect(boxes[j]);
        if (area(u) <= area(boxes[i]) + area(boxes[j]) - overlap(boxes[i], boxes[j]) + SLACK) {
          boxes[i] = u;
          boxes[j] = boxes.back();
          boxes.pop_back();
          merged = true;
          break;
        }
      }
    }
  }
  while (boxes.size() > limit) {
    size_t bi = 0, bj = 1;
    float best = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const float added = area(boxes[i].unionWithRect(boxes[j])) - area(boxes[i]) - area(boxes[j]);
        if (best < 0 || added < best) {
          best = added;
          bi = i;
          bj = j;
        }
      }
    }
    boxes[bi] = boxes[bi].unionWithRect(boxes[bj]);
    boxes[bj] = boxes.back();
    boxes.pop_back();
  }
}

}  // namespace

DamageTracker::DamageTracker() {
  // Room for a busy screen's nodes and damage from the start, so the frames that first reach a size allocate
  // nothing either (the lists only grow past it on a screen with more drawing nodes).
  constexpr size_t ROOM = 256;
  _drawn.reserve(ROOM);
  _drawing.reserve(ROOM);
  _previousOrders.reserve(ROOM);
  _worldDamage.reserve(ROOM);
  for (Frame& frame : _history) frame.boxes.reserve(ROOM);
}

DamageTracker::~DamageTracker() {
  // Nodes outliving the tracker keep no slot in its list. Only the last walk's list is kept up to date when nodes
  // go away; the one before is emptied after each walk.
  for (Node* node : _drawn) {
    if (node) node->_damageRecord = Record();
  }
}

void DamageTracker::reset() {
  for (Frame& frame : _history) {
    frame.whole = true;
    frame.boxes.clear();
  }
  for (Node* node : _drawn) {
    if (node) node->_damageRecord = Record();
  }
  _drawn.clear();
  _all = true;
}

void DamageTracker::addDamage(const Rect& world) {
  if (world.size.width > 0 && world.size.height > 0) _worldDamage.push_back(world);
}

void DamageTracker::forget(Node* node) {
  Record& record = node->_damageRecord;
  if (record.drawn) addDamage(record.bounds);
  if (record.slot >= 0 && size_t(record.slot) < _drawn.size() && _drawn[size_t(record.slot)] == node) {
    _drawn[size_t(record.slot)] = nullptr;
  }
  record = Record();
}

void DamageTracker::forgetSubtree(Node* node) {
  forget(node);
  for (Node* child : node->getChildren()) forgetSubtree(child);
  if (Node* stencil = node->getDamageCompanion()) forgetSubtree(stencil);
}

void DamageTracker::nodeDestroyed(Node* node) { forget(node); }

void DamageTracker::measure(Node* node, Renderer* renderer, const AffineTransform& world, uint32_t flags) {
  Record& record = node->_damageRecord;
  renderer->beginMeasure();
  node->draw(renderer, world, flags);
  Rect bounds;
  const Renderer::Measured measured = renderer->endMeasure(&bounds);
  const uint64_t signature = renderer->getMeasureSignature();
  if (measured == Renderer::Measured::Unbounded) _all = true;
  if (measured != Renderer::Measured::Bounded) {
    // It draws nothing now: what it drew before is gone.
    if (record.drawn) addDamage(record.bounds);
    record.drawn = false;
    record.frame = _walk;
    return;
  }
  const bool drewLastWalk = record.drawn && record.frame + 1 == _walk;
  if (!drewLastWalk) {
    addDamage(bounds);
  } else if (!(record.bounds == bounds) || record.signature != signature) {
    addDamage(record.bounds);
    addDamage(bounds);
  }
  _previousOrders.push_back(drewLastWalk ? record.order : NOT_DRAWN);
  record.bounds = bounds;
  record.signature = signature;
  record.frame = _walk;
  record.order = uint32_t(_drawing.size());
  record.slot = int32_t(_drawing.size());
  record.drawn = true;
  _drawing.push_back(node);
}

void DamageTracker::checkOrder() {
  // The nodes drawn in both walks must keep their order where they overlap; the earlier orders are increasing
  // along this walk's list unless something moved.
  uint32_t highest = 0;
  bool sorted = true;
  for (uint32_t order : _previousOrders) {
    if (order == NOT_DRAWN) continue;
    if (order < highest) {
      sorted = false;
      break;
    }
    highest = order;
  }
  if (sorted) return;
  for (size_t j = 0; j < _drawing.size(); ++j) {
    if (_previousOrders[j] == NOT_DRAWN) continue;
    for (size_t i = 0; i < j; ++i) {
      if (_previousOrders[i] == NOT_DRAWN || _previousOrders[i] < _previousOrders[j]) continue;
      const Rect& a = _drawing[i]->_damageRecord.bounds;
      const Rect& b = _drawing[j]->_damageRecord.bounds;
      if (a.intersectsRect(b)) addDamage(a.unionWithRect(b));
    }
  }
}

void DamageTracker::collect(Node* scene, Renderer* renderer, const ResolutionLayout& layout, bool sceneChanged) {
  ++_walk;
  _all = sceneChanged || !(layout.winSize == _layoutWin) || !(layout.viewport == _layoutViewport);
  _layoutWin = layout.winSize;
  _layoutViewport = layout.viewport;
  _drawing.clear();
  _previousOrders.clear();
  if (scene && renderer) {
    s_collecting = this;
    scene->visit(renderer, AffineTransform::identity(), 0);
    s_collecting = nullptr;
  }
  // What drew in the last walk and was not visited in this one (hidden, or under a hidden parent) is gone.
  for (Node* node : _drawn) {
    if (!node || node->_damageRecord.frame == _walk) continue;
    forget(node);
  }
  checkOrder();
  _drawn.swap(_drawing);
  // The last walk's list, whose nodes may go away unnoticed from now on.
  _drawing.clear();
  finishFrame(layout);
}

void DamageTracker::finishFrame(const ResolutionLayout& layout) {
  _newest = (_newest + 1) % HISTORY;
  Frame& frame = _history[_newest];
  frame.boxes.clear();
  frame.whole = _all;
  if (!_all) {
    // World points to whole pixels of the viewport, with a pixel to spare: a pixel is drawn when its centre is
    // covered, and the GPU's arithmetic may differ from this one in the last bit.
    const float sx = layout.winSize.width > 0 ? layout.viewport.size.width / layout.winSize.width : 1;
    const float sy = layout.winSize.height > 0 ? layout.viewport.size.height / layout.winSize.height : 1;
    const float w = layout.viewport.size.width, h = layout.viewport.size.height;
    for (const Rect& r : _worldDamage) {
      const float x0 = std::max(0.0f, std::floor(r.getMinX() * sx) - 1);
      const float y0 = std::max(0.0f, std::floor(r.getMinY() * sy) - 1);
      const float x1 = std::min(w, std::ceil(r.getMaxX() * sx) + 1);
      const float y1 = std::min(h, std::ceil(r.getMaxY() * sy) + 1);
      if (!(x1 > x0) || !(y1 > y0)) continue;
      frame.boxes.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
    }
    mergeBoxes(frame.boxes, Renderer::MAX_DAMAGE_BOXES);
    float total = 0;
    for (const Rect& r : frame.boxes) total += area(r);
    if (total > MOST_OF_THE_WINDOW * w * h) frame.whole = true;
  }
  if (frame.whole) {
    frame.boxes.clear();
    _all = true;
  }
  _worldDamage.clear();
  _viewportArea = layout.viewport.size.width * layout.viewport.size.height;
}

bool DamageTracker::damageFor(int age, std::vector<Rect>* boxes) const {
  boxes->clear();
  if (age < 1 || age > HISTORY) return false;
  for (int i = 0; i < age; ++i) {
    const Frame& frame = _history[(_newest - i + HISTORY) % HISTORY];
    if (frame.whole) return false;
    boxes->insert(boxes->end(), frame.boxes.begin(), frame.boxes.end());
  }
  if (age > 1) {
    mergeBoxes(*boxes, Renderer::MAX_DAMAGE_BOXES);
    float total = 0;
    for (const Rect& r : *boxes) total += area(r);
    if (total > MOST_OF_THE_WINDOW * _viewportArea) {
      boxes->clear();
      return false;
    }
  }
  return true;
}

}  // namespace engine
