/*
 * Runs one game inside an activity: create() installs the platform services and makes the
 * application object, the first usable surface size launches it, and drawn frames then step the
 * Director. The state sits in file-level variables behind two locks: the recursive engine mutex
 * covers game work, the queue mutex covers the waiting calls and the main thread's id. Input and
 * lifecycle calls go through post(), which runs them at once on the main thread or leaves them for
 * it. The working order is create(), surfaceCreated(), surfaceChanged(), frames, destroy(); the
 * lifetime functions outlast destroy(), so create() can follow again.
 */
#include "engine/platform/java/activity/ActivityHost.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/java/activity/ActivityView.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/schedule/Scheduler.h"
#include "engine/storage/AssetSource.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

namespace engine::java::activity {

namespace {

GameLifetime s_lifetime;

// Held while the main thread runs the game, and by create() and destroy() on whatever thread calls them.
std::recursive_mutex s_engineMutex;

// Calls from other threads, waiting for the main thread.
std::mutex s_queueMutex;
std::vector<std::function<void()>> s_queue;
// Empty until a surface call names its thread. While it is empty onMainThread() is false
// everywhere, so post() queues even calls from the later GL thread.
std::optional<std::thread::id> s_mainThread;

// Main-thread state (under s_engineMutex).
bool s_created = false;
bool s_launched = false;
bool s_paused = false;
std::unique_ptr<Application> s_application;
int s_surfaceWidth = 0;
int s_surfaceHeight = 0;
// While false, the next frame gets a step of 0 and only records its time. A new surface and a
// resume clear it.
bool s_clockRunning = false;
int64_t s_lastFrameNanos = 0;

bool onMainThread() {
  std::lock_guard<std::mutex> lock(s_queueMutex);
  return s_mainThread && *s_mainThread == std::this_thread::get_id();
}

void becomeMainThread() {
  std::lock_guard<std::mutex> lock(s_queueMutex);
  s_mainThread = std::this_thread::get_id();
}

// Runs what other threads queued, oldest first. Under s_engineMutex.
void runQueued() {
  for (;;) {
    // The batch is swapped out so that tasks run without s_queueMutex, which is not recursive: a
    // task that calls post() locks it again. The loop repeats because other threads may add calls
    // while a batch runs.
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(s_queueMutex);
      if (s_queue.empty()) return;
      batch.swap(s_queue);
    }
    for (auto& task : batch) task();
  }
}

// Runs a call now on the main thread, else queues it for the main thread's next frame.
void post(std::function<void()> task) {
  if (onMainThread()) {
    std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
    // Calls still waiting in the queue came earlier, so they go first.
    runQueued();
    task();
    return;
  }
  std::lock_guard<std::mutex> lock(s_queueMutex);
  s_queue.push_back(std::move(task));
}

// The cast relies on the Director's view coming from the factory that create() installs.
ActivityView* currentView() { return static_cast<ActivityView*>(Director::getInstance()->getOpenGLView()); }

void launch() {
  // Set before the game's own code runs, so a launch that reports failure is not tried again at
  // the next surface size.
  s_launched = true;
  s_application->initGLContextAttrs();
  if (!s_application->applicationDidFinishLaunching()) log::error("Activity: the game did not finish launching");
}

}  // namespace

void setGameLifetime(GameLifetime lifetime) { s_lifetime = std::move(lifetime); }

bool create(CreateOptions options) {
  std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
  if (s_created) {
    log::error("Activity: create() came again without destroy(); the running game stays");
    return false;
  }
  if (!s_lifetime.makeApplication) {
    log::error("Activity: no game is linked into this library (JNI_OnLoad did not set its lifetime)");
    return false;
  }
  LaunchOptions launch;
  launch.lang = options.language;
  launch.device = options.shape;
  // Filled in before makeApplication(), so the application's constructor can already read them.
  launchOptions() = launch;

  FileUtils* files = FileUtils::getInstance();
  if (!options.writableFolder.empty()) files->setWritablePath(options.writableFolder);
  if (!options.cacheFolder.empty()) {
    files->setCachePath(options.cacheFolder);
  } else if (!options.writableFolder.empty()) {
    // The parts are joined without a separator, so getWritablePath() has to end with a slash for
    // "cache/" to name a folder inside it.
    files->setCachePath(files->getWritablePath() + "cache/");
  }
  if (options.assets) files->setAssetSource(std::move(options.assets));
  AudioEngine::setBackend(std::move(options.audio));
  Device::setVibrator(std::move(options.vibrate));
  Application::setURLOpener(std::move(options.openURL));
  Application::setLaunchesURLs(true);
  // The size is read when the view is made, not now; surfaceChanged() therefore stores it before
  // it calls launch().
  GLView::setFactory(
      [](const std::string& name) -> GLView* { return ActivityView::create(name, s_surfaceWidth, s_surfaceHeight); });

  s_application = s_lifetime.makeApplication();
  s_created = s_application != nullptr;
  s_launched = false;
  s_paused = false;
  s_clockRunning = false;
  s_surfaceWidth = s_surfaceHeight = 0;
  {
    std::lock_guard<std::mutex> lock(s_queueMutex);
    // Calls meant for an earlier game must not reach this one, and the next surface report has to
    // name the main thread anew.
    s_queue.clear();
    s_mainThread.reset();
  }
  if (!s_created) log::error("Activity: the game made no application object");
  return s_created;
}

