#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <numbers>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/PropertyList.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// Descriptions are read once per path for the process: the title and the cut burst the same file many times a
// second. A path that cannot be read is remembered too, so it is reported once. Nodes are made on the main thread
// only, like everything in the engine, so these need no lock.
std::unordered_set<std::string> unreadableFiles;
std::unordered_map<std::string, ParticleDescription> readDescriptions;

// A number a float can hold; anything else (not finite, or beyond the float range) is the fallback.
float readFloat(const ValueMap& map, const char* key, float fallback) {
  auto found = map.find(key);
  if (found == map.end() || found->second.isNull()) return fallback;
  const double v = found->second.asDouble();
  return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max()) ? float(v) : fallback;
}

// A whole number clamped to [low, high] before it is converted: a float outside the integer range has no
// integer value, and the conversion would be undefined.
int readInt(const ValueMap& map, const char* key, int fallback, int low, int high) {
  return int(std::clamp(readFloat(map, key, float(fallback)), float(low), float(high)));
}

Color4F readColor(const ValueMap& map, const char* prefix, const Color4F& fallback) {
  std::string p(prefix);
  return Color4F(readFloat(map, (p + "Red").c_str(), fallback.r), readFloat(map, (p + "Green").c_str(), fallback.g),
                 readFloat(map, (p + "Blue").c_str(), fallback.b), readFloat(map, (p + "Alpha").c_str(), fallback.a));
}

bool isBlendFactor(uint32_t v) {
  return v == BlendFunc::ZERO || v == BlendFunc::ONE ||
         (v >= BlendFunc::SRC_COLOR && v <= BlendFunc::ONE_MINUS_DST_COLOR);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

constexpr float DEG_TO_RAD = std::numbers::pi_v<float> / 180.0f;

}  // namespace

