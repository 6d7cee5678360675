#pragma once
// Particle systems in gravity mode: particles are emitted at the node's anchor point, fly with a speed in a
// direction, are pulled by gravity, change size, colour and rotation over their life, and are drawn as textured
// quads in one draw call. Particles live in world space (they stay where they were emitted when the node moves).
//
// ParticleSystemQuad::create(plistFile) reads a description (docs/formats/particles.md). A broken or missing
// description yields an empty system that has already finished, so callers never get null for a bad file. The
// failure is remembered per path for the life of the process: the first attempt logs one line, later ones neither
// read the file again nor log. Randomness comes from the engine's shared generator (engine/base/Random.h), so seeded
// runs replay. All storage is allocated when the description is read; updating and drawing allocate nothing.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

// What a description says; the defaults are those of an empty system.
struct ParticleDescription {
  static constexpr int MAX_PARTICLES = 10000;

  int maxParticles = 0;
  float duration = -1;     // seconds; -1 = emit for ever
  float emissionRate = 0;  // particles per second
  float life = 0, lifeVar = 0;
  float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x
  float speed = 0, speedVar = 0;
  Vec2 gravity;
  Vec2 sourcePositionVar;
  float startSize = 0, startSizeVar = 0;
  float endSize = -1, endSizeVar = 0;  // -1 = the start size
  Color4F startColor, startColorVar, endColor, endColorVar;
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise
  BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
  std::string textureFile;  // resolved against the description's folder; "" = solid squares

  // Reads the keys of a parsed description. Values out of range are clamped (logged once per key).
  static ParticleDescription fromValueMap(const ValueMap& map, const std::string& folder);
};

class ParticleSystem : public Node {
public:
  static constexpr int DURATION_INFINITY = -1;

  bool initWithDescription(const ParticleDescription& description);

  // Starts (again) from an empty system.
  void resetSystem();
  // Stops emitting; living particles finish their lives.
  void stopSystem();
  // True while the system emits (its duration has not passed).
  bool isActive() const { return _active; }
  // True when the system no longer emits and no particle lives.
  bool isFinished() const { return !_active && _particleCount == 0; }
  int getParticleCount() const { return _particleCount; }
  int getTotalParticles() const { return _description.maxParticles; }
  float getDuration() const { return _description.duration; }
  void setDuration(float seconds) { _description.duration = seconds; }
  float getEmissionRate() const { return _description.emissionRate; }
  void setEmissionRate(float rate) { _description.emissionRate = rate; }

  // Colours of new particles; the variances of the description are kept.
  void setStartColor(const Color4F& color) { _description.startColor = color; }
  const Color4F& getStartColor() const { return _description.startColor; }
  void setEndColor(const Color4F& color) { _description.endColor = color; }
  const Color4F& getEndColor() const { return _description.endColor; }
  void setGravity(const Vec2& gravity) { _description.gravity = gravity; }
  const Vec2& getGravity() const { return _description.gravity; }

  // Removes the system from its parent once it has finished.
  void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
  bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

  void setBlendFunc(const BlendFunc& blend) { _description.blend = blend; }
  const BlendFunc& getBlendFunc() const { return _description.blend; }
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture.get(); }
  const ParticleDescription& getDescription() const { return _description; }

  // Advances the simulation (scheduled every frame while the node runs).
  void update(float dt) override;
  void onEnter() override;
  void onExit() override;
  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
  ParticleSystem() = default;
  ~ParticleSystem() override;

  struct Particle {
    Vec2 position;  // world
    Vec2 velocity;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
  };

  void emitParticle(const Vec2& worldOrigin);
  float randomMinus1To1();
  // A colour of `base` plus `variance` times a draw in [-1, 1] per channel (red first), clamped to [0, 1].
  Color4F randomColor(const Color4F& base, const Color4F& variance);

  ParticleDescription _description;
  RefPtr<Texture2D> _texture;
  std::vector<Particle> _particles;  // maxParticles slots; the first _particleCount live
  std::vector<V2F_C4B_T2F_Quad> _quads;
  int _particleCount = 0;
  float _elapsed = 0;
  float _emitCounter = 0;
  bool _active = false;
  bool _autoRemoveOnFinish = false;
  std::mt19937 _random;
};

class ParticleSystemQuad : public ParticleSystem {
public:
  // Never null for a bad file: see the file comment.
  static ParticleSystemQuad* create(const std::string& plistFile);
  static ParticleSystemQuad* createWithDescription(const ParticleDescription& description);

  bool initWithFile(const std::string& plistFile);

protected:
  ParticleSystemQuad() = default;
};

}  // namespace engine
