#pragma once
// The application object: the start-up sequence, the background and foreground handling and the shutdown order.

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
  AppDelegate();
  ~AppDelegate() override;

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // The same handling, callable without the application object (the ads helper runs it around full-screen ads).
  static void enterBackground();
  static void enterForeground();
  // Chooses the design resolution for the GL view's frame: the tablet size with exact fit on a tablet-shaped
  // frame, else the phone width with the height following the frame. Also when an activity's surface changes.
  static void fitDesignResolution();
};
