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
//
// Hostile callers: a frame runs the calls that were queued when it began, so threads posting without pause
// cannot hold the frames back, and the queue is bounded. Past MAX_QUEUED_CALLS a touch move replaces a queued
// move of the same fingers, a low-memory call already waiting takes the new one, the lifts of fingers and the
// background and foreground calls may use RESERVED_CALLS more places, and any other call is dropped (a line says
// when calls start being dropped and how many were once they stop). The latest background or foreground call
// that is dropped still takes effect after the next frame's calls, so the game ends up where the activity is.
// A touch carries at most MAX_TOUCH_POINTERS fingers. Touches and the back key that reach a game in the
// background are dropped: its frames do not run, so its input would only pile up. A surface larger than GL draws
// is drawn at the largest size it takes, and frame timestamps may be any long: a frame takes no time when its
// timestamp is not after the last frame's.

#include <cstddef>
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
  // A packaged file the game cannot start without: create() refuses an asset source that lacks it (an assets
  // folder that is missing, an application package without assets). "" = no check.
  std::string requiredAsset;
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

// False (logged) when the game is already created, no lifetime was set or the assets lack the game's required file.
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
// Calls from other threads waiting for the main thread now.
size_t queuedCalls();

// The longest frame time one frame may take: a stall must not become one giant step of the game clock.
constexpr double MAX_FRAME_SECONDS = 0.25;
// The largest surface side when GL cannot say what it draws (no valid renderer yet).
constexpr int MAX_SURFACE_PIXELS = 16384;
// The bound of the queue of calls from other threads, and the places past it kept for calls that must not be lost.
constexpr size_t MAX_QUEUED_CALLS = 1024;
constexpr size_t RESERVED_CALLS = 256;
// Fingers taken from one touch call; more are ignored (with one line).
constexpr size_t MAX_TOUCH_POINTERS = 32;

}  // namespace engine::java::activity
