# The gift offer: manager, listener records, balloon and popup.
list(APPEND GAME_SOURCES
  game/GiftBox.cpp
  game/GiftListener.cpp
  game/GiftManager.cpp
  game/GiftPopup.cpp
)

# Gameplay: content, game state and its event bus, the customer, the play field and the play screen.
list(APPEND GAME_SOURCES
  game/ContentManager.cpp
  game/ContentResourceHelper.cpp
  game/BalloonPlacement.cpp
  game/Customer.cpp
  game/Database.cpp
  game/GameEventDispatcher.cpp
  game/GameEventListener.cpp
  game/GameManager.cpp
  game/GameScene.cpp
  game/GameTimer.cpp
  game/GameView.cpp
  game/HaircutPoints.cpp
  game/LineCentre.cpp
  game/LineGraph.cpp
  game/LineGrid.cpp
  game/LineTracer.cpp
  game/ResourceHelper.cpp
  game/StageProgressBar.cpp
)
