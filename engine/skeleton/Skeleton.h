#pragma once
// The pose of one skeleton instance: each bone's local values and world transform, each slot's colour and
// attachment, and the draw order. World transforms are in skeleton space (y up, origin at the skeleton's origin).

#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

struct Bone {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local, rotation counter-clockwise in degrees
  AffineTransform world;                                     // bone space to skeleton space
};

struct Slot {
  Color4F color{1, 1, 1, 1};
  int attachment = -1;  // index into the slot data's attachments, -1 = hidden
};

class Skeleton {
public:
  // The data must outlive the skeleton. Starts in the setup pose with world transforms computed.
  explicit Skeleton(const SkeletonData& data);

  const SkeletonData& getData() const { return _data; }

  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  // Recomputes every bone's world transform from its local values (parents first).
  void updateWorldTransform();

  std::vector<Bone>& getBones() { return _bones; }
  const std::vector<Bone>& getBones() const { return _bones; }
  std::vector<Slot>& getSlots() { return _slots; }
  const std::vector<Slot>& getSlots() const { return _slots; }
  // Slot indices, first drawn first.
  std::vector<int>& getDrawOrder() { return _drawOrder; }
  const std::vector<int>& getDrawOrder() const { return _drawOrder; }

  // The four corners (bottom-left, bottom-right, top-left, top-right of the region) of the slot's attachment in
  // skeleton space; false when the slot shows nothing.
  bool getAttachmentCorners(int slotIndex, Vec2 corners[4]) const;
  // Bounds of every shown attachment in the current pose (Rect::ZERO when nothing is shown).
  Rect getBounds() const;

private:
  const SkeletonData& _data;
  std::vector<Bone> _bones;
  std::vector<Slot> _slots;
  std::vector<int> _drawOrder;
};

// Local transform of translation, then rotation (counter-clockwise degrees), then scale.
AffineTransform localTransform(float x, float y, float rotation, float scaleX, float scaleY);

}  // namespace engine::skeleton
