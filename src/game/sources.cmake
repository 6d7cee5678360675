# Gameplay: content, game state and its event bus, the customer, the play field and the play screen.
list(APPEND GAME_SOURCES
  game/ContentManager.cpp
  game/ContentResourceHelper.cpp
  game/Customer.cpp
  game/Database.cpp
  game/GameEventDispatcher.cpp
  game/GameEventListener.cpp
  game/GameManager.cpp
  game/GameScene.cpp
  game/GameTimer.cpp
  game/GameView.cpp
  game/HaircutPoints.cpp
  game/LineTracer.cpp
  game/ResourceHelper.cpp
  game/StageProgressBar.cpp
)
