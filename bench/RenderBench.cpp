// Renderer benchmarks at the phone design size (720 × 1280) on offscreen GL ES 2 (run with LP_NUM_THREADS=2):
//   Sprites/Ours/N       N tinted, rotated sprites from 4 textures drawn by our renderer (frame, glFinish)
//   Sprites/SdlRender/N  the same scene through SDL's own 2-D renderer on its OpenGL ES 2 driver
//   Sprites/NullCpu/N/A  our CPU cost alone (visits and batching into the null backend), still (A=0), with
//                        every sprite turning each frame (A=1), or with every sprite moving without turning
//                        (A=2); seconds per sprite reported
//   Quads/NullSubmit     the renderer's own cost per quad (batching only, quads already transformed)
//   CutMove              one touch move of the game: 10 stamps of 35 × 35 into the window-sized render target
//                        plus the redraw of the hair inside the inverted clipping node
//   ImageShape/Title     what making the textures of the title screen's images adds to start-up: their opacity
//                        and visible polygon (ImageShape::of), decoded beforehand
// Counters: drawCalls per frame (and stampDrawCalls for the cut move), per_sprite (seconds, SI prefix).

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/offscreen/OffscreenContext.h"
#include "engine/render/ImageShape.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;
constexpr int TEXTURES = 4;
constexpr int SPRITE_SIDE = 48;

struct SpriteSpec {
  float x, y, rotation;
  Color3B tint;
  uint8_t opacity;
  int texture;
};

// The same scene for every renderer: sprites grouped by texture (as a scene built per image would be).
std::vector<SpriteSpec> makeScene(int count) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, WIDTH), y(0, HEIGHT), angle(0, 360);
  std::uniform_int_distribution<int> channel(64, 255);
  std::vector<SpriteSpec> scene;
  for (int i = 0; i < count; ++i) {
    scene.push_back({x(rng), y(rng), angle(rng),
                     Color3B(uint8_t(channel(rng)), uint8_t(channel(rng)), uint8_t(channel(rng))),
                     uint8_t(channel(rng)), i * TEXTURES / count});
  }
  return scene;
}

Image makeTextureImage(int index) {
  Image image;
  (void)image.initWithColor(SPRITE_SIDE, SPRITE_SIDE, Color4B(0, 0, 0, 0));
  // A disc of a different shade per texture, transparent corners (so blending matters).
  for (int py = 0; py < SPRITE_SIDE; ++py) {
    for (int px = 0; px < SPRITE_SIDE; ++px) {
      const float dx = float(px) - SPRITE_SIDE / 2.0f, dy = float(py) - SPRITE_SIDE / 2.0f;
      if (dx * dx + dy * dy < SPRITE_SIDE * SPRITE_SIDE / 4.0f) {
        image.setPixel(px, py, Color4B(uint8_t(60 * index + 40), 200, uint8_t(255 - 50 * index), 255));
      }
    }
  }
  return image;
}

OffscreenContext* context() {
  static std::unique_ptr<OffscreenContext> ctx = [] {
    log::setLevel(log::Level::Error);
    ::setenv("LP_NUM_THREADS", "2", 0);
    return OffscreenContext::create(WIDTH, HEIGHT);
  }();
  if (ctx) ctx->makeCurrent();
  return ctx.get();
}

struct OurScene {
  RefPtr<Node> root;
  std::vector<RefPtr<Texture2D>> textures;
  explicit OurScene(const std::vector<SpriteSpec>& specs) {
    root = Node::create();
    for (int i = 0; i < TEXTURES; ++i) textures.emplace_back(Texture2D::createWithImage(makeTextureImage(i)));
    for (const SpriteSpec& s : specs) {
      Sprite* sprite = Sprite::createWithTexture(textures[size_t(s.texture)].get());
      sprite->setPosition(s.x, s.y);
      sprite->setRotation(s.rotation);
      sprite->setColor(s.tint);
      sprite->setOpacity(s.opacity);
      root->addChild(sprite);
    }
    AutoreleasePool::getInstance()->clear();
  }
  // Moves every sprite a little so transforms are recomputed as in a live scene.
  void animate(int frame) {
    const auto& children = root->getChildren();
    for (size_t i = 0; i < children.size(); ++i) children[i]->setRotation(float((frame + int(i)) % 360));
  }
  // Slides every sprite a little, keeping its rotation: transforms are rebuilt but the angles stay.
  void slide(int frame) {
    const auto& children = root->getChildren();
    const float dx = float(frame % 2 == 0 ? 1 : -1);
    for (Node* child : children) child->setPositionX(child->getPositionX() + dx);
  }
};

