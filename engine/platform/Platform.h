#pragma once
// The run loop of one kind of platform (desktop window, headless script). The launcher installs one with
// Application::setPlatform before calling Application::run().

namespace engine {

class Application;

class Platform {
public:
  virtual ~Platform() = default;
  // Launches the application, runs frames until the Director ends, and returns the process exit status.
  virtual int run(Application& app) = 0;
};

}  // namespace engine
