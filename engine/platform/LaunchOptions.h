#pragma once
// The command-line options of the desktop executable, parsed once at start-up and read by the engine and the game
// through launchOptions().

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class DeviceKind { Default, Phone, Tablet };

struct LaunchOptions {
  bool headless = false;   // no window: null renderer, null audio, scripted input
  std::string scriptPath;  // scenario script; "" = standard input
  bool render = false;     // headless with real GL on an offscreen surface
  std::string dataDir;     // writable folder; "" = the default
  std::string cacheDir;    // compiled shader programs; "" = the default
  std::string assetsDir;   // packaged assets; "" = the default
  DeviceKind device = DeviceKind::Default;
  bool seedSet = false;
  uint32_t seed = 0;      // of engine::rng() when seedSet
  std::string lang;       // language code overriding the locale; "" = from the locale
  bool noAds = false;     // every ad load fails
  int autoplay = 0;       // stages to play automatically; 0 = none
  std::string show;       // a popup or flow to open for viewing; "" = none
  bool liveRefs = false;  // print the count of live engine objects after shutdown (leak check)
  bool help = false;
  bool version = false;
};

// The options of this process (defaults until the launcher parses the command line).
LaunchOptions& launchOptions();

// Parses argv[1..]. Accepts "--name value" and "--name=value". On failure returns false with a one-line message
// naming the option and the fix; "--help" succeeds with help set.
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions* out, std::string* error);

// The names --show accepts (the game's popups and flows); a name outside the list is a bad value. With no list
// set, any non-empty name is accepted.
void setShowOptionNames(std::vector<std::string> names);

// The --help text: the usage line and one line for every option.
std::string launchOptionsHelp();

// The frame size in pixels of a device kind (phone 1080 × 1920, tablet 1536 × 2048; Default = phone).
void frameSizeForDevice(DeviceKind kind, float* width, float* height);

}  // namespace engine