bool isCreated() {
  std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
  return s_created;
}

void surfaceCreated() {
  becomeMainThread();
  std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
  if (!s_created) {
    log::warn("Activity: a surface came before create(); ignored");
    return;
  }
  // The scheduler takes the thread that made the Director for the main thread; nothing before the surface may make it.
  if (Director::hasInstance() && !Director::getInstance()->getScheduler()->isMainThread()) {
    log::error(
        "Activity: the Director was made on another thread than the GL thread; calls from other threads "
        "will not be queued to the GL thread");
  }
  // A new context: the textures make their GL objects again on the new renderer when next drawn.
  auto renderer = std::make_unique<GLRenderer>();
  if (!renderer->isValid()) log::error("Activity: the OpenGL ES 2 renderer could not start on this surface");
  Director::getInstance()->setRenderer(std::move(renderer));
  s_clockRunning = false;
  // Runs after the new renderer is in place, so the queued calls do not meet the one of the lost
  // context.
  runQueued();
}

void surfaceChanged(int width, int height) {
  becomeMainThread();
  std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
  if (!s_created) return;
  // An unusable size leaves the stored one as it was and does not launch the game.
  if (width <= 0 || height <= 0) {
    log::warn("Activity: ignored a surface of %d x %d pixels", width, height);
    return;
  }
  // Before the launch these calls find s_launched false: touches and the back key are dropped, and
  // a pause only sets its flag.
  runQueued();
  s_surfaceWidth = width;
  s_surfaceHeight = height;
  if (!s_launched) {
    launch();
    return;
  }
  // The view gets its new size before surfaceResized(), so the game fits its design to current
  // numbers.
  if (ActivityView* view = currentView()) view->setFrameSize(float(width), float(height));
  if (s_lifetime.surfaceResized) s_lifetime.surfaceResized();
}

void drawFrame(int64_t frameTimeNanos) {
  std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
  if (!s_created || !onMainThread()) {
    if (s_created) {
      log::warnOnce("activity-frame-thread", "Activity: a frame came from a thread that reported no surface");
    }
    return;
  }
  runQueued();
  if (!s_launched) return;
  double dt = 0;
  // Frames 16,000,000 ns apart give 0.016 s, a stall of 2 s gives 0.25 s, and a time that runs
  // backwards gives 0.
  if (s_clockRunning) dt = std::clamp(double(frameTimeNanos - s_lastFrameNanos) * 1e-9, 0.0, MAX_FRAME_SECONDS);
  s_lastFrameNanos = frameTimeNanos;
  s_clockRunning = true;
  Director::getInstance()->mainLoop(float(dt));
}

void touches(Director::TouchPhase phase, std::vector<Pointer> pointers) {
  post([phase, pointers = std::move(pointers)] {
    // The view is looked up when the task runs, so the conversion uses the surface size of that
    // moment, and touches that arrive without a view are dropped.
    ActivityView* view = s_launched ? currentView() : nullptr;
    if (!view) return;
    for (const Pointer& pointer : pointers) {
      Director::getInstance()->queueTouch(phase, pointer.id, view->surfaceToDesign(pointer.x, pointer.y));
    }
  });
}

void backPressed() {
  post([] {
    if (!s_launched) return;
    // The activity reports one event for the key, so press and release are queued together.
    Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
    Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
  });
}

void pause() {
  post([] {
    // A repeated pause is dropped, so the application hears of each one once.
    if (!s_created || s_paused) return;
    s_paused = true;
    if (s_launched) s_application->notifyDidEnterBackground();
  });
}

void resume() {
  post([] {
    if (!s_created || !s_paused) return;
    s_paused = false;
    // The time away is no frame time.
    s_clockRunning = false;
    if (s_launched) s_application->notifyWillEnterForeground();
  });
}

void lowMemory() {
  post([] {
    if (!s_launched) return;
    const size_t released = TextureCache::getInstance()->removeUnusedTextures();
    log::info("Activity: low memory: released %zu cached textures that no scene uses", released);
  });
}

void destroy() {
  std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
  if (!s_created) return;
  // Calls still waiting, such as a last pause, reach the game here on the calling thread while its
  // objects exist.
  runQueued();
  // The game's shutdown order, then the engine's services, as the desktop launcher ends them.
  s_application.reset();
  AudioEngine::end();
  Director::destroyInstance();
  KeyValueStore::destroyInstance();
  if (s_lifetime.releaseGame) s_lifetime.releaseGame();
  TextureCache::destroyInstance();
  FileUtils::destroyInstance();
  AutoreleasePool::getInstance()->clear();
  // Empty functions drop the installed closures and with them what they captured, such as
  // references to Java objects.
  Device::setVibrator({});
  Application::setURLOpener({});
  GLView::setFactory({});
  launchOptions() = LaunchOptions();
  s_created = s_launched = s_paused = false;
  std::lock_guard<std::mutex> lock(s_queueMutex);
  s_queue.clear();
  s_mainThread.reset();
}

}  // namespace engine::java::activity
