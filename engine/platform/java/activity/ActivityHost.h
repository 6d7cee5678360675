#pragma once
// The platform of an Android activity, driven through the native methods of com.quelmar.app.TressmoorNative
// (TressmoorNative.cpp): the activity creates the game with its writable folder, language, device shape and
// Java services, its GLSurfaceView's renderer reports the surface and draws frames, and it passes on touches, the
// back key, pause, resume, low memory and the end.
//
// Threads: the thread that reports the surface and draws frames (the GL thread) is the engine's main thread.
// Touches and lifecycle calls may come from any thread: from another one they are queued, as GLSurfaceView's
// queueEvent would, and run on the main thread at the start of its next frame (or surface report), in the order
// they came; on the main thread they run at once. create() and destroy() run on the calling thread while no frame
// is being drawn.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/scene/Director.h"
#include "engine/storage/AssetSource.h"

namespace engine::java::activity {

// How the game starts and ends on this platform (set once by the library's JNI_OnLoad).
struct GameLifetime {
  // Makes the game's application object; it is launched when the surface first has a size.
  std::function<std::unique_ptr<Application>()> makeApplication;
  // After the application object and the Director are gone: releases what the game keeps for the process.
  std::function<void()> releaseGame;
  // The surface changed size after launch: the game fits its design resolution to the new shape.
  std::function<void()> surfaceResized;
};
void setGameLifetime(GameLifetime lifetime);

struct CreateOptions {
  std::string writableFolder;
  // Compiled shader programs; "" = writableFolder + "cache/" (the activity's own data folder).
  std::string cacheFolder;
  std::string language;  // "" = from the locale
  DeviceKind shape = DeviceKind::Phone;
  std::unique_ptr<AssetSource> assets;  // nullptr = the default assets folder
  std::unique_ptr<AudioBackend> audio;  // nullptr = the null backend
  std::function<void(float seconds)> vibrate;
  std::function<bool(const std::string& url)> openURL;
};

struct Pointer {
  int id = 0;
  float x = 0;  // surface pixels from the left
  float y = 0;  // surface pixels from the top
};

// False (logged) when the game is already created or no lifetime was set.
bool create(CreateOptions options);
bool isCreated();
void surfaceCreated();
void surfaceChanged(int width, int height);
void drawFrame(int64_t frameTimeNanos);
void touches(Director::TouchPhase phase, std::vector<Pointer> pointers);
void backPressed();
void pause();
void resume();
void lowMemory();
void destroy();

// The longest frame time one frame may take: a stall must not become one giant step of the game clock.
constexpr double MAX_FRAME_SECONDS = 0.25;

}  // namespace engine::java::activity
