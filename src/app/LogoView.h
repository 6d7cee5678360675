#pragma once
// The publisher's logo: a white full-screen panel that swallows touches, with the skeletal logo animation in the
// middle. It reports that it is finished a fixed time after run(), whatever the length of the animation.

#include <functional>

#include "engine/scene/Node.h"

class QMSkeletonAnimation;

class LogoView : public engine::Node {
public:
  using FinishedListener = std::function<void()>;

  static constexpr const char* SCHEDULE_KEY_FINISHED = "FINISHED_SCHEDULER";
  static constexpr float FINISH_SECONDS = 3.5f;

  static LogoView* create();
  bool init() override;

  // Starts the logo animation and the finish timer.
  void run();
  void logoFinished();

  FinishedListener getOnFinishedListener() const { return onFinishedListener; }
  void setOnFinishedListener(const FinishedListener& listener) { onFinishedListener = listener; }
  // Null when the animation file could not be loaded; the view still finishes on time.
  QMSkeletonAnimation* getAnimation() const { return animation; }

protected:
  LogoView() = default;
  ~LogoView() override = default;

private:
  FinishedListener onFinishedListener;
  QMSkeletonAnimation* animation = nullptr;  // a child of the view
};
