#pragma once
// Whether the calling thread has a GL context current. GL objects that outlive their context (a texture released
// after the window closed) skip their GL calls when none is. Each platform answers it in its own way (EGL on the
// desktop and the device, the browser's WebGL context on the web); the build files pick the answer.

namespace engine {

bool isGLContextCurrent();

}  // namespace engine
