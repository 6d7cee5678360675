# The maker's buttons, layout record and animated sprites.
list(APPEND GAME_SOURCES
  library/QMAnimationSprite.cpp
  library/QMButton.cpp
  library/QMSkeletonAnimation.cpp
  library/QMToggleButton.cpp
  library/QMUIInfo.cpp
)

list(APPEND GAME_SOURCES
  library/Log.cpp
  library/QMAudioEngine.cpp
  library/QMJSON.cpp
  library/QMMath.cpp
  library/QMNodeUtils.cpp
  library/QMStringUtils.cpp
  library/QMSystemUtils.cpp
)
