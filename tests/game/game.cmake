# The play loop: the haircut points, the event bus and the tracer's path.
tressmoor_add_test(game_logic_test game
  game/HaircutPointsTest.cpp
  game/GameEventDispatcherTest.cpp
  game/LineTracerTest.cpp
  game/BalloonPlacementTest.cpp
)
# Content, the manager, whole stages on the play screen, the customer's cut, and what the player's language
# picks.
tressmoor_add_test(game_play_test game
  game/DatabaseTest.cpp
  game/GameManagerTest.cpp
  game/GameFlowTest.cpp
  game/CustomerTest.cpp
  game/ResourceHelperTest.cpp
)
# The cut mask drawn by real OpenGL ES 2 on an offscreen surface.
tressmoor_add_test(game_mask_test game
  game/CutMaskTest.cpp
)
# The gift offer: reward amounts, the balloon's flight and its popup.
tressmoor_add_test(game_gift_test game
  game/GiftTest.cpp
)
# Damaged or out-of-range content and progress: stage files, the saved cleared stage.
tressmoor_add_test(game_robustness_test game
  game/DamagedStageTest.cpp
)
tressmoor_add_test(game_saved_stage_test game
  game/SavedStageRangeTest.cpp
)

