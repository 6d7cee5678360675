#pragma once
// Plays animations on a skeleton. One track (track 0) holds the current entry; setting a new animation replaces
// it. Time advances with update(dt); apply() poses the skeleton at the current entry's time.
//
// Listeners: "complete" fires each time a looping entry finishes a loop, and once for a non-looping entry when
// its time reaches the animation's duration. "end" fires when the entry is replaced, cleared, or the state is
// destroyed. The entry's own listener runs first, then the state-wide one. An entry stays valid until the next
// update() after it ended, so a listener may replace or clear the track that is calling it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class AnimationState;
class Skeleton;

class TrackEntry {
public:
  using Listener = std::function<void(TrackEntry*)>;

  const Animation* getAnimation() const { return _animation; }
  const std::string& getAnimationName() const { return _animation->name; }
  int getTrackIndex() const { return _trackIndex; }
  bool getLoop() const { return _loop; }
  void setLoop(bool loop) { _loop = loop; }
  // Seconds since the entry was set (not wrapped by looping).
  float getTrackTime() const { return _trackTime; }
  // The time the animation is posed at: wrapped for a loop, held at the duration otherwise.
  float getAnimationTime() const;
  bool isComplete() const { return _completions > 0; }
  bool hasEnded() const { return _ended; }

  void setCompleteListener(Listener listener) { _onComplete = std::move(listener); }
  void setEndListener(Listener listener) { _onEnd = std::move(listener); }

private:
  friend class AnimationState;
  TrackEntry(const Animation* animation, int trackIndex, bool loop)
      : _animation(animation), _trackIndex(trackIndex), _loop(loop) {}

  const Animation* _animation;
  int _trackIndex;
  bool _loop;
  float _trackTime = 0;
  unsigned _completions = 0;
  bool _ended = false;
  Listener _onComplete;
  Listener _onEnd;
};

class AnimationState {
public:
  // The data must outlive the state (animations are found in it by name).
  explicit AnimationState(const SkeletonData& data);
  // Ends the current entry (its end listeners fire).
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Replaces the track's entry (the old one ends). nullptr with a log line for an unknown name or a track other
  // than 0.
  TrackEntry* setAnimation(int trackIndex, const std::string& animationName, bool loop);
  TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
  TrackEntry* getCurrent(int trackIndex) const;
  void clearTrack(int trackIndex);
  void clearTracks();

  // Advances the current entry by dt seconds and fires its completion listeners.
  void update(float dt);
  // Poses the skeleton for the current entry: setup pose, then the animation at the entry's time. With no
  // entry the skeleton keeps its pose. Returns false when nothing was applied.
  bool apply(Skeleton& skeleton) const;

  void setCompleteListener(TrackEntry::Listener listener) { _onComplete = std::move(listener); }
  void setEndListener(TrackEntry::Listener listener) { _onEnd = std::move(listener); }

private:
  void endEntry(std::unique_ptr<TrackEntry> entry);

  const SkeletonData& _data;
  std::unique_ptr<TrackEntry> _current;
  // Ended entries, freed at the start of the next update outside any listener call.
  std::vector<std::unique_ptr<TrackEntry>> _ended;
  int _dispatchDepth = 0;
  TrackEntry::Listener _onComplete;
  TrackEntry::Listener _onEnd;
};

}  // namespace engine::skeleton
