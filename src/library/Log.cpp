#include "library/Log.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/Log.h"

namespace quelmar {

namespace {

enum class Kind { INT, LONG, LONG_LONG, INTMAX, SIZE, PTRDIFF, DOUBLE, POINTER };

struct Conversion {
  bool percent = false;  // "%%", which takes no argument
  int stars = 0;         // '*' width and precision: each an int argument before the value
  Kind kind = Kind::INT;
};

// The longest conversion a record keeps, such as "%-+08.12lld".
constexpr size_t MAX_SPEC_LENGTH = 31;

// Parses the conversion starting at `p` (on its '%'). Returns the character after it, or nullptr for a
// conversion a record does not keep.
const char* parseConversion(const char* p, Conversion& c) {
  const char* start = p++;
  if (*p == '%') {
    c.percent = true;
    return p + 1;
  }
  while (*p != '\0' && std::strchr("-+ #0'", *p)) ++p;
  if (*p == '*') {
    ++c.stars;
    ++p;
  }
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  if (*p == '$') return nullptr;
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++c.stars;
      ++p;
    }
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
  }
  char length = ' ';
  if (p[0] == 'h' && p[1] == 'h') {
    p += 2;
  } else if (p[0] == 'l' && p[1] == 'l') {
    length = 'q';
    p += 2;
  } else if (*p != '\0' && std::strchr("hljzt", *p)) {
    length = *p == 'h' ? ' ' : *p;
    ++p;
  }
  switch (*p) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      c.kind = length == 'l'   ? Kind::LONG
               : length == 'q' ? Kind::LONG_LONG
               : length == 'j' ? Kind::INTMAX
               : length == 'z' ? Kind::SIZE
               : length == 't' ? Kind::PTRDIFF
                               : Kind::INT;
      break;
    case 'c':
      if (length != ' ') return nullptr;
      c.kind = Kind::INT;
      break;
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (length != ' ' && length != 'l') return nullptr;
      c.kind = Kind::DOUBLE;
      break;
    case 's':
    case 'p':
      if (length != ' ') return nullptr;
      c.kind = Kind::POINTER;
      break;
    default: return nullptr;
  }
  ++p;
  return size_t(p - start) <= MAX_SPEC_LENGTH ? p : nullptr;
}

std::string formatNow(const char* fmt, va_list args) {
  constexpr size_t kBufferSize = Log::MAX_MESSAGE_LENGTH + 1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
  if (!buffer) return {};
  int written = std::vsnprintf(buffer.get(), kBufferSize, fmt, args);
  if (written < 0) return {};
  return std::string(buffer.get());
}

// snprintf of one conversion with its '*' arguments and its value.
template <class T>
int printOne(char* out, size_t size, const char* spec, int stars, const int* starValues, T value) {
  if (stars == 0) return std::snprintf(out, size, spec, value);
  if (stars == 1) return std::snprintf(out, size, spec, starValues[0], value);
  return std::snprintf(out, size, spec, starValues[0], starValues[1], value);
}

template <class T>
void appendOne(std::string& out, const char* spec, int stars, const int* starValues, T value) {
  const int n = printOne(nullptr, 0, spec, stars, starValues, value);
  if (n <= 0) return;
  const size_t old = out.size();
  out.resize(old + size_t(n));
  printOne(out.data() + old, size_t(n) + 1, spec, stars, starValues, value);
}

}  // namespace

Log Log::make(int level, const char* format, va_list args) {
  Log record(level);
  // Whether the record can keep this call: every conversion one it knows, and few enough arguments.
  int count = 0;
  bool keep = true;
  for (const char* p = std::strchr(format, '%'); p && keep;) {
    Conversion c;
    p = parseConversion(p, c);
    keep = p != nullptr && (count += c.percent ? 0 : c.stars + 1) <= MAX_ARGUMENTS;
    if (keep) p = std::strchr(p, '%');
  }
  if (!keep) {
    record.message = formatNow(format, args);
    record.formatted = true;
    return record;
  }
  // The arguments, read with the types the conversions give them, as printf reads them.
  record.format = format;
  Argument* argument = record.arguments;
  for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p, '%')) {
    Conversion c;
    p = parseConversion(p, c);
    if (c.percent) continue;
    for (int s = 0; s < c.stars; ++s) (argument++)->i = va_arg(args, int);
    switch (c.kind) {
      case Kind::INT: argument->i = va_arg(args, int); break;
      case Kind::LONG: argument->l = va_arg(args, long); break;
      case Kind::LONG_LONG: argument->ll = va_arg(args, long long); break;
      case Kind::INTMAX: argument->j = va_arg(args, std::intmax_t); break;
      case Kind::SIZE: argument->z = va_arg(args, std::size_t); break;
      case Kind::PTRDIFF: argument->t = va_arg(args, std::ptrdiff_t); break;
      case Kind::DOUBLE: argument->d = va_arg(args, double); break;
      case Kind::POINTER: argument->p = va_arg(args, const void*); break;
    }
    ++argument;
  }
  return record;
}

std::string Log::formatKept() const {
  std::string out;
  const Argument* argument = arguments;
  const char* p = format;
  while (*p != '\0' && out.size() < size_t(MAX_MESSAGE_LENGTH)) {
    const char* start = std::strchr(p, '%');
    if (!start) {
      out.append(p);
      break;
    }
    out.append(p, size_t(start - p));
    Conversion c;
    p = parseConversion(start, c);
    if (c.percent) {
      out += '%';
      continue;
    }
    char spec[MAX_SPEC_LENGTH + 1];
    std::memcpy(spec, start, size_t(p - start));
    spec[p - start] = '\0';
    int starValues[2] = {0, 0};
    for (int s = 0; s < c.stars; ++s) starValues[s] = (argument++)->i;
    switch (c.kind) {
      case Kind::INT: appendOne(out, spec, c.stars, starValues, argument->i); break;
      case Kind::LONG: appendOne(out, spec, c.stars, starValues, argument->l); break;
      case Kind::LONG_LONG: appendOne(out, spec, c.stars, starValues, argument->ll); break;
      case Kind::INTMAX: appendOne(out, spec, c.stars, starValues, argument->j); break;
      case Kind::SIZE: appendOne(out, spec, c.stars, starValues, argument->z); break;
      case Kind::PTRDIFF: appendOne(out, spec, c.stars, starValues, argument->t); break;
      case Kind::DOUBLE: appendOne(out, spec, c.stars, starValues, argument->d); break;
      case Kind::POINTER: appendOne(out, spec, c.stars, starValues, argument->p); break;
    }
    ++argument;
  }
  if (out.size() > size_t(MAX_MESSAGE_LENGTH)) out.resize(size_t(MAX_MESSAGE_LENGTH));
  return out;
}

const std::string& Log::getMessage() const {
  if (!formatted) {
    formatted = true;
    try {
      message = formatKept();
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
