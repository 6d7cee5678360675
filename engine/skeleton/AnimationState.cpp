/*
 * Runs the playback clock of a skeleton animation and tells listeners about finished loops and
 * ended entries. Setting or clearing a track hands the old entry to endEntry(), which parks it in
 * _ended so its pointer outlives the listener calls. update() moves time and counts completions,
 * while apply() only reads that time to pose the skeleton. _dispatchDepth is above zero whenever
 * listeners run, which stops a nested update() from freeing parked entries.
 */
#include "engine/skeleton/AnimationState.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

float TrackEntry::getAnimationTime() const {
  float duration = _animation->duration;
  if (duration <= 0) return 0;
  if (_loop) return std::fmod(_trackTime, duration);
  return std::min(_trackTime, duration);
}

AnimationState::AnimationState(const SkeletonData& data) : _data(data) {}

AnimationState::~AnimationState() { clearTracks(); }

TrackEntry* AnimationState::setAnimation(int trackIndex, const std::string& animationName, bool loop) {
  const Animation* animation = _data.findAnimation(animationName);
  if (!animation) {
    log::warn("skeleton: no animation named '%s'", animationName.c_str());
    return nullptr;
  }
  return setAnimation(trackIndex, animation, loop);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop) {
  if (trackIndex != 0) {
    log::warn("skeleton: only track 0 plays animations (asked for track %d)", trackIndex);
    return nullptr;
  }
  if (!animation) return nullptr;
  std::unique_ptr<TrackEntry> previous = std::move(_current);
  _current.reset(new TrackEntry(animation, trackIndex, loop));
  TrackEntry* entry = _current.get();
  // The new entry is already current when the old one's end listeners run, so a listener that sets
  // another animation ends this new entry too, and the pointer returned below is then to an ended
  // entry.
  if (previous) endEntry(std::move(previous));
  return entry;
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const { return trackIndex == 0 ? _current.get() : nullptr; }

void AnimationState::clearTrack(int trackIndex) {
  if (trackIndex == 0 && _current) endEntry(std::move(_current));
}

void AnimationState::clearTracks() { clearTrack(0); }

void AnimationState::endEntry(std::unique_ptr<TrackEntry> entry) {
  TrackEntry* ended = entry.get();
  ended->_ended = true;
  _ended.push_back(std::move(entry));
  ++_dispatchDepth;
  if (ended->_onEnd) ended->_onEnd(ended);
  if (_onEnd) _onEnd(ended);
  --_dispatchDepth;
}

void AnimationState::update(float dt) {
  if (_dispatchDepth == 0) _ended.clear();
  TrackEntry* entry = _current.get();
  if (!entry) return;
  // Written as a negation so that NaN is caught along with negative steps.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;

  entry->_trackTime += dt;
  float duration = entry->_animation->duration;
  unsigned due;
  unsigned finishedLoops = 0;
  if (entry->_loop && duration > 0) {
    // One completion per finished loop; a huge step is capped so a stalled frame cannot flood the listeners.
    finishedLoops = unsigned(std::min(std::floor(double(entry->_trackTime) / double(duration)), 1e9));
    // With a duration of 2 s, a step from 1.5 to 4.5 finishes 2 loops and fires twice.
    due = std::min(finishedLoops - entry->_completions, 100u);
  } else {
    due = (entry->_completions == 0 && entry->_trackTime >= duration) ? 1 : 0;
  }

  ++_dispatchDepth;
  for (unsigned i = 0; i < due; ++i) {
    ++entry->_completions;
    if (entry->_onComplete) entry->_onComplete(entry);
    if (_onComplete) _onComplete(entry);
    // A listener that replaced or cleared the track stops the remaining loops of this entry.
    if (_current.get() != entry) break;
  }
  // Loops beyond the cap count as completed without a call: of 250 owed, 100 fire and the rest are
  // not replayed by the next update.
  if (_current.get() == entry && entry->_completions < finishedLoops) entry->_completions = finishedLoops;
  --_dispatchDepth;
}

bool AnimationState::apply(Skeleton& skeleton) const {
  if (!_current) return false;
  // An animation writes only the properties it has keys for, so values left by an earlier one
  // would otherwise persist.
  skeleton.setToSetupPose();
  _current->_animation->apply(skeleton, _current->getAnimationTime());
  return true;
}

}  // namespace engine::skeleton
