# Reference counting, the autorelease pool, values, types, the bounded JSON reader, the shortest text of a number and
# the shared random generator.
tressmoor_add_test(engine_base_test engine
  engine/base/BaseTest.cpp
  engine/base/JsonTest.cpp
  engine/base/NumberTextTest.cpp
  engine/base/NumberTextNativeTest.cpp
  engine/base/RandomTest.cpp
)
