# The platform of an Android activity: the native methods of com.quelmar.app.TressmoorNative, the surface's GL view,
# assets, sound and device services through the activity's Java objects.
list(APPEND ENGINE_SOURCES
  platform/java/activity/ActivityHost.cpp
  platform/java/activity/ActivityView.cpp
  platform/java/activity/JavaAssetSource.cpp
  platform/java/activity/JavaAudioBackend.cpp
  platform/java/activity/TressmoorNative.cpp
)
