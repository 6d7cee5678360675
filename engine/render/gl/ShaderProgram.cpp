/*
 * Compiles two shaders, links them into one program and returns its id, which the caller then
 * owns. The shader objects live only for the call: success and failure both end in their deletion.
 */
#include "engine/render/gl/ShaderProgram.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A shader handed its source and compiled; its status is asked only once the program's link has failed.
GLuint compileShader(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  if (!shader) return 0;
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Logs why a shader does not compile; false when it compiled.
bool logCompileError(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return false;
  // Zeroed, so the log line gets an empty string if GL writes nothing; longer messages are cut to
  // 511 characters.
  char message[512] = {};
  glGetShaderInfoLog(shader, sizeof message, nullptr, message);
  log::error("GLRenderer: shader does not compile: %s", message);
  return true;
}

}  // namespace

uint32_t linkProgram(const ProgramCache::Sources& sources) {
  GLuint vs = compileShader(GL_VERTEX_SHADER, sources.vertex);
  GLuint fs = compileShader(GL_FRAGMENT_SHADER, sources.fragment);
  auto deleteShaders = [&] {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
  };
  if (!vs || !fs) {
    deleteShaders();
    return 0;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  // Bindings take effect at the next link, so they must be set before it.
  for (const auto& attribute : sources.attributes) glBindAttribLocation(id, attribute.location, attribute.name);
  glLinkProgram(id);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    // Both calls run before the test, so two broken shaders are both logged; joining them with ||
    // would skip the second.
    const bool vertexFailed = logCompileError(vs);
    const bool fragmentFailed = logCompileError(fs);
    if (!vertexFailed && !fragmentFailed) {
      char message[512] = {};
      glGetProgramInfoLog(id, sizeof message, nullptr, message);
      log::error("GLRenderer: shader program does not link: %s", message);
    }
    glDeleteProgram(id);
    id = 0;
  }
  // After a successful link the shaders are still attached, so GL only marks them and frees them
  // with the program.
  deleteShaders();
  return id;
}

}  // namespace engine
