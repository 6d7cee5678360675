#pragma once
// The game's popup: a type, enter and exit actions with their events, a slide of the content, a dismissal that
// can run the exit action first, registration with the popup manager for its whole time in the scene, a
// swallowing touch listener and a back-key listener (only the front popup acts on the key).

#include <functional>

#include "engine/base/Types.h"
#include "popups/PopupType.h"
#include "popups/QMBasePopup.h"

class PopupManager;

class BasePopup : public QMBasePopup {
public:
  using PopupEventCallback = std::function<void(engine::Node* popup, PopupEventType event)>;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void cleanup() override;

  // True only when the back key is not locked and this is the front popup; subclasses act only then.
  bool onBackKeyReleased() override;
  virtual void onPopupEvent(PopupEventType event);
  virtual void setBackgroundColor(const engine::Color4B& color);
  virtual void dismissWithAction(const Callback& callback);
  virtual void runEnterAction(float duration, const Callback& callback);
  virtual void runEnterAction(const Callback& callback);
  virtual void runExitAction(float duration, const Callback& callback);
  virtual void runExitAction(const Callback& callback);
  virtual void onEnterActionFinished();
  virtual void onExitActionFinished();
  virtual void runSlideAction(const Callback& callback, float duration, const engine::Vec2& from,
                              const engine::Vec2& to);
  virtual void runSlideInAction(const Callback& callback, float duration);
  virtual void runSlideOutAction(const Callback& callback, float duration);
  virtual PopupType getType() const { return type; }
  virtual PopupEventCallback getOnPopupEventListener() const { return onPopupEventListener; }
  virtual void setOnPopupEventListener(const PopupEventCallback& listener) { onPopupEventListener = listener; }
  virtual float getEnterTimeScale() const { return enterTimeScale; }
  virtual void setEnterTimeScale(float scale) { enterTimeScale = scale; }
  virtual float getExitTimeScale() const { return exitTimeScale; }
  virtual void setExitTimeScale(float scale) { exitTimeScale = scale; }
  virtual bool isRunningEnterAction() const { return runningEnterAction; }
  virtual void setRunningEnterAction(bool running) { runningEnterAction = running; }
  virtual bool isRunningExitAction() const { return runningExitAction; }
  virtual void setRunningExitAction(bool running) { runningExitAction = running; }
  virtual bool isIgnoreDismissAction() const { return ignoreDismissAction; }
  virtual void setIgnoreDismissAction(bool ignore) { ignoreDismissAction = ignore; }

protected:
  // How long the dim background takes to fade in or out while the content drops in or lifts out.
  static constexpr float DROP_IN_FADE_SECONDS = 0.15f;

  explicit BasePopup(PopupType type);
  ~BasePopup() override;

  // The enter action of a popup that drops in from the top: the base enter action, the background fading in and
  // the content sliding in over duration; once it lands, onEnterActionFinished and then the callback run.
  void runDropInEnterAction(float duration, const Callback& callback);
  // The matching exit action: the background fades out and the content slides back up over duration; then
  // onExitActionFinished and the callback run.
  void runLiftOutExitAction(float duration, const Callback& callback);

  PopupManager* popupManager = nullptr;
  PopupType type = PopupType::NONE;
  PopupEventCallback onPopupEventListener;
  float enterTimeScale = 1.0f;
  float exitTimeScale = 1.0f;
  bool runningEnterAction = false;
  bool runningExitAction = false;
  bool ignoreDismissAction = false;
};
