/*
 * Captures the current picture, writes it to an image file and offers this as a script command.
 * The command's handler checks its arguments, leaves the choice of what to capture and the saving
 * to writeScreenshot, and then tells an optional callback where the file went. A refusal is a
 * false return, with a message if the caller passed somewhere to put it.
 */
#include "engine/platform/headless/ScreenshotCommand.h"

#include <cstring>

#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/ScreenCapture.h"

namespace engine {

bool writeScreenshot(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "screenshot needs a file name";
    return false;
  }
  Director* director = Director::getInstance();
  // Without a GL surface the null renderer draws nothing: its "picture" would be an empty image.
  if (!director->getRenderer() || std::strcmp(director->getRenderer()->getName(), "null") == 0) {
    if (error) *error = "nothing is drawn (no GL surface), so there is no picture to write";
    return false;
  }
  // Over a stopped loop the window shows the stopped-loop screen (a full-screen ad) alone.
  Director::StoppedLoopScreen* screen = director->isAnimating() ? nullptr : director->getStoppedLoopScreen();
  // With no such screen, or one without content, the whole screen is captured instead.
  Node* content = screen ? screen->getContent() : nullptr;
  const Image image = content ? captureNode(content) : captureScreen();
  // Tested before saving, so that an empty capture leaves no file behind.
  if (image.isEmpty()) {
    if (error) *error = "nothing to capture (no running scene or renderer)";
    return false;
  }
  if (!image.saveToFile(path)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

// The callback is copied into the handler and stays with the registration, so whatever it captures
// must live as long.
void registerScreenshotCommand(std::function<void(const std::string& path)> written) {
  HeadlessDriver::addCommand("screenshot", "screenshot FILE    write the current picture at design resolution as a PNG",
                             [written](HeadlessDriver&, const std::vector<std::string>& args, std::string* error) {
                               // addCommand accepts any number of arguments, so the handler has to
                               // check the count itself.
                               if (args.size() != 1) {
                                 if (error) *error = "usage: screenshot FILE";
                                 return false;
                               }
                               if (!writeScreenshot(args[0], error)) return false;
                               // Reached only after a successful write.
                               if (written) written(imageWritePath(args[0]));
                               return true;
                             });
}

}  // namespace engine
