#pragma once
// A frame animation: a list of image files, each shown for delayUnits × delayPerUnit seconds, played `loops`
// times by the Animate action.

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class AnimationFrame {
public:
  std::string file;
  float delayUnits = 1;
};

class Animation : public Ref {
public:
  static Animation* create();
  static Animation* createWithFiles(const std::vector<std::string>& files, float delayPerUnit, unsigned loops = 1);

  void addSpriteFrameWithFile(const std::string& file);
  void addFrame(const AnimationFrame& frame);
  const std::vector<AnimationFrame>& getFrames() const { return _frames; }

  void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
  float getDelayPerUnit() const { return _delayPerUnit; }
  // Loops of 0 are treated as 1.
  void setLoops(unsigned loops) { _loops = loops; }
  unsigned getLoops() const { return _loops; }
  // Sum of the frames' delay units.
  float getTotalDelayUnits() const;
  // One loop's duration times the loops.
  float getDuration() const;
  // Whether the first frame is shown again when the animation ends.
  void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
  bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

  Animation* clone() const;

private:
  Animation() = default;
  std::vector<AnimationFrame> _frames;
  float _delayPerUnit = 0.1f;
  unsigned _loops = 1;
  bool _restoreOriginalFrame = false;
};

}  // namespace engine
