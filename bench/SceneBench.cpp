// Frame time of a full play-screen-like scene on offscreen GL ES 2 at 720 × 1280 (run with LP_NUM_THREADS=2):
// a background sprite, the customer's body and face sprites, the hair inside an inverted clipping node whose
// stencil is a window-sized render texture (three 35 × 35 stamps added per frame, as during a drag), two labels,
// a radial and a bar progress display, and 100 live particles. Each iteration is one frame, finished with a
// one-pixel read so the GPU work is counted. Reports the median and 99th percentile frame times (ms).
//   ParticleUpdate   CPU time of one 1/60 s update of 100 live particles, and heap allocations per update
//                    (expected 0 once warm).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/offscreen/OffscreenContext.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

// Counts heap allocations made while `counting` is set. Only operator new is replaced: it allocates with malloc,
// which the standard library's own operator delete releases with free.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

namespace {

using namespace engine;

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;

Sprite* solidSprite(int w, int h, const Color4B& color) {
  Image image;
  if (!image.initWithColor(w, h, color)) return nullptr;
  RefPtr<Texture2D> texture(Texture2D::createWithImage(image));
  return Sprite::createWithTexture(texture.get());
}

ParticleDescription hundredParticles() {
  ParticleDescription description;
  description.maxParticles = 100;
  description.life = 1;
  description.emissionRate = 100;
  description.speed = 150;
  description.angleVar = 180;
  description.gravity = Vec2(0, -300);
  description.startSize = 10;
  description.startColor = Color4F(0.4f, 0.25f, 0.1f, 1);
  description.endColor = Color4F(0.4f, 0.25f, 0.1f, 0);
  return description;
}

void FullScene(benchmark::State& state) {
  auto context = OffscreenContext::create(WIDTH, HEIGHT);
  if (!context) {
    state.SkipWithError("no offscreen GL ES 2 context");
    return;
  }
  GLRenderer renderer;
  if (!renderer.isValid()) {
    state.SkipWithError("GL renderer not usable");
    return;
  }

  RefPtr<Node> root(Node::create());
  Sprite* background = solidSprite(WIDTH, HEIGHT, Color4B(200, 220, 255, 255));
  background->setPosition(WIDTH / 2.0f, HEIGHT / 2.0f);
  root->addChild(background);
  Sprite* body = solidSprite(500, 700, Color4B(240, 200, 170, 255));
  body->setPosition(WIDTH / 2.0f, 450);
  root->addChild(body);

  RefPtr<RenderTexture> mask(RenderTexture::create(WIDTH, HEIGHT));
  mask->setRenderer(&renderer);
  mask->setAnchorPoint(Vec2(0, 0));
  ClippingNode* clipper = ClippingNode::create(mask.get());
  clipper->setInverted(true);
  clipper->setAlphaThreshold(0);
  Sprite* hair = solidSprite(600, 600, Color4B(90, 50, 20, 255));
  hair->setPosition(WIDTH / 2.0f, 800);
  clipper->addChild(hair);
  root->addChild(clipper, 5);

  Sprite* face = solidSprite(300, 300, Color4B(250, 210, 180, 255));
  face->setPosition(WIDTH / 2.0f, 700);
  root->addChild(face, 6);

  Label* current = Label::createWithTTF("12", "fonts/default.ttf", 40);
  current->setPosition(WIDTH / 2.0f - 190, HEIGHT - 58);
  root->addChild(current, 10);
  Label* next = Label::createWithTTF("13", "fonts/default.ttf", 40);
  next->setPosition(WIDTH / 2.0f + 190, HEIGHT - 58);
  root->addChild(next, 10);

  ProgressTimer* clock = ProgressTimer::create(solidSprite(120, 120, Color4B(255, 80, 80, 255)));
  clock->setPosition(WIDTH - 76.0f, 79);
  root->addChild(clock, 10);
  ProgressTimer* gauge = ProgressTimer::create(solidSprite(500, 40, Color4B(80, 200, 80, 255)));
  gauge->setType(ProgressTimer::Type::BAR);
  gauge->setMidpoint(Vec2(0, 0));
  gauge->setBarChangeRate(Vec2(1, 0));
  gauge->setPosition(WIDTH / 2.0f, HEIGHT - 58);
  root->addChild(gauge, 10);

  ParticleSystemQuad* particles = ParticleSystemQuad::createWithDescription(hundredParticles());
  particles->setPosition(WIDTH / 2.0f, 800);
  root->addChild(particles, 100);
  // Warm up: 100 live particles.
  for (int i = 0; i < 120; ++i) particles->update(1.0f / 60);

  std::vector<double> frameMs;
  frameMs.reserve(4096);
  unsigned drawCalls = 0;
  int frame = 0;
  Image probe;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // A drag: three stamps into the cut mask.
    mask->begin();
    for (int i = 0; i < 3; ++i) {
      DrawNode* stamp = DrawNode::create();
      const Vec2 at(60.0f + float((frame * 12 + i * 4) % 600), 500.0f + 300.0f * std::sin(frame * 0.05f));
      stamp->drawSolidRect(at, at + Vec2(35, 35), Color4F(1, 1, 1, 1));
      stamp->visit(&renderer, AffineTransform::identity(), Node::FLAGS_TRANSFORM_DIRTY);
    }
    mask->end();
    clock->setPercentage(float(frame % 100));
    gauge->setPercentage(float((frame / 2) % 100));
    particles->update(1.0f / 60);

    renderer.beginFrame(Size(WIDTH, HEIGHT), Rect(0, 0, WIDTH, HEIGHT));
    root->visit(&renderer, AffineTransform::identity(), Node::FLAGS_TRANSFORM_DIRTY);
    benchmark::DoNotOptimize(renderer.readPixels(Rect(0, 0, 1, 1), probe));
    renderer.endFrame();
    AutoreleasePool::getInstance()->clear();
    frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    drawCalls = renderer.getFrameStats().drawCalls;
    ++frame;
  }
  if (frameMs.empty()) return;
  std::sort(frameMs.begin(), frameMs.end());
  state.counters["median_ms"] = frameMs[frameMs.size() / 2];
  state.counters["p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
  state.counters["drawCalls"] = drawCalls;
  state.counters["particles"] = particles->getParticleCount();
}

void ParticleUpdate(benchmark::State& state) {
  RefPtr<ParticleSystemQuad> particles(ParticleSystemQuad::createWithDescription(hundredParticles()));
  for (int i = 0; i < 120; ++i) particles->update(1.0f / 60);
  allocations = 0;
  counting = true;
  long frames = 0;
  for (auto _ : state) {
    particles->update(1.0f / 60);
    ++frames;
  }
  counting = false;
  state.counters["allocs_per_update"] = double(allocations.load()) / double(std::max(1L, frames));
  state.counters["particles"] = particles->getParticleCount();
}

BENCHMARK(ParticleUpdate);
BENCHMARK(FullScene)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
