/*
 * Joins loaded skeleton data, a pose and an animation state in one scene node and draws the pose
 * as textured quads. Loading creates the data first, since the pose and the state are both built
 * from it. update() advances the state and applies it to the pose, whose world transforms draw()
 * then reads. Quads collect in one shared buffer that is sent off when the page texture changes
 * and again at the end.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine::skeleton {

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float scale) {
  auto* node = new (std::nothrow) SkeletonAnimation();
  if (node && node->initWithJsonFile(jsonFile, atlasFile, scale)) {
    node->autorelease();
    return node;
  }
  // A node that failed to load was never passed to autorelease(), so it is deleted directly;
  // deleting null does nothing.
  delete node;
  return nullptr;
}

SkeletonAnimation::~SkeletonAnimation() {
  // End listeners of the playing entry fire while the skeleton still exists.
  if (_state) _state->clearTracks();
}

bool SkeletonAnimation::initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
  if (!Node::init()) return false;
  _data = SkeletonData::loadFromFiles(jsonFile, atlasFile, scale);
  if (!_data) return false;
  _skeleton = std::make_unique<Skeleton>(*_data);
  _state = std::make_unique<AnimationState>(*_data);
  // Measured once, before any animation has touched the pose, so the bounding box stays steady
  // while animations play.
  _setupBounds = _skeleton->getBounds();
  _quads.reserve(_data->getSlots().size());
  // Runs last so that an override can already use the skeleton, the state and the bounds.
  initialize();
  return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
  return _state ? _state->setAnimation(trackIndex, name, loop) : nullptr;
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
  return _state ? _state->getCurrent(trackIndex) : nullptr;
}

void SkeletonAnimation::clearTracks() {
  if (_state) _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int trackIndex) {
  if (_state) _state->clearTrack(trackIndex);
}

const Animation* SkeletonAnimation::findAnimation(const std::string& name) const {
  return _data ? _data->findAnimation(name) : nullptr;
}

float SkeletonAnimation::getAnimationDuration(const std::string& name) const {
  const Animation* animation = findAnimation(name);
  return animation ? animation->duration : 0.0f;
}

void SkeletonAnimation::setCompleteListener(TrackEntry::Listener listener) {
  if (_state) _state->setCompleteListener(std::move(listener));
}

void SkeletonAnimation::setEndListener(TrackEntry::Listener listener) {
  if (_state) _state->setEndListener(std::move(listener));
}

void SkeletonAnimation::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
  if (!_state) return;
  RefPtr<SkeletonAnimation> keepAlive(this);
  _state->update(dt);
  // World transforms are recomputed only when apply() returns true. Code that edits bones by hand
  // cannot count on this call and should update them itself.
  if (_state->apply(*_skeleton)) _skeleton->updateWorldTransform();
}

Rect SkeletonAnimation::getBoundingBox() const { return getNodeToParentTransform().applyToRect(_setupBounds); }

// Empties the buffer even when nothing is drawn. The first call from draw() comes with a null
// texture and no quads, so it has no effect.
void SkeletonAnimation::flushQuads(Renderer* renderer, Texture2D* texture) {
  if (!_quads.empty() && texture) renderer->drawQuads(texture, _quads.data(), _quads.size());
  _quads.clear();
}

void SkeletonAnimation::draw(Renderer* renderer, const AffineTransform& transform, uint32_t /*flags*/) {
  if (!_skeleton || !renderer) return;
  const auto& slotsData = _data->getSlots();
  const auto& regions = _data->getAtlas().getRegions();
  const auto& pages = _data->getAtlas().getPages();
  const auto& slots = _skeleton->getSlots();
  const Color3B& tint = getDisplayedColor();
  float opacity = float(getDisplayedOpacity()) / 255.0f;

  Texture2D* batchTexture = nullptr;
  Vec2 corners[4];
  for (int slotIndex : _skeleton->getDrawOrder()) {
    if (!_skeleton->getAttachmentCorners(slotIndex, corners)) continue;
    const Slot& slot = slots[size_t(slotIndex)];
    const RegionAttachment& attachment = slotsData[size_t(slotIndex)].attachments[size_t(slot.attachment)];
    const AtlasRegion& region = regions[size_t(attachment.region)];
    Texture2D* texture = pages[size_t(region.page)].texture.get();
    float alpha = slot.color.a * opacity;
    // Skipping happens before the texture comparison, so an invisible slot does not split a batch.
    if (!texture || alpha <= 0) continue;
    if (texture != batchTexture) {
      flushQuads(renderer, batchTexture);
      batchTexture = texture;
    }
    // Adding 0.5 rounds to the nearest step instead of cutting off: slot red 0.5 with tint 255
    // gives 127.5, stored as 128. The products must stay within 0 to 255 to fit a uint8_t.
    Color4B color = premultiplied(
        Color4B(uint8_t(slot.color.r * float(tint.r) + 0.5f), uint8_t(slot.color.g * float(tint.g) + 0.5f),
                uint8_t(slot.color.b * float(tint.b) + 0.5f), uint8_t(alpha * 255.0f + 0.5f)));
    V2F_C4B_T2F_Quad quad;
    // The bottom corners take v1 because texture rows count downwards while skeleton y points up.
    quad.bl = {transform.apply(corners[0]), color, {region.u0, region.v1}};
    quad.br = {transform.apply(corners[1]), color, {region.u1, region.v1}};
    quad.tl = {transform.apply(corners[2]), color, {region.u0, region.v0}};
    quad.tr = {transform.apply(corners[3]), color, {region.u1, region.v0}};
    _quads.push_back(quad);
  }
  // No texture change follows the last batch, so it has to be sent here.
  flushQuads(renderer, batchTexture);
}

}  // namespace engine::skeleton
