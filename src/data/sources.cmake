list(APPEND GAME_SOURCES
  data/ConsentForm.cpp
  data/ConsentManager.cpp
  data/GameConfiguration.cpp
  data/PatchManager.cpp
  data/QMDirector.cpp
  data/QMScheduleHelper.cpp
  data/QMSecurity.cpp
  data/RankingManager.cpp
  data/ReviewHelper.cpp
  data/StoredNumber.cpp
  data/User.cpp
)
