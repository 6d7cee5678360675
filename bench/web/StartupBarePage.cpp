// The floor of the web build's start-up: one Emscripten program that makes the same kind of WebGL 1 context as the
// game (WebGL 1, no alpha channel, depth, an 8-bit stencil, no antialiasing, no extension turned on) on the page's
// canvas, clears it once and prints "first frame". The page then composites that frame; bench/web/start.mjs times
// navigation to it against the game page's first drawn frame.

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cstdio>

int main() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_TRUE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_TRUE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) {
    std::printf("startup_bare_page: no WebGL context (%d)\n", static_cast<int>(context));
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  std::printf("first frame\n");
  return 0;
}
