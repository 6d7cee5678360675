list(APPEND ENGINE_SOURCES
  schedule/Scheduler.cpp)
