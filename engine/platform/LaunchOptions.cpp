/*
 * Turns the command line into a LaunchOptions by way of one table, specs(), which drives both the
 * parser and the help text, so a new option needs just one entry there. Each argument is split
 * into name and value, looked up in the table and handed to the entry's apply function. The parser
 * fills a local copy and hands it over only when everything was accepted. The --show names are
 * read while parsing, so setShowOptionNames has to be called before that to have an effect.
 */
#include "engine/platform/LaunchOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <vector>

namespace engine {

namespace {

// One row of the option table. apply may store the value before it judges it, since a false result
// makes the parser drop the whole copy it wrote to.
struct OptionSpec {
  const char* name;
  const char* argument;  // nullptr = a flag
  const char* help;
  std::function<bool(LaunchOptions&, const std::string&)> apply;  // false = bad value
};

// The first character must be a digit because strtoull would accept leading spaces and signs, and
// turn "-1" into a huge number. errno is cleared first, as strtoull sets it on overflow but does
// not reset it. *out is written only on success.
bool parseUnsigned(const std::string& text, unsigned long long max, unsigned long long* out) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v > max) return false;
  *out = v;
  return true;
}

// A language code is two or three lower-case letters.
bool isLanguageCode(const std::string& code) {
  if (code.size() < 2 || code.size() > 3) return false;
  for (char c : code) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

// A static inside the function exists from its first use, so the names can be set at any point of
// start-up.
std::vector<std::string>& knownShowNames() {
  static std::vector<std::string> names;
  return names;
}

bool isKnownShowName(const std::string& name) {
  const auto& names = knownShowNames();
  if (names.empty()) return !name.empty();
  for (const auto& known : names) {
    if (known == name) return true;
  }
  return false;
}

const std::vector<OptionSpec>& specs() {
  static const std::vector<OptionSpec> list = {
      {"--headless", nullptr, "run without a window: null renderer and audio, fixed 1/60 s frames, scripted input",
       [](LaunchOptions& o, const std::string&) {
         o.headless = true;
         return true;
       }},
      {"--script", "FILE", "the scenario script of --headless (default: standard input)",
       [](LaunchOptions& o, const std::string& v) {
         o.scriptPath = v;
         return !v.empty();
       }},
      {"--render", nullptr, "with --headless: draw with real OpenGL ES on an offscreen surface (for screenshots)",
       [](LaunchOptions& o, const std::string&) {
         o.render = true;
         return true;
       }},
      {"--data-dir", "DIR",
       "the writable folder for saves (default: $XDG_DATA_HOME/tressmoor or ~/.local/share/tressmoor)",
       [](LaunchOptions& o, const std::string& v) {
         o.dataDir = v;
         return !v.empty();
       }},
      {"--cache-dir", "DIR",
       "the folder for compiled shader programs, apart from --data-dir (default: $XDG_CACHE_HOME/tressmoor or "
       "~/.cache/tressmoor)",
       [](LaunchOptions& o, const std::string& v) {
         o.cacheDir = v;
         return !v.empty();
       }},
      {"--assets", "DIR",
       "the packaged assets folder (default: assets/ next to the executable, else ../share/tressmoor from it once "
       "installed)",
       [](LaunchOptions& o, const std::string& v) {
         o.assetsDir = v;
         return !v.empty();
       }},
      {"--device", "phone|tablet",
       "the device to imitate: frame 1080 x 1920 or 1536 x 2048 (a window keeps the aspect)",
       [](LaunchOptions& o, const std::string& v) {
         if (v == "phone") o.device = DeviceKind::Phone;
         else if (v == "tablet") o.device = DeviceKind::Tablet;
         else return false;
         return true;
       }},
      {"--seed", "N", "seed of the shared random generator (0 to 4294967295), so runs replay",
       [](LaunchOptions& o, const std::string& v) {
         unsigned long long n = 0;
         // The limit makes the cast below lossless. seedSet is kept apart from the value so that
         // "--seed 0" differs from no seed at all.
         if (!parseUnsigned(v, UINT32_MAX, &n)) return false;
         o.seedSet = true;
         o.seed = static_cast<uint32_t>(n);
         return true;
       }},
      {"--lang", "CODE", "the language code instead of the locale's (two or three letters, e.g. ko, en)",
       [](LaunchOptions& o, const std::string& v) {
         o.lang = v;
         return isLanguageCode(v);
       }},
      {"--no-ads", nullptr, "every advertisement load fails",
       [](LaunchOptions& o, const std::string&) {
         o.noAds = true;
         return true;
       }},
      {"--autoplay", "N", "play N stages automatically (N at least 1)",
       [](LaunchOptions& o, const std::string& v) {
         unsigned long long n = 0;
         // Zero is refused because an autoplay of 0 means none in LaunchOptions; INT_MAX keeps the
         // cast to int in range.
         if (!parseUnsigned(v, INT_MAX, &n) || n < 1) return false;
         o.autoplay = static_cast<int>(n);
         return true;
       }},
      {"--show", "NAME",
       "open a popup or flow for viewing once the title is up: pause, stage_clear, review, gift, gift_box, "
       "loading_bar, credit, update, setting or exit",
       [](LaunchOptions& o, const std::string& v) {
         o.show = v;
         return isKnownShowName(v);
       }},
      {"--live-refs", nullptr, "after shutdown, print how many engine objects are still alive (0 = no leak)",
       [](LaunchOptions& o, const std::string&) {
         o.liveRefs = true;
         return true;
       }},
      {"--version", nullptr, "print the version and exit",
       [](LaunchOptions& o, const std::string&) {
         o.version = true;
         return true;
       }},
      {"--help", nullptr, "print this list and exit",
       [](LaunchOptions& o, const std::string&) {
         o.help = true;
         return true;
       }},
  };
  return list;
}

}  // namespace

