/*
 * Connects the game to its platform: run() hands control to the installed Platform, which has to
 * be set before. The notify methods call the application's own handler first and then the
 * registered observers. Observers, context attributes, the platform and the URL settings live in
 * file-level variables, shared by the process rather than held per object. openURL filters an
 * address, records it and then stops, calls the custom opener or starts xdg-open, depending on the
 * settings.
 */
#include "engine/platform/Application.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"

namespace engine {

namespace {

Application* instance = nullptr;
GLContextAttrs s_attrs;
std::unique_ptr<Platform> s_platform;
bool s_launchesURLs = true;
std::function<bool(const std::string&)> s_urlOpener;
std::vector<std::string> s_openedURLs;
std::vector<std::pair<int, std::function<void()>>> s_foregroundObservers;
std::vector<std::pair<int, std::function<void()>>> s_backgroundObservers;
// Shared by both observer lists, so foreground and background observers do not get the same id.
int s_nextObserverId = 1;

bool hasWebScheme(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (lower.rfind("http://", 0) == 0 && url.size() > 7) || (lower.rfind("https://", 0) == 0 && url.size() > 8);
}

// Refuses control characters, space and DEL; bytes above 0x7f pass.
bool hasUnsafeCharacters(const std::string& url) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return true;
  }
  return false;
}

// Runs xdg-open with the address as its only argument. The intermediate child exits at once, so the browser
// launcher is adopted by init and never lingers as a zombie of ours.
bool launchBrowser(const std::string& url) {
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      const char* argv[] = {"xdg-open", url.c_str(), nullptr};
      ::execvp(argv[0], const_cast<char* const*>(argv));
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno == EINTR) continue;
    // ECHILD: the process inherited an ignored SIGCHLD, so the system reaped the child and kept no status.
    // The fork worked; anything else is a real failure. Either way, never wait on a child that is gone.
    return errno == ECHILD;
  }
  // Exit code 0 says only that the second fork worked. Whether xdg-open itself could be run is not
  // known here.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

Application::Application() {
  if (instance) log::warn("Application: a second application object replaces the first");
  instance = this;
}

Application::~Application() {
  // A newer object may have taken the slot, which must then stay as it is.
  if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

// Observers run from the list as it was at the start: one removed during the round is still
// called, one added waits for the next round.
void Application::notifyWillEnterForeground() {
  applicationWillEnterForeground();
  // A copy: an observer may add or remove observers.
  auto observers = s_foregroundObservers;
  for (auto& entry : observers) {
    if (entry.second) entry.second();
  }
}

void Application::notifyDidEnterBackground() {
  applicationDidEnterBackground();
  auto observers = s_backgroundObservers;
  for (auto& entry : observers) {
    if (entry.second) entry.second();
  }
}

int Application::addBackgroundObserver(std::function<void()> observer) {
  s_backgroundObservers.emplace_back(s_nextObserverId, std::move(observer));
  return s_nextObserverId++;
}

void Application::removeBackgroundObserver(int id) {
  std::erase_if(s_backgroundObservers, [id](const auto& entry) { return entry.first == id; });
}

int Application::addForegroundObserver(std::function<void()> observer) {
  s_foregroundObservers.emplace_back(s_nextObserverId, std::move(observer));
  return s_nextObserverId++;
}

void Application::removeForegroundObserver(int id) {
  std::erase_if(s_foregroundObservers, [id](const auto& entry) { return entry.first == id; });
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { s_attrs = attrs; }

GLContextAttrs Application::getGLContextAttrs() { return s_attrs; }

// Takes the leading letters in lower case: "pt_BR.UTF-8" gives "pt". "C.UTF-8" yields the single
// letter "c", which is too short and becomes "en".
std::string Application::languageCodeFromLocale(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code.size() < 2 || code.size() > 3 || locale == "C" || locale == "POSIX") return "en";
  return code;
}

std::string Application::getCurrentLanguageCode() const {
  if (!launchOptions().lang.empty()) return launchOptions().lang;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable that is not empty decides, even if it only leads to "en": with LC_ALL=C a
    // German LANG is not looked at.
    if (value && value[0]) return languageCodeFromLocale(value);
  }
  return "en";
}

bool Application::openURL(const std::string& url) {
  if (!hasWebScheme(url) || hasUnsafeCharacters(url)) {
    log::warn("Application: refused to open \"%s\": only http and https addresses without spaces are opened",
              url.c_str());
    return false;
  }
  // Recorded before any launch, so the list also holds addresses whose opening failed or was
  // switched off, but not refused ones.
  s_openedURLs.push_back(url);
  if (!s_launchesURLs) return true;
  if (s_urlOpener) return s_urlOpener(url);
  if (!launchBrowser(url)) {
    log::warn("Application: could not start xdg-open for %s", url.c_str());
    return false;
  }
  return true;
}

void Application::setLaunchesURLs(bool launches) { s_launchesURLs = launches; }

void Application::setURLOpener(std::function<bool(const std::string&)> opener) { s_urlOpener = std::move(opener); }

const std::vector<std::string>& Application::getOpenedURLs() { return s_openedURLs; }

void Application::clearOpenedURLs() { s_openedURLs.clear(); }

Size Application::getFrameSize() const {
  if (GLView* view = Director::getInstance()->getOpenGLView()) return view->getFrameSize();
  Size size;
  // Until a view exists, the size comes from the device named in the launch options.
  frameSizeForDevice(launchOptions().device, &size.width, &size.height);
  return size;
}

bool Application::isTablet() const {
  Size frame = getFrameSize();
  // The height test keeps a zero out of the division. 768 x 1024 gives 0.75 and counts as a
  // tablet; 1080 x 1920 gives 0.56 and does not.
  return frame.height > 0 && frame.width / frame.height > 0.7f;
}

void Application::exit() { Director::getInstance()->end(); }

int Application::run() {
  if (!s_platform) {
    log::error("Application: no platform is installed; the launcher must call Application::setPlatform first");
    return 1;
  }
  return s_platform->run(*this);
}

// Takes ownership and destroys the platform set before, so it must not be called while run() is
// inside that one.
void Application::setPlatform(std::unique_ptr<Platform> platform) { s_platform = std::move(platform); }

Platform* Application::getPlatform() { return s_platform.get(); }

}  // namespace engine