ParticleDescription ParticleDescription::fromValueMap(const ValueMap& map, const std::string& folder) {
  ParticleDescription d;
  const float maxParticles = readFloat(map, "maxParticles", 0);
  if (maxParticles > float(MAX_PARTICLES)) {
    log::warn("ParticleSystem: maxParticles %g is above %d; using %d", double(maxParticles), MAX_PARTICLES,
              MAX_PARTICLES);
  }
  d.maxParticles = int(std::clamp(maxParticles, 0.0f, float(MAX_PARTICLES)));
  d.duration = readFloat(map, "duration", -1);
  if (d.duration < 0) d.duration = -1;
  d.life = std::max(0.0f, readFloat(map, "particleLifespan", 0));
  d.lifeVar = readFloat(map, "particleLifespanVariance", 0);
  float defaultRate = d.life > 0 ? float(d.maxParticles) / d.life : 0;
  d.emissionRate = std::max(0.0f, readFloat(map, "emissionRate", defaultRate));
  d.angle = readFloat(map, "angle", 0);
  d.angleVar = readFloat(map, "angleVariance", 0);
  d.speed = readFloat(map, "speed", 0);
  d.speedVar = readFloat(map, "speedVariance", 0);
  d.gravity = Vec2(readFloat(map, "gravityx", 0), readFloat(map, "gravityy", 0));
  d.sourcePositionVar =
      Vec2(readFloat(map, "sourcePositionVariancex", 0), readFloat(map, "sourcePositionVariancey", 0));
  d.startSize = std::max(0.0f, readFloat(map, "startParticleSize", 0));
  d.startSizeVar = readFloat(map, "startParticleSizeVariance", 0);
  d.endSize = readFloat(map, "finishParticleSize", -1);
  d.endSizeVar = readFloat(map, "finishParticleSizeVariance", 0);
  d.startColor = readColor(map, "startColor", Color4F(1, 1, 1, 1));
  d.startColorVar = readColor(map, "startColorVariance", Color4F(0, 0, 0, 0));
  d.endColor = readColor(map, "finishColor", Color4F(1, 1, 1, 0));
  d.endColorVar = readColor(map, "finishColorVariance", Color4F(0, 0, 0, 0));
  d.startSpin = readFloat(map, "rotationStart", 0);
  d.startSpinVar = readFloat(map, "rotationStartVariance", 0);
  d.endSpin = readFloat(map, "rotationEnd", 0);
  d.endSpinVar = readFloat(map, "rotationEndVariance", 0);

  const float srcValue = readFloat(map, "blendFuncSource", float(BlendFunc::ONE));
  const float dstValue = readFloat(map, "blendFuncDestination", float(BlendFunc::ONE_MINUS_SRC_ALPHA));
  // Negative or huge numbers are no factor and are not converted: the conversion is undefined, and here a huge
  // number came out as ZERO, which passed as a valid factor.
  auto factor = [](float v) { return v >= 0 && v <= float(BlendFunc::ONE_MINUS_DST_COLOR) ? uint32_t(v) : UINT32_MAX; };
  const uint32_t src = factor(srcValue);
  const uint32_t dst = factor(dstValue);
  if (!isBlendFactor(src) || !isBlendFactor(dst)) {
    log::warn("ParticleSystem: blend factors %g/%g are not blend enums; using normal blending", double(srcValue),
              double(dstValue));
    d.blend = BlendFunc::ALPHA_PREMULTIPLIED;
  } else {
    // Particle colours and textures are premultiplied, so alpha is already in the colour: a source factor of
    // SRC_ALPHA would apply it twice.
    d.blend = BlendFunc{src == BlendFunc::SRC_ALPHA ? BlendFunc::ONE : src, dst};
  }

  const int emitterType = readInt(map, "emitterType", 0, -1000000, 1000000);
  if (emitterType != 0) {
    log::warn("ParticleSystem: emitterType %d is not supported; using gravity mode", emitterType);
  }

  auto texture = map.find("textureFileName");
  if (texture != map.end() && texture->second.getType() == Value::Type::STRING && !texture->second.asString().empty()) {
    // Next to the description; an absolute or climbing name gives no texture (the particles draw untextured).
    d.textureFile = FileUtils::contentPath(folder, texture->second.asString());
  }
  return d;
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithDescription(const ParticleDescription& description) {
  if (!Node::init()) return false;
  _description = description;
  _description.maxParticles = std::clamp(_description.maxParticles, 0, ParticleDescription::MAX_PARTICLES);
  _particles.assign(size_t(_description.maxParticles), Particle{});
  _quads.assign(size_t(_description.maxParticles), V2F_C4B_T2F_Quad{});
  // Each system draws its own sequence from the engine's shared generator, so a seeded run replays.
  _random.seed(uint32_t(rng()()));
  _texture.reset();
  if (!_description.textureFile.empty()) setTexture(TextureCache::getInstance()->addImage(_description.textureFile));
  setAnchorPoint(Vec2(0.5f, 0.5f));
  resetSystem();
  // An empty description has nothing to emit: it is finished from the start.
  if (_description.maxParticles == 0) _active = false;
  return true;
}

void ParticleSystem::setTexture(Texture2D* texture) { _texture = texture; }

void ParticleSystem::resetSystem() {
  _active = true;
  _elapsed = 0;
  _emitCounter = 0;
  _particleCount = 0;
}

void ParticleSystem::stopSystem() {
  _active = false;
  _elapsed = _description.duration;
  _emitCounter = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

float ParticleSystem::randomMinus1To1() { return uniformReal(_random, -1.0f, 1.0f); }

Color4F ParticleSystem::randomColor(const Color4F& base, const Color4F& variance) {
  // One statement per draw: the order in which a call's arguments are evaluated is the compiler's (gcc and clang
  // differ), and the same seed must give the same particles with either.
  const float r = clamp01(base.r + variance.r * randomMinus1To1());
  const float g = clamp01(base.g + variance.g * randomMinus1To1());
  const float b = clamp01(base.b + variance.b * randomMinus1To1());
  const float a = clamp01(base.a + variance.a * randomMinus1To1());
  return Color4F(r, g, b, a);
}

void ParticleSystem::emitParticle(const Vec2& worldOrigin) {
  const ParticleDescription& d = _description;
  float life = d.life + d.lifeVar * randomMinus1To1();
  if (life <= 0) return;
  Particle& p = _particles[size_t(_particleCount)];
  p.timeToLive = life;
  // The draws are sequenced one by one, as in randomColor.
  const float offsetX = d.sourcePositionVar.x * randomMinus1To1();
  const float offsetY = d.sourcePositionVar.y * randomMinus1To1();
  p.position = worldOrigin + Vec2(offsetX, offsetY);

  const Color4F start = randomColor(d.startColor, d.startColorVar);
  const Color4F end = randomColor(d.endColor, d.endColorVar);
  p.color = start;
  p.deltaColor =
      Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);

  p.size = std::max(0.0f, d.startSize + d.startSizeVar * randomMinus1To1());
  if (d.endSize < 0) {
    p.deltaSize = 0;
  } else {
    float endSize = std::max(0.0f, d.endSize + d.endSizeVar * randomMinus1To1());
    p.deltaSize = (endSize - p.size) / life;
  }

  float startSpin = d.startSpin + d.startSpinVar * randomMinus1To1();
  float endSpin = d.endSpin + d.endSpinVar * randomMinus1To1();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / life;

  float angle = (d.angle + d.angleVar * randomMinus1To1()) * DEG_TO_RAD;
  float speed = d.speed + d.speedVar * randomMinus1To1();
  p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
  ++_particleCount;
}

void ParticleSystem::update(float dt) {
  if (!(dt > 0)) return;
  if (_active && _description.emissionRate > 0) {
    const Vec2 origin = convertToWorldSpace(getAnchorPointInPoints());
    // Only the time the system is still active emits.
    float emitTime = dt;
    if (_description.duration >= 0) emitTime = std::min(dt, std::max(0.0f, _description.duration - _elapsed));
    _emitCounter += emitTime * _description.emissionRate;
    // At most as many attempts in one step as the system has slots: an attempt whose particle gets no life
    // emits nothing, and a huge rate must not keep this loop going (or subtract 1 from a float too large to change).
    _emitCounter = std::min(_emitCounter, float(_description.maxParticles));
    while (_emitCounter >= 1 && _particleCount < _description.maxParticles) {
      emitParticle(origin);
      _emitCounter -= 1;
    }
    // A full system does not save up emissions for later.
    if (_particleCount >= _description.maxParticles) _emitCounter = std::min(_emitCounter, 1.0f);
  }
  if (_active) {
    _elapsed += dt;
    if (_description.duration >= 0 && _elapsed >= _description.duration) stopSystem();
  }

  const Vec2 gravity = _description.gravity;
  int i = 0;
  while (i < _particleCount) {
    Particle& p = _particles[size_t(i)];
    p.timeToLive -= dt;
    if (p.timeToLive > 0) {
      p.velocity += gravity * dt;
      p.position += p.velocity * dt;
      p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
      p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
      p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
      p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
      p.size = std::max(0.0f, p.size + p.deltaSize * dt);
      p.rotation += p.deltaRotation * dt;
      ++i;
    } else {
      // Order does not matter: the last live particle takes the dead one's slot.
      _particles[size_t(i)] = _particles[size_t(_particleCount - 1)];
      --_particleCount;
    }
  }

  if (_autoRemoveOnFinish && isFinished() && getParent()) {
    // The parent may hold the last reference; keep this node alive until the update returns.
    retain();
    removeFromParentAndCleanup(true);
    release();
  }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform&, uint32_t) {
  if (!renderer || _particleCount == 0) return;
  const bool flipped = _texture && _texture->isFlippedVertically();
  const float vTop = flipped ? 1.0f : 0.0f;
  const float vBottom = flipped ? 0.0f : 1.0f;
  const float opacity = getDisplayedOpacity() / 255.0f;
  const Color3B tint = getDisplayedColor();
  for (int i = 0; i < _particleCount; ++i) {
    const Particle& p = _particles[size_t(i)];
    const float a = p.color.a * opacity;
    auto channel = [a](float c, uint8_t t) { return unitToByte(clamp01(c * (t / 255.0f)) * a); };
    const Color4B color(channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b),
                        unitToByte(a));
    const float half = p.size / 2;
    // Clockwise rotation with y up.
    const float r = -p.rotation * DEG_TO_RAD;
    // Both from one call: the C library's sin and cos would each reduce the angle again.
    float s = 0, c = 1;
    sincosf(r, &s, &c);
    auto corner = [&](float x, float y) { return Vec2(p.position.x + x * c - y * s, p.position.y + x * s + y * c); };
    V2F_C4B_T2F_Quad& q = _quads[size_t(i)];
    q.bl = {corner(-half, -half), color, {0, vBottom}};
    q.br = {corner(half, -half), color, {1, vBottom}};
    q.tl = {corner(-half, half), color, {0, vTop}};
    q.tr = {corner(half, half), color, {1, vTop}};
  }
  renderer->drawQuads(_texture.get(), _quads.data(), size_t(_particleCount), _description.blend);
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
  auto* node = new (std::nothrow) ParticleSystemQuad();
  if (node && node->initWithFile(plistFile)) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithDescription(const ParticleDescription& description) {
  auto* node = new (std::nothrow) ParticleSystemQuad();
  if (node && node->initWithDescription(description)) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile) {
  if (unreadableFiles.count(plistFile)) return initWithDescription(ParticleDescription{});
  auto read = readDescriptions.find(plistFile);
  if (read != readDescriptions.end()) return initWithDescription(read->second);
  ValueMap map;
  std::string error;
  if (!PropertyList::parseFile(plistFile, map, error)) {
    unreadableFiles.insert(plistFile);
    log::warn("ParticleSystem: cannot read '%s' (%s); its systems are empty", plistFile.c_str(), error.c_str());
    return initWithDescription(ParticleDescription{});
  }
  size_t slash = plistFile.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
  ParticleDescription description = ParticleDescription::fromValueMap(map, folder);
  readDescriptions.emplace(plistFile, description);
  return initWithDescription(description);
}

}  // namespace engine
