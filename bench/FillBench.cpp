// What a frame of the game costs on the GPU, on offscreen GL ES 2 at a window size (run with LP_NUM_THREADS=2),
// while it moves: the title with its animations running, and stage 1 while a finger cuts along the line (every
// frame a new move, with the clipper, hair particles, gauge and clock moving; the finger goes back and forth over
// most of the line so the stage never clears). Each frame of the game is drawn once per way below, round robin so
// drift hits all alike, each way on a pbuffer of its own so that partial redraw finds its own last frame there:
//   old        our renderer with stencil bounds off: every stencil level written and cleared over the whole
//              surface, every frame drawn whole, blended and untrimmed
//   before     stencil written, tested and cleared only where the clipped children draw (the path shipped before
//              the three below)
//   + opaque   before, with opaque batches drawn unblended
//   + trimmed  before, with sprites kept inside the box around their image's visible texels
//   + partial  before, redrawing only what changed since the buffer's last frame (the damage walk's time added)
//   new, whole the three together but every frame drawn whole (what a surface of unknown buffer age gets)
//   new        the three together, as the game ships
// Each frame ends with glFinish. Printed: median and 90th percentile frame time, GL calls and draw calls per frame
// (means; draw calls also at most), and the pixels that differ from "old" summed over every frame (each way's
// picture is read back and compared after every frame); and the heap allocations of the shipped way's frames.
//
// Then, for each screen, the limit for the renderer's own work: one whole frame of it as shipped (the scene held
// still where the run above left it, the title's animations mid-way, the finger down mid-cut) is recorded as a draw
// list and drawn again and again three ways, round robin, each on a pbuffer of its own:
//   new drawn whole  our renderer as shipped but forced to draw the frame whole (a bare replay of a whole list is
//                    what it compares with; a partial frame draws a different list)
//   bare             the list replayed with bare GL and only the state it needs (BareReplay.h)
//   no-stencil       the list in bare GL without any stencil, the mask looked up in the shader, where the list
//                    allows it: the floor for any way of clipping
// Printed as above, with the pixels that differ from the renderer's picture (every frame read back), so a replay
// that drew less than the renderer would show.
//
// Run: build/bench/bench_fill [FRAMES]            both window sizes (1080 × 1920 and 709 × 1260), 120 frames
//      build/bench/bench_fill WIDTH HEIGHT [FRAMES]

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>

#include "AllocationCounter.h"
#include "BareReplay.h"
#include "CountedGL.h"
#include "PbufferSurfaces.h"
#include "RecordingRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "data/User.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/offscreen/GLViewOffscreen.h"
#include "engine/render/Renderer.h"
#include "engine/scene/DamageTracker.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/ContentManager.h"
#include "game/Customer.h"
#include "game/GameManager.h"
#include "game/GameView.h"
#include "game/LineTracer.h"

// Counting wrappers: the executable's own definitions of the GL entry points the renderer uses per frame take
// the place of the library's for every call made from this program; each counts and forwards to the library.
namespace {
long glCalls = 0;
}  // namespace

