// The test activity's GL surface: an EGL pbuffer with an OpenGL ES 2 context (RGBA8, 24-bit depth, 8-bit stencil,
// as a GLSurfaceView with an EGL 2 context and stencil would make), on Mesa's surfaceless platform, so no display is
// needed. It knows nothing of the engine: libtressmoor.so draws into whatever context is current on its GL thread,
// and the test reads the pixels back from here.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Surface {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
  int width = 0;
  int height = 0;
  EGLSyncKHR pending = EGL_NO_SYNC_KHR;  // the previous frame's fence
};

PFNEGLCREATESYNCKHRPROC s_createSync = nullptr;
PFNEGLDESTROYSYNCKHRPROC s_destroySync = nullptr;
PFNEGLCLIENTWAITSYNCKHRPROC s_clientWaitSync = nullptr;

EGLDisplay openDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = EGL_NO_DISPLAY;
  if (getPlatformDisplay) display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  return display;
}

Surface* make(int width, int height) {
  auto made = std::make_unique<Surface>();
  made->display = openDisplay();
  if (made->display == EGL_NO_DISPLAY || !eglInitialize(made->display, nullptr, nullptr)) {
    std::fprintf(stderr, "OffscreenEgl: no EGL display (0x%x)\n", eglGetError());
    return nullptr;
  }
  // Attribute, value pairs.
  // clang-format off
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                     EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
  // clang-format on
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(made->display, configAttributes, &config, 1, &count) ||
      count < 1) {
    std::fprintf(stderr, "OffscreenEgl: no RGBA8 pbuffer config with stencil for OpenGL ES 2 (0x%x)\n", eglGetError());
    eglTerminate(made->display);
    return nullptr;
  }
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  made->surface = eglCreatePbufferSurface(made->display, config, surfaceAttributes);
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  made->context = eglCreateContext(made->display, config, EGL_NO_CONTEXT, contextAttributes);
  if (made->surface == EGL_NO_SURFACE || made->context == EGL_NO_CONTEXT) {
    std::fprintf(stderr, "OffscreenEgl: cannot make the pbuffer or the context (0x%x)\n", eglGetError());
    if (made->surface != EGL_NO_SURFACE) eglDestroySurface(made->display, made->surface);
    eglTerminate(made->display);
    return nullptr;
  }
  made->width = width;
  made->height = height;
  s_createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
  s_destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
  s_clientWaitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
  return made.release();
}

Surface* fromHandle(jlong handle) { return reinterpret_cast<Surface*>(handle); }

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_quelmar_test_OffscreenEgl_create(JNIEnv*, jclass, jint width, jint height) {
  return reinterpret_cast<jlong>(make(width, height));
}

JNIEXPORT jboolean JNICALL Java_com_quelmar_test_OffscreenEgl_makeCurrent(JNIEnv*, jclass, jlong handle) {
  Surface* surface = fromHandle(handle);
  if (!surface) return JNI_FALSE;
  return eglMakeCurrent(surface->display, surface->surface, surface->surface, surface->context) ? JNI_TRUE : JNI_FALSE;
}

// The pixels of the surface as GL holds them (RGBA, bottom row first), after the frame's commands have run.
JNIEXPORT jbyteArray JNICALL Java_com_quelmar_test_OffscreenEgl_readPixels(JNIEnv* env, jclass, jlong handle) {
  Surface* surface = fromHandle(handle);
  if (!surface) return nullptr;
  std::vector<unsigned char> pixels(size_t(surface->width) * size_t(surface->height) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, surface->width, surface->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  jbyteArray result = env->NewByteArray(jsize(pixels.size()));
  if (result) env->SetByteArrayRegion(result, 0, jsize(pixels.size()), reinterpret_cast<const jbyte*>(pixels.data()));
  return result;
}

// What GLSurfaceView does after each frame: the swap, which on a device also keeps the driver at most a frame
// behind. A pbuffer's swap does nothing, so the frame leaves a fence and the previous frame's is waited for (as
// the desktop's offscreen view does): the driver draws frame N while the game builds N + 1, and llvmpipe never
// queues frames without limit.
JNIEXPORT void JNICALL Java_com_quelmar_test_OffscreenEgl_swap(JNIEnv*, jclass, jlong handle) {
  Surface* surface = fromHandle(handle);
  if (!surface) return;
  eglSwapBuffers(surface->display, surface->surface);
  if (!s_createSync || !s_destroySync || !s_clientWaitSync) {
    glFinish();
    return;
  }
  if (surface->pending != EGL_NO_SYNC_KHR) {
    s_clientWaitSync(surface->display, surface->pending, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
    s_destroySync(surface->display, surface->pending);
  }
  surface->pending = s_createSync(surface->display, EGL_SYNC_FENCE_KHR, nullptr);
  glFlush();
}

JNIEXPORT void JNICALL Java_com_quelmar_test_OffscreenEgl_release(JNIEnv*, jclass, jlong handle) {
  Surface* surface = fromHandle(handle);
  if (!surface) return;
  if (surface->pending != EGL_NO_SYNC_KHR && s_destroySync) s_destroySync(surface->display, surface->pending);
  eglMakeCurrent(surface->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(surface->display, surface->context);
  eglDestroySurface(surface->display, surface->surface);
  eglTerminate(surface->display);
  delete surface;
}

}  // extern "C"
