/*
 * Turns printf-style messages into single lines and hands them to the sink, or to stderr when none
 * is set. The public logging functions all end in emit(), which checks the level only after
 * formatting. g_mutex guards the level, the sink and the warned keys, and is held during the
 * stderr write so that lines from several threads do not mix.
 */
#include "engine/base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

namespace engine::log {

namespace {
std::mutex g_mutex;
Level g_level = Level::Info;
std::function<void(Level, const std::string&)> g_sink;
std::set<std::string> g_warnedKeys;

char levelLetter(Level level) {
  switch (level) {
    case Level::Debug: return 'D';
    case Level::Info: return 'I';
    case Level::Warning: return 'W';
    case Level::Error: return 'E';
  }
  return '?';
}

// Longer messages are cut here: a line names at most a few paths, each at most 4,096 bytes.
constexpr size_t MAX_MESSAGE = 16384;

void emit(Level level, const char* fmt, va_list args) {
  char buffer[1024];
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
  std::string message;
  if (n >= 0 && size_t(n) < sizeof buffer) {
    message = buffer;
  } else if (n >= 0) {
    // Too long for the buffer: formatted again in full, so a line naming a long path keeps what follows it.
    message.resize(std::min(size_t(n), MAX_MESSAGE) + 1);
    // The extra byte holds the terminator, dropped below: a 2,000-byte text gets 2,001 bytes, and
    // a 20,000-byte one is cut to 16,384.
    std::vsnprintf(message.data(), message.size(), fmt, again);
    message.pop_back();
  }
  va_end(again);
  if (n < 0) return;
  // One message is one line.
  for (char& ch : message) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  std::string line = std::string("[tressmoor] ") + levelLetter(level) + " " + message;
  std::function<void(Level, const std::string&)> sink;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (level < g_level) return;
    // Copied so that it runs after the lock is released; a sink may then log or change the level
    // without deadlock.
    sink = g_sink;
  }
  if (sink) {
    sink(level, line);
    return;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}
}  // namespace

#define ENGINE_LOG_BODY(level) \
  va_list args;                \
  va_start(args, fmt);         \
  emit(level, fmt, args);      \
  va_end(args)

void debug(const char* fmt, ...) { ENGINE_LOG_BODY(Level::Debug); }
void info(const char* fmt, ...) { ENGINE_LOG_BODY(Level::Info); }
void warn(const char* fmt, ...) { ENGINE_LOG_BODY(Level::Warning); }
void error(const char* fmt, ...) { ENGINE_LOG_BODY(Level::Error); }

void warnOnce(const std::string& key, const char* fmt, ...) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The key counts as used even if the level then drops the warning. The lock ends with this
    // block because emit() takes the same mutex.
    if (!g_warnedKeys.insert(key).second) return;
  }
  ENGINE_LOG_BODY(Level::Warning);
}

#undef ENGINE_LOG_BODY

void setLevel(Level level) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_level = level;
}

Level getLevel() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_level;
}

void setSink(std::function<void(Level, const std::string&)> sink) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sink = std::move(sink);
}

}  // namespace engine::log
