#pragma once
// The application object: runs the start-up and the shutdown (app/Lifetime.h) and the background and foreground
// handling.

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
};
