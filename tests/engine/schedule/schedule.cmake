# The scheduler's timers and updates over frames.
tressmoor_add_test(engine_schedule_test engine
  engine/schedule/SchedulerTest.cpp
)
