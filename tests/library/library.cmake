# The library's utilities (strings, colours, time formatting, angles, node boxes) and its audio engine's switches.
tressmoor_add_test(data_library_test data
  library/UtilitiesTest.cpp
  library/QMAudioEngineTest.cpp
)
# The maker's buttons and layout record, frame and skeletal animations, and the random lists.
tressmoor_add_test(game_library_test game
  library/ButtonTest.cpp
  library/AnimatedSpriteTest.cpp
  library/QMCollectionTest.cpp
)
# A silent log record allocates nothing (it replaces the global operator new, so it runs alone).
tressmoor_add_test(data_log_allocation_test data
  library/LogAllocationTest.cpp
)
