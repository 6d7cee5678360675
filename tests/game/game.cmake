# Gameplay: content, the event bus, the haircut points, the manager, the play field and its widgets, popups.
tressmoor_add_test(game_logic_test game
  game/HaircutPointsTest.cpp
  game/GameEventDispatcherTest.cpp
  game/QMCollectionTest.cpp
)
