#pragma once
// The scenario command `screenshot FILE`: the running scene drawn again at design resolution into a render target,
// read back and written as a PNG. Views with a real GL renderer install it (the offscreen view, the browser's
// canvas); without one there is no picture and the command fails with a line saying so.

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Writes the running scene at design resolution as a PNG; false with a message in *error on failure.
bool writeScreenshot(const std::string& path, std::string* error);
// Adds `screenshot FILE` to the headless driver's commands. `written`, when set, hears of every picture written,
// after the file is complete, with the file's absolute path (a relative FILE is in the working folder).
void registerScreenshotCommand(std::function<void(const std::string& path)> written = {});

}  // namespace engine
