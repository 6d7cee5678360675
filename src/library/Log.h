#pragma once
// A log record: a level and a printf-formatted message. Building one writes nothing anywhere and formats
// nothing: the record keeps the format and the argument values, and the message is formatted the first time it
// is read (getMessage, showMessageBox). A record dropped unread therefore allocates nothing.
//
// The record keeps the format and "%s" texts as pointers: they must outlive every read of the message (the game
// passes literals and drops its records at once). A record is a value; read it on one thread.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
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

  // Arguments (counting '*' widths and precisions) a record keeps; a call with more, or with a conversion a
  // record does not keep (positional arguments, %n, long double, wide text), is formatted when it is built.
  static constexpr int MAX_ARGUMENTS = 8;

private:
  // One kept argument, read from the variable arguments with the type its conversion gives it.
  union Argument {
    int i;
    long l;
    long long ll;
    std::intmax_t j;
    std::size_t z;
    std::ptrdiff_t t;
    double d;
    const void* p;
  };

  explicit Log(int level) : level(level) {}
  static Log make(int level, const char* format, va_list args);
  std::string formatKept() const;

  int level;
  // Null for a record whose message was formatted when it was built.
  const char* format = nullptr;
  Argument arguments[MAX_ARGUMENTS] = {};
  mutable bool formatted = false;
  mutable std::string message;
};

}  // namespace quelmar
