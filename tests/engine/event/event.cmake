# The event dispatcher and its listeners.
tressmoor_add_test(engine_event_test engine
  engine/event/EventTest.cpp
)
