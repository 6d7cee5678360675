list(APPEND GAME_SOURCES
  plugins/AdListener.cpp
  plugins/AdUnit.cpp
  plugins/AdsEventDispatcher.cpp
  plugins/AdsHelper.cpp
  plugins/FirebaseAnalytics.cpp
  plugins/FirebaseManager.cpp
  plugins/NativeCallbacks.cpp
  plugins/PluginManager.cpp
  plugins/PluginPlay.cpp
  plugins/QMAnalytics.cpp
)
