#pragma once
// A popup-event listener record: a callback and the object that owns it (for bulk removal).

#include <functional>

#include "engine/base/Ref.h"
#include "popups/PopupType.h"

namespace engine {
class Node;
}

class PopupListener : public engine::Ref {
public:
  using EventCallback = std::function<void(engine::Node* popup, PopupEventType event)>;

  static PopupListener* create();
  ~PopupListener() override = default;

  virtual engine::Ref* getTarget() const { return target; }
  virtual void setTarget(engine::Ref* value) { target = value; }

  engine::Ref* target = nullptr;  // not retained
  EventCallback onEvent;

protected:
  PopupListener() = default;
};
