/*
 * Answers through EGL whether the calling thread has a current context.
 */
#include <EGL/egl.h>

#include "engine/render/gl/CurrentContext.h"

namespace engine {

bool isGLContextCurrent() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

}  // namespace engine
