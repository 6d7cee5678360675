#pragma once
// The engine log: one line per message on stderr, "[tressmoor] W message". Thread-safe.

#include <functional>
#include <string>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

void debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// One warning per key for the life of the process (a missing asset is reported once per path).
void warnOnce(const std::string& key, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Messages below the level are dropped. The default is Info.
void setLevel(Level level);
Level getLevel();

// Tests capture lines here; an empty function restores stderr. The line has no trailing newline.
void setSink(std::function<void(Level, const std::string& line)> sink);

}  // namespace engine::log
