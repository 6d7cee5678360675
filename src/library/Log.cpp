#include "library/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

#include "engine/base/Log.h"

namespace quelmar {

namespace {

std::string format(const char* fmt, va_list args) {
  constexpr size_t kBufferSize = Log::MAX_MESSAGE_LENGTH + 1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer) return {};
  int written = std::vsnprintf(buffer.get(), kBufferSize, fmt, args);
  if (written < 0) return {};
  return std::string(buffer.get());
}

}  // namespace

#define QUELMAR_LOG_BODY(level)          \
  va_list args;                          \
  va_start(args, format_);               \
  std::string text = format(format_, args); \
  va_end(args);                          \
  return Log(level, std::move(text));

Log Log::d(const char* format_, ...) { QUELMAR_LOG_BODY(DEBUG) }
Log Log::i(const char* format_, ...) { QUELMAR_LOG_BODY(INFO) }
Log Log::w(const char* format_, ...) { QUELMAR_LOG_BODY(WARNING) }
Log Log::e(const char* format_, ...) { QUELMAR_LOG_BODY(ERROR) }

#undef QUELMAR_LOG_BODY

const char* Log::getTitle() const {
  switch (level) {
    case DEBUG: return "DEBUG";
    case INFO: return "INFO";
    case WARNING: return "WARNING";
    default: return "ERROR";
  }
}

void Log::showMessageBox() const {
  // The desktop has no modal message box in the game loop; the record goes to the engine log instead.
  engine::log::info("%s: %s", getTitle(), message.c_str());
}

}  // namespace quelmar
