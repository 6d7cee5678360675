#pragma once
// The listener interface of scenes and popups: lifecycle, back key, clicks and touches. No data.

namespace engine {
class Node;
class Touch;
}  // namespace engine

// The touch phase reported to a touch listener; defined with the button (library/QMButton.h).
enum class QMTouchEventType;

class QMNodeListener {
public:
  virtual ~QMNodeListener() = default;

  virtual bool onApplicationEnterBackground() { return true; }
  virtual bool onApplicationEnterForeground() { return true; }
  virtual bool onBackKeyReleased() { return true; }
  virtual void onClick(engine::Node* node) { (void)node; }
  virtual void onTouch(engine::Node* node, engine::Touch* touch, QMTouchEventType type) {
    (void)node;
    (void)touch;
    (void)type;
  }
};
