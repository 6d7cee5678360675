#pragma once
// Whether an extension list (glGetString(GL_EXTENSIONS), eglQueryString(display, EGL_EXTENSIONS)) names an
// extension. Whole names only: a name inside a longer one does not count. A null list (the query failed) names none.

#include <cstring>

namespace engine {

inline bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + length, name)) {
    const bool startsWord = p == list || p[-1] == ' ';
    const bool endsWord = p[length] == '\0' || p[length] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace engine
