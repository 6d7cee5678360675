# Reference counting, the autorelease pool, values, types and the bounded JSON reader.
tressmoor_add_test(engine_base_test engine
  engine/base/BaseTest.cpp
  engine/base/JsonTest.cpp
)
