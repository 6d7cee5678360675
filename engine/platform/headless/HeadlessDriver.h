#pragma once
// The headless driver: runs the application frame by frame (exactly 1/60 s each) from a scenario script
// (docs/scenario-script.md), with no window, and prints the state as JSON on "dump".
//
// Input lines are queued on the Director and delivered during the next frame. The script clock ("time") counts
// every frame the script advances, also while the application is in the background or a full-screen ad shows and
// the Director processes nothing of the game ("loop": "stopped").
//
// Other modules extend it: addDumpProvider adds (or replaces) members of the dump object, addCommand adds a
// command. Both may be called before any driver exists; the registrations last for the process.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Types.h"
#include "engine/platform/Platform.h"
#include "engine/platform/headless/ScenarioScript.h"

namespace engine {

class Application;
class Node;

class HeadlessDriver {
public:
  using DumpProvider = std::function<void(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator)>;
  // Gets the arguments with @fields already resolved. Returns false with a message in *error to fail the run
  // (exit status 1).
  using CommandHandler =
      std::function<bool(HeadlessDriver& driver, const std::vector<std::string>& args, std::string* error)>;

  static constexpr double FRAME_SECONDS = 1.0 / 60.0;

  // Exit statuses of run().
  static constexpr int EXIT_OK = 0;
  static constexpr int EXIT_FAILED = 1;     // an expect or a command failed
  static constexpr int EXIT_MALFORMED = 2;  // unknown command, malformed line, bad argument

  static void addDumpProvider(DumpProvider provider);
  // Adds a command with any number of arguments; a built-in name cannot be replaced.
  static void addCommand(const std::string& name, const std::string& usage, CommandHandler handler);
  // Forgets every provider and added command (tests).
  static void clearExtensions();
  // Called after every frame the driver runs (all of them go through advanceFrames): a browser's page hands the
  // thread back to the browser from time to time, so that a long script neither freezes the page nor shows it
  // nothing. Empty: nothing is called. The registration lasts for the process.
  static void setFrameObserver(std::function<void()> observer);
  // Where a node is seen, for providers: {"x", "y"} of its anchor point in the window, "rotation" (degrees,
  // clockwise, with its parents'), and "visible" (it and every parent are); null for no node.
  static rapidjson::Value nodeFields(const Node* node, rapidjson::Document::AllocatorType& allocator);

  // The application receives the background and foreground moments; it may be nullptr. The dump goes to out,
  // messages to err.
  HeadlessDriver(Application* app, std::ostream& out, std::ostream& err);

  // Parses the whole script, then runs it line by line. Returns an exit status.
  int run(const std::string& scriptText, const std::string& scriptName);

  // Runs n frames of 1/60 s. Stops early when the Director ends.
  void advanceFrames(int n);
  void press(float x, float y, int finger = 0);
  void move(float x, float y, int finger = 0);
  void release(int finger = 0);
  void keyBack();
  void enterBackground();
  void enterForeground();

  // The state: {"frame", "time", "loop", "scene", ...} plus every provider's members.
  void buildDump(rapidjson::Document& document) const;
  std::string dumpLine() const;

  long getFrame() const { return _frame; }
  double getTime() const { return static_cast<double>(_frame) * FRAME_SECONDS; }
  bool isFingerDown(int finger) const;

private:
  struct Finger {
    bool down = false;
    Vec2 position;
  };

  // Runs one parsed line; returns an exit status, or -1 to go on.
  int runLine(const ScriptLine& line);
  int fail(int status, const ScriptLine& line, const std::string& message);
  bool numberArg(const std::vector<std::string>& args, size_t index, double* out, std::string* error) const;

  Application* _app;
  std::ostream& _out;
  std::ostream& _err;
  std::string _scriptName;
  long _frame = 0;
  bool _quit = false;
  std::map<int, Finger> _fingers;
};

// Runs an application headless: launches it, reads the script (a file, or standard input when the path is
// empty) and drives it. Installed by the launcher for --headless.
class HeadlessPlatform : public Platform {
public:
  explicit HeadlessPlatform(std::string scriptPath) : _scriptPath(std::move(scriptPath)) {}
  int run(Application& app) override;

private:
  std::string _scriptPath;
};

}  // namespace engine
