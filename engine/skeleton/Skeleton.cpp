/*
 * Turns the local values of the bones into world transforms and places the region rectangles of
 * the slots with them. The pose arrays are sized from the data, so bone or slot i here belongs to
 * entry i there. After local values change, updateWorldTransform() must run before corners and
 * bounds follow; the setup pose methods leave that call to the caller. Bounds are gathered from
 * the corners of the slots in the draw order.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::skeleton {

// Columns (a, b) and (c, d) are the rotated x and y axes, each stretched by its own scale. With
// rotation 90, scaleX 2 and scaleY 1, (a, b) is about (0, 2) and (c, d) about (-1, 0).
AffineTransform localTransform(float x, float y, float rotation, float scaleX, float scaleY) {
  float radians = rotation * std::numbers::pi_v<float> / 180.0f;
  float cosine = std::cos(radians), sine = std::sin(radians);
  AffineTransform t;
  t.a = cosine * scaleX;
  t.b = sine * scaleX;
  t.c = -sine * scaleY;
  t.d = cosine * scaleY;
  t.tx = x;
  t.ty = y;
  return t;
}

Skeleton::Skeleton(const SkeletonData& data) : _data(data) {
  _bones.resize(data.getBones().size());
  _slots.resize(data.getSlots().size());
  _drawOrder.reserve(_slots.size());
  setToSetupPose();
  updateWorldTransform();
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  const auto& bones = _data.getBones();
  for (size_t i = 0; i < bones.size(); ++i) {
    Bone& bone = _bones[i];
    bone.x = bones[i].x;
    bone.y = bones[i].y;
    bone.rotation = bones[i].rotation;
    bone.scaleX = bones[i].scaleX;
    bone.scaleY = bones[i].scaleY;
  }
}

// Also undoes any reordering, since the draw order is rebuilt as 0, 1, 2 and so on.
void Skeleton::setSlotsToSetupPose() {
  const auto& slots = _data.getSlots();
  _drawOrder.clear();
  for (size_t i = 0; i < slots.size(); ++i) {
    _slots[i].color = slots[i].color;
    _slots[i].attachment = slots[i].attachment;
    _drawOrder.push_back(int(i));
  }
}

void Skeleton::updateWorldTransform() {
  const auto& bones = _data.getBones();
  for (size_t i = 0; i < _bones.size(); ++i) {
    Bone& bone = _bones[i];
    AffineTransform local = localTransform(bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY);
    int parent = bones[i].parent;
    // Reads the parent's world as it stands now, so a parent must have a lower index than its
    // children to be up to date in this pass.
    bone.world = parent < 0 ? local : local.concat(_bones[size_t(parent)].world);
  }
}

// The attachment index is checked only for being negative, so code that sets it must keep it
// within the slot data's list.
bool Skeleton::getAttachmentCorners(int slotIndex, Vec2 corners[4]) const {
  if (slotIndex < 0 || size_t(slotIndex) >= _slots.size()) return false;
  const Slot& slot = _slots[size_t(slotIndex)];
  if (slot.attachment < 0) return false;
  const SlotData& slotData = _data.getSlots()[size_t(slotIndex)];
  const RegionAttachment& attachment = slotData.attachments[size_t(slot.attachment)];
  AffineTransform toBone =
      localTransform(attachment.x, attachment.y, attachment.rotation, attachment.scaleX, attachment.scaleY);
  AffineTransform toSkeleton = toBone.concat(_bones[size_t(slotData.bone)].world);
  // The rectangle is centred on the attachment's origin: a width of 40 spans x from -20 to 20.
  float halfWidth = attachment.width * 0.5f, halfHeight = attachment.height * 0.5f;
  corners[0] = toSkeleton.apply(Vec2(-halfWidth, -halfHeight));
  corners[1] = toSkeleton.apply(Vec2(halfWidth, -halfHeight));
  corners[2] = toSkeleton.apply(Vec2(-halfWidth, halfHeight));
  corners[3] = toSkeleton.apply(Vec2(halfWidth, halfHeight));
  return true;
}

Rect Skeleton::getBounds() const {
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  Vec2 corners[4];
  for (int slotIndex : _drawOrder) {
    if (!getAttachmentCorners(slotIndex, corners)) continue;
    for (const Vec2& corner : corners) {
      if (!any) {
        // The first corner seeds the range; starting from the zeros would stretch the bounds to
        // the origin.
        minX = maxX = corner.x;
        minY = maxY = corner.y;
        any = true;
      }
      minX = std::min(minX, corner.x);
      maxX = std::max(maxX, corner.x);
      minY = std::min(minY, corner.y);
      maxY = std::max(maxY, corner.y);
    }
  }
  return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
}

}  // namespace engine::skeleton
