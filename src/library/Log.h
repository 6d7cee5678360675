#pragma once
// A log record: a level and a printf-formatted message. Building one writes nothing anywhere. The message is
// formatted when the record is built, into a buffer inside the record; only a message longer than that buffer
// goes to the heap, and the std::string that getMessage returns is made the first time it is read. A short record
// dropped unread (the game builds one for each game and ad event) therefore allocates nothing.
// A record is a value; read it on one thread.

#include <cstdarg>
#include <string>

namespace quelmar {

class Log {
public:
  enum Level { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3 };
  // Messages longer than this are cut.
  static constexpr int MAX_MESSAGE_LENGTH = 16383;

  Log(int level, std::string message) : level(level), formatted(true), message(std::move(message)) {}

  static Log d(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static Log i(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static Log w(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static Log e(const char* format, ...) __attribute__((format(printf, 1, 2)));

  int getLevel() const { return level; }
  const std::string& getMessage() const;
  // "DEBUG", "INFO", "WARNING" or "ERROR".
  const char* getTitle() const;
  // Shows the message in the platform's message box titled by the level.
  void showMessageBox() const;

private:
  // Room for the game's own records, which are all shorter.
  static constexpr int INLINE_LENGTH = 191;

  explicit Log(int level) : level(level) {}
  static Log make(int level, const char* format, va_list args);

  int level;
  char text[INLINE_LENGTH + 1] = {};
  // True once `message` holds the message (a long one, or a short one that was read).
  mutable bool formatted = false;
  mutable std::string message;
};

}  // namespace quelmar
