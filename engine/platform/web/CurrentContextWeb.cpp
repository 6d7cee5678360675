#include <emscripten/html5_webgl.h>

#include "engine/render/gl/CurrentContext.h"

namespace engine {

// Contexts on the web are the browser's WebGL contexts, made through the html5 API (not EGL).
bool isGLContextCurrent() { return emscripten_webgl_get_current_context() != 0; }

}  // namespace engine
