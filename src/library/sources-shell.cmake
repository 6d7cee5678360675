list(APPEND GAME_SOURCES
  library/Log.cpp
  library/QMAudioEngine.cpp
  library/QMJSON.cpp
  library/QMMath.cpp
  library/QMNodeUtils.cpp
  library/QMStringUtils.cpp
  library/QMSystemUtils.cpp
)