void setShowOptionNames(std::vector<std::string> names) { knownShowNames() = std::move(names); }

LaunchOptions& launchOptions() {
  static LaunchOptions options;
  return options;
}

bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions* out, std::string* error) {
  // Starts from the defaults, so a failure at a late argument leaves *out as the caller had it.
  LaunchOptions parsed;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string inlineValue;
    bool hasInline = false;
    size_t eq = arg.find('=');
    // Splits at the first '=', so "--data-dir=a=b" gives the value "a=b". A word without the
    // leading dashes stays whole and is reported as unknown.
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInline = true;
    }
    const OptionSpec* spec = nullptr;
    for (const auto& s : specs()) {
      if (arg == s.name) spec = &s;
    }
    if (!spec) {
      *error = "unknown option '" + std::string(argv[i]) + "' (see --help)";
      return false;
    }
    std::string value;
    if (spec->argument) {
      if (hasInline) {
        value = inlineValue;
      } else if (i + 1 < argc) {
        // Takes the next word as the value and moves i past it, so that it is not read as an
        // option of its own.
        value = argv[++i];
      } else {
        *error = "option " + arg + " needs a value: " + arg + " " + spec->argument;
        return false;
      }
    } else if (hasInline) {
      *error = "option " + arg + " takes no value";
      return false;
    }
    if (!spec->apply(parsed, value)) {
      // A flag's apply returns true in every entry, so argument is not null here. A flag that
      // could fail would need its own text before this line.
      std::string expected = spec->argument;
      if (arg == "--show" && !knownShowNames().empty()) {
        expected = "one of:";
        // The text ends in ':' only before the first name, which gives "one of: pause, exit" with
        // commas between the later ones.
        for (const auto& name : knownShowNames()) expected += (expected.back() == ':' ? " " : ", ") + name;
      } else if (arg == "--autoplay") {
        expected = "a whole number N of at least 1";
      }
      *error = "bad value '" + value + "' for " + arg + " (expected " + expected + ")";
      return false;
    }
  }
  // Checked after the loop because the options may come in any order: "--render --headless" is as
  // good as the reverse. With --help or --version the combination does not matter.
  if (!parsed.headless && !parsed.help && !parsed.version && (parsed.render || !parsed.scriptPath.empty())) {
    *error = std::string(parsed.render ? "--render" : "--script") + " works only with --headless";
    return false;
  }
  *out = parsed;
  return true;
}

std::string launchOptionsHelp() {
  std::string text = "usage: tressmoor [options]\n";
  for (const auto& s : specs()) {
    std::string left = std::string("  ") + s.name + (s.argument ? std::string(" ") + s.argument : "");
    // Lines the help texts up at column 26: "  --seed N" has 10 characters and gets 16 spaces. An
    // entry of 26 or more gets two spaces instead, so it never touches its help text.
    if (left.size() < 26) left.resize(26, ' ');
    else left += "  ";
    text += left + s.help + "\n";
  }
  return text;
}

void frameSizeForDevice(DeviceKind kind, float* width, float* height) {
  if (kind == DeviceKind::Tablet) {
    *width = 1536;
    *height = 2048;
  } else {
    *width = 1080;
    *height = 1920;
  }
}

}  // namespace engine
