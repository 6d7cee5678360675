#pragma once
// The desktop run loop: opens the SDL window through the GL view factory, launches the application and runs
// Director::mainLoop (which draws and swaps the window's buffers) at the animation interval with the real elapsed
// time (clamped). While the Director's animation is stopped it keeps handling window events without drawing,
// unless a stopped-loop screen (a full-screen ad's stand-in) is shown: mainLoop then runs it alone, every frame.
// Without a display it prints one line pointing at --headless and returns 1.

#include <functional>
#include <string>
#include <utility>

#include "engine/platform/Platform.h"

namespace engine {

class Application;

// Returns the process exit status. `afterFirstFrame`, when set, runs once the first frame is shown: work the first
// frame does not need (opening the sound device) waits for it. `showRequested`, when set, is asked once a frame
// (and while the loop is stopped, every time it wakes) whether the window should come to the front: another launch
// of the game asked for it (InstanceLock.h). `iconFile`, when set, is the window's icon (a PNG).
int runDesktop(Application& app, const std::function<void()>& afterFirstFrame = {},
               const std::function<bool()>& showRequested = {}, const std::string& iconFile = {});

class DesktopPlatform : public Platform {
public:
  explicit DesktopPlatform(std::function<void()> afterFirstFrame = {}, std::function<bool()> showRequested = {},
                           std::string iconFile = {})
      : _afterFirstFrame(std::move(afterFirstFrame)),
        _showRequested(std::move(showRequested)),
        _iconFile(std::move(iconFile)) {}
  int run(Application& app) override { return runDesktop(app, _afterFirstFrame, _showRequested, _iconFile); }

private:
  std::function<void()> _afterFirstFrame;
  std::function<bool()> _showRequested;
  std::string _iconFile;
};

}  // namespace engine
