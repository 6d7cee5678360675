#include "engine/platform/java/activity/ActivityHost.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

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

// A call from another thread, waiting for the main thread.
struct Call {
  enum class Kind { Touches, BackKey, Pause, Resume, LowMemory };
  Kind kind = Kind::Touches;
  Director::TouchPhase phase = Director::TouchPhase::Began;
  std::vector<Pointer> pointers;
};

// Calls from other threads, waiting for the main thread (under s_queueMutex).
std::mutex s_queueMutex;
std::vector<Call> s_queue;
bool s_lowMemoryQueued = false;
size_t s_dropped = 0;  // since the main thread last took the queue
// The latest background or foreground call that found the queue full, if any.
std::optional<Call::Kind> s_lateLifecycle;
std::optional<std::thread::id> s_mainThread;

// Main-thread state (under s_engineMutex).
bool s_created = false;
bool s_launched = false;
bool s_paused = false;
std::unique_ptr<Application> s_application;
int s_surfaceWidth = 0;
int s_surfaceHeight = 0;
int s_maxSurfaceWidth = MAX_SURFACE_PIXELS;
int s_maxSurfaceHeight = MAX_SURFACE_PIXELS;
bool s_clockRunning = false;
int64_t s_lastFrameNanos = 0;
size_t s_droppedInFlood = 0;  // calls dropped since they started being dropped; 0 when none are

bool onMainThread() {
  std::lock_guard<std::mutex> lock(s_queueMutex);
  return s_mainThread && *s_mainThread == std::this_thread::get_id();
}

void becomeMainThread() {
  std::lock_guard<std::mutex> lock(s_queueMutex);
  s_mainThread = std::this_thread::get_id();
}

ActivityView* currentView();

// Runs one call on the main thread. Under s_engineMutex.
void run(const Call& call) {
  switch (call.kind) {
    case Call::Kind::Touches: {
      // In the background the frames do not run, so input would only pile up.
      ActivityView* view = s_launched && !s_paused ? currentView() : nullptr;
      if (!view) return;
      for (const Pointer& pointer : call.pointers) {
        Director::getInstance()->queueTouch(call.phase, pointer.id, view->surfaceToDesign(pointer.x, pointer.y));
      }
      return;
    }
    case Call::Kind::BackKey:
      if (!s_launched || s_paused) return;
      Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
      Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
      return;
    case Call::Kind::Pause:
      if (!s_created || s_paused) return;
      s_paused = true;
      if (s_launched) s_application->notifyDidEnterBackground();
      return;
    case Call::Kind::Resume:
      if (!s_created || !s_paused) return;
      s_paused = false;
      // The time away is no frame time.
      s_clockRunning = false;
      if (s_launched) s_application->notifyWillEnterForeground();
      return;
    case Call::Kind::LowMemory: {
      if (!s_launched) return;
      const size_t released = TextureCache::getInstance()->removeUnusedTextures();
      log::info("Activity: low memory: released %zu cached textures that no scene uses", released);
      return;
    }
  }
}

// Runs what other threads had queued when it was called, oldest first; what they queue meanwhile waits for the
// next call, so posting without pause cannot hold the frame back. Under s_engineMutex.
void runQueued() {
  std::vector<Call> batch;
  size_t dropped = 0;
  std::optional<Call::Kind> lateLifecycle;
  {
    std::lock_guard<std::mutex> lock(s_queueMutex);
    batch.swap(s_queue);
    s_lowMemoryQueued = false;
    dropped = std::exchange(s_dropped, 0);
    lateLifecycle = std::exchange(s_lateLifecycle, std::nullopt);
  }
  if (dropped > 0 && s_droppedInFlood == 0) {
    log::warn(
        "Activity: calls from other threads come faster than frames run them; past %zu waiting, calls are "
        "dropped",
        MAX_QUEUED_CALLS);
  }
  if (dropped == 0 && s_droppedInFlood > 0) {
    log::warn("Activity: %zu calls from other threads were dropped in all; the queue has room again", s_droppedInFlood);
  }
  s_droppedInFlood = dropped > 0 ? s_droppedInFlood + dropped : 0;
  for (const Call& call : batch) run(call);
  if (lateLifecycle) run({*lateLifecycle, {}, {}});
  // The storage goes back for the next calls, unless others have made their own meanwhile.
  batch.clear();
  std::lock_guard<std::mutex> lock(s_queueMutex);
  if (s_queue.empty() && s_queue.capacity() < batch.capacity()) s_queue.swap(batch);
}

