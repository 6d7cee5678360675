# Damaged or out-of-range content and progress: stage files, the saved cleared stage.
tressmoor_add_test(game_robustness_test game
  game/DamagedStageTest.cpp
)
tressmoor_add_test(game_saved_stage_test game
  game/SavedStageRangeTest.cpp
)
