#pragma once
// The application object: the game's AppDelegate derives from it and receives the four moments of its life
// (GL context attributes, launch finished, entering the background, returning to the foreground). It also offers
// the device services that need no window: language, frame size, opening an address, exit.
//
// One Application exists at a time; getInstance() returns it (nullptr when none). How frames run is the
// business of the installed Platform (desktop window loop, headless script).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/Platform.h"

namespace engine {

struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class Application {
public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* getInstance();

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // What a platform calls when the application leaves the screen or returns to it: applicationDidEnterBackground
  // or applicationWillEnterForeground, then every observer of that moment in the order they were added. Observers
  // are platform services that react after the game's own handling (the desktop stand-in of a full-screen ad holds
  // its countdown while the application is away).
  void notifyDidEnterBackground();
  void notifyWillEnterForeground();
  // Return an id for the remove calls. The lists outlive application objects.
  static int addBackgroundObserver(std::function<void()> observer);
  static void removeBackgroundObserver(int id);
  static int addForegroundObserver(std::function<void()> observer);
  static void removeForegroundObserver(int id);

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  // "ko", "en", … : the --lang option, else the locale (LC_ALL, LC_MESSAGES, LANG), else "en".
  std::string getCurrentLanguageCode() const;
  // The language part of a locale name: "ko_KR.UTF-8" → "ko"; "C", "POSIX" and "" → "en".
  static std::string languageCodeFromLocale(const std::string& locale);

  // Hands an http or https address to the desktop's browser (xdg-open, no shell). Other schemes, and addresses
  // with spaces or control characters, are refused with a log line. Every accepted address is recorded; while
  // launching is off (headless) it is only recorded.
  bool openURL(const std::string& url);
  static void setLaunchesURLs(bool launches);
  // Where accepted addresses go instead of the desktop's browser (a device's, through its Java part); the result
  // is openURL's. An empty function goes back to xdg-open.
  static void setURLOpener(std::function<bool(const std::string& url)> opener);
  static const std::vector<std::string>& getOpenedURLs();
  static void clearOpenedURLs();

  // The frame (window or device) size in pixels: the GL view's when one exists, else the --device size.
  Size getFrameSize() const;
  // A tablet-shaped frame: width / height above 0.7 (3:4 tablets, 9:16 phones).
  bool isTablet() const;

  // Ends the Director; the platform loop returns after the current frame.
  void exit();

  // Runs the installed platform's loop; 1 with a log line when none is installed.
  int run();
  static void setPlatform(std::unique_ptr<Platform> platform);
  static Platform* getPlatform();
};

}  // namespace engine
