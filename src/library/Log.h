#pragma once
// A log record: a level and a printf-formatted message. Building one writes nothing anywhere; a record is
// shown only when showMessageBox() is called on it.

#include <string>

namespace quelmar {

class Log {
public:
  enum Level { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3 };
  // Messages longer than this are cut.
  static constexpr int MAX_MESSAGE_LENGTH = 16383;

  Log(int level, std::string message) : level(level), message(std::move(message)) {}

  static Log d(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static Log i(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static Log w(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static Log e(const char* format, ...) __attribute__((format(printf, 1, 2)));

  int getLevel() const { return level; }
  const std::string& getMessage() const { return message; }
  // "DEBUG", "INFO", "WARNING" or "ERROR".
  const char* getTitle() const;
  // Shows the message in the platform's message box titled by the level.
  void showMessageBox() const;

private:
  int level;
  std::string message;
};

}  // namespace quelmar
