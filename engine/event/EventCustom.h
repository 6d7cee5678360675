#pragma once
// An event identified by name, carrying an untyped pointer to the sender's data.

#include <string>

#include "engine/event/Event.h"

namespace engine {

class EventCustom : public Event {
public:
  explicit EventCustom(const std::string& name) : Event(Type::Custom), _name(name) {}
  const std::string& getEventName() const { return _name; }
  void setUserData(void* data) { _userData = data; }
  void* getUserData() const { return _userData; }

private:
  std::string _name;
  void* _userData = nullptr;
};

}  // namespace engine
