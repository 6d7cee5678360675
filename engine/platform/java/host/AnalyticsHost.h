#pragma once
// The desktop stand-in for the Java Analytics class: every event and screen becomes one JSON object on a line of
// "analytics.jsonl" in the writable folder, each line appended whole with one write or not at all (a full disk
// leaves the file as it was, and is logged once):
//   {"t":12.5,"event":"stage_clear","params":{"stage":"3","stage_range":"1 ~ 5"}}
//   {"t":0.8,"screen":"game","class":"GameScene"}
// "t" is the Director's running time in seconds (deterministic in headless runs). Parameters arrive as JSON
// object text; empty text gives {}, text that is not a JSON object gives {} and one log line.
//
// A platform whose files are kept in memory (the browser) bounds the file (setFileLimit): a line that would take
// it past the limit first moves it to "analytics.jsonl.1" (replacing the one before), so the newest events are
// kept and the two files never hold more than twice the limit.

#include <deque>
#include <string>

namespace engine::java::host {

class AnalyticsHost {
public:
  static constexpr size_t KEPT_LINES = 64;
  static constexpr size_t MAX_PARAMETERS_SIZE = 64u << 10;

  static AnalyticsHost* getInstance();
  static void destroyInstance();

  // 0 (the default): no bound.
  static void setFileLimit(size_t bytes);

  void setCurrentScreen(const std::string& name, const std::string& screenClass);
  void logEvent(const std::string& name, const std::string& parameters);

  // The last lines written (newest last), for tests and the headless dump.
  const std::deque<std::string>& getRecentLines() const { return _recent; }
  // "" when there is no writable folder at all.
  std::string getFilePath() const;

private:
  AnalyticsHost() = default;
  void append(const std::string& line);
  // Appends record to the file at path in full, or leaves the file as it was; false with the reason otherwise.
  static bool appendWhole(const std::string& path, const std::string& record, std::string* failure);

  std::deque<std::string> _recent;
  bool _failureLogged = false;
};

}  // namespace engine::java::host
