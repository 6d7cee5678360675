#pragma once
// The desktop run loop: opens the SDL window through the GL view factory, launches the application and runs
// Director::mainLoop (which draws and swaps the window's buffers) at the animation interval with the real elapsed
// time (clamped). While the Director's animation is stopped it keeps handling window events without drawing,
// unless a stopped-loop screen (a full-screen ad's stand-in) is shown: mainLoop then runs it alone, every frame.
// Without a display it prints one line pointing at --headless and returns 1.

#include "engine/platform/Platform.h"

namespace engine {

class Application;

// Returns the process exit status.
int runDesktop(Application& app);

class DesktopPlatform : public Platform {
public:
  int run(Application& app) override { return runDesktop(app); }
};

}  // namespace engine
