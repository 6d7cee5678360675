/*
 * Builds animations and works out their length from per-frame units, a shared unit delay and a
 * loop count; every factory goes through create(), so a result is either autoreleased or nullptr.
 */
#include "engine/action/Animation.h"

#include <new>

namespace engine {

Animation* Animation::create() {
  auto* animation = new (std::nothrow) Animation();
  if (animation) animation->autorelease();
  return animation;
}

Animation* Animation::createWithFiles(const std::vector<std::string>& files, float delayPerUnit, unsigned loops) {
  Animation* animation = create();
  if (!animation) return nullptr;
  // Each file keeps the default of 1 delay unit, so it counts for delayPerUnit seconds.
  for (const std::string& file : files) animation->addSpriteFrameWithFile(file);
  animation->_delayPerUnit = delayPerUnit;
  animation->_loops = loops;
  return animation;
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
  AnimationFrame frame;
  frame.file = file;
  _frames.push_back(frame);
}

void Animation::addFrame(const AnimationFrame& frame) { _frames.push_back(frame); }

float Animation::getTotalDelayUnits() const {
  float units = 0;
  for (const AnimationFrame& frame : _frames) units += frame.delayUnits;
  return units;
}

float Animation::getDuration() const {
  // Frames of 1, 2 and 1 units at 0.1 s with 2 loops give about 0.8 s.
  return getTotalDelayUnits() * _delayPerUnit * static_cast<float>(_loops == 0 ? 1 : _loops);
}

// The frame list is copied by value, so later additions to either animation don't reach the other;
// a new field must be copied here by hand.
Animation* Animation::clone() const {
  Animation* copy = create();
  if (!copy) return nullptr;
  copy->_frames = _frames;
  copy->_delayPerUnit = _delayPerUnit;
  copy->_loops = _loops;
  copy->_restoreOriginalFrame = _restoreOriginalFrame;
  return copy;
}

}  // namespace engine