void Sprites_Ours(benchmark::State& state) {
  if (!context()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  GLRenderer renderer;
  OurScene scene(makeScene(int(state.range(0))));
  int frame = 0;
  for (auto _ : state) {
    scene.animate(frame++);
    renderer.beginFrame(Size(WIDTH, HEIGHT), Rect(0, 0, WIDTH, HEIGHT));
    scene.root->visit(&renderer, AffineTransform::identity(), 0);
    renderer.endFrame();
    glFinish();
  }
  state.counters["drawCalls"] = renderer.getFrameStats().drawCalls;
}
BENCHMARK(Sprites_Ours)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void Sprites_SdlRender(benchmark::State& state) {
  if (!context()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // The same filtering as ours, so both do the same work per pixel.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!sdl) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    return;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(sdl, &info);
  state.SetLabel(info.name);
  std::vector<SDL_Texture*> textures;
  for (int i = 0; i < TEXTURES; ++i) {
    Image image = makeTextureImage(i);
    SDL_Texture* t =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, SPRITE_SIDE, SPRITE_SIDE);
    SDL_UpdateTexture(t, nullptr, image.getData(), SPRITE_SIDE * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures.push_back(t);
  }
  const std::vector<SpriteSpec> specs = makeScene(int(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    for (size_t i = 0; i < specs.size(); ++i) {
      const SpriteSpec& s = specs[i];
      SDL_Texture* t = textures[size_t(s.texture)];
      SDL_SetTextureColorMod(t, s.tint.r, s.tint.g, s.tint.b);
      SDL_SetTextureAlphaMod(t, s.opacity);
      const SDL_FRect dst{s.x - SPRITE_SIDE / 2.0f, float(HEIGHT) - s.y - SPRITE_SIDE / 2.0f, SPRITE_SIDE, SPRITE_SIDE};
      SDL_RenderCopyExF(sdl, t, nullptr, &dst, double((frame + int(i)) % 360), nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(sdl);
    glFinish();
    ++frame;
  }
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
}
BENCHMARK(Sprites_SdlRender)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// range(1) = 1: every sprite turns every frame (transforms recomputed); 2: every sprite moves without turning;
// 0: a still scene.
void Sprites_NullCpu(benchmark::State& state) {
  NullRenderer renderer;
  OurScene scene(makeScene(int(state.range(0))));
  const int64_t motion = state.range(1);
  int frame = 0;
  for (auto _ : state) {
    if (motion == 1) scene.animate(frame++);
    if (motion == 2) scene.slide(frame++);
    renderer.beginFrame(Size(WIDTH, HEIGHT), Rect(0, 0, WIDTH, HEIGHT));
    scene.root->visit(&renderer, AffineTransform::identity(), 0);
    renderer.endFrame();
  }
  state.counters["drawCalls"] = renderer.getFrameStats().drawCalls;
  // The inverse of a rate: seconds per sprite (printed with an SI prefix, "n" = nanoseconds).
  state.counters["per_sprite"] = benchmark::Counter(double(state.range(0)) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Sprites_NullCpu)->ArgsProduct({{1000, 5000}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// The renderer's own share: quads already in world points, submitted one at a time (as nodes do) into the null
// backend, 4 textures as in the sprite scene.
void Quads_NullSubmit(benchmark::State& state) {
  NullRenderer renderer;
  std::vector<RefPtr<Texture2D>> textures;
  for (int i = 0; i < TEXTURES; ++i) textures.emplace_back(Texture2D::createWithImage(makeTextureImage(i)));
  const int count = int(state.range(0));
  std::vector<V2F_C4B_T2F_Quad> quads(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float x = float(i % 700), y = float(i % 1200);
    const Color4B c(200, 100, 50, 255);
    quads[size_t(i)] = {{Vec2(x, y), c, {0, 1}},
                        {Vec2(x + 48, y), c, {1, 1}},
                        {Vec2(x, y + 48), c, {0, 0}},
                        {Vec2(x + 48, y + 48), c, {1, 0}}};
  }
  for (auto _ : state) {
    renderer.beginFrame(Size(WIDTH, HEIGHT), Rect(0, 0, WIDTH, HEIGHT));
    for (int i = 0; i < count; ++i) {
      renderer.drawQuads(textures[size_t(i * TEXTURES / count)].get(), &quads[size_t(i)], 1);
    }
    renderer.endFrame();
  }
  state.counters["per_quad"] = benchmark::Counter(double(count) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Quads_NullSubmit)->Arg(5000)->Unit(benchmark::kMicrosecond);

// One cut move of the game, at full size: stamps into the mask, then the frame with the clipped hair.
void CutMove(benchmark::State& state) {
  if (!context()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  GLRenderer renderer;
  RefPtr<RenderTexture> cut(RenderTexture::create(WIDTH, HEIGHT));
  cut->setRenderer(&renderer);
  cut->setAnchorPoint(Vec2(0.5f, 0.5f));
  cut->setPosition(WIDTH / 2.0f, HEIGHT / 2.0f);
  cut->clear(0, 0, 0, 0);
  Image hairImage;
  (void)hairImage.initWithColor(600, 700, Color4B(120, 60, 20, 255));
  RefPtr<Texture2D> hairTexture(Texture2D::createWithImage(hairImage));
  RefPtr<ClippingNode> clip(ClippingNode::create(cut.get()));
  clip->setInverted(true);
  clip->setAlphaThreshold(0);
  clip->setContentSize(Size(WIDTH, HEIGHT));
  Sprite* hair = Sprite::createWithTexture(hairTexture.get());
  hair->setPosition(WIDTH / 2.0f, HEIGHT / 2.0f + 180);
  clip->addChild(hair);
  AutoreleasePool::getInstance()->clear();

  float x = 100;
  unsigned stampCalls = 0;
  for (auto _ : state) {
    const unsigned before = renderer.getPendingStats().drawCalls;
    cut->begin();
    for (int i = 0; i < 10; ++i) {
      RefPtr<DrawNode> square(DrawNode::create());
      const Vec2 corner(x + 4.0f * float(i), 500);
      square->drawSolidRect(corner, corner + Vec2(35, 35), Color4F(1, 1, 1, 1));
      square->visit(&renderer, AffineTransform::identity(), 0);
    }
    cut->end();
    stampCalls = renderer.getPendingStats().drawCalls - before;
    renderer.beginFrame(Size(WIDTH, HEIGHT), Rect(0, 0, WIDTH, HEIGHT));
    clip->visit(&renderer, AffineTransform::identity(), 0);
    renderer.endFrame();
    glFinish();
    AutoreleasePool::getInstance()->clear();
    x = x > 500 ? 100 : x + 40;
  }
  state.counters["stampDrawCalls"] = stampCalls;
  state.counters["frameDrawCalls"] = renderer.getFrameStats().drawCalls;
}
BENCHMARK(CutMove)->Unit(benchmark::kMillisecond);

void ImageShape_Title(benchmark::State& state) {
  const char* files[] = {"content/tress_game_bg_01.png",        "content/tress_customer_body.png",
                         "content/tress_bruno_face_bg.png",     "content/tress_bruno_face.png",
                         "content/tress_hair_01.png",           "content/tress_stage_001_line_front.png",
                         "images/main/tress_title_en.png",      "images/main/tress_taptostart_en.png",
                         "images/main/tress_baricang_main.png", "images/game/tress_btn_setting.png"};
  std::vector<Image> images;
  double pixels = 0;
  for (const char* file : files) {
    Image image;
    if (!image.initWithFile(file)) {
      state.SkipWithError("an image of the title cannot be read");
      return;
    }
    image.premultiplyAlpha();
    pixels += double(image.getWidth()) * image.getHeight();
    images.push_back(std::move(image));
  }
  for (auto _ : state) {
    for (const Image& image : images) benchmark::DoNotOptimize(ImageShape::of(image));
  }
  state.counters["megapixels"] = pixels / 1e6;
}
BENCHMARK(ImageShape_Title)->Name("ImageShape/Title")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