// The fingers of both calls are the same, in the same order.
bool sameFingers(const Call& a, const Call& b) {
  if (a.pointers.size() != b.pointers.size()) return false;
  for (size_t i = 0; i < a.pointers.size(); ++i) {
    if (a.pointers[i].id != b.pointers[i].id) return false;
  }
  return true;
}

// Queues a call from another thread within the queue's bound (ActivityHost.h). Under s_queueMutex.
void enqueue(Call call) {
  const bool move = call.kind == Call::Kind::Touches && call.phase == Director::TouchPhase::Moved;
  if (call.kind == Call::Kind::LowMemory && s_lowMemoryQueued) return;
  if (s_queue.size() >= MAX_QUEUED_CALLS) {
    Call& last = s_queue.back();
    if (move && last.kind == Call::Kind::Touches && last.phase == Director::TouchPhase::Moved &&
        sameFingers(last, call)) {
      last.pointers = std::move(call.pointers);
      return;
    }
    const bool mustKeep = call.kind == Call::Kind::Pause || call.kind == Call::Kind::Resume ||
                          (call.kind == Call::Kind::Touches && !move && call.phase != Director::TouchPhase::Began);
    if (!mustKeep || s_queue.size() >= MAX_QUEUED_CALLS + RESERVED_CALLS) {
      ++s_dropped;
      // Whether the game is in the background must come out right however many calls are lost: the latest
      // background or foreground call that found no place is applied after the next slice.
      if (call.kind == Call::Kind::Pause || call.kind == Call::Kind::Resume) s_lateLifecycle = call.kind;
      return;
    }
  }
  if (call.kind == Call::Kind::LowMemory) s_lowMemoryQueued = true;
  // A background or foreground call that found a place is later than any dropped before it.
  if (call.kind == Call::Kind::Pause || call.kind == Call::Kind::Resume) s_lateLifecycle.reset();
  s_queue.push_back(std::move(call));
}

// Runs a call now on the main thread, else queues it for the main thread's next frame.
void post(Call call) {
  if (onMainThread()) {
    std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
    runQueued();
    run(call);
    return;
  }
  std::lock_guard<std::mutex> lock(s_queueMutex);
  enqueue(std::move(call));
}

