#pragma once
// A dimmed notice for a cleared stage: a caption, the stage number and a button to the next stage. It appears
// and leaves without animation; the back key is not handled.

#include <functional>

#include "game/StageData.h"
#include "popups/BasePopup.h"

class StageClearPopup : public BasePopup {
public:
  using NextListener = std::function<void()>;

  static constexpr int TAG_CAPTION = 1;
  static constexpr int TAG_STAGE = 2;
  static constexpr int TAG_NEXT = 3;
  static constexpr float STAGE_FONT_SIZE = 60.0f;

  static StageClearPopup* create(const StageData& stage);
  virtual bool init(const StageData& stage);
  void onEnter() override;
  void initBackgroundView() override;
  void initContentView() override;
  void runEnterAction(const Callback& callback) override;
  void runExitAction(const Callback& callback) override;
  using BasePopup::runEnterAction;
  using BasePopup::runExitAction;
  void onEnterActionFinished() override;
  void initBg();

  virtual NextListener getOnNextListener() const { return onNextListener; }
  virtual void setOnNextListener(const NextListener& listener) { onNextListener = listener; }
  const StageData& getStageData() const { return stageData; }

protected:
  StageClearPopup() : BasePopup(PopupType::STAGE_CLEAR) {}
  ~StageClearPopup() override = default;

private:
  StageData stageData;
  NextListener onNextListener;
};
