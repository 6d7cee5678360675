# Gameplay: content, game state and its event bus, the customer, the play field and the play screen.
list(APPEND GAME_SOURCES
  game/ContentManager.cpp
  game/ContentResourceHelper.cpp
  game/Database.cpp
  game/GameEventDispatcher.cpp
  game/GameEventListener.cpp
  game/HaircutPoints.cpp
)
