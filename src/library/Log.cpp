/*
 * Turns printf-style calls into records, and a record into text on demand. The level functions
 * share one macro body that passes its va_list to make, which formats into the record's inline
 * array first and falls back to formatLong when the text does not fit. After that the formatted
 * flag says which member holds the text, so getMessage copies the array at most once.
 */
#include "library/Log.h"

#include <cstdio>
#include <memory>
#include <new>

#include "engine/base/Log.h"

namespace quelmar {

namespace {

std::string formatLong(const char* fmt, va_list args) {
  constexpr size_t BUFFER_SIZE = Log::MAX_MESSAGE_LENGTH + 1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[BUFFER_SIZE]);
  if (!buffer) return {};
  int written = std::vsnprintf(buffer.get(), BUFFER_SIZE, fmt, args);
  if (written < 0) return {};
  return std::string(buffer.get());
}

}  // namespace

Log Log::make(int level, const char* format, va_list args) {
  Log record(level);
  va_list again;
  // The first vsnprintf uses up args, so a second pass over a long message needs its own copy,
  // taken before that call.
  va_copy(again, args);
  const int written = std::vsnprintf(record.text, sizeof record.text, format, args);
  if (written < 0) {
    record.text[0] = '\0';
  } else if (written > INLINE_LENGTH) {
    // vsnprintf returns the full length, not the stored one: 191 characters and the terminator fit
    // the 192-byte array, while 192 characters are formatted again on the heap.
    record.message = formatLong(format, again);
    record.formatted = true;
  }
  va_end(again);
  return record;
}

const std::string& Log::getMessage() const {
  if (!formatted) {
    formatted = true;
    try {
      message = text;
    } catch (const std::bad_alloc&) {
      // As when the formatting buffer cannot be allocated: the message is empty.
      message.clear();
    }
  }
  return message;
}

#define QUELMAR_LOG_BODY(level)            \
  va_list args;                            \
  va_start(args, format_);                 \
  Log record = make(level, format_, args); \
  va_end(args);                            \
  return record;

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
  engine::log::info("%s: %s", getTitle(), getMessage().c_str());
}

}  // namespace quelmar
