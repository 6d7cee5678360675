tressmoor_add_test(engine_core_tests engine
  engine/BaseTest.cpp
  engine/JsonTest.cpp
  engine/SchedulerTest.cpp
  engine/ActionTest.cpp
  engine/EventTest.cpp
  engine/NodeTest.cpp
  engine/DirectorTest.cpp)
