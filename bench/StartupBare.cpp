// The floor of start-up: a bare program that makes the same kind of GL ES 2 surface as the game, clears it once,
// presents it, hands the frame to the driver (a flush, as the game's frame pacing does after its swap) and prints
// "first frame". Linked against SDL2 and GL ES only, so it pays no more library loading than any window would.
//   startup_bare window      an SDL window on the display (X11 through EGL, as the game's), 9:16 fitted to 90 %
//   startup_bare offscreen   SDL's offscreen EGL surface of 1080 × 1920 (the game's --headless --render frame)
// It then waits to be killed, as the game would keep running.

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool offscreen = argc > 1 && std::strcmp(argv[1], "offscreen") == 0;
  if (offscreen) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  } else {
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "startup_bare: %s\n", SDL_GetError());
    return 1;
  }
  int width = 1080, height = 1920;
  if (!offscreen) {
    SDL_Rect usable{0, 0, 1280, 800};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    height = int(float(usable.h) * 0.9f + 0.5f);
    width = int(float(height) * 9.0f / 16.0f + 0.5f);
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const Uint32 flags = SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  SDL_Window* window =
      SDL_CreateWindow("startup floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    std::fprintf(stderr, "startup_bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    std::fprintf(stderr, "startup_bare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
  glFlush();
  std::printf("first frame\n");
  std::fflush(stdout);
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) return 0;
    }
    SDL_Delay(10);
  }
}
