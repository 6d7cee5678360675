# The desktop host of the Java part: simulated ads, analytics file, consent overlay, the cipher.
list(APPEND ENGINE_SOURCES
  platform/java/host/AesCipher.cpp
  platform/java/host/AdsHost.cpp
  platform/java/host/AnalyticsHost.cpp
  platform/java/host/ConsentHost.cpp
  platform/java/host/HostOverlay.cpp
  platform/java/host/JavaHost.cpp
)
