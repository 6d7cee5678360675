# Gameplay: content, the event bus, the haircut points, the manager, the play field and its widgets, popups.
tressmoor_add_test(game_logic_test game
  game/HaircutPointsTest.cpp
  game/GameEventDispatcherTest.cpp
  game/QMCollectionTest.cpp
  game/LineTracerTest.cpp
)
tressmoor_add_test(game_play_test game
  game/DatabaseTest.cpp
  game/GameManagerTest.cpp
  game/GameFlowTest.cpp
  game/CustomerTest.cpp
  game/PopupTest.cpp
  game/ButtonTest.cpp
  game/AnimatedSpriteTest.cpp
)
# The cut mask drawn by real OpenGL ES 2 on an offscreen surface.
tressmoor_add_test(game_mask_test game
  game/CutMaskTest.cpp
)