#define COUNTED_GL(ret, name, params, args)                                                  \
  extern "C" ret GL_APIENTRY name params {                                                   \
    ++glCalls;                                                                               \
    static auto* real = reinterpret_cast<ret(GL_APIENTRY*) params>(dlsym(RTLD_NEXT, #name)); \
    return real args;                                                                        \
  }
COUNTED_GL_FUNCTIONS(COUNTED_GL)
#undef COUNTED_GL

namespace {

using engine::Rect;
using engine::Vec2;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Way {
  Way(const char* label, bool bounds, bool unblended, bool trim, bool inPart)
      : name(label), stencilBounds(bounds), opaque(unblended), trimmed(trim), partial(inPart) {}
  const char* name;
  bool stencilBounds, opaque, trimmed, partial;
  EGLSurface surface = EGL_NO_SURFACE;
  long framesDrawn = 0;
  std::vector<double> ms;
  double glCallsSum = 0, drawCallsSum = 0;
  unsigned drawCallsMax = 0;
  long differing = 0;  // pixels that differ from old's, over every frame
  std::vector<uint8_t> picture;
};

void readSurface(int w, int h, std::vector<uint8_t>& out) {
  out.resize(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

long differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  long count = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    if (std::memcmp(a.data() + i, b.data() + i, 4) != 0) ++count;
  }
  return count;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double percentile90(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 9 / 10)];
}

// Draws the scene's frames `frames` times, every way each frame; `step` moves the game one frame on.
void measure(const char* title, bench::PbufferSurfaces& surfaces, int width, int height, int frames,
             const std::function<void()>& step) {
  auto* director = engine::Director::getInstance();
  engine::Renderer& renderer = *director->getRenderer();
  engine::DamageTracker& tracker = *director->getDamageTracker();
  const engine::ResolutionLayout layout = director->getResolutionLayout();
  std::vector<Way> ways = {
      {"old (whole-surface stencil)", false, false, false, false},
      {"before (stencil in children's bounds)", true, false, false, false},
      {"  + opaque unblended", true, true, false, false},
      {"  + trimmed to the visible box", true, false, true, false},
      {"  + partial redraw", true, false, false, true},
      {"new, every frame drawn whole", true, true, true, false},
      {"new (as the game ships)", true, true, true, true},
  };
  for (Way& w : ways) {
    w.surface = surfaces.make();
    if (w.surface == EGL_NO_SURFACE) {
      std::fprintf(stderr, "bench_fill: no pbuffer for \"%s\"\n", w.name);
      return;
    }
  }
  std::vector<Rect> damage;
  std::vector<double> walkMs;
  long shippedAllocations = 0, shippedAllocationsMax = 0;
  double damageShare = 0;
  long partialFrames = 0;
  // Frame 0 puts a whole first picture on every surface; frames 1.. are measured.
  for (int frame = 0; frame <= frames; ++frame) {
    step();
    // The damage walk runs once a frame, as the game's does, with the shipped settings; the ways that redraw in
    // part are charged its time.
    renderer.setTrimmingEnabled(true);
    long allocationsThisFrame = bench::allocationCount();
    const auto walkStart = Clock::now();
    tracker.collect(director->getRunningScene(), &renderer, layout, false);
    const double walk = msSince(walkStart);
    allocationsThisFrame = bench::allocationCount() - allocationsThisFrame;
    const bool partialKnown = tracker.damageFor(1, &damage);
    if (frame > 0) {
      walkMs.push_back(walk);
      if (partialKnown) {
        ++partialFrames;
        for (const Rect& r : damage) damageShare += r.size.width * r.size.height / (float(width) * float(height));
      }
    }
    for (size_t k = 0; k < ways.size(); ++k) {
      Way& w = ways[(k + size_t(frame)) % ways.size()];
      surfaces.use(w.surface);
      renderer.setStencilBoundsEnabled(w.stencilBounds);
      renderer.setOpaqueUnblendedEnabled(w.opaque);
      renderer.setTrimmingEnabled(w.trimmed);
      const bool partial = w.partial && w.framesDrawn > 0 && partialKnown;
      const long callsBefore = glCalls;
      const long allocationsBefore = bench::allocationCount();
      const auto start = Clock::now();
      if (partial) {
        static const Rect nothing;
        renderer.beginFrame(layout.winSize, layout.viewport, damage.empty() ? &nothing : damage.data(),
                            damage.empty() ? 1 : damage.size());
      } else {
        renderer.beginFrame(layout.winSize, layout.viewport);
      }
      director->getRunningScene()->visit(&renderer, engine::AffineTransform::identity(), 0);
      renderer.endFrame();
      glFinish();
      const double ms = msSince(start) + (w.partial ? walk : 0);
      const long calls = glCalls - callsBefore;
      if (&w == &ways.back()) allocationsThisFrame += bench::allocationCount() - allocationsBefore;
      surfaces.swap(w.surface);
      ++w.framesDrawn;
      if (frame == 0) continue;
      w.ms.push_back(ms);
      w.glCallsSum += double(calls);
      const unsigned draws = renderer.getFrameStats().drawCalls;
      w.drawCallsSum += draws;
      w.drawCallsMax = std::max(w.drawCallsMax, draws);
    }
    if (frame == 0) continue;
    shippedAllocations += allocationsThisFrame;
    shippedAllocationsMax = std::max(shippedAllocationsMax, allocationsThisFrame);
    // Every way's picture against old's, outside the timing.
    for (Way& w : ways) {
      surfaces.use(w.surface);
      readSurface(width, height, w.picture);
    }
    for (Way& w : ways) w.differing += differingPixels(w.picture, ways[0].picture);
  }
  surfaces.useView();
  renderer.setStencilBoundsEnabled(true);
  renderer.setOpaqueUnblendedEnabled(true);
  renderer.setTrimmingEnabled(true);

  std::printf("%s, window %d x %d, %d frames each (round robin)\n", title, width, height, frames);
  std::printf("  %-38s %9s %9s %8s %9s %11s %11s\n", "", "median ms", "p90 ms", "× old", "GL calls", "draw calls",
              "px != old");
  const double oldMedian = median(ways[0].ms);
  for (const Way& w : ways) {
    char draws[32];
    std::snprintf(draws, sizeof draws, "%.1f (%u)", w.drawCallsSum / frames, w.drawCallsMax);
    std::printf("  %-38s %9.2f %9.2f %8.3f %9.1f %11s %11ld\n", w.name, median(w.ms), percentile90(w.ms),
                median(w.ms) / oldMedian, w.glCallsSum / frames, draws, w.differing);
  }
  const Way& shipped = ways.back();
  std::printf("  draw calls per frame: %u; new / old = %.3f\n", shipped.drawCallsMax, median(shipped.ms) / oldMedian);
  std::printf("  new drawn whole / old = %.3f; before / old = %.3f; draw calls per frame before: %u\n",
              median(ways[5].ms) / oldMedian, median(ways[1].ms) / oldMedian, ways[1].drawCallsMax);
  std::printf("  partial frames %ld of %d, damage %.1f %% of the window on average, damage walk %.2f ms (median)\n",
              partialFrames, frames, partialFrames ? 100 * damageShare / double(partialFrames) : 0.0, median(walkMs));
  std::printf("  heap allocations per frame as shipped (damage walk and drawing): mean %.3f, max %ld\n",
              double(shippedAllocations) / frames, shippedAllocationsMax);
}

// One whole frame of the running scene drawn as the game ships it, its draw list recorded, then that frame drawn
// again and again, round robin: by the renderer forced to a full redraw, and by bare GL replaying the list, with
// its stencil and (where the list allows) without any. The scene does not move, so every way draws the same
// frame; each way's picture is read back after every frame and compared with the renderer's.
void measureBare(const char* title, bench::RecordingRenderer& renderer, bench::PbufferSurfaces& surfaces, int width,
                 int height, int frames) {
  auto* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  const engine::ResolutionLayout layout = director->getResolutionLayout();
  renderer.setStencilBoundsEnabled(true);
  renderer.setOpaqueUnblendedEnabled(true);
  renderer.setTrimmingEnabled(true);
  auto shipped = [&] {
    renderer.beginFrame(layout.winSize, layout.viewport);
    scene->visit(&renderer, engine::AffineTransform::identity(), 0);
    renderer.endFrame();
  };
  struct Replay {
    Replay(const char* label, std::function<void()> drawing) : name(label), draw(std::move(drawing)) {}
    const char* name;
    std::function<void()> draw;
    EGLSurface surface = EGL_NO_SURFACE;
    std::vector<double> ms;
    double glCallsSum = 0;
    long differing = 0;  // pixels that differ from the renderer's, over every frame
    std::vector<uint8_t> picture;
  };
  std::vector<Replay> ways;
  ways.emplace_back("new drawn whole (shipped, full redraw)", shipped);
  ways[0].surface = surfaces.make();
  if (ways[0].surface == EGL_NO_SURFACE) {
    std::fprintf(stderr, "bench_fill: no pbuffer for the bare replay\n");
    return;
  }
  bench::RecordingRenderer::DrawList list;
  surfaces.use(ways[0].surface);
  renderer.record(&list);
  shipped();
  glFinish();
  const unsigned drawCalls = renderer.getFrameStats().drawCalls;
  std::printf("%s, one whole frame replayed with bare GL, window %d x %d, %d frames each (round robin)\n", title, width,
              height, frames);
  if (!list.unusable.empty()) {
    std::printf("  not replayed: %s\n", list.unusable.c_str());
    surfaces.useView();
    return;
  }
  bench::BareReplay bare(list);
  ways.emplace_back("bare GL, same draw list", [&] { bare.draw(true); });
  if (bare.isMaskable()) ways.emplace_back("bare GL, no stencil (mask in shader)", [&] { bare.draw(false); });
  for (size_t k = 1; k < ways.size(); ++k) {
    ways[k].surface = surfaces.make();
    if (ways[k].surface == EGL_NO_SURFACE) {
      std::fprintf(stderr, "bench_fill: no pbuffer for \"%s\"\n", ways[k].name);
      surfaces.useView();
      return;
    }
  }
  // Frame 0 warms every way up; frames 1.. are measured.
  for (int frame = 0; frame <= frames; ++frame) {
    for (size_t k = 0; k < ways.size(); ++k) {
      Replay& w = ways[(k + size_t(frame)) % ways.size()];
      surfaces.use(w.surface);
      const long callsBefore = glCalls;
      const auto start = Clock::now();
      w.draw();
      glFinish();
      const double ms = msSince(start);
      if (frame == 0) continue;
      w.ms.push_back(ms);
      w.glCallsSum += double(glCalls - callsBefore);
    }
    for (Replay& w : ways) {
      surfaces.use(w.surface);
      readSurface(width, height, w.picture);
    }
    if (frame > 0) {
      for (Replay& w : ways) w.differing += differingPixels(w.picture, ways[0].picture);
    }
  }
  surfaces.useView();

  std::printf("  %-38s %9s %9s %12s %9s %15s\n", "", "median ms", "p90 ms", "× new whole", "GL calls",
              "px != new whole");
  for (const Replay& w : ways) {
    std::printf("  %-38s %9.2f %9.2f %12.3f %9.1f %15ld\n", w.name, median(w.ms), percentile90(w.ms),
                median(w.ms) / median(ways[0].ms), w.glCallsSum / frames, w.differing);
  }
  size_t batches = 0;
  for (const bench::RecordingRenderer::Op& op : list.ops)
    batches += op.kind == bench::RecordingRenderer::Op::Kind::Batch;
  std::printf("  draw calls per frame: %u (%zu in the draw list); new drawn whole / bare same draw list = %.3f",
              drawCalls, batches, median(ways[0].ms) / median(ways[1].ms));
  if (ways.size() > 2) {
    std::printf("; new drawn whole / no-stencil = %.3f\n", median(ways[0].ms) / median(ways[2].ms));
  } else {
    std::printf("; no-stencil not drawn: %s\n",
                bare.hasMaskProgram() ? bare.whyNotMaskable().c_str() : "the mask shader did not build");
  }
}

// The finger's place along the traced path: forward and back between its start and `turn` of its length.
class Finger {
public:
  Finger(const std::vector<Vec2>& path, float turn) : _path(path) {
    for (size_t i = 1; i < path.size(); ++i) _length += path[i].distance(path[i - 1]);
    _turn = _length * turn;
  }
  Vec2 advance(float distance) {
    _at += _forward ? distance : -distance;
    if (_at > _turn) {
      _at = 2 * _turn - _at;
      _forward = false;
    } else if (_at < 0) {
      _at = -_at;
      _forward = true;
    }
    return at(_at);
  }
  Vec2 at(float s) const {
    for (size_t i = 1; i < _path.size(); ++i) {
      const float d = _path[i].distance(_path[i - 1]);
      if (s <= d && d > 0) return _path[i - 1] + (_path[i] - _path[i - 1]) * (s / d);
      s -= d;
    }
    return _path.empty() ? Vec2() : _path.back();
  }
  float getLength() const { return _length; }
  // From here on the finger turns where it is now.
  void turnHere() {
    _turn = _at;
    _forward = false;
  }
  float getTurn() const { return _turn; }

private:
  std::vector<Vec2> _path;
  float _length = 0, _turn = 0, _at = 0;
  bool _forward = true;
};

int runAtSize(int width, int height, int frames) {
  engine::log::setLevel(engine::log::Level::Error);
  ::setenv("LP_NUM_THREADS", "2", 0);
  engine::seedRandom(1);
  const std::string folder = (std::filesystem::temp_directory_path() / "tressmoor-bench-fill").string() + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine::FileUtils::getInstance()->setWritablePath(folder);
  engine::KeyValueStore::setPath(folder + "settings.sqlite");

  auto* director = engine::Director::getInstance();
  engine::GLViewOffscreen* view = engine::GLViewOffscreen::create("bench_fill", width, height);
  if (!view) {
    std::fprintf(stderr, "bench_fill: no offscreen GL ES 2 context\n");
    return 1;
  }
  director->setOpenGLView(view);
  // Our GL renderer that can note a frame's draw list; it draws every other frame as the view's own would.
  auto owned = std::make_unique<bench::RecordingRenderer>();
  bench::RecordingRenderer& renderer = *owned;
  director->setRenderer(std::move(owned));
  view->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
  bench::PbufferSurfaces surfaces;
  if (!surfaces.open(width, height)) {
    std::fprintf(stderr, "bench_fill: the view's EGL configuration cannot be found again\n");
    return 1;
  }
  QMDirector::init();
  ContentManager::getInstance()->init();
  User::getInstance()->init();
  const float dt = 1.0f / 60.0f;

  SceneManager::getInstance()->replace(SceneType::MAIN);
  for (int i = 0; i < 90; ++i) director->mainLoop(dt);
  if (!director->getRunningScene()) {
    std::fprintf(stderr, "bench_fill: the title did not open\n");
    return 1;
  }
  measure("title, animations running", surfaces, width, height, frames, [&] { director->stepWithoutDrawing(dt); });
  measureBare("title, animations running", renderer, surfaces, width, height, frames);

  SceneManager::getInstance()->replace(SceneType::GAME);
  for (int i = 0; i < 90; ++i) director->mainLoop(dt);  // slide-in, line fade-in, tutorial lock
  GameView* game = GameManager::getInstance()->getView();
  if (!game) {
    std::fprintf(stderr, "bench_fill: the game scene did not open\n");
    return 1;
  }
  LineTracer tracer;
  tracer.build(game->getCustomer()->getPoints().getLinePoints());
  // A player's speed; the finger turns back once 90 % of the line is cut (or at the path's end), so the stage goes
  // on with its last points uncut.
  const float speed = 450.0f;
  Finger finger(tracer.getPath(), 1.0f);
  const Customer* customer = game->getCustomer();
  bool turned = false;
  auto move = [&] {
    if (!turned && customer->getHaircutProgressPercentage() >= 90) {
      finger.turnHere();
      turned = true;
    }
    director->queueTouch(engine::Director::TouchPhase::Moved, 0, finger.advance(speed * dt));
  };
  director->queueTouch(engine::Director::TouchPhase::Began, 0, finger.at(0));
  director->mainLoop(dt);
  for (int i = 0; i < 30; ++i) {
    move();
    director->mainLoop(dt);
  }
  bool over = false;
  measure("play, stage 1 while a finger cuts", surfaces, width, height, frames, [&] {
    move();
    director->stepWithoutDrawing(dt);
    over = over || game->isStageCleared() || !GameManager::getInstance()->hasState(GameState::PLAYING);
  });
  std::printf(
      "  the finger moved at %.0f points a second over %.0f of the path's %.0f points, %.0f %% of the line cut%s\n",
      speed, finger.getTurn(), finger.getLength(), double(customer->getHaircutProgressPercentage()),
      over ? "; THE STAGE ENDED DURING THE RUN" : "");
  measureBare("play, stage 1 mid-cut (the finger down)", renderer, surfaces, width, height, frames);
  std::filesystem::remove_all(folder);
  std::fflush(stdout);
  // The singletons hold GL objects of this context: leave without tearing them down.
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3) {
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    const int frames = argc > 3 ? std::max(10, std::atoi(argv[3])) : 120;
    if (w < 64 || h < 64 || w > 4096 || h > 4096) {
      std::fprintf(stderr, "usage: bench_fill [WIDTH HEIGHT] [FRAMES]\n");
      return 2;
    }
    return runAtSize(w, h, frames);
  }
  // One process per window size: the game's singletons are made once per process.
  const std::string frames = argc > 1 ? std::to_string(std::max(10, std::atoi(argv[1]))) : "120";
  int status = 0;
  for (const char* size : {"1080 1920", "709 1260"}) {
    const std::string command = std::string("'") + argv[0] + "' " + size + " " + frames;
    status |= std::system(command.c_str());
  }
  return status == 0 ? 0 : 1;
}
