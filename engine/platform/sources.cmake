# The headless platform: the windowless GL view, the scenario script and its driver.
list(APPEND ENGINE_SOURCES
  platform/headless/GLViewHeadless.cpp
  platform/headless/HeadlessDriver.cpp
  platform/headless/ScenarioScript.cpp
  platform/headless/ScreenshotCommand.cpp
)

# The desktop host of the Java part: simulated ads, analytics file, consent overlay, the cipher.
list(APPEND ENGINE_SOURCES
  platform/java/host/AesCipher.cpp
  platform/java/host/AdsHost.cpp
  platform/java/host/AnalyticsHost.cpp
  platform/java/host/ConsentHost.cpp
  platform/java/host/HostOverlay.cpp
  platform/java/host/JavaHost.cpp
)

# The JNI facility: the VM from JNI_OnLoad, thread environments, class cache, static calls, strings.
list(APPEND ENGINE_SOURCES
  platform/java/jni/JniHelper.cpp
)

# The bridge to the application's Java part: JNI when a JVM loaded the library, the desktop host otherwise.
list(APPEND ENGINE_SOURCES
  platform/java/JavaBridge.cpp
)

# The platform of an Android activity: the native methods of com.quelmar.app.TressmoorNative, the surface's GL view,
# assets, sound and device services through the activity's Java objects.
list(APPEND ENGINE_SOURCES
  platform/java/activity/ActivityHost.cpp
  platform/java/activity/ActivityView.cpp
  platform/java/activity/JavaAssetSource.cpp
  platform/java/activity/JavaAudioBackend.cpp
  platform/java/activity/TressmoorNative.cpp
)

# Offscreen OpenGL ES 2 (an EGL pbuffer, no display) for `--headless --render`, tests and benchmarks.
list(APPEND ENGINE_SOURCES
  platform/offscreen/OffscreenContext.cpp
  platform/offscreen/GLViewOffscreen.cpp
  platform/offscreen/FramePacer.cpp
)

# The desktop window (SDL2, OpenGL ES 2) and the desktop run loop.
list(APPEND ENGINE_SOURCES
  platform/sdl/GLViewSdl.cpp
  platform/sdl/WindowBufferAge.cpp
  platform/sdl/DesktopLoop.cpp
  platform/sdl/GLDriverPreload.cpp
  platform/sdl/SdlLibrary.cpp
)

# The application object, device services, launch options and the one-game-per-data-folder lock.
list(APPEND ENGINE_SOURCES
  platform/Application.cpp
  platform/Device.cpp
  platform/FingerIds.cpp
  platform/InstanceLock.cpp
  platform/LaunchOptions.cpp
)

# The browser: a WebGL canvas, the requestAnimationFrame loop, the writable folder in IndexedDB, the page's
# language and services (their browser half is platform/web/WebPlatform.js).
list(APPEND ENGINE_SOURCES
  platform/web/CurrentContextWeb.cpp
  platform/web/GLViewWeb.cpp
  platform/web/WebFiles.cpp
  platform/web/WebHeap.cpp
  platform/web/WebPage.cpp
  platform/web/WebPlatform.cpp
  platform/web/WebScenarioPlatform.cpp
)
