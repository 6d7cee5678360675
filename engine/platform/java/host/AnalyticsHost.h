#pragma once
// The desktop stand-in for the Java Analytics class: every event and screen becomes one JSON object on a line of
// "analytics.jsonl" in the writable folder, appended and flushed per line:
//   {"t":12.5,"event":"stage_clear","params":{"stage":"3","stage_range":"1 ~ 5"}}
//   {"t":0.8,"screen":"game","class":"GameScene"}
// "t" is the Director's running time in seconds (deterministic in headless runs). Parameters arrive as JSON
// object text; empty text gives {}, text that is not a JSON object gives {} and one log line.

#include <deque>
#include <string>

namespace engine::java::host {

class AnalyticsHost {
public:
  static constexpr size_t kKeptLines = 64;
  static constexpr size_t kMaxParametersSize = 64u << 10;

  static AnalyticsHost* getInstance();
  static void destroyInstance();

  void setCurrentScreen(const std::string& name, const std::string& screenClass);
  void logEvent(const std::string& name, const std::string& parameters);

  // The last lines written (newest last), for tests and the headless dump.
  const std::deque<std::string>& getRecentLines() const { return _recent; }
  std::string getFilePath() const;

private:
  AnalyticsHost() = default;
  void append(const std::string& line);

  std::deque<std::string> _recent;
};

}  // namespace engine::java::host
