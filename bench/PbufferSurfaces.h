#pragma once
// EGL pbuffers of the current view's size and configuration, drawn with the view's context: a benchmark draws
// each way of drawing on a surface of its own, so a way that redraws in part finds its own last frame there and
// each picture can be read back after the frame. The pbuffers go when this does.

#include <EGL/egl.h>

#include <vector>

namespace bench {

class PbufferSurfaces {
public:
  // Takes the current display, context and draw surface (the view's); false when its configuration cannot be found
  // again.
  bool open(int width, int height) {
    _display = eglGetCurrentDisplay();
    _context = eglGetCurrentContext();
    _view = eglGetCurrentSurface(EGL_DRAW);
    EGLint id = 0;
    if (!eglQueryContext(_display, _context, EGL_CONFIG_ID, &id)) return false;
    const EGLint attributes[] = {EGL_CONFIG_ID, id, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(_display, attributes, &_config, 1, &count) || count != 1) return false;
    _width = width;
    _height = height;
    return true;
  }
  // A new pbuffer (EGL_NO_SURFACE when none can be made), kept until this goes.
  EGLSurface make() {
    const EGLint size[] = {EGL_WIDTH, _width, EGL_HEIGHT, _height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(_display, _config, size);
    if (surface != EGL_NO_SURFACE) _made.push_back(surface);
    return surface;
  }
  // Makes the context draw to `surface`; useView() back to the view's.
  void use(EGLSurface surface) const { eglMakeCurrent(_display, surface, surface, _context); }
  void swap(EGLSurface surface) const { eglSwapBuffers(_display, surface); }
  void useView() const { use(_view); }
  ~PbufferSurfaces() {
    if (_display == EGL_NO_DISPLAY) return;
    useView();
    for (EGLSurface s : _made) eglDestroySurface(_display, s);
  }

private:
  EGLDisplay _display = EGL_NO_DISPLAY;
  EGLContext _context = EGL_NO_CONTEXT;
  EGLSurface _view = EGL_NO_SURFACE;
  EGLConfig _config = nullptr;
  std::vector<EGLSurface> _made;
  int _width = 0, _height = 0;
};

}  // namespace bench