// Seconds from the last frame's timestamp to this one's, for any two longs: none when it is not later, at most
// MAX_FRAME_SECONDS.
double frameSeconds(int64_t last, int64_t now) {
  if (now <= last) return 0;
  // Exact in unsigned arithmetic, where the difference of two longs cannot overflow.
  const uint64_t nanos = uint64_t(now) - uint64_t(last);
  return std::min(double(nanos) * 1e-9, MAX_FRAME_SECONDS);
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
  // Before anything is set up, so a refused create leaves nothing half made.
  const std::string& required = s_lifetime.requiredAsset;
  if (!required.empty() &&
      !(options.assets ? options.assets->exists(required) : FileUtils::getInstance()->isFileExist(required))) {
    log::error("Activity: the asset source has no %s (is its folder missing?); the game is not created",
               required.c_str());
    return false;
  }
  LaunchOptions launch;
  launch.lang = options.language;
  launch.device = options.shape;
  launchOptions() = launch;

  FileUtils* files = FileUtils::getInstance();
  if (!options.writableFolder.empty()) files->setWritablePath(options.writableFolder);
  if (!options.cacheFolder.empty()) {
    files->setCachePath(options.cacheFolder);
  } else if (!options.writableFolder.empty()) {
    files->setCachePath(files->getWritablePath() + "cache/");
  }
  if (options.assets) files->setAssetSource(std::move(options.assets));
  AudioEngine::setBackend(std::move(options.audio));
  Device::setVibrator(std::move(options.vibrate));
  Application::setURLOpener(std::move(options.openURL));
  Application::setLaunchesURLs(true);
  GLView::setFactory(
      [](const std::string& name) -> GLView* { return ActivityView::create(name, s_surfaceWidth, s_surfaceHeight); });

  s_application = s_lifetime.makeApplication();
  s_created = s_application != nullptr;
  s_launched = false;
  s_paused = false;
  s_clockRunning = false;
  s_surfaceWidth = s_surfaceHeight = 0;
  s_droppedInFlood = 0;
  {
    std::lock_guard<std::mutex> lock(s_queueMutex);
    s_queue.clear();
    s_lowMemoryQueued = false;
    s_dropped = 0;
    s_lateLifecycle.reset();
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
  const bool knowsLimit = renderer->getMaxViewportWidth() > 0 && renderer->getMaxViewportHeight() > 0;
  s_maxSurfaceWidth = knowsLimit ? renderer->getMaxViewportWidth() : MAX_SURFACE_PIXELS;
  s_maxSurfaceHeight = knowsLimit ? renderer->getMaxViewportHeight() : MAX_SURFACE_PIXELS;
  Director::getInstance()->setRenderer(std::move(renderer));
  s_clockRunning = false;
  runQueued();
}

void surfaceChanged(int width, int height) {
  becomeMainThread();
  std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
  if (!s_created) return;
  if (width <= 0 || height <= 0) {
    log::warn("Activity: ignored a surface of %d x %d pixels", width, height);
    return;
  }
  if (width > s_maxSurfaceWidth || height > s_maxSurfaceHeight) {
    const int drawnWidth = std::min(width, s_maxSurfaceWidth);
    const int drawnHeight = std::min(height, s_maxSurfaceHeight);
    log::warn("Activity: a surface of %d x %d pixels is larger than GL draws (%d x %d); it is drawn as %d x %d", width,
              height, s_maxSurfaceWidth, s_maxSurfaceHeight, drawnWidth, drawnHeight);
    width = drawnWidth;
    height = drawnHeight;
  }
  runQueued();
  s_surfaceWidth = width;
  s_surfaceHeight = height;
  if (!s_launched) {
    launch();
    return;
  }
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
  if (s_clockRunning) {
    if (frameTimeNanos < s_lastFrameNanos) {
      log::warnOnce("activity-frame-time-back",
                    "Activity: a frame's timestamp is earlier than the last frame's; such a frame takes no time");
    }
    dt = frameSeconds(s_lastFrameNanos, frameTimeNanos);
  }
  s_lastFrameNanos = frameTimeNanos;
  s_clockRunning = true;
  Director::getInstance()->mainLoop(float(dt));
}

void touches(Director::TouchPhase phase, std::vector<Pointer> pointers) {
  if (pointers.size() > MAX_TOUCH_POINTERS) {
    log::warnOnce("activity-touch-pointers", "Activity: a touch of %zu fingers; only the first %zu are taken",
                  pointers.size(), MAX_TOUCH_POINTERS);
    pointers.resize(MAX_TOUCH_POINTERS);
  }
  post({Call::Kind::Touches, phase, std::move(pointers)});
}

void backPressed() { post({Call::Kind::BackKey, {}, {}}); }

void pause() { post({Call::Kind::Pause, {}, {}}); }

void resume() { post({Call::Kind::Resume, {}, {}}); }

void lowMemory() { post({Call::Kind::LowMemory, {}, {}}); }

size_t queuedCalls() {
  std::lock_guard<std::mutex> lock(s_queueMutex);
  return s_queue.size();
}

void destroy() {
  std::lock_guard<std::recursive_mutex> engine(s_engineMutex);
  if (!s_created) return;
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
  Device::setVibrator({});
  Application::setURLOpener({});
  GLView::setFactory({});
  launchOptions() = LaunchOptions();
  s_created = s_launched = s_paused = false;
  s_droppedInFlood = 0;
  std::lock_guard<std::mutex> lock(s_queueMutex);
  s_queue.clear();
  s_lowMemoryQueued = false;
  s_dropped = 0;
  s_lateLifecycle.reset();
  s_mainThread.reset();
}

}  // namespace engine::java::activity
