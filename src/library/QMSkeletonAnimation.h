#pragma once
// A skeletal animation placed in the middle of the window that plays one named animation once and can remove
// itself when it ends (splash logo, speech balloons, tutorial hand).

#include <functional>
#include <string>

#include "engine/skeleton/SkeletonAnimation.h"

class QMSkeletonAnimation : public engine::skeleton::SkeletonAnimation {
public:
  using CompleteCallback = std::function<void(engine::skeleton::TrackEntry*)>;

  // The atlas is the JSON file's name with every ".json" replaced by ".atlas". nullptr when loading fails.
  static QMSkeletonAnimation* create(const std::string& jsonFile, float scale);

  // Plays `name` once on track 0. With a callback or removeOnFinished, the end of the track calls the callback
  // and then removes the node from its parent. nullptr for an unknown name.
  virtual engine::skeleton::TrackEntry* runAnimation(const std::string& name, bool removeOnFinished,
                                                     const CompleteCallback& onComplete);

  void initialize() override;
  void update(float dt) override;

protected:
  QMSkeletonAnimation() = default;
  ~QMSkeletonAnimation() override = default;
};
