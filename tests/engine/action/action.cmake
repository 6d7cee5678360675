# Actions: instant, interval and eased actions, animations and the action manager.
tressmoor_add_test(engine_action_test engine
  engine/action/ActionTest.cpp
)
