// Evaluation of keyed timelines: the value at a time is the key's value, or a blend toward the next key when the
// key's curve is linear. Before the first key the first key's value holds; after the last, the last's.

#include <algorithm>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return Vec2(lerp(a.x, b.x, t), lerp(a.y, b.y, t)); }
Color4F lerp(const Color4F& a, const Color4F& b, float t) {
  return Color4F(lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t));
}

// Index of the last key at or before `time`, -1 when time is before the first key.
template <class V>
int keyAt(const std::vector<Key<V>>& keys, float time) {
  auto after =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key<V>& key) { return t < key.time; });
  return int(after - keys.begin()) - 1;
}

template <class V>
V sample(const std::vector<Key<V>>& keys, float time) {
  int index = keyAt(keys, time);
  if (index < 0) return keys.front().value;
  const Key<V>& key = keys[size_t(index)];
  if (size_t(index) + 1 == keys.size() || key.curve == CurveType::Stepped) return key.value;
  const Key<V>& next = keys[size_t(index) + 1];
  float span = next.time - key.time;
  float t = span > 0 ? (time - key.time) / span : 1.0f;
  return lerp(key.value, next.value, t);
}

}  // namespace

void Animation::apply(Skeleton& skeleton, float time) const {
  const SkeletonData& data = skeleton.getData();
  auto& bones = skeleton.getBones();
  for (const BoneTimeline& timeline : this->bones) {
    const BoneData& setup = data.getBones()[size_t(timeline.bone)];
    Bone& bone = bones[size_t(timeline.bone)];
    if (!timeline.translate.empty()) {
      Vec2 offset = sample(timeline.translate, time);
      bone.x = setup.x + offset.x;
      bone.y = setup.y + offset.y;
    }
    if (!timeline.rotate.empty()) bone.rotation = setup.rotation + sample(timeline.rotate, time);
    if (!timeline.scale.empty()) {
      Vec2 factor = sample(timeline.scale, time);
      bone.scaleX = setup.scaleX * factor.x;
      bone.scaleY = setup.scaleY * factor.y;
    }
  }

  auto& slots = skeleton.getSlots();
  for (const SlotTimeline& timeline : this->slots) {
    const SlotData& setup = data.getSlots()[size_t(timeline.slot)];
    Slot& slot = slots[size_t(timeline.slot)];
    if (!timeline.color.empty()) slot.color = sample(timeline.color, time);
    if (!timeline.attachment.empty()) {
      // An attachment key holds until the next; before the first key the setup attachment shows.
      int index = keyAt(timeline.attachment, time);
      slot.attachment = index < 0 ? setup.attachment : timeline.attachment[size_t(index)].value;
    }
  }

  if (!drawOrder.empty()) {
    int index = keyAt(drawOrder, time);
    auto& order = skeleton.getDrawOrder();
    if (index < 0) {
      for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    } else {
      const std::vector<int>& keyed = drawOrder[size_t(index)].value;
      std::copy(keyed.begin(), keyed.end(), order.begin());
    }
  }
}

}  // namespace engine::skeleton
