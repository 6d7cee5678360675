#pragma once
// A scene node that shows an animated skeleton. The skeleton's origin sits at the node's position (with the
// default anchor and an empty content size); skeleton rotations (counter-clockwise) are mapped onto the scene's
// y-up space by the node's transform, so the node can be moved, scaled, rotated and tinted like any other.
//
// The node schedules update() when it enters the running scene, so the Director drives it: each frame advances
// the animation state, poses the skeleton and recomputes its world transforms. Drawing submits one textured quad
// per shown slot, in draw order, tinted by slot colour × the node's displayed colour and opacity; consecutive
// slots on the same atlas page are one draw call.
//
// Subclasses override initialize() (called once the files are loaded) and may override update() (call the base).

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class SkeletonAnimation : public Node {
public:
  // nullptr, with one log line, when either file is missing or broken.
  static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                               float scale = 1.0f);

  // Loads the files, then calls initialize(). False (with one log line) when loading fails.
  [[nodiscard]] virtual bool initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale);
  // Called once after the skeleton is loaded; the base does nothing.
  virtual void initialize() {}

  // Plays `name` on track 0, replacing what played (its end listeners fire). nullptr with a log line for an
  // unknown name or another track. Call update(0) to pose the first frame at once.
  TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
  TrackEntry* getCurrent(int trackIndex = 0) const;
  void clearTracks();
  void clearTrack(int trackIndex = 0);

  const Animation* findAnimation(const std::string& name) const;
  // Seconds; 0 when the skeleton has no animation of that name.
  float getAnimationDuration(const std::string& name) const;

  // Listeners for every entry of the node, called after the entry's own.
  void setCompleteListener(TrackEntry::Listener listener);
  void setEndListener(TrackEntry::Listener listener);

  // Advances the animation by dt seconds and poses the skeleton. Holds a reference to the node meanwhile, so a
  // listener may remove the node from its parent.
  void update(float dt) override;
  void onEnter() override;
  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

  // The setup pose's bounds in the parent's space (hides Node::getBoundingBox, which measures the empty content
  // size); getSkeletonBounds() gives them in the node's own space.
  Rect getBoundingBox() const;
  Rect getSkeletonBounds() const { return _setupBounds; }

  Skeleton* getSkeleton() const { return _skeleton.get(); }
  AnimationState* getState() const { return _state.get(); }
  const SkeletonData* getSkeletonData() const { return _data.get(); }

protected:
  SkeletonAnimation() = default;
  ~SkeletonAnimation() override;

private:
  void flushQuads(Renderer* renderer, Texture2D* texture);

  std::unique_ptr<SkeletonData> _data;
  std::unique_ptr<Skeleton> _skeleton;
  std::unique_ptr<AnimationState> _state;
  Rect _setupBounds;
  std::vector<V2F_C4B_T2F_Quad> _quads;  // reused every frame
};

}  // namespace engine::skeleton
